#pragma once
#include "core/GlobalsDialogs.h"
#include "platform/ui/Dialog.h"
#include <QPointer>

class BevelButton;
class Canvas;
class CloseButtonClass;
class GroupBox;
class ProgressbarQNL;
class ccRemoteControls;

// The quick-control window: a sheet of the main window with the receiver's volume and mute,
// standby, the power commands and instant recording (Others), and the on-screen remote of the
// receiver's model. Keys typed in it go to the receiver. One at a time; every opening builds
// it afresh. While the receiver is marked offline it does not open.
class wQuickControll : public Dialog {
    Q_OBJECT
public:
    // Shows the window within the main window (it does not wait); false when it did not open.
    static bool showWithin(QWidget* mainWindow);
    // Closes it when it is open.
    static void closeIfOpen();
    // The open window, or nullptr.
    static wQuickControll* current();

    GroupBox* GroupBox1 = nullptr;
    ProgressbarQNL* pbVolume = nullptr;
    Canvas* cvMute = nullptr;
    BevelButton* bbStandby = nullptr;
    CloseButtonClass* pbClose = nullptr;
    BevelButton* BevelButton1 = nullptr;
    ccRemoteControls* ccQuickRemote = nullptr;

    void UpdatebbStandbyCaption();
    void ToggleStandby();
    // The Others menu (BevelButton1's press).
    void showOthersMenu(bool recording);

    // The questions of the Others menu; tests replace it.
    static std::function<bool(const QString& message, QWidget* window)>& askYesNoHook();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    explicit wQuickControll(QWidget* parent);
    void Event_Open();
    // Standby caption, volume and mute as the receiver reports them, after a toggle if asked.
    void readPowerState(bool toggleFirst);
    void pbVolume_ClickAction(int value);
    bool cvMute_MouseDown(int x, int y);
    bool BevelButton1_MouseDown(int x, int y);
    void setMuteIcon();
    void toggleMute();
    bool askYesNo(const QString& message, Globals::DefaultAnswer answer);
};
