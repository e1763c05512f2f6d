#pragma once
// A key click as an X11 or Wayland display delivers it: to the window, which hands it to its
// focus, with the text the display gives (with Ctrl, a letter gives its control character).
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWindow>

#include <iterator>

// The modifiers go down one by one before the key and up after it, as a keyboard sends them, each
// with the modifiers already down. A window that any key closes goes at the first of them, its
// window with it; Qt's own click checks for that only between the press and the release, and would
// send the rest to the deleted window. Here nothing more is sent once the window has gone.
inline void systemKeyClick(QWindow* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QString text;
    if (mods.testFlag(Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        text = QString(QChar(char16_t(key - Qt::Key_A + 1)));
    else if (const char ascii = QTest::keyToAscii(key))
        text = QString(QChar::fromLatin1(ascii));
    const struct {
        Qt::KeyboardModifier flag;
        Qt::Key key;
    } modifierKeys[] = {{Qt::ShiftModifier, Qt::Key_Shift},
                        {Qt::ControlModifier, Qt::Key_Control},
                        {Qt::AltModifier, Qt::Key_Alt},
                        {Qt::MetaModifier, Qt::Key_Meta}};
    const QPointer<QWindow> alive(window);
    Qt::KeyboardModifiers down;
    for (const auto& m : modifierKeys) {
        if (!mods.testFlag(m.flag))
            continue;
        if (!alive)
            return;
        QTest::simulateEvent(window, true, m.key, down, QString(), false);
        down |= m.flag;
    }
    for (const bool press : {true, false}) {
        if (!alive)
            return;
        QTest::simulateEvent(window, press, key, mods, text, false);
    }
    for (auto m = std::rbegin(modifierKeys); m != std::rend(modifierKeys); ++m) {
        if (!mods.testFlag(m->flag))
            continue;
        if (!alive)
            return;
        QTest::simulateEvent(window, false, m->key, down, QString(), false);
        down &= ~m->flag;
    }
}
