#pragma once
#include "platform/ui/Dialog.h"

class QLabel;
class QPushButton;
class QTextBrowser;

// The new-version sheet: headline, offered version, version history, Download and Cancel.
// The answer is left in mAutoUpdate PressedButton (1 Download, 0 Cancel).
class wUpdateInfo : public Dialog {
    Q_OBJECT
public:
    explicit wUpdateInfo(QWidget* parent = nullptr);

    QPushButton* pbUpdate;
    QPushButton* pBCancel;
    QLabel* stInfo;
    QLabel* stUpdateVersion;
    QTextBrowser* HTMLViewer1;

    // historyFile may be empty (no history).
    void init(const QString& historyFile, const QString& version);

    void pbUpdate_Action();
    void pBCancel_Action();

protected:
    void reject() override; // Escape and the window's close box answer Cancel
};
