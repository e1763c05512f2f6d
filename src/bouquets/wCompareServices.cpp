/*
 * Splits two service lists into new, changed and deleted services and shows them in one table.
 * StartCompare() stores the result, UpdateList() builds the rows from it, and CountChannels()
 * fills the counts and greys out the kinds that are empty. New and changed services live in
 * myComparedServices, deleted ones in ServiceModul's compare list. A row's tag on cell 0 marks a
 * service that still exists: colouring, zapping, dragging and finding go by it, while the row tag
 * that every row has serves the tooltip alone.
 */
#include "bouquets/wCompareServices.h"

#include <QMimeData>
#include <QPointer>

#include "bouquets/BouquetDialogs.h"
#include "bouquets/ChannelRows.h"
#include "bouquets/RowTags.h"
#include "bouquets/ServiceComparison.h"
#include "bouquets/wBouquets.h"
#include "channels/ServiceModul.h"
#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/HelpTags.h"
#include "platform/ui/Placement.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "ui/DropOnRowListbox.h"

namespace L = LanguageConstants;

namespace {
// The window deletes itself when closed, and the QPointer then turns null, so the next instance()
// builds a fresh window instead of returning a dead one.
QPointer<wCompareServices> g_compareServices;
}

wCompareServices* wCompareServices::instance() {
    if (!g_compareServices)
        g_compareServices = new wCompareServices();
    return g_compareServices;
}

// "close" goes to the pointer directly, because instance() would create a window just to close it.
// Any other action starts a comparison.
bool wCompareServices::tool(const QString& action, const QVariant&) {
    if (action == QLatin1String("close")) {
        if (g_compareServices)
            g_compareServices->close();
        return true;
    }
    instance()->StartCompare();
    return true;
}

