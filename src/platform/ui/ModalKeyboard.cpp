#include "platform/ui/ModalKeyboard.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ModalKeyboard {
namespace {

QWindow* parentOf(const QWindow* w) {
    return w->parent(QWindow::IncludeTransients);
}

// The X window that an X server's event of a button press or a touch tells of (the core event's,
// or the input extension's), from the bytes of the protocol; 0 where it is no such event.
std::uint32_t pressedXWindow(const void* event) {
    const auto* bytes = static_cast<const unsigned char*>(event);
    std::uint32_t window = 0;
    switch (bytes[0] & 0x7f) {
    case 4: // ButtonPress: the window the event is reported to at byte 12
        std::memcpy(&window, bytes + 12, sizeof window);
        return window;
    case 35: { // GenericEvent: XI_ButtonPress or XI_TouchBegin, its window at byte 24
        std::uint16_t type = 0;
        std::memcpy(&type, bytes + 8, sizeof type);
        if (type == 4 || type == 18)
            std::memcpy(&window, bytes + 24, sizeof window);
        return window;
    }
    default:
        return 0;
    }
}

// What Qt tells the windows about modality, kept as it tells it: which windows it blocks
// (WindowBlocked, WindowUnblocked) and the order in which the modal ones were shown (Qt takes
// a window into its list of modal windows right after the window's show event, and out of it
// as the window hides, if it is still modal then, or goes).
class Watcher : public QObject, public QAbstractNativeEventFilter {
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

    // The modal window in front of w, when Qt blocks w: w's blocker, or the blocker of that, up
    // to one Qt does not block. Each blocker in the chain was shown after the window it blocks, so
    // the chain ends. None when Qt lets w take keys, or when the rule and what Qt said disagree:
    // no window is activated that Qt would block in its turn.
    QWindow* front(QWindow* w) const {
        if (!qtBlocks(w))
            return nullptr;
        QWindow* b = blocker(w);
        while (b && qtBlocks(b))
            b = blocker(b);
        return b;
    }

    // The window that has to have the keyboard when Qt blocks w: of the modal window in front of
    // it and the windows that one opened (the export window's console), the one the user was in
    // last, where Qt lets it take keys; the modal window where the user was in none of them.
    QWindow* keyboardFor(QWindow* w) const {
        QWindow* modal = front(w);
        if (!modal)
            return nullptr;
        for (const QPointer<QWindow>& r : m_recent)
            if (r && r->isVisible() && !qtBlocks(r) &&
                (r == modal || modal->isAncestorOf(r, QWindow::IncludeTransients)))
                return r;
        return modal;
    }

    // The window that has to have the keyboard when the modal window now became active in place of
    // a window it blocks that was clicked, as openbox and Qt's own X11 code make it (the clicked
    // window is never activated): as for a click on that window, which the pointer is still
    // over. None where now is the one, or was not made active for such a click. Only a press
    // tells a click: a button that Qt counts as held (it drops the press on a blocked window, but
    // not the button), or the X server's last press, on a blocked window. A window made active from
    // the keyboard (Alt+Tab) with the pointer resting over a blocked window keeps the keyboard.
    // Asked while the press is being handled.
    QWindow* keyboardForClickHandedOn(QWindow* now) const {
        if (!now->isModal() || qtBlocks(now) ||
            (QGuiApplication::mouseButtons() == Qt::NoButton && !m_pressedBlocked))
            return nullptr;
        // Only where another of its windows had the keyboard last: else it is the one anyway.
        const auto own = std::find_if(m_recent.cbegin(), m_recent.cend(), [&](const QPointer<QWindow>& r) {
            return r && r != now && r->isVisible() && !qtBlocks(r) &&
                   now->isAncestorOf(r, QWindow::IncludeTransients);
        });
        if (own == m_recent.cend())
            return nullptr;
        QWindow* under = windowAt(QCursor::pos(), now);
        if (!under || under == now || front(under) != now)
            return nullptr;
        QWindow* keyboard = keyboardFor(under);
        return keyboard != now ? keyboard : nullptr;
    }

