#include "platform/ui/MenuKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include <optional>

#include "platform/sys/Keyboard.h"
#include "platform/ui/MenuCommands.h"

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

QAction* itemWithKey(const QMenuBar* bar, const QKeySequence& key) {
    QAction* found = nullptr;
    for (QAction* a : bar->findChildren<QAction*>()) {
        if (a->isSeparator() || a->menu() || a->shortcut() != key)
            continue;
        if (a->isEnabled() && a->isVisible())
            return a;
        if (!found)
            found = a;
    }
    return found;
}

// The item of the key: as typed; for a key typed with Shift that is no letter, also without
// Shift (Cmd+? is Ctrl+Shift+/ on most layouts); then the same without Option.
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
        if (QAction* a = itemWithKey(bar, QKeySequence(QKeyCombination(m, Qt::Key(key)))))
            return a;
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
        if (!MenuCommands::hasHandler(w, name)) {
            // The control's own use of the key: a text field's Copy, Paste or Undo.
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
        if (!a->isEnabled() || !a->isVisible())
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
        k->accept();
        run(p.from ? p.from.data() : w, p.item, p.modifiers);
        return true;
    }

    static void run(QWidget* from, QAction* item, Qt::KeyboardModifiers mods) {
        Keyboard::HeldForEvent held(mods);
        MenuCommands::Origin origin(from, MenuCommands::memberIndex(item));
        // The main window routes its bar's items (and the application takes its own); without
        // it, the item goes the route from here.
        if (MenuCommands::mainWindow()) {
            item->trigger();
            return;
        }
        MenuCommands::route(from, item->objectName(), MenuCommands::memberIndex(item));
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
    if (router() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    router() = new Router(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(router());
}

} // namespace MenuKeys
