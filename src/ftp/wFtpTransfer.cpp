#include "ftp/wFtpTransfer.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/ProgressBar.h"
#include "ui/CaptionButtons.h"

#include <QCloseEvent>
#include <QKeyEvent>

wFtpTransfer::wFtpTransfer(QWidget* parent) : ResizeableSheetWindow(parent) {
    using namespace Placement;
    setObjectName("wFtpTransfer");
    setDesignSize(this, QSize(339, 141));
    resize(339, 141);
    setMinimumSize(339, 141);
    setMaximumSize(32000, 141);
    stProgress = new Label(this);
    place(stProgress, 23, 11, 296, 20, LockLeft | LockRight);
    progTransfer = new ProgressBar(this);
    place(progTransfer, 21, 32, 299, 20, LockLeft | LockRight);
    progTransfer->setMaximum(100);
    progTransfer->setValue(0);
    stTask = new Label(this);
    place(stTask, 22, 54, 256, 18, LockLeft);
    stTransfer = new Label(this);
    place(stTransfer, 22, 75, 214, 20, LockLeft);
    stTimeRemain = new Label(this);
    place(stTimeRemain, 22, 101, 173, 20, LockNone);
    {
        QPalette p = stTimeRemain->palette();
        p.setColor(QPalette::WindowText, QColor(0x7A, 0x7A, 0x7A));
        stTimeRemain->setPalette(p);
    }
    pbCancel = new CancelButtonClass(this);
    pbCancel->setCaption(LanguageConstants::kCancel());
    pbCancel->setAutoDefault(false);
    place(pbCancel, 213, 109, 107, 20, LockRight | LockBottom);
    connect(pbCancel, &PushButton::Action, this, &wFtpTransfer::pbCancel_Action);
}

void wFtpTransfer::showFigures(double done, double total, qint64 startTicks) {
    // Files beyond the bar's integer range count in KiB. The maximum goes first: the bar drops
    // a value above the maximum it has.
    const double scale = total > 2147483647.0 ? 1024.0 : 1.0;
    progTransfer->setMaximum(int(total / scale));
    progTransfer->setValue(int(done / scale));
    stTransfer->setText(Globals::FormatBytesQNL(done) + QStringLiteral("   ") +
                        LanguageConstants::kOfShort() + QStringLiteral("   ") +
                        Globals::FormatBytesQNL(total));
    if (total < done) {
        progTransfer->setValue(0);
        progTransfer->setMaximum(0);
    }
    stTimeRemain->setText(Globals::TimeRemainingStr(qint32(startTicks), done, total));
}

void wFtpTransfer::pbCancel_Action() {
    close();
}

void wFtpTransfer::finish() {
    m_closing = true;
    // A stop question still open goes with the sheet: the work it asks about is over. Its
    // close handling then lets the sheet go without stopping anything.
    for (QDialog* question : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        if (question->isVisible())
            question->reject();
    close();
}

void wFtpTransfer::closeEvent(QCloseEvent* e) {
    // With nothing to stop (no transfer was handed over) the sheet just closes.
    if (!m_closing && stop) {
        const QString question = LanguageConstants::kReallyStopProgress();
        const bool yes = askYesNo
                             ? askYesNo(question)
                             : Globals::AskYesNo(question, this, QString(), Globals::DefaultAnswer::Safe);
        if (m_closing) {
            // The work ended while the question was open.
            ResizeableSheetWindow::closeEvent(e);
            return;
        }
        if (!yes) {
            e->ignore();
            return;
        }
        m_closing = true;
        stop();
    }
    m_closing = true;
    ResizeableSheetWindow::closeEvent(e);
}

void wFtpTransfer::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && !(e->modifiers() & ~Qt::KeypadModifier)) {
        e->accept();
        return;
    }
    ResizeableSheetWindow::keyPressEvent(e);
}
