#pragma once
#include "ui/ResizeableSheetWindow.h"

#include <QPointer>

class FeedDownload;
class GroupBox;
class Label;
class ProgressBar;
class PushButton;

// The progress of a feed download: which package of how many, its file name, a bar, and
// Cancel, which asks, then stops the transfer and leaves no file. Closes itself when the
// batch ends; every other way out (Escape, the close box, File > Close) asks as Cancel does,
// so the sheet never goes while the download runs on.
class wHTTPDownload : public ResizeableSheetWindow {
    Q_OBJECT
public:
    wHTTPDownload(FeedDownload* download, QWidget* parent);

    GroupBox* gbDownload;
    Label* labFileName;
    ProgressBar* ProgressBar1;
    PushButton* pbClose;

    void UpdateDownload(qint64 received, qint64 total);
    void pbClose_Action();
    // Stops the download and closes without asking (the program quits).
    void stopAndClose();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QPointer<FeedDownload> m_download;
    bool m_running = false; // from the first file's start to the batch's end
};
