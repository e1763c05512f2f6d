#include "platform/ui/ModalKeyboard.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ModalKeyboard {
namespace {

QWindow* parentOf(const QWindow* w) {
    return w->parent(QWindow::IncludeTransients);
}

// What Qt tells the windows about modality, kept as it tells it: which windows it blocks
// (WindowBlocked, WindowUnblocked) and the order in which the modal ones were shown (Qt takes
// a window into its list of modal windows right after the window's show event, and out of it
// as the window hides, if it is still modal then, or goes).
class Watcher : public QObject {
public:
    using QObject::QObject;

    // Whether Qt blocks w: its keys and clicks are dropped.
    bool qtBlocks(const QWindow* w) const { return m_blocked.contains(w); }

    // The modal window that blocks w, found as Qt finds it (QGuiApplicationPrivate::
    // isWindowBlocked): the modal windows newest first, up to w itself or a window w belongs to;
    // an application-modal window blocks any other, a window-modal one the windows that share
    // an ancestor with it. None when w takes input.
    QWindow* blocker(const QWindow* w) const {
        for (QWindow* m : modalsNewestFirst()) {
            if (m == w || m->isAncestorOf(w, QWindow::IncludeTransients))
                return nullptr;
            switch (m->modality()) {
            case Qt::ApplicationModal:
                return m;
            case Qt::WindowModal:
                for (const QWindow* a = w; a; a = parentOf(a))
                    for (const QWindow* b = m; b; b = parentOf(b))
                        if (a == b)
                            return m;
                break;
            case Qt::NonModal: // made modeless while shown: Qt still lists it, and skips it here
                break;
            }
        }
        return nullptr;
    }

    // The window in front of w that has to have the keyboard, when Qt blocks w: w's blocker, or
    // the blocker of that, up to one Qt does not block. Each blocker in the chain was shown after
    // the window it blocks, so the chain ends. None when Qt lets w take keys, or when the rule
    // and what Qt said disagree: no window is activated that Qt would block in its turn.
    QWindow* front(QWindow* w) const {
        if (!qtBlocks(w))
            return nullptr;
        QWindow* b = blocker(w);
        while (b && qtBlocks(b))
            b = blocker(b);
        return b;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowBlocked:
        case QEvent::WindowUnblocked:
            if (o->isWindowType())
                note(static_cast<QWindow*>(o), e->type());
            break;
        default:
            break;
        }
        return false;
    }

private:
    void note(QWindow* w, QEvent::Type type) {
        switch (type) {
        case QEvent::Show:
            if (w->isModal()) {
                m_modals.removeAll(w);
                m_modals.prepend(w);
            }
            break;
        case QEvent::Hide:
            if (w->isModal())
                m_modals.removeAll(w);
            break;
        case QEvent::WindowBlocked:
            if (!m_blocked.contains(w))
                m_blocked.append(w);
            break;
        default:
            m_blocked.removeAll(w);
            break;
        }
        const auto gone = [](const QPointer<QWindow>& p) { return p.isNull(); };
        m_modals.removeIf(gone);
        m_blocked.removeIf(gone);
    }

    QList<QWindow*> modalsNewestFirst() const {
        QList<QWindow*> list;
        for (const QPointer<QWindow>& m : m_modals)
            if (m)
                list << m;
        // Qt's newest modal window is public; one shown before the watching began comes after
        // the ones whose order is known.
        if (QWindow* top = QGuiApplication::modalWindow(); top && (list.isEmpty() || list.first() != top)) {
            list.removeAll(top);
            list.prepend(top);
        }
        for (QWindow* m : QGuiApplication::topLevelWindows())
            if (m->isModal() && m->isVisible() && !list.contains(m))
                list << m;
        return list;
    }

    QList<QPointer<QWindow>> m_modals; // newest first
    QList<QPointer<QWindow>> m_blocked;
};

QPointer<Watcher>& watcher() {
    static QPointer<Watcher> w;
    return w;
}

void activate(QWindow* modal) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == modal) {
            // Active again, it gives the keyboard back to its focused control.
            top->raise();
            top->activateWindow();
            return;
        }
    modal->raise();
    modal->requestActivate();
}

QWindow* frontOf(QWindow* w) {
    return watcher() ? watcher()->front(w) : nullptr;
}

void focusWindowChanged(QWindow* now) {
    if (!now || now->type() == Qt::Popup || now->type() == Qt::ToolTip || !frontOf(now))
        return;
    // Once the click that activated it is handled: while it is, Qt asks for the clicked window.
    QTimer::singleShot(0, now, [window = QPointer<QWindow>(now)] {
        if (!window || QGuiApplication::focusWindow() != window)
            return;
        if (QWindow* modal = frontOf(window))
            activate(modal);
    });
}

} // namespace

bool blocked(const QWidget* window) {
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    return handle && watcher() && watcher()->qtBlocks(handle);
}

void install() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || (watcher() && watcher()->parent() == app))
        return;
    watcher() = new Watcher(app);
    app->installEventFilter(watcher());
    QObject::connect(app, &QGuiApplication::focusWindowChanged, watcher(), &focusWindowChanged);
}

} // namespace ModalKeyboard
