#include "platform/ui/HoldingApplication.h"

#include "platform/ui/DeletionHold.h"

#include <QEvent>

#include <optional>

HoldingApplication::HoldingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool HoldingApplication::holds(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

bool HoldingApplication::notify(QObject* receiver, QEvent* event) {
    // Our handlers sit on widgets and on the actions of shortcuts; the private items of Qt's own
    // views (the web engine's) are left to Qt.
    std::optional<DeletionHold> hold;
    if (receiver && holds(event) && (receiver->isWidgetType() || event->type() == QEvent::Shortcut))
        hold.emplace(receiver);
    return QApplication::notify(receiver, event);
}
