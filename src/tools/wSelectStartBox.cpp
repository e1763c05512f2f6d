/*
 * Lists the stored receivers, tests them with parallel pings and hands the chosen row to a
 * replaceable callback. The constructor fills the list and either preselects at once or starts one
 * ping per row; each result reaches rowTested, which tags the row and counts m_pending down, and
 * the last one triggers preselect. The tag "available" is what later allows a row to be confirmed
 * while the check is on. OK and Stay Offline only close the window: closeEvent works out the row
 * and applies it.
 */
#include "tools/wSelectStartBox.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTimer>

#include "core/BundleResourcesPictures.h"
#include "core/GlobalsLog.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPrograms.h"
#include "ui/CaptionButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/ToolSheet.h"

namespace {
QPointer<wSelectStartBox> g_selectStartBox;
} // namespace

// Returns a reference to one function object shared by the whole program, so assigning to the
// result replaces what a choice does. The default selects the row, or sets the offline flag for a
// negative one.
std::function<void(int)>& wSelectStartBox::chosen() {
    static std::function<void(int)> f = [](int row) {
        if (row >= 0)
            BoxesTable::instance().setListIndex(row);
        else
            Dreambox::state().OFFLINE = true;
    };
    return f;
}

wSelectStartBox* wSelectStartBox::instance(QWidget* parent) {
    if (!g_selectStartBox)
        g_selectStartBox = new wSelectStartBox(parent);
    return g_selectStartBox;
}

bool wSelectStartBox::isOpen() {
    return !g_selectStartBox.isNull();
}

int wSelectStartBox::pingSeconds(const QString& address) {
    return address.split(QLatin1Char('.')).size() >= 4 ? 1 : 5;
}

bool wSelectStartBox::checkOn() const {
    return QuarnPrefs::GetPref(QStringLiteral("cbCheckBoxIsAvailable"), true);
}

wSelectStartBox::wSelectStartBox(QWidget* parent) : ResizeableSheetWindow(parent, parent ? Qt::Sheet : Qt::Dialog) {
    setWindowTitle(QStringLiteral("Select a Box"));
    prepareToolSheet(this, "wSelectStartBox", parent);
    resize(300, 300);
    setMinimumSize(300, 150);
    setMaximumSize(32000, 32000);
    Placement::setDesignSize(this, QSize(300, 300));
    using namespace Placement;
    stHeading = new Label(LanguageConstants::kPleaseWait(), this);
    place(stHeading, 20, 4, 260, 20, LockLeft | LockRight | LockTop);
    stHeading->setBold(true);
    stHeading->setTextAlign(Label::AlignCenter);
    stHeading->setTextColor(QColor(0x71, 0x71, 0x71));
    lbBoxes = new DropOnRowListbox(this);
    place(lbBoxes, 0, 28, 300, 233, LockLeft | LockTop | LockRight | LockBottom);
    lbBoxes->Disabled = true;
    lbBoxes->setColumnCount(1);
    pbOffline = new PushButton(LanguageConstants::kStayOffline(), this);
    place(pbOffline, 7, 273, 116, 20, LockLeft | LockBottom);
    pbOffline->setCancel(true);
    pbOk = new OkButtonClass(this);
    place(pbOk, 186, 273, 101, 20, LockRight | LockBottom);
    pbOk->setDefault(true);
    pbOk->setEnabled(false);
    connect(lbBoxes, &Listbox::Change, this, &wSelectStartBox::lbBoxes_Change);
    connect(lbBoxes, &DropOnRowListbox::DoubleClick, this, [this] {
        if (pbOk->isEnabled())
            pbOk_Action();
    });
    connect(pbOk, &PushButton::Action, this, &wSelectStartBox::pbOk_Action);
    connect(pbOffline, &PushButton::Action, this, &wSelectStartBox::pbOffline_Action);

    QuarnPrefs::GetPref(QStringLiteral("StartupBox_Size"), this, true, true, true, true);
    const BoxesTable& boxes = BoxesTable::instance();
    const bool test = checkOn();
    for (int i = 0; i < boxes.ListCount(); ++i)
        lbBoxes->AddRow(boxes.Cell(i, 0));
    // With nothing to ping, no result would ever bring m_pending to zero, so preselect is called
    // directly. Tested is then emitted inside the constructor, before a caller can connect to it;
    // tested() is already true and tells the same.
    if (!test || boxes.ListCount() == 0) {
        preselect();
        return;
    }
    // Every receiver is pinged at once: the sheet waits for the slowest, not for the sum.
    m_pending = boxes.ListCount();
    for (int i = 0; i < boxes.ListCount(); ++i)
        startPing(i, boxes.Cell(i, 1));
}

wSelectStartBox::~wSelectStartBox() {
    // Pings that still run end with the window, unheard: their end must not reach a window
    // that is half gone.
    for (Shell* child : findChildren<Shell*>(Qt::FindDirectChildrenOnly)) {
        child->disconnect(this);
        delete child;
    }
}