    // The window of the program under the pointer at p: its content, or else its frame (the title
    // bar a click may have been on), one of now's own windows first.
    static QWindow* windowAt(const QPoint& p, QWindow* now) {
        if (QWindow* w = QGuiApplication::topLevelAt(p))
            return w;
        QWindow* framed = nullptr;
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->isVisible() && w->frameGeometry().contains(p)) {
                if (w == now || now->isAncestorOf(w, QWindow::IncludeTransients))
                    return w;
                if (!framed)
                    framed = w;
            }
        return framed;
    }

    // The window that has the keyboard now, newest first.
    void noteActive(QWindow* w) {
        m_recent.removeIf([w](const QPointer<QWindow>& p) { return p.isNull() || p == w; });
        m_recent.prepend(w);
    }

    // A press on a blocked window counts for the next change of the active window only.
    void pressHandled() { m_pressedBlocked = false; }

    // The X server tells of every press on a window of the program, a blocked one too, which Qt
    // drops: a click quicker than the window manager (a tap, a press and release sent together)
    // has let go of the button by the time the modal window becomes active for it.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !message)
            return false;
        if (const std::uint32_t window = pressedXWindow(message)) {
            m_pressedBlocked =
                std::any_of(m_blocked.cbegin(), m_blocked.cend(), [window](const QPointer<QWindow>& w) {
                    return w && w->handle() && w->winId() == window;
                });
        }
        return false;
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
    QList<QPointer<QWindow>> m_recent; // the windows that had the keyboard, newest first
    bool m_pressedBlocked = false;     // the X server's last press was on a window Qt blocks
};

QPointer<Watcher>& watcher() {
    static QPointer<Watcher> w;
    return w;
}

QWidget* widgetOf(const QWindow* w) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == w)
            return top;
    return nullptr;
}

void raise(QWindow* w) {
    if (QWidget* top = widgetOf(w))
        top->raise();
    else
        w->raise();
}

// Brings window to the front with the keyboard, and the windows it belongs to up to modal just
// behind it, in their order: a window manager that raised the clicked window leaves none of them
// under it, and none over window.
void activate(QWindow* window, QWindow* modal) {
    QList<QWindow*> chain;
    for (QWindow* w = window; w; w = w == modal ? nullptr : parentOf(w))
        chain.prepend(w);
    for (QWindow* w : chain)
        raise(w);
    // Active again, it gives the keyboard back to its focused control.
    if (QWidget* top = widgetOf(window))
        top->activateWindow();
    else
        window->requestActivate();
}

QWindow* frontOf(QWindow* w) {
    return watcher() ? watcher()->front(w) : nullptr;
}

void focusWindowChanged(QWindow* now) {
    if (!watcher())
        return;
    // Away from the program: a press before it is no click for the next window made active.
    if (!now)
        watcher()->pressHandled();
    if (!now || now->type() == Qt::Popup || now->type() == Qt::ToolTip)
        return;
    const QPointer<QWindow> handedOnNow = watcher()->keyboardForClickHandedOn(now);
    // Once the click that activated it is handled: while it is, Qt asks for the clicked window. A
    // window that had the keyboard only on the way to another one (a click on a blocked window
    // may make it and the modal window in front of it active in turn) is not the one the user
    // was in. The press may come just after the activation that the window manager made for it.
    QTimer::singleShot(0, now, [window = QPointer<QWindow>(now), handedOnNow] {
        if (!window || QGuiApplication::focusWindow() != window || !watcher())
            return;
        const QPointer<QWindow> handedOn =
            handedOnNow ? handedOnNow : QPointer<QWindow>(watcher()->keyboardForClickHandedOn(window));
        watcher()->pressHandled();
        if (handedOn && handedOn->isVisible() && !watcher()->qtBlocks(handedOn))
            activate(handedOn, window);
        else if (QWindow* keyboard = watcher()->keyboardFor(window))
            activate(keyboard, frontOf(window));
        else
            watcher()->noteActive(window);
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
    app->installNativeEventFilter(watcher());
    QObject::connect(app, &QGuiApplication::focusWindowChanged, watcher(), &focusWindowChanged);
}

} // namespace ModalKeyboard
