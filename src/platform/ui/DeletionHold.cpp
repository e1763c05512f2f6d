#include "platform/ui/DeletionHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>

namespace {

// One filter on the application, not on the objects held: a hold made inside an object's own
// event filter must not change that object's list of filters while its event goes through it.
class HeldDeletes : public QObject {
public:
    explicit HeldDeletes(QObject* object) {
        for (QObject* o = object; o; o = o->parent())
            m_watched << o;
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
    }
    ~HeldDeletes() override {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
        // Posted from the handler that held them: they go once it has returned.
        for (const QPointer<QObject>& o : std::as_const(m_watched))
            if (o && m_held.contains(o.data()))
                o->deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::DeferredDelete || !isWatched(watched))
            return false;
        if (!m_held.contains(watched))
            m_held << watched;
        return true;
    }

private:
    bool isWatched(const QObject* o) const {
        for (const QPointer<QObject>& w : m_watched)
            if (w.data() == o)
                return true;
        return false;
    }

    QList<QPointer<QObject>> m_watched;
    // Compared only with objects still watched.
    QList<const QObject*> m_held;
};

} // namespace

DeletionHold::DeletionHold(QObject* object) : m_filter(object ? new HeldDeletes(object) : nullptr) {}

DeletionHold::~DeletionHold() {
    delete m_filter;
}
