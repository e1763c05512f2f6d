#pragma once
#include <QApplication>

// A QApplication whose every press, key, shortcut, context menu and drop holds the deferred
// deletion of its receiver and every window above it until the event has been delivered
// (DeletionHold). A handler of any kind (a control's, a window's, an event filter's) that runs a
// menu, a dialog or a question can have its window closed meanwhile: the window goes once the
// handler has returned, not under it.
class HoldingApplication : public QApplication {
    Q_OBJECT
public:
    HoldingApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Whether an event of this type is delivered under a hold.
    static bool holds(const QEvent* event);
};
