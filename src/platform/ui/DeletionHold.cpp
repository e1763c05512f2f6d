#include "platform/ui/DeletionHold.h"

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>

namespace {

class HeldDeletes : public QObject {
public:
    explicit HeldDeletes(QObject* object) {
        for (QObject* o = object; o; o = o->parent()) {
            m_watched << o;
            o->installEventFilter(this);
        }
    }
    ~HeldDeletes() override {
        QList<QPointer<QObject>> due;
        for (const QPointer<QObject>& o : std::as_const(m_watched)) {
            if (!o)
                continue;
            o->removeEventFilter(this);
            if (m_held.contains(o.data()))
                due << o;
        }
        // Posted from the handler that held them: they go once it has returned.
        for (const QPointer<QObject>& o : std::as_const(due))
            o->deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::DeferredDelete)
            return false;
        if (!m_held.contains(watched))
            m_held << watched;
        return true;
    }

private:
    QList<QPointer<QObject>> m_watched;
    // Compared only with objects still watched.
    QList<const QObject*> m_held;
};

} // namespace

DeletionHold::DeletionHold(QObject* object) : m_filter(object ? new HeldDeletes(object) : nullptr) {}

DeletionHold::~DeletionHold() {
    delete m_filter;
}