wCompareServices::wCompareServices() : QWidget(Globals::mainWindowIfAny(), Qt::Window) {
    // The type column's tooltips tell the type numbers: they show here even when the user has
    // switched tooltips off.
    HelpTags::showOver(this);
    using namespace Placement;
    setObjectName(QStringLiteral("wCompareServices"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(L::kCompareSettings());
    setMinimumSize(685, 150);
    resize(685, 488);
    cButtons = new QWidget(this);
    cButtons->setGeometry(36, 10, 613, 29);
    // The left values are window coordinates, while cButtons itself starts at x 36, so 36 is taken
    // off: 253 becomes 217 inside cButtons.
    const auto toggle = [this](const QString& caption, int left) {
        auto* b = new BevelButton(caption, cButtons);
        b->setButtonType(BevelButton::TypeToggle);
        // Set before the connection is made: UpdateList() uses lbComparedServices, which is
        // created only further down, so it must not run yet.
        b->setValue(true);
        b->setGeometry(left - 36, 0, 130, 22);
        connect(b, &BevelButton::Action, this, &wCompareServices::UpdateList);
        return b;
    };
    const auto count = [this](int left) {
        auto* b = new BevelButton(QStringLiteral("0"), cButtons);
        b->setTextSize(12);
        b->setGeometry(left - 36, 0, 54, 22);
        return b;
    };
    bbNewChannels = toggle(L::kNewChannels(), 36);
    bbNewChannelCount = count(165);
    bbChangedChannels = toggle(L::kChangedChannels(), 253);
    bbChangedChannelCount = count(382);
    bbDeletedChannels = toggle(L::kDeletedChannels(), 465);
    bbDeletedChannelCount = count(594);
    // Only the new and changed counts open a flag menu. The deleted count merely shows its number,
    // since setNewFlags() works on myComparedServices, which has no deleted services.
    connect(bbNewChannelCount, &BevelButton::Action, this, [this] { flagMenu(true); });
    connect(bbChangedChannelCount, &BevelButton::Action, this, [this] { flagMenu(false); });

    lbComparedServices = new DropOnRowListbox(this);
    lbComparedServices->setObjectName(QStringLiteral("lbComparedServices"));
    place(lbComparedServices, 0, 44, 685, 431, LockLeft | LockTop | LockRight | LockBottom);
    lbComparedServices->setColumnCount(6);
    lbComparedServices->setColumnWidths(QStringLiteral("*,140,140,140,60,80"));
    lbComparedServices->setHasHeading(true);
    const QString headings[] = {L::kName(), L::kOldName(), QStringLiteral("Provider"), L::kOldProvider(), L::kType(),
                                QStringLiteral("Sat Pos.")};
    for (int c = 0; c < 6; ++c)
        lbComparedServices->setHeading(c, headings[c]);
    lbComparedServices->setSelectionType(Listbox::SelectionMultiple);
    lbComparedServices->setEnableDrag(true);
    lbComparedServices->setColumnsResizable(true);
    lbComparedServices->Disabled = true;
    // Sets only the text colour: green for new, blue for changed, grey for a row without a tag on
    // cell 0, which is a deleted one. The lighter shade of each is for a selected row while the
    // list has the focus. New is tested before changed, so a service that is both is painted
    // green.
    lbComparedServices->onCellTextPainting = [this](Graphics& g, int row, int) {
        if (row < 0 || row >= lbComparedServices->ListCount())
            return false;
        const auto s = RowTags::service(lbComparedServices->CellTag(row, 0));
        const bool lit = lbComparedServices->Selected(row) && lbComparedServices->hasFocus();
        if (!s)
            g.ForeColor = QColor(lit ? 0xEEEEEE : 0x808080);
        else if (s->CompareNew)
            g.ForeColor = QColor(lit ? 0x80EE80 : 0x008000);
        else if (s->CompareChanged())
            g.ForeColor = QColor(lit ? 0xCCCCFF : 0x000080);
        return false;
    };
    connect(lbComparedServices, &Listbox::DoubleClick, this, &wCompareServices::findInAllChannels);
    // The type column tells the type number of the row under the pointer.
    connect(lbComparedServices, &Listbox::MouseMove, this, [this](int x, int y) {
        const int row = lbComparedServices->RowFromXY(x, y);
        const auto s = row < 0 ? nullptr : RowTags::service(lbComparedServices->RowTag(row));
        // Columns count from 0, so 4 is the type column. Elsewhere the empty string takes the
        // tooltip away again.
        lbComparedServices->setToolTip(s && lbComparedServices->ColumnFromXY(x, y) == 4
                                           ? L::kType() + QStringLiteral(": ") + QString::number(s->ServiceType())
                                           : QString());
    });
    // Space zaps to the current row. A deleted row has no tag on cell 0, so nothing is sent for
    // it.
    lbComparedServices->onKeyDown = [this](const QString& key) {
        const int row = lbComparedServices->ListIndex();
        if (key == QLatin1String(" ") && row >= 0)
            if (const auto s = RowTags::service(lbComparedServices->CellTag(row, 0))) {
                // The reference is copied out first, so that the queued job holds its own string
                // and touches neither the row nor the service when it runs.
                const QString reference = s->ServiceRef();
                ReceiverQueue::post(this, [reference] { Dreambox::zap(reference); });
            }
        return false;
    };
    // Packs all selected rows, not just the one the drag began on. Selected deleted rows are left
    // out, having no tag on cell 0.
    lbComparedServices->onDragRow = [this](QMimeData& item, int) {
        QList<ChannelRows::Record> records;
        for (int row = 0; row < lbComparedServices->ListCount(); ++row)
            if (lbComparedServices->Selected(row))
                if (const auto s = RowTags::service(lbComparedServices->CellTag(row, 0)))
                    records.append({lbComparedServices->Cell(row, 0), s->ServiceRef()});
        DragItem::setRawData(item, QString::fromLatin1(ChannelRows::kDragType), ChannelRows::encode(records));
        return true;
    };
}

void wCompareServices::StartCompare() {
    auto& model = ServiceModul::state();
    const ServiceComparison::Result r = ServiceComparison::compare(model.myServices, model.myCompareServices);
    myComparedServices = r.compared;
    // From here on the compare list holds only the services that were not matched. A further run
    // would compare with this remainder, so a full list has to be loaded into it before each
    // StartCompare().
    model.myCompareServices = r.deleted;
    show();
    raise();
    UpdateList();
    CountChannels();
}

// Appends one row. The old name and old provider are filled in only for a changed service and only
// where they differ by more than case: "Alpha" that was "ALPHA" leaves the old name blank, "Alpha"
// that was "Beta" shows "Beta". A row can therefore have one of the two columns filled and the
// other empty.
void wCompareServices::addRow(const std::shared_ptr<DbService>& service, bool withTag, bool changed) {
    const DbService& s = *service;
    const QString name = s.DisplayName();
    const QString oldName = changed && s.CompareName().compare(name, Qt::CaseInsensitive) != 0 ? s.CompareName() : QString();
    const QString oldProvider =
        changed && s.CompareProvider().compare(s.Provider, Qt::CaseInsensitive) != 0 ? s.CompareProvider() : QString();
    lbComparedServices->AddRow(QStringList{name, oldName, s.Provider, oldProvider, s.Type(),
                                           ServiceModul::GetSatPositionStringFromSatPosition(qint32(s.SatPosition))});
    const int row = lbComparedServices->LastIndex();
    // Deleted services come with withTag false. Tagging cell 0 for them would let the user zap to,
    // drag or look up a channel that the loaded list no longer has.
    if (withTag)
        lbComparedServices->setCellTag(row, 0, RowTags::of(service));
    // Every row, a deleted one too, knows its service for the type column's tooltip.
    lbComparedServices->setRowTag(row, RowTags::of(service));
}

// Rebuilds the table from the stored result without comparing again, so it can run on every toggle
// click. The rows go in by kind: new, changed, then deleted.
void wCompareServices::UpdateList() {
    lbComparedServices->DeleteAllRows();
    // The rows now stand in the order of their kinds, so no column may still count as the sorted
    // one.
    lbComparedServices->setSortedColumn(-1);
    if (bbNewChannels->Value())
        for (const auto& s : myComparedServices)
            if (s->CompareNew)
                addRow(s, true, false);
    if (bbChangedChannels->Value())
        for (const auto& s : myComparedServices)
            if (s->CompareChanged())
                addRow(s, true, true);
    if (bbDeletedChannels->Value())
        for (const auto& s : ServiceModul::state().myCompareServices)
            addRow(s, false, false);
}

// Counts from the stored result and not from the table, so a kind that is switched off keeps its
// number. With 3 new, 0 changed and 2 deleted services, the changed toggle and its count are
// disabled and the other four buttons stay enabled.
void wCompareServices::CountChannels() {
    int fresh = 0, changed = 0;
    for (const auto& s : myComparedServices) {
        // A new service counts as new only, even if CompareChanged() holds for it too.
        if (s->CompareNew)
            ++fresh;
        else if (s->CompareChanged())
            ++changed;
    }
    const int deleted = int(ServiceModul::state().myCompareServices.size());
    bbNewChannelCount->setCaption(QString::number(fresh));
    bbChangedChannelCount->setCaption(QString::number(changed));
    bbDeletedChannelCount->setCaption(QString::number(deleted));
    bbNewChannels->setEnabled(fresh > 0);
    bbNewChannelCount->setEnabled(fresh > 0);
    bbChangedChannels->setEnabled(changed > 0);
    bbChangedChannelCount->setEnabled(changed > 0);
    bbDeletedChannels->setEnabled(deleted > 0);
    bbDeletedChannelCount->setEnabled(deleted > 0);
}

// Both entries are enabled only while the toggle of that kind is on, so flags cannot be altered
// for channels the table is not showing.
void wCompareServices::flagMenu(bool ofNew) {
    const bool enabled = ofNew ? bbNewChannels->Value() : bbChangedChannels->Value();
    const MenuEntries entries{
        MenuEntry{ofNew ? L::kSetNewFlagForAllNewChannels() : L::kSetNewFlagForAllChangedChannels(),
                  QStringLiteral("SetNewFlag"), enabled, {}, {}},
        MenuEntry::separator(),
        MenuEntry{ofNew ? L::kClearNewFlagForAllNewChannels() : L::kClearNewFlagForAllChangedChannels(),
                  QStringLiteral("ClearNewFlag"), enabled, {}, {}},
    };
    // An empty tag means that nothing was chosen. Of the two real tags, "ClearNewFlag" clears and
    // the other sets.
    const QString tag = BouquetDialogs::popMenu(entries);
    if (tag.isEmpty())
        return;
    setNewFlags(ofNew, tag == QLatin1String("ClearNewFlag"));
}

void wCompareServices::setNewFlags(bool ofNew, bool clear) {
    for (const auto& s : myComparedServices)
        if (ofNew ? s->CompareNew : s->CompareChanged())
            s->setNewFlag(clear);
    // Unlike instance() of this class, this one can return null. With a pane there, the services
    // are marked as changed and its list is redrawn to show the new flags.
    if (wBouquets* pane = wBouquets::instance()) {
        pane->SetHasChanged(true);
        pane->AllServicesHasChanged = true;
        pane->lbAllServices->Refresh();
    }
}

// Selects the channel in the all-channels list. The list is reset first, and if that leaves it
// still filling, the search waits for allServicesFilled, since the wanted row may not be there
// yet.
void wCompareServices::findInAllChannels() {
    const int row = lbComparedServices->ListIndex();
    const auto s = row < 0 ? nullptr : RowTags::service(lbComparedServices->CellTag(row, 0));
    wBouquets* pane = wBouquets::instance();
    if (!s || !pane)
        return;
    const QString reference = s->ServiceRef();
    pane->ResetAllServicesListBox();
    // The pane may be gone by the time the list is filled, so the search holds it through a
    // QPointer and checks that first.
    const QPointer<wBouquets> p(pane);
    const auto select = [p, reference] {
        if (!p)
            return;
        for (int r = 0; r < p->lbAllServices->ListCount(); ++r) {
            const auto service = p->serviceAt(r);
            if (service && service->ServiceRef().compare(reference, Qt::CaseInsensitive) == 0) {
                p->lbAllServices->setListIndex(r);
                return;
            }
        }
    };
    if (!pane->isFilling()) {
        select();
        return;
    }
    // The handler must run only once, or each later filling would move the selection again. It
    // therefore needs its own connection to cut, and the shared pointer lets it reach the value
    // that connect() returns only after the lambda is made. With this window as context, closing
    // it drops the search as well.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(pane, &wBouquets::allServicesFilled, this, [select, connection] {
        QObject::disconnect(*connection);
        select();
    });
}

void wCompareServices::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Keeps the button strip centred. At the initial width of 685 this gives 342 - 306 = 36, the
    // position set in the constructor.
    cButtons->move(width() / 2 - cButtons->width() / 2, cButtons->y());
}
