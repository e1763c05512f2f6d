#include "platform/ui/MenuKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <optional>

#include "platform/sys/Keyboard.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/ModalKeyboard.h"

namespace MenuKeys {
namespace {

constexpr Qt::KeyboardModifiers kCommandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// A modifier alone, or a key the system could not name.
bool isModifierKey(int key) {
    return key == 0 || key == Qt::Key_unknown || Keyboard::isModifierKey(key);
}

bool inBar(const QObject* o, const QMenuBar* bar) {
    for (; o; o = o->parent())
        if (o == bar)
            return true;
    return false;
}

// An item the user could choose: shown, in a menu that shows, in menus that show up to the bar.
bool reachable(const QAction* a, const QMenuBar* bar) {
    for (int depth = 0; a && depth < 32; ++depth) {
        if (!a->isVisible())
            return false;
        const QAction* up = nullptr;
        for (QObject* o : a->associatedObjects()) {
            if (o == bar)
                return true;
            if (auto* menu = qobject_cast<QMenu*>(o)) {
                up = menu->menuAction();
                break;
            }
        }
        a = up;
    }
    return false;
}

// The item of the key (an enabled one first); hidden says whether only hidden items have it.
QAction* itemWithKey(const QMenuBar* bar, const QKeySequence& key, bool* hidden) {
    QAction* found = nullptr;
    *hidden = false;
    for (QAction* a : bar->findChildren<QAction*>()) {
        if (a->isSeparator() || a->menu() || a->shortcut() != key)
            continue;
        if (!reachable(a, bar)) {
            *hidden = true;
            continue;
        }
        if (a->isEnabled())
            return a;
        if (!found)
            found = a;
    }
    if (found)
        *hidden = false;
    return found;
}

// The control a focused widget stands for (an editor inside a combo box or a spin box, the
// surface of a web view).
QWidget* controlOf(QWidget* w) {
    while (w && !w->isWindow() && w->parentWidget() && w->parentWidget()->focusProxy() == w)
        w = w->parentWidget();
    return w;
}

// Whether the focused text control does the key itself on its own text: Copy and Select All
// in any text control, read-only included, and the other editing keys in an editable one.
bool textControlKeepsKey(QWidget* w, const QKeyEvent* k) {
    bool editable = false;
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        editable = !line->isReadOnly();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        if (!(plain->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)))
            return false;
        editable = !plain->isReadOnly();
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        if (!(rich->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)))
            return false;
        editable = !rich->isReadOnly();
    } else if (QWidget* control = controlOf(w); control && control->inherits("QWebEngineView")) {
        editable = true; // the page knows which of its parts are editable
    } else {
        return false;
    }
    if (k->matches(QKeySequence::Copy) || k->matches(QKeySequence::SelectAll))
        return true;
    return editable && (k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Paste) ||
                        k->matches(QKeySequence::Undo) || k->matches(QKeySequence::Redo));
}

// The item of the key: as typed; for a key typed with Shift that is no letter, also without
// Shift (Cmd+? is Ctrl+Shift+/ on most layouts); then the same without Option. A key of a hidden
// item names that item still: it chooses nothing else.
QAction* itemFor(const QMenuBar* bar, int key, Qt::KeyboardModifiers mods) {
    QList<Qt::KeyboardModifiers> tries{mods};
    const bool letter = key >= Qt::Key_A && key <= Qt::Key_Z;
    if (mods.testFlag(Qt::ShiftModifier) && !letter)
        tries << (mods & ~Qt::ShiftModifier);
    if (mods.testFlag(Qt::AltModifier)) {
        const auto withOption = tries;
        for (Qt::KeyboardModifiers m : withOption)
            tries << (m & ~Qt::AltModifier);
    }
    for (Qt::KeyboardModifiers m : tries) {
        if (!(m & kCommandKeys))
            continue;
        bool hidden = false;
        if (QAction* a = itemWithKey(bar, QKeySequence(QKeyCombination(m, Qt::Key(key))), &hidden))
            return a;
        if (hidden)
            return nullptr;
    }
    return nullptr;
}

