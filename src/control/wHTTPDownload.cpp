/*
 * Shows the progress of a FeedDownload and asks before a running one is given up. The signals of
 * the download drive the caption, the file name and the bar, and m_running tells whether a batch
 * is under way. Closing by the button or by the window ends in closeEvent, which puts the question
 * while m_running is set; the finished handler and stopAndClose clear it first and so pass
 * unasked.
 */
#include "control/wHTTPDownload.h"

#include "control/FeedDownload.h"
#include "control/wPluginInstall.h"
#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/PushButton.h"

#include <QCloseEvent>

#include <limits>

wHTTPDownload::wHTTPDownload(FeedDownload* download, QWidget* parent)
    : ResizeableSheetWindow(parent), m_download(download) {
    setWindowTitle(QStringLiteral("Download"));
    using namespace Placement;
    namespace LC = LanguageConstants;
    setObjectName(QStringLiteral("wHTTPDownload"));
    setAttribute(Qt::WA_DeleteOnClose);
    setDesignSize(this, QSize(573, 166));
    setMinimumSize(535, 166);
    setMaximumSize(32000, 166);
    QWidget* main = Globals::mainWindowIfAny();
    // The sheet is as wide as the main window but at least 535: a main window of 900 gives 900,
    // one of 400 gives 535, and none gives 573. The height is fixed at 166.
    resize(main ? std::max(535, main->width()) : 573, 166);
    gbDownload = new GroupBox(LC::kDownload(), this);
    place(gbDownload, 20, 13, 533, 74, LockLeft | LockTop | LockRight);
    {
        QFont f = gbDownload->font();
        f.setBold(true);
        f.setPointSizeF(10);
        gbDownload->setFont(f);
    }
    labFileName = new Label(QStringLiteral("FileName"), gbDownload);
    place(labFileName, 6, 21, 521, 45, LockLeft | LockTop | LockRight);
    labFileName->setMultiline(true);
    labFileName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    {
        QFont f = labFileName->font();
        f.setBold(false);
        labFileName->setFont(f);
    }
    ProgressBar1 = new ProgressBar(this);
    place(ProgressBar1, 20, 106, 533, 20, LockLeft | LockTop | LockRight);
    ProgressBar1->setMaximum(0);
    pbClose = new PushButton(LC::kCancel(), this);
    place(pbClose, 407, 138, 146, 20, LockRight | LockBottom);
    connect(pbClose, &PushButton::Action, this, &wHTTPDownload::pbClose_Action);
    connect(download, &FeedDownload::started, this, [this](int index, int count, const QString& fileName) {
        m_running = true;
        gbDownload->setCaption(LanguageConstants::kDownload() +
                               QStringLiteral(": (%1/%2)").arg(index).arg(count));
        labFileName->setText(fileName);
        // A placeholder range gives an empty bar until the first progress signal brings the real
        // size.
        ProgressBar1->setMaximum(10);
        ProgressBar1->setValue(0);
    });
    connect(download, &FeedDownload::progress, this, &wHTTPDownload::UpdateDownload);
    connect(download, &FeedDownload::finished, this, [this] {
        // Cleared before close(), or closeEvent would ask whether to stop a batch that has just
        // ended.
        m_running = false;
        close();
    });
}

void wHTTPDownload::pbClose_Action() {
    close();
}

void wHTTPDownload::stopAndClose() {
    if (m_download)
        m_download->cancel();
    m_running = false;
    close();
}

void wHTTPDownload::closeEvent(QCloseEvent* e) {
    if (m_running) {
        QString question = LanguageConstants::kReallyStopDownload();
        // Makes a question of the stored text by dropping its first colon and adding a question
        // mark: "Stop: now" would become "Stop now?".
        const qsizetype colon = question.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            question.remove(colon, 1);
        question += QLatin1Char('?');
        if (!wPluginInstall::askYesNo()(question, this)) {
            e->ignore();
            return;
        }
        // The batch may have ended while the question was open.
        if (m_running && m_download)
            m_download->cancel();
        m_running = false;
    }
    ResizeableSheetWindow::closeEvent(e);
}

void wHTTPDownload::UpdateDownload(qint64 received, qint64 total) {
    // A size that is not known gives a maximum of 0, the busy display the bar also starts with.
    if (total <= 0) {
        ProgressBar1->setMaximum(0);
        return;
    }
    // Files beyond the bar's range count in kilobytes.
    const int shift = total > std::numeric_limits<int>::max() ? 10 : 0;
    // Both values are shifted alike, so the proportion holds. A file of 3221225472 bytes exceeds
    // the int limit of 2147483647 and gives a maximum of 3145728.
    ProgressBar1->setMaximum(int(total >> shift));
    ProgressBar1->setValue(int(received >> shift));
}
