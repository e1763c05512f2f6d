#pragma once
// The state a user's click in a control leaves: its window in front and active, the control
// (or a part of it, such as a combo box's text field) holding the focus.
#include "support/Wait.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

// Shows and activates window and, when focus is given, gives it the focus (for the reason given:
// a click's, unless told); false when the window did not become active or the focus did not arrive.
inline bool activateWithFocus(QWidget* window, QWidget* focus,
                              Qt::FocusReason reason = Qt::MouseFocusReason) {
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, kEventWaitMs))
        return false;
    if (!focus)
        return true;
    focus->setFocus(reason);
    return waitUntil(
        [focus] { return focus->hasFocus() || focus->isAncestorOf(QApplication::focusWidget()); });
}

// The control's own window in front, the control focused.
inline bool focusAsByClick(QWidget* control) {
    return activateWithFocus(control->window(), control);
}
