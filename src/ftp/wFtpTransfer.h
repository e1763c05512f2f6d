#pragma once
#include "ui/ResizeableSheetWindow.h"

#include <functional>

class CancelButtonClass;
class Label;
class ProgressBar;

// The progress of the FTP browser's transfers: the kit's status and task, bytes of the current
// file, the time remaining and a button to stop. The pane fills it from the socket's events.
class wFtpTransfer : public ResizeableSheetWindow {
    Q_OBJECT
public:
    explicit wFtpTransfer(QWidget* parent = nullptr);

    Label* stProgress;
    ProgressBar* progTransfer;
    Label* stTask;
    Label* stTransfer;
    Label* stTimeRemain;
    CancelButtonClass* pbCancel;

    // Cancel asks this first (tests answer it); then stop runs.
    std::function<bool(const QString& question)> askYesNo;
    std::function<void()> stop;

    void showFigures(double done, double total, qint64 startTicks);
    // The pane closes the sheet when its work is done: no question.
    void finish();

protected:
    // The close box and File > Close stop the transfer the way Cancel does, after its
    // question; the sheet has no cancel button, so Escape does nothing.
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void pbCancel_Action();
    bool m_closing = false;
};
