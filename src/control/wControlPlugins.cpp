// The Plugins page, the receiver's package manager: its controls are made and bound in
// wControlLayoutPlugins.cpp; these handlers are where its tools come in.
#include "control/wControl.h"

#include "platform/ftp/FTPListing.h"
#include "platform/ui/Graphics.h"
#include "receiver/TelnetQueue.h"
#include "ui/DropOnRowListbox.h"
#include "ui/ccLiveSearch.h"

void wControl::DoReadPlugins() {}
void wControl::bbPluginInfo_Action() {}
void wControl::bbReadPlugins_Action() {}
bool wControl::taInfo_KeyDown(const QString&) {
    return false;
}
bool wControl::taInfo_MouseDown(int, int) {
    return false;
}
void wControl::lbPluginFiles_Change() {}
bool wControl::lbPluginFiles_CellTextPainting(Graphics&, int, int) {
    return false;
}
bool wControl::lbPluginFiles_KeyDown(const QString&) {
    return false;
}
bool wControl::lbPluginFiles_MouseDown(int, int) {
    return false;
}
void wControl::bbOpenPlugin_Open() {}
void wControl::bbOpenPlugin_Action() {}
void wControl::lbPluginName_Change() {}
void wControl::lbPluginName_Open() {}
void wControl::lbPluginName_DoubleClick(int, int) {}
bool wControl::lbPluginName_MouseDown(int, int) {
    return false;
}
bool wControl::lbPluginName_KeyDown(const QString&) {
    return false;
}
void wControl::lbPluginType_Open() {}
void wControl::lbPluginType_Change() {}
bool wControl::lbPluginType_KeyDown(const QString&) {
    return false;
}
bool wControl::lbPluginType_MouseDown(int, int) {
    return false;
}
bool wControl::lbPluginType_CellTextPainting(Graphics&, int, int) {
    return false;
}
void wControl::SlideRectControlPlugins_Open() {}
void wControl::SlideRectControlPlugins_SizeAction() {}
void wControl::SlideRectControlPlugins_EdgeAction(bool) {}
void wControl::SlideRectControlPlugins_MouseDownAction() {}
void wControl::SlideRectControlPlugins_MouseUpAction() {}
void wControl::bbRemovePlugins_Action() {}
void wControl::lbPluginListFiles_Open() {}
void wControl::lbPluginListFiles_DoubleClick(int, int) {}
bool wControl::lbPluginListFiles_KeyDown(const QString&) {
    return false;
}
void wControl::cHidePluginsOnEnigmal2_Paint(Graphics&) {}
void wControl::cHidePluginsOnEnigmal2_Open() {}
bool wControl::cHidePluginsOnEnigmal2_MouseDown(int, int) {
    return false;
}
void wControl::cHidePluginsOnEnigmal2_DropObject(const QMimeData*, int) {}
void wControl::dropIpkTimer_Action() {}
void wControl::bbFeed_Action() {}
void wControl::SlideRectControlPluginsHor_Open() {}
void wControl::SlideRectControlPluginsHor_SizeAction() {}
void wControl::ccPluginLiveSearch_Open() {
    // The field searches the package names and keeps its condition under its own name.
    ccPluginLiveSearch->myListBox = lbPluginName;
    ccPluginLiveSearch->myName = ccPluginLiveSearch->objectName();
}
void wControl::ccPluginLiveSearch_TextChange() {}
void wControl::ccPluginLiveSearch_ReturnAction() {}
void wControl::ccPluginLiveSearch_escKeyPressed() {}
void wControl::lObjectCount_Open() {}
void wControl::SlideRectControlPluginsHor1_Open() {}
void wControl::SlideRectControlPluginsHor1_SizeAction() {}
void wControl::SlideRectControlPluginsHor1_MouseDownAction() {}
void wControl::bbUpgrades_Action() {}
bool wControl::bbUpgrades_MouseDown(int, int) {
    return false;
}
void wControl::bbInstallUpgrade_Action() {}
void wControl::myFTPSocketPlugins_LoggedIn() {}
void wControl::myFTPSocketPlugins_ListReceived(const FTPListing&, bool) {}
void wControl::PluginTelnetSocket_LoginSuccess() {}
void wControl::PluginTelnetSocket_QueueChanged(const std::shared_ptr<TelnetQueue>&, qint32) {}
void wControl::PluginTelnetSocket_QueueCompleted(const std::shared_ptr<TelnetQueue>&) {}
void wControl::PluginTelnetSocket_Error(qint32, const QString&) {}
void wControl::PluginTelnetSocket_LoginFailed() {}
void wControl::tRevealInFtpTool_Action() {}
void wControl::tRevealInFtpTool1_Action() {}
