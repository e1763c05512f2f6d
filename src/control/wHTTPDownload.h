#pragma once
#include "ui/ResizeableSheetWindow.h"

class FeedDownload;
class GroupBox;
class Label;
class ProgressBar;
class PushButton;

// The progress of a feed download: which package of how many, its file name, a bar, and
// Cancel, which asks, then stops the transfer and leaves no file. Closes itself when the
// batch ends.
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

private:
    FeedDownload* m_download;
};