void wSelectStartBox::startPing(int row, const QString& address) {
    // Results known at once are still delivered through the event loop. startPing runs inside the
    // constructor, and a direct call could finish the last row and emit Tested before the caller
    // has the window.
    const auto answer = [this, row](bool answered) {
        QMetaObject::invokeMethod(
            this, [this, row, answered] { rowTested(row, answered); }, Qt::QueuedConnection);
    };
    // A receiver reached over the internet counts as there without a ping.
    if (Dreambox::state().BoxIsInternet) {
        answer(true);
        return;
    }
    const QString host = address.trimmed();
    if (host.isEmpty()) {
        // An empty address counts as failed without starting a process, but it must still be
        // reported or m_pending would never reach zero.
        answer(false);
        return;
    }
    Globals::WriteToDebugWindow(QStringLiteral("CHECK PING"));
    // Used for ping's own wait and, with 3 seconds added, for the timer that ends a hanging child:
    // 1 gives 4000 ms, 5 gives 8000 ms.
    const int seconds = pingSeconds(address);
    auto* child = new Shell(this);
    child->mode = Shell::Mode::Asynchronous;
    // Shared by the completion handler and the timer, which both run after this method has
    // returned.
    auto hung = std::make_shared<bool>(false);
    connect(child, &Shell::completed, this, [this, child, row, hung](int exitCode) {
        // Deleted later, not here, because the child is still emitting the signal that led to this
        // handler.
        child->deleteLater();
        rowTested(row, exitCode == 0 && !*hung);
    });
    // The address is one argument of its own, after "--": never an option, never a shell word.
    if (!child->execute(Globals::ProgramPath(QStringLiteral("ping")),
                        {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                         QString::number(seconds), QStringLiteral("--"), host})) {
        child->deleteLater();
        answer(false);
        return;
    }
    // ping gives up by itself after its wait; this only ends a child that hangs.
    QTimer::singleShot(seconds * 1000 + 3000, child, [child, hung] {
        *hung = true;
        // The flag is set before closing, so that a completion caused by the close counts as
        // failed whatever the exit code is. The timer has the child as its context and does not
        // fire once the child is deleted.
        child->close();
    });
}

void wSelectStartBox::rowTested(int row, bool answered) {
    // A valid tag means the row already has its result. Ignoring a second one keeps m_pending at
    // one step per row; otherwise preselect could run while other rows are still waiting.
    if (row < 0 || row >= lbBoxes->ListCount() || lbBoxes->CellTag(row, 0).isValid())
        return;
    lbBoxes->setRowPicture(row, answered ? DonePic() : FailedPic2());
    lbBoxes->setCellTag(row, 0, answered ? QStringLiteral("available") : QStringLiteral("failed"));
    // The tag is written before this, because preselect reads it and the last row to answer may be
    // the one to select. With three rows the third result takes the count from 1 to 0.
    if (--m_pending == 0)
        preselect();
}

void wSelectStartBox::preselect() {
    const int n = QuarnPrefs::GetPref(QStringLiteral("LastUsedBox"), 0);
    const bool test = checkOn();
    // The stored row may lie beyond a list that has become shorter, so it is checked against the
    // count. With the check on, a last used receiver that failed is not selected.
    if (n >= 0 && n < lbBoxes->ListCount() &&
        (!test || lbBoxes->CellTag(n, 0).toString() == QLatin1String("available")))
        lbBoxes->setListIndex(n);
    stHeading->setText(LanguageConstants::kSelectAbox());
    emit Tested();
}

void wSelectStartBox::lbBoxes_Change() {
    const int row = lbBoxes->ListIndex();
    // While the check is on, a row still waiting for its ping has no tag and so keeps OK disabled,
    // just like a failed one.
    pbOk->setEnabled(row >= 0 && (!checkOn() || lbBoxes->CellTag(row, 0).toString() == QLatin1String("available")));
}

void wSelectStartBox::pbOk_Action() {
    close();
}

void wSelectStartBox::pbOffline_Action() {
    // Set before close(), since closeEvent turns it into row -1 even when a row is selected.
    StayOffline = true;
    close();
}

void wSelectStartBox::closeEvent(QCloseEvent* e) {
    // The choice is applied once, however often the window is asked to close.
    if (m_closed) {
        e->accept();
        return;
    }
    // Set before the callback runs, so a further close request arriving during it ends in the
    // early return above.
    m_closed = true;
    hide();
    const int row = StayOffline ? -1 : lbBoxes->ListIndex();
    QuarnPrefs::SetPref(QStringLiteral("StartupBox_Size"), this);
    // The callback can be replaced by an empty function, and calling an empty std::function
    // throws.
    if (chosen())
        chosen()(row);
    ResizeableSheetWindow::closeEvent(e);
    // Emitted last, so that listeners find the choice applied and the window size stored.
    emit Closed();
}
