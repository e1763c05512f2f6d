#include "control/wControlLayout.h"

#include "platform/ui/Mouse.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QMouseEvent>

namespace wControlLayout {

namespace {

class Events : public QObject {
public:
    Events(QWidget* w) : QObject(w) { w->installEventFilter(this); }
    std::function<bool(int, int)> mouseDown;
    std::function<void(const QMimeData*, int)> dropObject;

    static Events* of(QWidget* w) {
        if (auto* e = w->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
            return static_cast<Events*>(e);
        auto* e = new Events(w);
        e->setObjectName(kName);
        return e;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            return mouseDown && Mouse::offerPress(static_cast<QMouseEvent*>(e), mouseDown);
        }
        case QEvent::DragEnter:
            if (dropObject)
                static_cast<QDragEnterEvent*>(e)->acceptProposedAction();
            return false;
        case QEvent::Drop:
            if (!dropObject)
                return false;
            dropObject(static_cast<QDropEvent*>(e)->mimeData(),
                       QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier) ? 1 : 0);
            static_cast<QDropEvent*>(e)->acceptProposedAction();
            return true;
        default:
            return false;
        }
    }

private:
    static constexpr const char* kName = "veltrano_control_events";
};

} // namespace

void onMouseDown(QWidget* w, std::function<bool(int x, int y)> mouseDown) {
    Events::of(w)->mouseDown = std::move(mouseDown);
}

void onDropObject(QWidget* w, std::function<void(const QMimeData* item, int action)> dropObject) {
    Events::of(w)->dropObject = std::move(dropObject);
}

} // namespace wControlLayout
