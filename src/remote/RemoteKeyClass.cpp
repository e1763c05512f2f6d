#include "remote/RemoteKeyClass.h"

#include "core/GlobalsState.h"
#include "remote/RemoteControlHost.h"

#include <QHelpEvent>
#include <QToolTip>

RemoteKeyClass::RemoteKeyClass(int index, QWidget* parent) : Canvas(parent), m_index(index) {}

void RemoteKeyClass::Event_MouseEnter() {
    if (RemoteControlHost::optionKey() && Globals::state().QuickControllWindowOpen)
        setToolTip(QStringLiteral("code: ") + QString::number(Code));
    Canvas::Event_MouseEnter();
}

bool RemoteKeyClass::event(QEvent* e) {
    // A stored tooltip breaks its line with CR, which a tooltip would show as a blank.
    if (e->type() == QEvent::ToolTip && toolTip().contains(QLatin1Char('\r'))) {
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), QString(toolTip()).replace('\r', '\n'),
                           this);
        return true;
    }
    return Canvas::event(e);
}
