#include "platform/ui/Mouse.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace Mouse {
namespace {
bool g_contextual = false;
int g_popups = 0;

class PopupCounter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->windowType() == Qt::Popup)
            ++g_popups;
        return false;
    }
};
} // namespace

void watchPopups() {
    static QPointer<PopupCounter> counter;
    if (counter || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    counter = new PopupCounter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(counter);
}

namespace {
// As the application starts: the first control made later may be made while the application's
// filters are walked (in a dialog that a key opened), and a filter installed then would shift
// that walk and call a filter twice for one event.
void watchPopupsFromTheStart() {
    watchPopups();
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(watchPopupsFromTheStart)

int popupsShown() {
    return g_popups;
}
bool IsContextualClick() {
    return g_contextual;
}
void setContextualClick(bool value) {
    g_contextual = value;
}
bool isContextualPress(const QMouseEvent* e) {
    return e->button() == Qt::RightButton ||
           (e->button() == Qt::LeftButton && e->modifiers().testFlag(Qt::MetaModifier));
}
bool offerPress(const QMouseEvent* e, const std::function<bool(int x, int y)>& mouseDown) {
    setContextualClick(isContextualPress(e));
    const QPoint p = e->position().toPoint();
    const bool kept = mouseDown && mouseDown(p.x(), p.y());
    setContextualClick(false);
    return kept;
}
QPoint screenPosition() {
    return QCursor::pos();
}
} // namespace Mouse
