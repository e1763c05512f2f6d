/*
 * Runs menu commands by item name, in any letter case, by asking the widget the command starts
 * from and then its parents up to its window. Handlers hang on the widgets as child objects, while
 * the registered menu items, the main window, the update steps and the current origin and member
 * sit in one shared state. A command that no handler in the chain takes can still close a
 * secondary window or go to the further levels. Before a menu opens, an update pass sets which
 * items are enabled, following the same widget chain.
 */
#include "platform/ui/MenuCommands.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include "platform/ui/MenuKeys.h"

namespace MenuCommands {
namespace {

// How many living objects bind each item (kept apart from State: handler sets may go after it
// at exit).
QHash<QString, int>& boundCounts() {
    // Allocated and never deleted, so a handler set destroyed during static destruction can still
    // lower its counts.
    static auto* counts = new QHash<QString, int>;
    return *counts;
}

// Lives as a child of its target, so the handlers go with it.
class HandlerSet : public QObject {
public:
    explicit HandlerSet(QObject* parent) : QObject(parent) { setObjectName(kName); }
    ~HandlerSet() override {
        for (auto it = handlers.cbegin(); it != handlers.cend(); ++it)
            forget(it.key());
    }
    static constexpr const char* kName = "veltrano_menu_handlers";
    // A name counts once per target: binding it again replaces the handler and leaves the count
    // alone. Two widgets binding "editcopy" give 2; when one is destroyed 1 is left, and when the
    // second goes the entry is removed.
    void insert(const QString& name, Handler h) {
        if (!handlers.contains(name))
            ++boundCounts()[name];
        handlers.insert(name, std::move(h));
    }
    void remove(const QString& name) {
        if (handlers.remove(name))
            forget(name);
    }
    QHash<QString, Handler> handlers;
    std::function<void()> enabler;

private:
    static void forget(const QString& name) {
        auto& counts = boundCounts();
        if (--counts[name] <= 0)
            counts.remove(name);
    }
};

// Finds the set among the target's direct children by object name. The cast relies on that name
// being given to handler sets alone.
HandlerSet* setOf(QObject* target, bool create) {
    if (!target)
        return nullptr;
    for (QObject* c : target->children())
        if (c->objectName() == QLatin1String(HandlerSet::kName))
            return static_cast<HandlerSet*>(c);
    return create ? new HandlerSet(target) : nullptr;
}

struct State {
    QHash<QString, QPointer<QAction>> items;
    QPointer<QMenuBar> bar;
    QPointer<QWidget> mainWindow;
    FurtherLevels further;
    FurtherLevels furtherAnswers;
    // Rises when a bound handler is called, even if it then answers false.
    quint64 commandsRun = 0;
    QList<std::pair<QPointer<QObject>, UpdateStep>> steps;
    QPointer<QWidget> origin;
    // Kept apart from origin, which turns null by itself when its widget is destroyed.
    bool originSet = false;
    int member = 0;
};

State& state() {
    static State s;
    return s;
}

constexpr const char* kMemberProperty = "menuIndex";

} // namespace

void bind(QObject* target, const QString& itemName, Handler handler) {
    if (auto* s = setOf(target, true))
        s->insert(itemName.toLower(), std::move(handler));
}

void unbind(QObject* target, const QString& itemName) {
    if (auto* s = setOf(target, false))
        s->remove(itemName.toLower());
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
    ++state().commandsRun;
    return h();
}

// A handler that answers false passes the command on to the parent widget. The window itself is
// still asked, but the walk ends there, so a dialog's commands don't reach the window that owns
// it.
bool dispatchFrom(QWidget* start, const QString& itemName) {
    for (QWidget* w = start; w; w = w->parentWidget()) {
        if (invoke(w, itemName))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

bool chainHandles(QWidget* start, const QString& itemName) {
    for (QWidget* w = start; w; w = w->parentWidget()) {
        if (hasHandler(w, itemName))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

bool dispatch(const QString& itemName) {
    QWidget* start = QApplication::focusWidget();
    if (!start)
        start = QApplication::activeWindow();
    return dispatchFrom(start, itemName);
}

bool route(QWidget* start, const QString& itemName, int member) {
    State& s = state();
    const int outerMember = s.member;
    s.member = member;
    // Puts the outer member back on every return path. If a handler running with member 3 routes
    // another command with member 0, currentMember() is 3 again once the inner call returns.
    struct Restore {
        int m;
        ~Restore() { state().member = m; }
    } restore{outerMember};
    if (start && dispatchFrom(start, itemName))
        return true;
    // A window of its own closes on File > Close, the way its close box closes it.
    QWidget* window = start ? start->window() : nullptr;
    // Reached only when no handler in the chain took the command, so a window can bind FileClose
    // itself. The command counts as done even if the window refuses to close.
    if (window && window != s.mainWindow &&
        itemName.compare(QLatin1String("FileClose"), Qt::CaseInsensitive) == 0 && window->isVisible()) {
        ++s.commandsRun;
        window->close();
        return true;
    }
    if (s.further && s.further(start, itemName)) {
        ++state().commandsRun;
        return true;
    }
    return false;
}

void setFurtherLevels(FurtherLevels levels, FurtherLevels answers) {
    state().further = std::move(levels);
    state().furtherAnswers = std::move(answers);
}

// Predicts route() without running anything. A bound handler counts as a yes although it may
// answer false when called, and further levels set without an answers function count as a yes for
// every item.
bool willRun(QWidget* start, const QString& itemName) {
    const State& s = state();
    if (chainHandles(start, itemName))
        return true;
    QWidget* window = start ? start->window() : nullptr;
    if (window && window != s.mainWindow && window->isVisible() &&
        itemName.compare(QLatin1String("FileClose"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.further && (!s.furtherAnswers || s.furtherAnswers(start, itemName)))
        return true;
    // The application's own items are connected to it directly, not bound by name.
    return s.mainWindow && !boundAnywhere(itemName);
}

bool boundAnywhere(const QString& itemName) {
    return boundCounts().contains(itemName.toLower());
}

quint64 commandsRun() {
    return state().commandsRun;
}

void setMainWindow(QWidget* window) {
    state().mainWindow = window;
}

QWidget* mainWindow() {
    return state().mainWindow;
}

QWidget* origin() {
    const State& s = state();
    // If the origin widget has been destroyed meanwhile, the focus widget is used, then the active
    // window.
    if (s.originSet && s.origin)
        return s.origin;
    QWidget* start = QApplication::focusWidget();
    return start ? start : QApplication::activeWindow();
}

int currentMember() {
    return state().member;
}

int memberIndex(const QAction* action) {
    return action ? action->property(kMemberProperty).toInt() : 0;
}

void setMemberIndex(QAction* action, int member) {
    if (action)
        action->setProperty(kMemberProperty, member);
}

// Saves the outer values before overwriting them, so origins can nest; they must end in reverse
// order of their creation.
Origin::Origin(QWidget* from, int member)
    : m_outerFrom(state().origin), m_outerMember(state().member), m_outerSet(state().originSet) {
    state().origin = from;
    state().originSet = true;
    state().member = member;
}

Origin::~Origin() {
    state().origin = m_outerFrom;
    state().originSet = m_outerSet;
    state().member = m_outerMember;
}

void bindEnabler(QObject* target, std::function<void()> enabler) {
    if (auto* s = setOf(target, true))
        s->enabler = std::move(enabler);
}

// Runs enablers from the window down to the focus widget, so the innermost has the last word: if
// the window disables an item and the focused field enables it, it ends up enabled.
void runEnablersFrom(QWidget* focus) {
    QList<QWidget*> chain;
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        chain.prepend(w);
        if (w->isWindow())
            break;
    }
    for (QWidget* w : chain)
        if (auto* s = setOf(w, false); s && s->enabler) {
            // A copy, because the enabler may replace itself or delete its target while running.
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

namespace {
constexpr const char* kNoAutoEnable = "menuNoAutoEnable";

// Does nothing for the main window, whose items stay as the update steps left them.
void enableChainItems(QWidget* focus) {
    QWidget* window = focus ? focus->window() : nullptr;
    if (!window || window == state().mainWindow)
        return;
    // What the window in front answers is enabled; its enablers may still say otherwise.
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (auto* s = setOf(w, false))
            for (auto it = s->handlers.cbegin(); it != s->handlers.cend(); ++it)
                if (QAction* a = item(it.key()))
                    a->setEnabled(true);
        if (w->isWindow())
            break;
    }
    if (QAction* close = item(QStringLiteral("FileClose")))
        close->setEnabled(true);
}
} // namespace

void setAutoEnable(QAction* action, bool on) {
    // Stored negated: an action without the property reads as false and so is enabled
    // automatically.
    if (action)
        action->setProperty(kNoAutoEnable, !on);
}

// The step lives as long as its owner. An owner is required, since a step with a null one is
// dropped at the next pass without running.
void addUpdateStep(QObject* owner, UpdateStep step) {
    state().steps.append({QPointer<QObject>(owner), std::move(step)});
}

// Each stage can overrule the one before: all items are enabled, then the steps run, then the
// items bound in the chain are enabled, and the enablers decide last.
void runUpdatePass(QWidget* focus) {
    State& s = state();
    if (s.bar)
        for (QAction* a : s.bar->findChildren<QAction*>())
            if (!a->isSeparator() && !a->property(kNoAutoEnable).toBool())
                a->setEnabled(true);
    s.steps.removeIf([](const auto& step) { return !step.first; });
    const auto steps = s.steps; // a step may add or remove steps
    // The owner is tested again here because an earlier step may have deleted it.
    for (const auto& step : steps)
        if (step.first)
            step.second(focus);
    enableChainItems(focus);
    runEnablersFrom(focus);
}

void registerItem(const QString& itemName, QAction* action) {
    state().items.insert(itemName.toLower(), action);
    MenuKeys::install();
}

QAction* item(const QString& itemName) {
    return state().items.value(itemName.toLower());
}

// Covers the actions and menus that are in the bar at the time of the call, so the bar should be
// filled first.
void setMenuBar(QMenuBar* bar) {
    state().bar = bar;
    MenuKeys::install();
    if (!bar)
        return;
    for (QAction* a : bar->findChildren<QAction*>())
        keyedByRouter(a);
    // The origin is looked up each time a menu opens, not when connecting. With the menu as
    // context, the connection ends with it.
    for (QMenu* m : bar->findChildren<QMenu*>())
        QObject::connect(m, &QMenu::aboutToShow, m, [] { runUpdatePass(origin()); });
}

void keyedByRouter(QAction* action) {
    // Qt matches a widget-context shortcut only while the widget (a menu) has the focus; the
    // key still shows in the menu.
    if (action)
        action->setShortcutContext(Qt::WidgetShortcut);
}

QMenuBar* menuBar() {
    return state().bar;
}

} // namespace MenuCommands
