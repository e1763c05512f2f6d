#pragma once
// A failed case can end with a message or a question still shown. Closed before the next case
// and before the fixture takes the windows down: a message whose window goes under it moves to
// another window while that one goes, which brings the test binary down instead of failing one
// test.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>

// Closes every message box still shown, as its Cancel would; the texts it closed, for a test to
// tell.
inline QStringList closeLeftoverMessages() {
    QStringList closed;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
            closed << box->text();
            // Not close(): a question without an Escape button refuses it.
            box->reject();
        }
    return closed;
}
