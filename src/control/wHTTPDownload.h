#pragma once
#include "ui/ResizeableSheetWindow.h"

class FeedDownload;
class Label;
class ProgressBar;
class PushButton;

// The progress of a feed download: which package of how many, its file name, a bar, and
// Cancel, which stops the transfer and leaves no file. Closes itself when the batch ends.
class wHTTPDownload : public ResizeableSheetWindow {
    Q_OBJECT
public:
    wHTTPDownload(FeedDownload* download, QWidget* parent);

    Label* stCaption;
    Label* stFileName;
    ProgressBar* pbDownload;
    PushButton* pbCancel;

    void UpdateDownload(qint64 received, qint64 total);

private:
    FeedDownload* m_download;
};
