/*
 * Offers the satellites of the loaded services as checkbox rows and removes the services of the
 * ticked ones. The constructor fills the list, the checkboxes and the All and None buttons keep
 * pbRemove enabled just while something is ticked, and pbRemove_Action() asks, collects the names
 * from the cell tags, removes the services and then brings an open wBouquets pane up to date. The
 * changes are made in the loaded data, and the pane is marked as changed.
 */
#include "bouquets/wRemoveSatellites.h"

#include "bouquets/BouquetDialogs.h"
#include "bouquets/SatelliteRemoval.h"
#include "bouquets/wBouquets.h"
#include "channels/SatelliteClass.h"
#include "channels/ServiceModul.h"
#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "ui/DropOnRowListbox.h"
#include "ui/SheetMenus.h"

namespace L = LanguageConstants;

// A "close" is reported as handled without creating a window. For any other action open() returns
// at once, so no caller holds the window, and WA_DeleteOnClose makes it free itself.
bool wRemoveSatellites::tool(const QString& action, const QVariant&) {
    if (action == QLatin1String("close"))
        return true;
    auto* w = new wRemoveSatellites(Globals::mainWindowIfAny());
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->open();
    return true;
}

wRemoveSatellites::wRemoveSatellites(QWidget* parent) : ResizeableSheetWindow(parent) {
    using namespace Placement;
    setObjectName(QStringLiteral("wRemoveSatellites"));
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setMinimumSize(374, 400);
    resize(374, 400);
    Label1 = new Label(L::kRemoveSatelliteChannels(), this);
    Label1->setBold(true);
    Label1->setTextSize(12);
    Label1->setTextColor(QColor(0x4E, 0x4E, 0x4E));
    place(Label1, 18, 6, 335, 20, LockLeft | LockTop | LockRight);
    Label2 = new Label(L::kAllSelectedSatChannelsWillBeRemoved(), this);
    Label2->setTextSize(10);
    Label2->setTextColor(QColor(0x7A, 0x7A, 0x7A));
    place(Label2, 20, 26, 333, 16);
    lbSatellites = new DropOnRowListbox(this);
    lbSatellites->setObjectName(QStringLiteral("lbSatellites"));
    place(lbSatellites, 20, 46, 334, 302, LockLeft | LockTop | LockRight | LockBottom);
    lbSatellites->setColumnCount(3);
    lbSatellites->setColumnWidths(QStringLiteral("*,70,0"));
    lbSatellites->setHasHeading(true);
    lbSatellites->setHeading(0, L::kName());
    lbSatellites->setHeading(1, L::kPosition());
    bbAll = new BevelButton(L::kAll(), this);
    place(bbAll, 20, 347, 46, 18, LockLeft | LockBottom);
    bbNone = new BevelButton(L::kNone(), this);
    place(bbNone, 65, 347, 46, 18, LockLeft | LockBottom);
    for (BevelButton* b : {bbAll, bbNone}) {
        b->setTextSize(10);
        b->setFocusPolicy(Qt::NoFocus);
    }
    pbCancel = new PushButton(L::kCancel(), this);
    pbCancel->setCancel(true);
    place(pbCancel, 137, 366, 100, 20, LockRight | LockBottom);
    pbRemove = new PushButton(L::kRemove(), this);
    pbRemove->setObjectName(QStringLiteral("pbRemove"));
    pbRemove->setAutoDefault(false);
    pbRemove->setEnabled(false);
    place(pbRemove, 249, 366, 104, 20, LockRight | LockBottom);

    // Has to run before the loop, which lists whatever this call leaves in BoxSatellites.
    ServiceModul::SetAllBoxSatellites();
    for (const auto& sat : ServiceModul::state().BoxSatellites) {
        // The third text is a sort key for the position. Its column has width 0 and no heading, so
        // the user sees just name and position.
        lbSatellites->AddRow(QStringList{sat->Name, sat->SatPositionString(),
                                         SatelliteRemoval::positionSortKey(sat->Position)});
        const int row = lbSatellites->LastIndex();
        lbSatellites->setCellType(row, 0, Listbox::TypeCheckbox);
        lbSatellites->setCellTag(row, 0, sat->Name);
    }
    // The position column sorts by its key, so that west comes before east.
    lbSatellites->onSortColumn = [this](int column) {
        if (column != 1)
            return false;
        // The direction the user sees on column 1 is carried over to the key column, which does
        // the actual sorting. A direction of 0, no order chosen yet, counts as ascending.
        const int direction = lbSatellites->ColumnSortDirection(1);
        lbSatellites->setColumnSortDirection(2, direction == 0 ? Listbox::SortAscending : direction);
        lbSatellites->setSortedColumn(2);
        lbSatellites->Sort();
        return true;
    };
    connect(lbSatellites, &Listbox::CellAction, this, [this](int, int) { SatelliteIsChecked(); });
    connect(bbAll, &BevelButton::Action, this, [this] { checkAll(true); });
    // None has a loop of its own because checkAll() can tick or invert but not clear.
    connect(bbNone, &BevelButton::Action, this, [this] {
        for (int row = 0; row < lbSatellites->ListCount(); ++row)
            lbSatellites->setCellCheck(row, 0, false);
        SatelliteIsChecked();
    });
    connect(pbCancel, &PushButton::Action, this, [this] { close(); });
    connect(pbRemove, &PushButton::Action, this, &wRemoveSatellites::pbRemove_Action);
    SheetMenus::bind(this, {QStringLiteral("FileClose"), QStringLiteral("TextsizeBigger"),
                            QStringLiteral("TextsizeSmaller")});
}

// The first ticked row settles the matter, so the loop stops there. Code that sets checks in a
// loop calls this once afterwards.
void wRemoveSatellites::SatelliteIsChecked() {
    for (int row = 0; row < lbSatellites->ListCount(); ++row)
        if (lbSatellites->CellCheck(row, 0)) {
            pbRemove->setEnabled(true);
            return;
        }
    pbRemove->setEnabled(false);
}

// With the Option key held, All inverts instead: ticked, clear, ticked becomes clear, ticked,
// clear. Passing false ticks every row whatever the key.
void wRemoveSatellites::checkAll(bool invertWithOption) {
    for (int row = 0; row < lbSatellites->ListCount(); ++row) {
        const bool invert = invertWithOption && BouquetDialogs::optionKey();
        lbSatellites->setCellCheck(row, 0, invert ? !lbSatellites->CellCheck(row, 0) : true);
    }
    SatelliteIsChecked();
}

void wRemoveSatellites::pbRemove_Action() {
    if (!BouquetDialogs::askYesNo(this, L::kReallyRemove() + QLatin1Char('?'),
                                  L::kAllSelectedSatChannelsWillBeRemoved(), Globals::DefaultAnswer::Safe))
        return;
    // Names come from the cell tags set in the constructor and are gathered in full before
    // anything is removed.
    QStringList names;
    for (int row = 0; row < lbSatellites->ListCount(); ++row)
        if (lbSatellites->CellCheck(row, 0))
            names << lbSatellites->CellTag(row, 0).toString();
    SatelliteRemoval::removeServicesOf(names);
    // The name dictionary is rebuilt after the removal and before the pane is refreshed, so that
    // it no longer holds the removed services when the pane works on its lists. Bouquet entries
    // left without a service are dealt with last.
    ServiceModul::CreateServiceNameDictionary();
    if (wBouquets* pane = wBouquets::instance()) {
        pane->UpdateAllServicesListbox();
        pane->AllServicesHasChanged = true;
        pane->SetHasChanged(true);
        pane->RemoveMissingBouquetService();
    }
    close();
}
