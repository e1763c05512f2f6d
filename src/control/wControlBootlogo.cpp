// The Bootlogo page, the boot-logo editor: its controls are made and bound in
// wControlLayoutBootlogo.cpp; these handlers are where its tools come in.
#include "control/wControl.h"
#include "platform/ftp/FTPQueue.h"
#include "platform/ftp/FTPResponse.h"
#include "platform/ui/Graphics.h"

void wControl::CreateBootlogoPic(const QImage&) {}
void wControl::doCropBootlogo() {}
void wControl::doBootlogoCropButton() {}
void wControl::showBootlogoContextMenu(bool) {}
void wControl::gbBootlogoPreview_Open() {}
void wControl::gbBootlogoPreview_DropObject(const QMimeData*, int) {}
void wControl::cBootlogo_Paint(Graphics&) {}
bool wControl::cBootlogo_MouseDown(int, int) {
    return false;
}
void wControl::cBootlogo_MouseDrag(int, int) {}
void wControl::cBootlogo_MouseUp(int, int) {}
void wControl::cBootlogo_MouseMove(int, int) {}
void wControl::stBootlogoSourceImage_Open() {}
bool wControl::stBootlogoSourceImage_MouseDown(int, int) {
    return false;
}
bool wControl::stBootlogoSource_MouseDown(int, int) {
    return false;
}
void wControl::stBootlogoSource_Open() {}
void wControl::bbCropBootlogo_Action() {}
void wControl::bbCropBootlogo_Open() {}
bool wControl::bbBootlogoPutInBox_MouseDown(int, int) {
    return false;
}
void wControl::bbBootlogoPutInBox_Open() {}
void wControl::rbBootlogoTvFormat_Action(RadioButton*) {}
void wControl::cCropBootlogo_Paint(Graphics&) {}
void wControl::cCropBootlogo_Open() {}
bool wControl::cCropBootlogo_MouseDown(int, int) {
    return false;
}
void wControl::cCropBootlogo_MouseDrag(int, int) {}
void wControl::cCropBootlogo_MouseUp(int, int) {}
void wControl::cCropBootlogo_DoubleClick(int, int) {}
void wControl::dummy_Paint(Graphics&) {}
bool wControl::bbBootlogoBackup_MouseDown(int, int) {
    return false;
}
void wControl::bbBootlogoBackup_Open() {}
void wControl::myFTPSocketBootlogo_LoggedIn() {}
void wControl::myFTPSocketBootlogo_QueueCompleted(const std::shared_ptr<FTPQueue>&) {}
void wControl::myFTPSocketBootlogo_LoginFailed(const FTPResponse&) {}
bool wControl::bbBootlogoGetFromBox_MouseDown(int, int) {
    return false;
}
void wControl::bbBootlogoGetFromBox_Open() {}
bool wControl::bbBootlogoSaveAs_MouseDown(int, int) {
    return false;
}
void wControl::bbBootlogoSaveAs_Open() {}
