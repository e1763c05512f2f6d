#include "remote/RemoteKeyClass.h"

#include "core/GlobalsState.h"
#include "remote/RemoteControlHost.h"

RemoteKeyClass::RemoteKeyClass(int index, QWidget* parent) : Canvas(parent), m_index(index) {}

void RemoteKeyClass::Event_MouseEnter() {
    if (RemoteControlHost::optionKey() && Globals::state().QuickControllWindowOpen)
        setToolTip(QStringLiteral("code: ") + QString::number(Code));
    Canvas::Event_MouseEnter();
}
