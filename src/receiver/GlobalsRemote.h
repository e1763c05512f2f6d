#pragma once
#include <QString>
#include <QStringList>

// The remote-control models 0 to 19 (the page of every remote-control container).
namespace Globals {

struct RemoteControlModel {
    qint32 number;
    const char* group;   // maker submenu
    const char* caption; // menu text
    const char* name;    // GetRemoteControlName
    const char* pane;
    const char* picture;
};
// The table in model-number order; count is set to 20.
const RemoteControlModel* RemoteControlModels(int* count);
// The maker submenus in menu order, each with its model numbers in menu order.
struct RemoteControlGroup {
    const char* group;
    QList<qint32> models;
};
QList<RemoteControlGroup> RemoteControlMenuOrder();

// Shows the model menu at the mouse and applies the choice to the current receiver.
void SetRemoteControlType();
// Applies a chosen model (what SetRemoteControlType does after the menu): the selected
// receiver row's column 13, Dreambox::state().BoxRemoteControlType, and the event
// remoteControlTypeChosen for the button caption and the remote-control pages.
void ApplyRemoteControlType(qint32 model);
// The name of Dreambox::state().BoxRemoteControlType; empty outside 0 to 19.
QString GetRemoteControlName();

} // namespace Globals
