#include "platform/ui/MenuCommands.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace MenuCommands {
namespace {

// Lives as a child of its target, so the handlers go with it.
class HandlerSet : public QObject {
public:
    explicit HandlerSet(QObject* parent) : QObject(parent) { setObjectName(kName); }
    static constexpr const char* kName = "veltrano_menu_handlers";
    QHash<QString, Handler> handlers;
    std::function<void()> enabler;
};

HandlerSet* setOf(QObject* target, bool create) {
    if (!target)
        return nullptr;
    for (QObject* c : target->children())
        if (c->objectName() == QLatin1String(HandlerSet::kName))
            return static_cast<HandlerSet*>(c);
    return create ? new HandlerSet(target) : nullptr;
}

QHash<QString, QPointer<QAction>>& items() {
    static QHash<QString, QPointer<QAction>> map;
    return map;
}

} // namespace

void bind(QObject* target, const QString& itemName, Handler handler) {
    if (auto* s = setOf(target, true))
        s->handlers.insert(itemName.toLower(), std::move(handler));
}

void unbind(QObject* target, const QString& itemName) {
    if (auto* s = setOf(target, false))
        s->handlers.remove(itemName.toLower());
}

bool hasHandler(QObject* target, const QString& itemName) {
    auto* s = setOf(target, false);
    return s && s->handlers.contains(itemName.toLower());
}

bool invoke(QObject* target, const QString& itemName) {
    auto* s = setOf(target, false);
    if (!s)
        return false;
    const auto it = s->handlers.constFind(itemName.toLower());
    if (it == s->handlers.constEnd() || !*it)
        return false;
    const Handler h = *it; // the handler may rebind or delete its target
    return h();
}

bool dispatchFrom(QWidget* start, const QString& itemName) {
    for (QWidget* w = start; w; w = w->parentWidget()) {
        if (invoke(w, itemName))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

void bindKeys(QWidget* window, const QStringList& itemNames) {
    for (const QString& name : itemNames) {
        const QAction* a = item(name);
        if (!a || a->shortcut().isEmpty())
            continue;
        auto* key = new QShortcut(a->shortcut(), window);
        key->setContext(Qt::WindowShortcut);
        QObject::connect(key, &QShortcut::activated, window, [window, name] {
            QWidget* start = window->focusWidget() ? window->focusWidget() : window;
            runEnablersFrom(start);
            if (const QAction* current = item(name); current && !current->isEnabled())
                return;
            dispatchFrom(start, name);
        });
    }
}

bool dispatch(const QString& itemName) {
    QWidget* start = QApplication::focusWidget();
    if (!start)
        start = QApplication::activeWindow();
    return dispatchFrom(start, itemName);
}

void bindEnabler(QObject* target, std::function<void()> enabler) {
    if (auto* s = setOf(target, true))
        s->enabler = std::move(enabler);
}

void runEnablersFrom(QWidget* focus) {
    QList<QWidget*> chain;
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        chain.prepend(w);
        if (w->isWindow())
            break;
    }
    for (QWidget* w : chain)
        if (auto* s = setOf(w, false); s && s->enabler) {
            const auto e = s->enabler;
            e();
        }
}

void runEnablers() {
    QWidget* start = QApplication::focusWidget();
    if (!start)
        start = QApplication::activeWindow();
    runEnablersFrom(start);
}

void registerItem(const QString& itemName, QAction* action) {
    items().insert(itemName.toLower(), action);
}

QAction* item(const QString& itemName) {
    return items().value(itemName.toLower());
}

} // namespace MenuCommands
