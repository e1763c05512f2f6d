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

#include <optional>

#include "platform/sys/Keyboard.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/ModalKeyboard.h"

namespace MenuKeys {
namespace {

constexpr Qt::KeyboardModifiers kCommandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case 0:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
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

class Router : public QObject {
public:
    explicit Router(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A key reaches the window (QWidgetWindow) first, which hands it to the focused widget:
        // the widget's delivery is the one that counts.
        if (!watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            return shortcutOverride(watched, static_cast<QKeyEvent*>(event));
        case QEvent::KeyPress:
            m_overrideEvent = nullptr;
            return keyPress(watched, static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease:
            m_overrideEvent = nullptr;
            break;
        case QEvent::MouseButtonPress:
            Keyboard::inputArrived();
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

    bool shortcutOverride(QObject* watched, QKeyEvent* k) {
        if (m_asking)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // The event goes up from the control to its window when nobody takes it: it is the
        // control's key, decided once where it arrived.
        if (k == m_overrideEvent && w && m_overrideTarget && w->isAncestorOf(m_overrideTarget))
            return false;
        m_overrideEvent = k;
        m_overrideTarget = w;
        m_pending.reset();
        QMenuBar* bar = MenuCommands::menuBar();
        if (!w || !bar || QApplication::activePopupWidget())
            return false;
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if (!(mods & kCommandKeys) || isModifierKey(k->key()))
            return false;

        // The pass first: it re-captions and re-keys items as the modifiers say.
        Keyboard::HeldForEvent held(mods);
        MenuCommands::runUpdatePass(w);
        QAction* a = itemFor(bar, k->key(), mods);
        if (!a)
            return false;
        const QString name = a->objectName();
        QWidget* control = controlOf(w);
        const bool own = MenuCommands::hasHandler(w, name) || MenuCommands::hasHandler(control, name);
        if (!own) {
            if (textControlKeepsKey(w, k))
                return false;
            // The control's own use of the key.
            QKeyEvent ask(QEvent::ShortcutOverride, k->key(), k->modifiers(), k->text(), k->isAutoRepeat(),
                          ushort(k->count()));
            ask.ignore();
            m_asking = true;
            QCoreApplication::sendEvent(w, &ask);
            m_asking = false;
            if (ask.isAccepted())
                return false;
            if (windowHasOwnKey(w->window(), QKeySequence(k->keyCombination()), bar))
                return false;
        }
        if (!a->isEnabled())
            return false;
        // A key that nothing would run stays with the control.
        if (!own && !MenuCommands::willRun(w, name))
            return false;
        k->accept();
        m_pending = Pending{w, w->window(), a, k->keyCombination(), mods};
        return true;
    }

    bool keyPress(QObject* watched, QKeyEvent* k) {
        if (!m_pending) {
            if (!isModifierKey(k->key()))
                Keyboard::inputArrived();
            return false;
        }
        const Pending p = *m_pending;
        m_pending.reset();
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != p.window || k->keyCombination() != p.key || !p.item) {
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
