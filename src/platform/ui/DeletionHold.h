#pragma once

#include <QPointer>
#include <QWidget>

class QObject;

// Holds back the deferred deletion (deleteLater, a window closed with WA_DeleteOnClose) of an
// object and of every object above it while the hold lives; each one held is deleted once the
// hold ends. Every press, key, shortcut, context menu and drop is delivered under a hold of its
// receiver (HoldingApplication), so a window closed in a loop that its handler runs (a menu, a
// dialog, a question) goes once the handler, and the framework's delivery around it, are done,
// not under them. Other roads into a loop hold for themselves (a drag, which starts from a move).
// An object deleted outright is not held.
class DeletionHold {
public:
    explicit DeletionHold(QObject* object);
    ~DeletionHold();
    DeletionHold(const DeletionHold&) = delete;
    DeletionHold& operator=(const DeletionHold&) = delete;

    struct Held;

private:
    Held* m_held;
};

// Whether a control is still there for the rest of a key: not deleted, and its window not closed
// or hidden under the key's own handler (a window closed meanwhile is held, so it still exists). A
// key passed on after that would reach a window that is going.
class StillThere {
public:
    explicit StillThere(QWidget* control)
        : m_control(control), m_window(control->window()), m_windowShown(control->window()->isVisible()) {}
    bool operator()() const { return m_control && m_window && (!m_windowShown || m_window->isVisible()); }

private:
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_window;
    bool m_windowShown;
};
