#pragma once
#include "ftp/FtpInputRules.h"
#include "ui/ResizeableSheetWindow.h"

#include <QPointer>

class Label;
class TextField;
class ccOkCancel;
class wFTP;

// The one-line sheet of the FTP browser: a new name, permission digits, a new folder, a new
// file or a path to go to. OK carries the operation out through the pane.
class wFtpInput : public ResizeableSheetWindow {
    Q_OBJECT
public:
    wFtpInput(wFTP* pane, QWidget* parent);

    Label* stInfo;
    Label* stInputLabel;
    TextField* efInput;
    ccOkCancel* ccOkCancel1;

    void init(const QString& action, const QString& text, const QString& label);
    FtpInputRules::Mode mode() const { return m_mode; }
    QString myAction;

    // Refusals are shown here (tests read them).
    std::function<void(const QString& message)> showMessage;

    void ccOkCancel1_OkAction();
    void ccOkCancel1_CancelAction();

private:
    void doRename();
    void doChangePermission();
    void doCreateDirectory();
    void doNewFile();

    QPointer<wFTP> m_pane;
    FtpInputRules::Mode m_mode = FtpInputRules::Mode::None;
};
