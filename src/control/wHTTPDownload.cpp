#include "control/wHTTPDownload.h"

#include "control/FeedDownload.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/PushButton.h"

wHTTPDownload::wHTTPDownload(FeedDownload* download, QWidget* parent)
    : ResizeableSheetWindow(parent), m_download(download) {
    setWindowTitle(QStringLiteral("Download"));
    using namespace Placement;
    setObjectName(QStringLiteral("wHTTPDownload"));
    setAttribute(Qt::WA_DeleteOnClose);
    Resizeable = false;
    setDesignSize(this, QSize(400, 110));
    setFixedSize(400, 110);
    stCaption = new Label(this);
    place(stCaption, 20, 12, 360, 20, LockLeft | LockTop | LockRight);
    stCaption->setBold(true);
    stFileName = new Label(this);
    place(stFileName, 20, 34, 360, 20, LockLeft | LockTop | LockRight);
    pbDownload = new ProgressBar(this);
    place(pbDownload, 20, 58, 360, 14, LockLeft | LockTop | LockRight);
    pbCancel = new PushButton(LanguageConstants::kCancel(), this);
    place(pbCancel, 280, 80, 100, 20, LockRight | LockBottom);
    pbCancel->setCancel(true);
    connect(pbCancel, &PushButton::Action, this, [this] {
        m_download->cancel();
        close();
    });
    connect(download, &FeedDownload::started, this, [this](int index, int count, const QString& fileName) {
        stCaption->setText(LanguageConstants::kDownload() + QStringLiteral(": (%1/%2)").arg(index).arg(count));
        stFileName->setText(fileName);
        pbDownload->setMaximum(0);
    });
    connect(download, &FeedDownload::progress, this, &wHTTPDownload::UpdateDownload);
    connect(download, &FeedDownload::finished, this, [this] { close(); });
}

void wHTTPDownload::UpdateDownload(qint64 received, qint64 total) {
    if (total <= 0) {
        pbDownload->setMaximum(0);
        return;
    }
    // Whole kilobytes keep large files inside the bar's range.
    pbDownload->setMaximum(int(total / 1024) + 1);
    pbDownload->setValue(int(received / 1024));
}