// The window's own actions and shortcuts with the key (a window with a menu of its own).
bool windowHasOwnKey(QWidget* window, const QKeySequence& key, const QMenuBar* bar) {
    for (QAction* a : window->findChildren<QAction*>())
        if (!inBar(a, bar) && a->isEnabled() && !a->associatedObjects().isEmpty() &&
            a->shortcuts().contains(key))
            return true;
    for (QAction* a : window->actions())
        if (!inBar(a, bar) && a->isEnabled() && a->shortcuts().contains(key))
            return true;
    for (QShortcut* s : window->findChildren<QShortcut*>())
        if (s->isEnabled() && s->keys().contains(key))
            return true;
    return false;
}

// The web view that holds w (its page, or the view itself), if any.
QWidget* webViewOf(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (w->inherits("QWebEngineView"))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// Whether w is where a web view gives back the keys its page did not take: the view's parent.
bool takesKeysBackFromAView(const QWidget* w) {
    for (const QObject* c : w->children())
        if (c->isWidgetType() && c->inherits("QWebEngineView"))
            return true;
    return false;
}

class Router : public QObject {
public:
    explicit Router(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched->isWindowType())
            return windowEvent(static_cast<QWindow*>(watched), event);
        // A key reaches the window (QWidgetWindow) first, which hands it to the focused widget:
        // the widget's delivery is the one that counts.
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            return shortcutOverride(w, static_cast<QKeyEvent*>(event));
        case QEvent::KeyPress:
            m_overrideEvent = nullptr;
            return keyPress(w, static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease:
            m_overrideEvent = nullptr;
            m_pressEvent = nullptr;
            break;
        case QEvent::MouseButtonPress:
            Keyboard::inputArrived();
            break;
        case QEvent::Hide:
            // A key typed into a view that has hidden since (with its window, say) comes back
            // to nobody.
            for (Typed& t : m_typed)
                if (t.view && (t.view == w || w->isAncestorOf(t.view)))
                    t.spoiled = true;
            break;
        case QEvent::WindowBlocked:
            spoilTypedIn(w);
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Pending {
        QPointer<QWidget> from;
        QPointer<QWidget> window;
        QPointer<QAction> item;
        QKeyCombination key;
        Qt::KeyboardModifiers modifiers;
    };

    // A key typed into a web view. Its page runs in another process and later gives back, to the
    // view's parent, each key it did not take. What the key was to do is judged as it was typed,
    // there, and it does that only in the same showing of the same window.
    struct Typed {
        QPointer<QWidget> view;
        QPointer<QWidget> receiver; // the view's parent, where the key comes back
        QPointer<QWidget> window;
        QKeyCombination key;
        QString text;
        quint64 timestamp = 0;
        bool chose = false; // a menu item was to take it
        QPointer<QAction> item;
        Qt::KeyboardModifiers modifiers;
        bool spoiled = false; // its view or window hid, or a modal window blocked it, since
    };
    // What a key coming back does, decided as Qt offers it as a shortcut, before its press.
    enum class Back { Pass, Drop, Run };
    struct Returning {
        QPointer<QWidget> receiver;
        QKeyCombination key;
        quint64 timestamp = 0;
        Back back = Back::Drop;
    };
    static constexpr std::size_t kTypedKept = 256;

    bool windowEvent(QWindow* window, QEvent* event) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // A key the window system had queued for a window that has closed since, or one an
            // input method gives back late: the window is no longer there to act on it.
            return event->spontaneous() && !window->isVisible();
        case QEvent::WindowBlocked:
            spoilTypedIn(window);
            return false;
        default:
            return false;
        }
    }

    void spoilTypedIn(const QObject* window) {
        for (Typed& t : m_typed)
            if (t.window && (t.window == window || t.window->windowHandle() == window))
                t.spoiled = true;
    }

    // The item the key runs when it reaches w, as the menus are now; null when it stays with the
    // control.
    QAction* judge(QWidget* w, const QKeyEvent* k) {
        QMenuBar* bar = MenuCommands::menuBar();
        if (!w || !bar || QApplication::activePopupWidget())
            return nullptr;
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if (!(mods & kCommandKeys) || isModifierKey(k->key()))
            return nullptr;

        // The pass first: it re-captions and re-keys items as the modifiers say.
        Keyboard::HeldForEvent held(mods);
        MenuCommands::runUpdatePass(w);
        QAction* a = itemFor(bar, k->key(), mods);
        if (!a)
            return nullptr;
        const QString name = a->objectName();
        QWidget* control = controlOf(w);
        const bool own = MenuCommands::hasHandler(w, name) || MenuCommands::hasHandler(control, name);
        if (!own) {
            if (textControlKeepsKey(w, k))
                return nullptr;
            // The control's own use of the key.
            QKeyEvent ask(QEvent::ShortcutOverride, k->key(), k->modifiers(), k->text(), k->isAutoRepeat(),
                          ushort(k->count()));
            ask.ignore();
            m_asking = true;
            QCoreApplication::sendEvent(w, &ask);
            m_asking = false;
            if (ask.isAccepted())
                return nullptr;
            if (windowHasOwnKey(w->window(), QKeySequence(k->keyCombination()), bar))
                return nullptr;
        }
        if (!a->isEnabled())
            return nullptr;
        // A key that nothing would run stays with the control.
        if (!own && !MenuCommands::willRun(w, name))
            return nullptr;
        return a;
    }

    bool shortcutOverride(QWidget* w, QKeyEvent* k) {
        if (m_asking)
            return false;
        // The event goes up from the control to its window when nobody takes it: it is the
        // control's key, decided once where it arrived.
        if (k == m_overrideEvent && m_overrideTarget && w->isAncestorOf(m_overrideTarget))
            return false;
        m_overrideEvent = k;
        m_overrideTarget = w;
        m_pending.reset();
        if (!k->spontaneous() && takesKeysBackFromAView(w))
            return returningOverride(w, k);
        // The window system's key for a window no longer shown.
        if (k->spontaneous() && !w->window()->isVisible())
            return false;
        QAction* a = judge(w, k);
        if (!a)
            return false;
        k->accept();
        m_pending = Pending{w, w->window(), a, k->keyCombination(), k->modifiers() & ~Qt::KeypadModifier};
        return true;
    }

    bool keyPress(QWidget* w, QKeyEvent* k) {
        if (!k->spontaneous() && takesKeysBackFromAView(w) &&
            !(k == m_pressEvent && m_pressTarget && w->isAncestorOf(m_pressTarget)))
            return returningPress(w, k);
        if (k->spontaneous()) {
            m_pressEvent = k;
            m_pressTarget = w;
        }
        if (!m_pending) {
            if (!isModifierKey(k->key()))
                Keyboard::inputArrived();
            noteTyped(w, k);
            return false;
        }
        if (runPending(w, k))
            return true;
        noteTyped(w, k);
        return false;
    }

    // Runs the item the key's shortcut event chose; true when the key is spent.
    bool runPending(QWidget* w, QKeyEvent* k) {
        const Pending p = *m_pending;
        m_pending.reset();
        if (w->window() != p.window || k->keyCombination() != p.key || !p.item) {
            Keyboard::inputArrived();
            return false;
        }
        QPointer<QWidget> target(w);
        if (run(p.from ? p.from.data() : w, p.item, p.modifiers) || !target) {
            k->accept();
            return true;
        }
        // No handler took the command after all: the key is the control's.
        return false;
    }

    // A key that goes on to a web view's page: what it is to do if the page gives it back, judged
    // now where it would come back.
    void noteTyped(QWidget* w, const QKeyEvent* k) {
        if (!k->spontaneous())
            return;
        QWidget* view = webViewOf(w);
        QWidget* receiver = view ? view->parentWidget() : nullptr;
        if (!receiver)
            return;
        m_typed.erase(std::remove_if(m_typed.begin(), m_typed.end(), [](const Typed& t) { return !t.view; }),
                      m_typed.end());
        Typed t;
        t.view = view;
        t.receiver = receiver;
        t.window = receiver->window();
        t.key = k->keyCombination();
        t.text = k->text();
        t.timestamp = k->timestamp();
        t.modifiers = k->modifiers() & ~Qt::KeypadModifier;
        QAction* a = judge(receiver, k);
        t.chose = a != nullptr;
        t.item = a;
        m_typed.push_back(t);
        // The page answers the keys in order: one this far behind was taken long ago.
        while (m_typed.size() > kTypedKept)
            m_typed.pop_front();
    }

    // The key's record as it was typed, taken off the list with the keys of its view before it
    // (the page took those, as it answers in order).
    std::optional<Typed> takeTyped(const QWidget* receiver, const QKeyEvent* k) {
        for (auto it = m_typed.begin(); it != m_typed.end(); ++it) {
            if (it->receiver != receiver || it->key != k->keyCombination() ||
                it->timestamp != k->timestamp() || it->text != k->text())
                continue;
            const Typed found = *it;
            const QPointer<QWidget> view = found.view;
            m_typed.erase(std::remove_if(m_typed.begin(), std::next(it),
                                         [&view](const Typed& t) { return !t.view || t.view == view; }),
                          std::next(it));
            return found;
        }
        return std::nullopt;
    }

    // What a key a web view gives back does: only what it was to do as it was typed, and only in
    // the window it was typed in, still shown since and free of a modal window.
    Back judgeReturning(QWidget* receiver, const QKeyEvent* k) {
        const std::optional<Typed> t = takeTyped(receiver, k);
        QWidget* window = receiver->window();
        if (!t || t->spoiled || !t->view || t->view->parentWidget() != receiver || t->window != window ||
            !window->isVisible() || ModalKeyboard::blocked(window))
            return Back::Drop;
        if (!t->chose)
            return Back::Pass;
        QAction* a = t->item;
        QMenuBar* bar = MenuCommands::menuBar();
        if (!a || !bar)
            return Back::Drop;
        // Nor does it run an item that the menus no longer offer.
        Keyboard::HeldForEvent held(t->modifiers);
        MenuCommands::runUpdatePass(receiver);
        if (!a->isEnabled() || !reachable(a, bar))
            return Back::Drop;
        m_pending = Pending{receiver, window, a, t->key, t->modifiers};
        return Back::Run;
    }

    bool returningOverride(QWidget* receiver, QKeyEvent* k) {
        const Back back = judgeReturning(receiver, k);
        m_returning = Returning{receiver, k->keyCombination(), k->timestamp(), back};
        if (back == Back::Pass)
            return false;
        // Spent here: no shortcut of Qt's takes it either.
        k->accept();
        return true;
    }

    bool returningPress(QWidget* receiver, QKeyEvent* k) {
        Back back;
        if (m_returning && m_returning->receiver == receiver && m_returning->key == k->keyCombination() &&
            m_returning->timestamp == k->timestamp()) {
            back = m_returning->back;
        } else {
            // It came without its shortcut event (Qt was in the middle of a key sequence).
            m_pending.reset();
            back = judgeReturning(receiver, k);
        }
        m_returning.reset();
        switch (back) {
        case Back::Pass:
            m_pending.reset();
            return false;
        case Back::Drop:
            m_pending.reset();
            k->accept();
            return true;
        case Back::Run:
            if (m_pending && runPending(receiver, k))
                return true;
            m_pending.reset();
            return false;
        }
        return false;
    }

    // True when something ran the item.
    static bool run(QWidget* from, QAction* item, Qt::KeyboardModifiers mods) {
        Keyboard::HeldForEvent held(mods);
        MenuCommands::Origin origin(from, MenuCommands::memberIndex(item));
        const QString name = item->objectName();
        const quint64 before = MenuCommands::commandsRun();
        // The main window routes its bar's items (and the application takes its own); without
        // it, the item goes the route from here.
        if (MenuCommands::mainWindow()) {
            item->trigger();
            return MenuCommands::commandsRun() != before || !MenuCommands::boundAnywhere(name);
        }
        return MenuCommands::route(from, name, MenuCommands::memberIndex(item)) ||
               MenuCommands::commandsRun() != before;
    }

    std::optional<Pending> m_pending;
    bool m_asking = false;
    const QEvent* m_overrideEvent = nullptr;
    QPointer<QWidget> m_overrideTarget;
    // The window system's key press being delivered, which goes up to the control's parents
    // when the control leaves it.
    const QEvent* m_pressEvent = nullptr;
    QPointer<QWidget> m_pressTarget;
    std::deque<Typed> m_typed; // oldest first
    std::optional<Returning> m_returning;
};

QPointer<Router>& router() {
    static QPointer<Router> r;
    return r;
}

} // namespace

void install() {
    // Keys typed while a modal window is up go to it, also after a click on a window it blocks.
    ModalKeyboard::install();
    if (router() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    router() = new Router(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(router());
}

} // namespace MenuKeys
