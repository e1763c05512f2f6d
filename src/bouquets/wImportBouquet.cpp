/*
 * Lets the user pick bouquets out of a folder and trim them before they are taken over. init()
 * reads the folder into myBouquets and gives the left list a checkbox row per bouquet; selecting a
 * row fills the right list with that bouquet's entries. Rows carry their records as tags, so
 * deleting entries on the right rewrites the Channels of the same shared bouquet the left row
 * points to. OK gathers the ticked bouquets into imported and closes, and importFrom() returns
 * that list once the modal loop ends.
 */
#include "bouquets/wImportBouquet.h"

#include <QCloseEvent>
#include <QDir>

#include "bouquets/BouquetImport.h"
#include "bouquets/RowTags.h"
#include "bouquets/wBouquets.h"
#include "channels/BouquetsModule.h"
#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "ui/DropOnRowListbox.h"
#include "ui/SheetMenus.h"
#include "ui/ccOkCancel.h"

namespace L = LanguageConstants;

wImportBouquet::wImportBouquet(QWidget* parent) : ResizeableSheetWindow(parent) {
    using namespace Placement;
    setObjectName(QStringLiteral("wImportBouquet"));
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setMinimumSize(478, 412);
    resize(478, 412);
    GroupBox1 = new GroupBox(this);
    place(GroupBox1, 10, 26, 458, 342, LockLeft | LockTop | LockRight | LockBottom);
    lbBouquets = new DropOnRowListbox(this);
    lbBouquets->setObjectName(QStringLiteral("lbBouquets"));
    lbBouquets->setGeometry(20, 38, 208, 303);
    lbBouquets->setToolTip(QStringLiteral("Check the bouquets you want to import."));
    lbChannels = new DropOnRowListbox(this);
    lbChannels->setObjectName(QStringLiteral("lbChannels"));
    lbChannels->setGeometry(250, 38, 208, 303);
    lbChannels->setSelectionType(Listbox::SelectionMultiple);
    lbChannels->Disabled = true;
    lbChannels->setToolTip(QStringLiteral("Delete the channels you don't want to import.\n( [BACKSPACE] or [DELETE] "
                                          "key )\n\nPress [SPACE] to zap box to selected channel."));
    for (DropOnRowListbox* l : {lbBouquets, lbChannels})
        l->setColumnCount(1);
    bbBouquetsAll = new BevelButton(L::kAll(), this);
    place(bbBouquetsAll, 20, 344, 40, 18, LockLeft | LockBottom);
    bbBouquetsNone = new BevelButton(L::kNone(), this);
    place(bbBouquetsNone, 64, 344, 40, 18, LockLeft | LockBottom);
    for (BevelButton* b : {bbBouquetsAll, bbBouquetsNone}) {
        b->setTextSize(10);
        b->setFocusPolicy(Qt::NoFocus);
    }
    stHeading = new Label(this);
    place(stHeading, 20, 4, 438, 20);
    stService = new Label(this);
    place(stService, 20, 380, 234, 20, LockLeft | LockRight | LockBottom);
    stService->hide();
    ccOkCancel1 = new ccOkCancel(this);
    place(ccOkCancel1, 256, 380, 202, 22, LockRight | LockBottom);
    ccOkCancel1->pbOk()->setCaption(L::kImport());

    connect(lbBouquets, &Listbox::Change, this, &wImportBouquet::lbBouquets_Change);
    lbChannels->onKeyDown = [this](const QString& key) { return lbChannels_KeyDown(key); };
    connect(lbChannels, &Listbox::Change, this, [this] {
        const int row = lbChannels->ListIndex();
        if (row >= 0)
            stService->setText(QLatin1Char('>') + lbChannels->CellTag(row, 0).toString() + QLatin1Char('<'));
    });
    const auto checkAll = [this](bool on) {
        for (int row = 0; row < lbBouquets->ListCount(); ++row)
            lbBouquets->setCellCheck(row, 0, on);
    };
    connect(bbBouquetsAll, &BevelButton::Action, this, [checkAll] { checkAll(true); });
    connect(bbBouquetsNone, &BevelButton::Action, this, [checkAll] { checkAll(false); });
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wImportBouquet::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, [this] { close(); });
    SheetMenus::bind(this, {QStringLiteral("FileClose"), QStringLiteral("TextsizeBigger"),
                            QStringLiteral("TextsizeSmaller")});
    // The stored window settings come first, then the lists are laid out for the size they leave.
    // Unlike the other controls, the two lists have no locks and are moved by PlaceListBoxes()
    // alone.
    QuarnPrefs::GetPref(QStringLiteral("ImportBouquetWindow"), this, true, true, true, true);
    PlaceListBoxes();
}

// exec() comes back when the sheet is closed, and the list is returned by value before w goes.
// Cancel and File > Close do not run ccOkCancel1_OkAction(), so imported is then still empty.
BouquetList wImportBouquet::importFrom(const QString& folder, const QString& kind, QWidget* parent) {
    wImportBouquet w(parent);
    w.init(folder, kind);
    w.exec();
    return w.imported;
}

