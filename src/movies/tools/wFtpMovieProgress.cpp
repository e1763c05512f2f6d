/*
 * Shows the progress of a transfer in a window that exists at most once as the current one.
 * Callers fetch it through instance(), set the texts with init() and then feed transferProgress();
 * the Stop button only calls the stop callback. A guarded pointer and a flag in the global state
 * both record that the window is open, and closing or destroying it updates them.
 */
#include "movies/tools/wFtpMovieProgress.h"

#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/PushButton.h"

#include <QCloseEvent>
#include <QPointer>

namespace {

QPointer<wFtpMovieProgress> g_ftpMovieProgress;

} // namespace

wFtpMovieProgress::wFtpMovieProgress(QWidget* parent) : ResizeableSheetWindow(parent, Qt::Window) {
    using namespace Placement;
    setWindowTitle(LanguageConstants::kTransferring());
    setDesignSize(this, QSize(399, 150));
    resize(399, 150);
    setMinimumSize(399, 150);
    // Equal minimum and maximum height let the window grow in width only.
    setMaximumSize(32000, 150);
    stProgress = new Label(this);
    place(stProgress, 20, 14, 359, 18, LockLeft | LockRight | LockTop);
    ProgressBar1 = new ProgressBar(this);
    ProgressBar1->setMaximum(100);
    ProgressBar1->setValue(0);
    place(ProgressBar1, 20, 38, 359, 20, LockLeft | LockRight | LockTop);
    stTransfer = new Label(this);
    place(stTransfer, 20, 64, 178, 16, LockLeft | LockTop);
    stTimeRemain = new Label(this);
    stTimeRemain->setTextSize(12);
    stTimeRemain->setTextAlign(Label::AlignRight);
    stTimeRemain->setTextColor(QColor(0x55, 0x55, 0x55));
    place(stTimeRemain, 399 - 20 - 173, 64, 173, 16, LockRight | LockTop);
    stTasks = new Label(this);
    place(stTasks, 20, 88, 359, 18, LockLeft | LockRight | LockTop);
    PushButton1 = new PushButton(this);
    PushButton1->setText(LanguageConstants::kStop());
    place(PushButton1, 399 - 20 - 102, 118, 102, 20, LockRight | LockTop);
    // The button does nothing while no callback is set, and it doesn't close the window itself.
    connect(PushButton1, &PushButton::Action, this, [this] {
        if (stop)
            stop();
    });
    Globals::state().wFtpMovieProgressIsOpen = true;
    g_ftpMovieProgress = this;
}

// A closed window may be destroyed after its successor has opened. The pointer then names the
// successor, and the flag must stay true for it.
wFtpMovieProgress::~wFtpMovieProgress() {
    if (g_ftpMovieProgress == this || !g_ftpMovieProgress)
        Globals::state().wFtpMovieProgressIsOpen = false;
}

wFtpMovieProgress* wFtpMovieProgress::instance() {
    if (!g_ftpMovieProgress) {
        auto* w = new wFtpMovieProgress();
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
    return g_ftpMovieProgress;
}

bool wFtpMovieProgress::isOpen() {
    return bool(g_ftpMovieProgress);
}

// Swaps the first English phrase found for its translation and keeps the text around it; 12 and 17
// are the lengths of the two phrases. Text without the phrase is shown unchanged.
void wFtpMovieProgress::init(const QString& task, const QString& state) {
    namespace L = LanguageConstants;
    QString s = state;
    const int at = int(s.indexOf(QLatin1String("Transferring")));
    if (at >= 0)
        s.replace(at, 12, L::kTransferring());
    QString t = task;
    const int u = int(t.indexOf(QLatin1String("Uploading File...")));
    if (u >= 0)
        t.replace(u, 17, L::kUploadingFile());
    stTasks->setText(t);
    stProgress->setText(s);
}

// The bar takes int values, so a total above the int maximum is scaled down along with done, which
// keeps their ratio. For example, 1073741824 of 4294967296 becomes 1048576 of 4194304, still a
// quarter.
QPair<int, int> wFtpMovieProgress::barValues(double done, double total) {
    if (total > 2147483647.0) {
        done /= 1024;
        total /= 1024;
    }
    return {int(done), int(total)};
}

void wFtpMovieProgress::transferProgress(double done, double total, const QString& line, const QString& remaining) {
    const auto [value, maximum] = barValues(done, total);
    // The range is set first, so that the new value is applied against the new maximum.
    ProgressBar1->setMaximum(maximum);
    ProgressBar1->setValue(value);
    stTransfer->setText(line);
    stTimeRemain->setText(remaining);
}

void wFtpMovieProgress::closeEvent(QCloseEvent* e) {
    Globals::state().wFtpMovieProgressIsOpen = false;
    ResizeableSheetWindow::closeEvent(e);
    // A closed window is gone for good (it is deleted later): the next task opens a new one.
    if (e->isAccepted() && g_ftpMovieProgress == this)
        g_ftpMovieProgress = nullptr;
}
