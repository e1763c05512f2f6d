// The Spinner page, the busy-spinner editor: its controls are made and bound in
// wControlLayoutSpinner.cpp; these handlers are where its tools come in.
#include "control/wControl.h"
#include "platform/ftp/FTPQueue.h"
#include "platform/ftp/FTPResponse.h"
#include "platform/ui/Graphics.h"

void wControl::showSpinnerContextMenu(bool) {}
void wControl::SaveSpinnerFolder() {}
void wControl::SaveSpinnerGif() {}
void wControl::gbSpinner_Open() {}
void wControl::gbSpinner_DropObject(const QMimeData*, int) {}
void wControl::cSpinnerPreview_Paint(Graphics&) {}
bool wControl::cSpinnerPreview_MouseDown(int, int) {
    return false;
}
void wControl::cSpinnerPreview_MouseUp(int, int) {}
void wControl::cSpinnerPreview_MouseDrag(int, int) {}
void wControl::cSpinnerPlayback_Paint(Graphics&) {}
void wControl::spinnerPlaybackTimer_Action() {}
void wControl::FTPSpinnerPollTimer_Action() {}
void wControl::myFTPSocketSpinner_LoggedIn() {}
void wControl::myFTPSocketSpinner_QueueCompleted(const std::shared_ptr<FTPQueue>&) {}
void wControl::myFTPSocketSpinner_LoginFailed(const FTPResponse&) {}
void wControl::bbUploadSpinner_Action() {}
void wControl::lGifCount_Open() {}
void wControl::lGifSize_Open() {}
void wControl::bbDownloadSpinner_Action() {}
void wControl::bbOpen_Open() {}
bool wControl::bbOpen_MouseDown(int, int) {
    return false;
}
void wControl::bbOpen_Close() {}
bool wControl::bbSaveSpinner_MouseDown(int, int) {
    return false;
}
void wControl::cbSpinner8Bit_Open() {}
void wControl::cbSpinner8Bit_Close() {}
