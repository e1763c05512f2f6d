/*
 * Offers the satellites found in an edit field's text as a checklist and removes the ticked ones
 * from that text. init() takes the field and fills the list once; pbRemove_Action() then goes
 * through the rows and lets DeleteSatellite() rewrite the field for each ticked name. The field is
 * the only link to the caller, so it must outlive the dialog.
 */
#include "bouquets/wDeleteSatTer.h"

#include <QCloseEvent>

#include "bouquets/SatellitesXmlText.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "ui/DropOnRowListbox.h"
#include "ui/SheetMenus.h"
#include "ui/UndoEditField.h"

namespace L = LanguageConstants;

wDeleteSatTer::wDeleteSatTer(QWidget* parent) : ResizeableSheetWindow(parent) {
    using namespace Placement;
    setObjectName(QStringLiteral("wDeleteSatTer"));
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setMinimumSize(478, 412);
    resize(478, 412);
    stHeading = new Label(L::kRemoveSatellites(), this);
    place(stHeading, 20, 4, 438, 20);
    GroupBox1 = new GroupBox(this);
    place(GroupBox1, 10, 26, 458, 342, LockLeft | LockTop | LockRight | LockBottom);
    lbSatTer = new DropOnRowListbox(this);
    lbSatTer->setObjectName(QStringLiteral("lbSatTer"));
    lbSatTer->setColumnCount(1);
    lbSatTer->setColumnType(0, Listbox::TypeCheckbox);
    place(lbSatTer, 20, 38, 437, 303, LockLeft | LockTop | LockRight | LockBottom);
    bbBouquetsAll = new BevelButton(L::kAll(), this);
    place(bbBouquetsAll, 20, 344, 46, 18, LockLeft | LockBottom);
    bbBouquetsNone = new BevelButton(L::kNone(), this);
    place(bbBouquetsNone, 65, 344, 46, 18, LockLeft | LockBottom);
    for (BevelButton* b : {bbBouquetsAll, bbBouquetsNone}) {
        b->setTextSize(10);
        // Without focus of their own, these buttons leave the keyboard focus where it was when
        // they are clicked.
        b->setFocusPolicy(Qt::NoFocus);
    }
    pbCancel = new PushButton(L::kCancel(), this);
    pbCancel->setCancel(true);
    place(pbCancel, 10, 380, 101, 20, LockLeft | LockBottom);
    stProgress = new Label(this);
    stProgress->setTextSize(10);
    place(stProgress, 123, 381, 228, 20, LockLeft | LockRight | LockBottom);
    pbRemove = new PushButton(L::kRemove(), this);
    pbRemove->setObjectName(QStringLiteral("pbRemove"));
    pbRemove->setDefault(true);
    place(pbRemove, 356, 380, 112, 20, LockRight | LockBottom);

    const auto checkAll = [this](bool on) {
        for (int row = 0; row < lbSatTer->ListCount(); ++row)
            lbSatTer->setCellCheck(row, 0, on);
    };
    connect(bbBouquetsAll, &BevelButton::Action, this, [checkAll] { checkAll(true); });
    connect(bbBouquetsNone, &BevelButton::Action, this, [checkAll] { checkAll(false); });
    connect(pbCancel, &PushButton::Action, this, [this] { close(); });
    connect(pbRemove, &PushButton::Action, this, &wDeleteSatTer::pbRemove_Action);
    SheetMenus::bind(this, {QStringLiteral("FileClose"), QStringLiteral("TextsizeBigger"),
                            QStringLiteral("TextsizeSmaller")});
    QuarnPrefs::GetPref(QStringLiteral("SeleteSatTerWindow"), this, true, true, true, true);
}

// Must run before the dialog is shown, as the constructor leaves the list empty. The field is only
// pointed to, not owned.
void wDeleteSatTer::init(UndoEditField* editField) {
    myEditField = editField;
    GetSatellites();
}

// Reads the names afresh from the field. Without a field the list just ends up empty.
void wDeleteSatTer::GetSatellites() {
    lbSatTer->DeleteAllRows();
    if (!myEditField)
        return;
    for (const QString& name : SatellitesXmlText::satelliteNames(myEditField->Text())) {
        lbSatTer->AddRow(name);
        lbSatTer->setCellType(lbSatTer->LastIndex(), 0, Listbox::TypeCheckbox);
    }
}

// Needs a field: pbRemove_Action() checks that before calling. The text is read anew for each
// name, so every removal builds on the one before.
void wDeleteSatTer::DeleteSatellite(const QString& name) {
    QString text = SatellitesXmlText::withLfLineEnds(myEditField->Text());
    stProgress->setText(QStringLiteral("Removing: ") + name);
    // The removal loop does not return to the event loop between names, so the label has to be
    // painted here to show the progress.
    stProgress->repaint();
    SatellitesXmlText::removeSatellite(text, name);
    // The field is written only if its text really differs, so a name that removes nothing causes
    // no needless change in the editor.
    if (text != myEditField->Text())
        myEditField->setText(text);
}

// Rows stay in the list while their satellites go from the text, so the row numbers hold
// throughout the loop. The dialog closes even if nothing was ticked.
void wDeleteSatTer::pbRemove_Action() {
    if (myEditField)
        for (int row = 0; row < lbSatTer->ListCount(); ++row)
            if (lbSatTer->CellCheck(row, 0))
                DeleteSatellite(lbSatTer->Cell(row, 0));
    close();
}

void wDeleteSatTer::done(int result) {
    // The key has to be spelt exactly as in the constructor's GetPref(), or the saved window state
    // is not found again.
    QuarnPrefs::SetPref(QStringLiteral("SeleteSatTerWindow"), this);
    ResizeableSheetWindow::done(result);
}
