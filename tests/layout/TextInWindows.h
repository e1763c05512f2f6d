#pragma once
// The text controls of the program's windows as the checks of keys, mouse and menus reach them:
// a window opened by its case, and where a character of a control shows.
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "support/WindowCases.h"

#include "mainwindow/wMain.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

// Opens the window of the case named, in the program running with home as its home, and runs
// check on it; a failure where there is no such case or the window did not open.
inline void inWindowCase(QTemporaryDir& home, const char* name, const std::function<void(QWidget*)>& check) {
    Env env{wMain::instance(), &home, nullptr};
    for (const WindowCase& c : windowCases())
        if (QLatin1String(c.name) == QLatin1String(name)) {
            QString why;
            EXPECT_TRUE(withWindow(c, env, check, &why)) << name << ": " << why.toStdString();
            return;
        }
    ADD_FAILURE() << "no window case " << name;
}

// Where a click lands just before the character at position, in the field.
inline QPoint pointInField(TextField* f, int position) {
    for (int x = 0; x < f->width(); ++x)
        if (f->cursorPositionAt(QPoint(x, f->height() / 2)) == position)
            return QPoint(x + 1, f->height() / 2);
    return QPoint(f->width() - 2, f->height() / 2);
}

// Where a click lands just before the character at position, in the area's viewport.
inline QPoint pointInArea(TextArea* a, int position) {
    QTextCursor c(a->document());
    c.setPosition(position);
    const QRect r = a->cursorRect(c);
    return QPoint(r.left() + 1, r.center().y());
}
