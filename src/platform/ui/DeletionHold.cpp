#include "platform/ui/DeletionHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>

// What one hold watches (the object and those above it) and which of them asked to go meanwhile.
struct DeletionHold::Held {
    QList<QPointer<QObject>> watched;
    // Compared only with objects still watched.
    QList<const QObject*> held;

    bool isWatched(const QObject* o) const {
        for (const QPointer<QObject>& w : watched)
            if (w.data() == o)
                return true;
        return false;
    }
};

namespace {

// One filter on the application for every hold, installed as the application starts and kept.
// Qt walks the application's filters by index: a filter added or removed during that walk (a hold
// made and ended in a loop that one of the filters runs, a dialog a key opened) would shift the
// list under it and have a filter called twice for one event, or one skipped. A filter on the
// objects held would do the same to their own lists. So a hold only joins and leaves the stack.
class HeldDeletes : public QObject {
public:
    using QObject::QObject;

    // The filter, installed on the application the first time (it goes with the application).
    static HeldDeletes* instance() {
        QCoreApplication* app = QCoreApplication::instance();
        if (!current() && app) {
            current() = new HeldDeletes(app);
            app->installEventFilter(current());
        }
        return current();
    }
    static QPointer<HeldDeletes>& current() {
        static QPointer<HeldDeletes> filter;
        return filter;
    }

    // The live holds, the innermost last.
    QList<DeletionHold::Held*> holds;

    // A deletion that a live hold watches (the innermost one: one further out, or one begun since
    // the first ended) waits for that hold; false where none does.
    static bool passOn(QObject* o) {
        HeldDeletes* filter = current();
        if (!filter)
            return false;
        for (auto it = filter->holds.crbegin(); it != filter->holds.crend(); ++it) {
            if (!(*it)->isWatched(o))
                continue;
            if (!(*it)->held.contains(o))
                (*it)->held << o;
            return true;
        }
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::DeferredDelete)
            return false;
        // The innermost hold on the object keeps it; when that ends, the next one out does.
        return passOn(watched);
    }
};

void installHeldDeletes() {
    HeldDeletes::instance();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installHeldDeletes)

DeletionHold::DeletionHold(QObject* object) : m_held(nullptr) {
    HeldDeletes* filter = object ? HeldDeletes::instance() : nullptr;
    if (!filter)
        return;
    m_held = new Held;
    for (QObject* o = object; o; o = o->parent())
        m_held->watched << o;
    filter->holds << m_held;
}

DeletionHold::~DeletionHold() {
    if (!m_held)
        return;
    if (HeldDeletes* filter = HeldDeletes::current())
        filter->holds.removeOne(m_held);
    // Posted from the handler that held them: they go once it has returned. Not by their own
    // deleteLater: Qt drops a second deferred delete of an object while any other event is posted
    // to it (the first, held one, still counts), and the window would never go. A fresh object's
    // deferred delete, posted here at the same loop level, takes them with it.
    QList<QPointer<QObject>> going;
    for (const QPointer<QObject>& o : std::as_const(m_held->watched))
        if (o && m_held->held.contains(o.data()) && !HeldDeletes::passOn(o.data()))
            going << o;
    delete m_held;
    if (going.isEmpty())
        return;
    auto* reaper = new QObject;
    QObject::connect(reaper, &QObject::destroyed, [going] {
        for (const QPointer<QObject>& o : going)
            if (o && !HeldDeletes::passOn(o.data()))
                delete o.data();
    });
    reaper->deleteLater();
}