void wImportBouquet::init(const QString& folder, const QString& type) {
    myFile = folder;
    TheType = type;
    // Shown before the read, so that the progress texts have a visible heading to appear in.
    show();
    myBouquets += BouquetImport::readFolder(folder, type, [this](const QString& name) {
        stHeading->setText(L::kReading() + name);
        // repaint() draws the name at once; a plain setText() would wait for the event loop, which
        // this function does not reach before the read is over.
        stHeading->repaint();
    });
    for (const auto& b : myBouquets) {
        lbBouquets->AddRow(b->Name);
        const int row = lbBouquets->LastIndex();
        // The row finds its bouquet through this tag and not through its index in myBouquets, so
        // the two orders need not agree.
        lbBouquets->setCellTag(row, 0, RowTags::of(b));
        lbBouquets->setCellType(row, 0, Listbox::TypeCheckbox);
        lbBouquets->setCellCheck(row, 0, false);
    }
    const QString folderName = QDir(folder).dirName();
    if (type.compare(QLatin1String("radio"), Qt::CaseInsensitive) == 0)
        stHeading->setText(L::kImportRadioUserBouquets() + QLatin1Char(' ') + folderName);
    else if (type.compare(QLatin1String("tv"), Qt::CaseInsensitive) == 0)
        stHeading->setText(L::kImportTvUserBouquets() + QLatin1Char(' ') + folderName);
}

void wImportBouquet::lbBouquets_Change() {
    lbChannels->DeleteAllRows();
    const int row = lbBouquets->ListIndex();
    if (row < 0)
        return;
    const auto bouquet = RowTags::bouquet(lbBouquets->CellTag(row, 0));
    if (!bouquet)
        return;
    for (const auto& e : bouquet->Channels) {
        lbChannels->AddRow(e->Name);
        const int r = lbChannels->LastIndex();
        // Two tags with different uses: the cell keeps the service reference for zapping, the row
        // keeps the entry's own record, from which UpdateBouquet() puts the list together again.
        lbChannels->setCellTag(r, 0, e->Service);
        lbChannels->setRowTag(r, RowTags::of(e));
        if (wBouquets::isMarker(e->Service)) {
            lbChannels->setRowPicture(r, ::PaperClipPic());
            lbChannels->setCellBold(r, 0, true);
        }
    }
}

// Answers false on every path, also for the keys it has acted on. Without a selected bouquet no
// key does anything. Rows are removed from the bottom up because a removal shifts the rows below
// it: going down with rows 2 and 3 selected, row 3 would move to 2 and be skipped.
bool wImportBouquet::lbChannels_KeyDown(const QString& key) {
    if (lbBouquets->ListIndex() < 0)
        return false;
    if (key == KeyText::chr(KeyText::Backspace) || key == KeyText::chr(KeyText::ForwardDelete)) {
        for (int row = lbChannels->ListCount() - 1; row >= 0; --row)
            if (lbChannels->Selected(row))
                lbChannels->RemoveRow(row);
        UpdateBouquet();
    } else if (key == QLatin1String(" ")) {
        const int row = lbChannels->ListIndex();
        if (row >= 0) {
            const QString reference = lbChannels->CellTag(row, 0).toString();
            // The reference is captured by value, since the queued job may run after this handler
            // has returned.
            ReceiverQueue::post(this, [reference] { Dreambox::zap(reference); });
        }
    }
    return false;
}

void wImportBouquet::UpdateBouquet() {
    const int row = lbBouquets->ListIndex();
    const auto bouquet = row < 0 ? nullptr : RowTags::bouquet(lbBouquets->CellTag(row, 0));
    if (!bouquet)
        return;
    // The entries that stayed, as they were read (their own records, nothing rebuilt).
    BouquetList kept;
    for (int r = 0; r < lbChannels->ListCount(); ++r)
        if (const auto e = RowTags::bouquet(lbChannels->RowTag(r)))
            kept.append(e);
    // The bouquet is shared with myBouquets and the left row's tag, so the shortened list is what
    // a later OK imports and what shows when the row is selected again.
    bouquet->Channels = kept;
}

void wImportBouquet::ccOkCancel1_OkAction() {
    imported.clear();
    for (int row = 0; row < lbBouquets->ListCount(); ++row)
        if (lbBouquets->CellCheck(row, 0))
            if (const auto b = RowTags::bouquet(lbBouquets->CellTag(row, 0)))
                imported.append(b);
    close();
}

// The 60 pixels are a margin of 20 on each side and a gap of 20. At the smallest size, 478 by 412,
// w is 209 and h is 303, so the lists span 20 to 229 and 249 to 458. At 678 by 512 they are 309
// wide and 403 high.
void wImportBouquet::PlaceListBoxes() {
    // Two lists of equal width side by side; both grow downwards with the window.
    const int w = (width() - 60) / 2;
    const int h = 303 + height() - 412;
    lbBouquets->setGeometry(20, 38, w, h);
    lbChannels->setGeometry(20 + w + 20, 38, w, h);
}

// Qt holds back the resize event of a hidden widget until it is shown, so the resize() at the top
// of the constructor does not reach the lists before they exist.
void wImportBouquet::resizeEvent(QResizeEvent* e) {
    ResizeableSheetWindow::resizeEvent(e);
    PlaceListBoxes();
}

void wImportBouquet::done(int result) {
    QuarnPrefs::SetPref(QStringLiteral("ImportBouquetWindow"), this);
    ResizeableSheetWindow::done(result);
}
