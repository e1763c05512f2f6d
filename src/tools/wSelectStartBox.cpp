#include "tools/wSelectStartBox.h"

#include <QCloseEvent>
#include <QPointer>
#include <thread>

#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPrograms.h"
#include "ui/ToolSheet.h"
#include "ui/CaptionButtons.h"
#include "ui/DropOnRowListbox.h"

namespace {
QPointer<wSelectStartBox> g_selectStartBox;
} // namespace

std::function<void(int)>& wSelectStartBox::chosen() {
    static std::function<void(int)> f = [](int row) {
        if (row >= 0)
            BoxesTable::instance().setListIndex(row);
        else
            Dreambox::state().OFFLINE = true;
    };
    return f;
}

std::function<bool(const QString&, int)>& wSelectStartBox::ping() {
    static std::function<bool(const QString&, int)> f = [](const QString& address, int seconds) {
        return Globals::CheckPing(address, seconds);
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
    if (!test || boxes.ListCount() == 0) {
        preselect();
        return;
    }
    // Every receiver is pinged at once: the sheet waits for the slowest, not for the sum.
    m_pending = boxes.ListCount();
    QPointer<wSelectStartBox> self(this);
    const auto check = ping();
    for (int i = 0; i < boxes.ListCount(); ++i) {
        const QString address = boxes.Cell(i, 1);
        std::thread([self, check, address, i, snapshot = Dreambox::state()]() mutable {
            const Dreambox::SnapshotScope scope(snapshot);
            const bool answered = check(address, pingSeconds(address));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, i, answered] {
                    if (self)
                        self->rowTested(i, answered);
                },
                Qt::QueuedConnection);
        }).detach();
    }
}

void wSelectStartBox::rowTested(int row, bool answered) {
    lbBoxes->setRowPicture(row, answered ? DonePic() : FailedPic2());
    lbBoxes->setCellTag(row, 0, answered ? QStringLiteral("available") : QStringLiteral("failed"));
    if (--m_pending == 0)
        preselect();
}

void wSelectStartBox::preselect() {
    const int n = QuarnPrefs::GetPref(QStringLiteral("LastUsedBox"), 0);
    const bool test = checkOn();
    if (n >= 0 && n < lbBoxes->ListCount() &&
        (!test || lbBoxes->CellTag(n, 0).toString() == QLatin1String("available")))
        lbBoxes->setListIndex(n);
    stHeading->setText(LanguageConstants::kSelectAbox());
    emit Tested();
}

void wSelectStartBox::lbBoxes_Change() {
    const int row = lbBoxes->ListIndex();
    pbOk->setEnabled(row >= 0 && (!checkOn() || lbBoxes->CellTag(row, 0).toString() == QLatin1String("available")));
}

void wSelectStartBox::pbOk_Action() {
    close();
}

void wSelectStartBox::pbOffline_Action() {
    StayOffline = true;
    close();
}

void wSelectStartBox::closeEvent(QCloseEvent* e) {
    hide();
    const int row = StayOffline ? -1 : lbBoxes->ListIndex();
    QuarnPrefs::SetPref(QStringLiteral("StartupBox_Size"), this);
    if (chosen())
        chosen()(row);
    ResizeableSheetWindow::closeEvent(e);
}
