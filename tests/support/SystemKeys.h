#pragma once
// A key click as an X11 or Wayland display delivers it: to the window, which hands it to its
// focus, with the text the display gives (with Ctrl, a letter gives its control character).
#include <QTest>
#include <QWindow>

inline void systemKeyClick(QWindow* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QString text;
    if (mods.testFlag(Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        text = QString(QChar(char16_t(key - Qt::Key_A + 1)));
    else if (const char ascii = QTest::keyToAscii(key))
        text = QString(QChar::fromLatin1(ascii));
    QTest::sendKeyEvent(QTest::Click, window, key, text, mods);
}
