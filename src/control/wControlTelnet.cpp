// The Telnet page, the console on the receiver: its controls are made and bound in
// wControlLayoutTelnet.cpp; these handlers are where its tools come in.
#include "control/wControl.h"

void wControl::doAutoTelnet() {}
void wControl::UpdateTelnetQuickCommands() {}
void wControl::doShowEditTelnetCommands(qint32) {}
void wControl::GroupBox5_Open() {}
bool wControl::efShellOut_ContextClick() {
    return false;
}
void wControl::efShellOut_Open() {}
void wControl::cvTelnetColorInfo_Open() {}
void wControl::cvTelnetColorInfo_Close() {}
void wControl::stColorInfo_Open(Label*) {}
bool wControl::stTelnetQM_MouseDown(int, int) {
    return false;
}
void wControl::stTelnetQM_MouseEnter() {}
void wControl::stTelnetQM_MouseExit() {}
void wControl::stTelnetQM_Open() {}
void wControl::TelnetSlideControl_Open() {}
void wControl::TelnetSlideControl_Double_Click(int, int) {}
void wControl::TelnetSlideControl_EdgeAction(bool) {}
void wControl::lbQuickCommands_Change() {}
bool wControl::lbQuickCommands_MouseDown(int, int) {
    return false;
}
void wControl::lbQuickCommands_Open() {}
bool wControl::lbQuickCommands_KeyDown(const QString&) {
    return false;
}
void wControl::lbQuickCommands_LostFocus() {}
void wControl::bbClearLog_Action() {}
void wControl::bbClearLog_Open() {}
void wControl::cForCursor2_Open() {}
void wControl::cForCursor_MouseEnter() {}
void wControl::cForCursor_Open() {}
void wControl::gbTelnetInputField_Open() {}
bool wControl::gbTelnetInputField_MouseDown(int, int) {
    return false;
}
bool wControl::efShellIn_KeyDown(const QString&) {
    return false;
}
void wControl::efShellIn_TextChange() {}
bool wControl::bbTelnetFastMenu_MouseDown(int, int) {
    return false;
}
void wControl::bbAddTelnetFastmenu_Action() {}
void wControl::pbExecute_Open() {}
void wControl::pbExecute_Action() {}
void wControl::bbNewTelnetWindow_Action() {}
void wControl::bbToggleFavorites_Action() {}
void wControl::cbInvert_Action() {}
void wControl::cbInvert_Open() {}
void wControl::cbInvert_Close() {}
bool wControl::bbStartTelnet_MouseDown(int, int) {
    return false;
}
void wControl::bbStartTelnet_Action() {}
void wControl::bbExit_Action() {}
void wControl::bbExit_Open() {}
void wControl::myTelnetShell_DataAvailable() {}
void wControl::myTelnetShell_Completed() {}
