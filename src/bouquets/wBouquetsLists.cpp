// The handlers of the three main lists: all channels, the bouquets with the TV/radio switch,
// and the entries of the selected bouquet.
#include "bouquets/wBouquets.h"

#include <QAbstractItemDelegate>
#include <QApplication>

#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include "core/QuarnPrefs.h"
#include "bouquets/ChannelRows.h"
#include "bouquets/EntryRename.h"
#include "ui/PiconEditorLink.h"
#include "bouquets/RowTags.h"
#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "channels/GlobalsChannels.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Drags.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mouse.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/SlideRectControl.h"

namespace L = LanguageConstants;

namespace {

// The whole key must equal the letter, in either case: "g" and "G" both match "g", an empty key
// does not. Shift therefore makes no difference here, and a handler that cares about it has to ask
// shiftKey() itself.
bool is(const QString& key, const char* letter) {
    return key.compare(QLatin1String(letter), Qt::CaseInsensitive) == 0;
}

// Backspace and the forward delete key count as the same command in all three lists. What is
// deleted, rows or picon files, is decided by the caller.
bool isDelete(const QString& key) {
    return key == KeyText::chr(KeyText::Backspace) || key == KeyText::chr(KeyText::ForwardDelete);
}

// The one type under which both channel lists write their dragged rows and which the bouquet list
// looks for on a drop. Writer and reader must name the same type, or a drop of rows is ignored.
QString dragType() {
    return QLatin1String(ChannelRows::kDragType);
}

// The drag enter and the drop handlers both ask here, so a drag framed as a picon on the way in is
// also treated as one when it lands.
bool hasPiconDrag(const QMimeData* item) {
    return DragItem::RawDataAvailable(item, QStringLiteral("picn"));
}

void zap(QObject* context, const QString& reference) {
    // The reference is captured by value: the posted job owns its copy and does not depend on the
    // caller's string still being there when it runs.
    ReceiverQueue::post(context, [reference] { Dreambox::zap(reference); });
}

// A contextual click selects the row under it alone, unless that row is selected already.
void selectForContextClick(DropOnRowListbox* list, int x, int y) {
    list->setFocus(Qt::MouseFocusReason);
    const int row = list->RowFromXY(x, y);
    // A click on a row that is already selected leaves a selection of several rows intact, so the
    // menu can act on all of them. A click below the rows gives a negative row, which clears the
    // selection.
    if (row < 0 || !list->Selected(row))
        list->setListIndex(row);
}

} // namespace

// The keys "X", "g", "p" and "a" of all three lists.
bool wBouquets::commonListKey(const QString& key, bool) {
    // True means the key was recognised, not that something happened: "p" with a disabled button
    // and "a" without an openTool link also return true. The list handlers call this last, after
    // their own keys, and ignore the result.
    if (is(key, "g")) {
        bbGetFromBox->Push();
        return true;
    }
    if (is(key, "p")) {
        if (bbPutInBox->isEnabled())
            bbPutInBox->Push();
        return true;
    }
    if (is(key, "a")) {
        if (links().openTool)
            links().openTool(QStringLiteral("wAudioTracks"), QVariant());
        return true;
    }
    return false;
}

// Copies the picons of the given references into a temporary folder and returns the paths of the
// copies, in the order of the references. References without a picon are left out; without a picon
// editor the list is empty. The folder is emptied at each call, so paths from an earlier drag do
// not outlive the next one.
QStringList wBouquets::piconDragFiles(const QStringList& references) const {
    QStringList files;
    PiconEditorLink* picons = piconEditor();
    if (!picons)
        return files;
    const QString folder = QDir(Globals::TempFolder()).filePath(QStringLiteral("PiconDrag"));
    // The copies keep the picons' names as the disk spells them, also ones that are not UTF-8.
    FolderWalk::removeTree(folder);
    QDir().mkpath(folder);
    for (const QString& ref : references) {
        const QString source = picons->piconFile(ref);
        if (source.isEmpty())
            continue;
        const QFileInfo info(source);
        // Only the base name goes to upper case, the suffix stays as it is: "1_0_19_ab.png"
        // becomes "1_0_19_AB.png". completeBaseName() cuts at the last dot, so earlier dots stay
        // in the name.
        const QString target =
            QDir(folder).filePath(FolderWalk::toUpper(info.completeBaseName()) + QLatin1Char('.') + info.suffix());
        // Two references can lead to the same picon. The second one finds the copy in place, so
        // nothing is copied again, and the contains() test keeps the path in the list once. A copy
        // that fails drops that file and the loop goes on.
        if (PathBytes::exists(target) || FolderWalk::copyFile(source, target))
            if (!files.contains(target))
                files << target;
    }
    return files;
}

// A picon dragged over a list frames the row under it instead of marking a drop place; any
// other drag gets the list's own drop line. The drag clears the selection.
bool wBouquets::piconDragEnter(DropOnRowListbox* list, const QMimeData* item) {
    // Both flags are set from the kind of drag, not just switched on, so another drag entering
    // after a picon drag gets the normal drop line back. piconDragOver and the drop handlers build
    // on the state left here.
    const bool picon = hasPiconDrag(item);
    list->Disabled = picon;
    list->DragOverFrame = picon;
    if (picon) {
        list->setListIndex(-1);
        list->Refresh();
    }
    return false;
}

bool wBouquets::piconDragOver(DropOnRowListbox* list, int x, int y) {
    // DragOverFrame was set by piconDragEnter. For drags other than picons nothing is scrolled or
    // framed here.
    if (!list->DragOverFrame)
        return false;
    // The top and bottom ten pixels scroll the list by one row per call. In a list 300 high, y = 5
    // scrolls up and y = 295 scrolls down. The upper end is held at 0 here.
    if (y < 10)
        list->setScrollPosition(qMax(0, list->ScrollPosition() - 1));
    else if (y > list->height() - 10)
        list->setScrollPosition(list->ScrollPosition() + 1);
    // The row is looked up after the scrolling, so it is the one now under the pointer. The drop
    // handlers read it back from DisabledDragRow instead of using the row they are passed; a
    // negative value means no row was hit.
    list->DisabledDragRow = list->RowFromXY(x, y);
    list->Refresh();
    return false;
}

// The service references of the selected rows of lbAllServices or lbUserChannels.
QStringList wBouquets::selectedReferences(DropOnRowListbox* list) const {
    // References come in row order, top to bottom. A row of lbAllServices without a service is
    // skipped, so the result can be shorter than the selection. Any list other than lbAllServices
    // is read as the bouquet's entries.
    QStringList refs;
    for (int i = 0; i < list->ListCount(); ++i) {
        if (!list->Selected(i))
            continue;
        if (list == lbAllServices) {
            if (const auto s = serviceAt(i))
                refs << s->ServiceRef();
        } else {
            refs << entryReference(i);
        }
    }
    return refs;
}

// Option-drag in picon mode: the selected rows' picon files go to the file manager.
void wBouquets::startPiconDrag(DropOnRowListbox* list) {
    const QStringList files = piconDragFiles(selectedReferences(list));
    // Leaving before the QDrag exists means a selection without picons starts no drag at all.
    if (files.isEmpty())
        return;
    auto* drag = new QDrag(list);
    auto* mime = new QMimeData;
    DragItem::setFolderItems(*mime, files);
    // The drag takes ownership of the mime data here, so mime must not be deleted or used for
    // another drag.
    drag->setMimeData(mime);
    Drags::exec(drag, Qt::CopyAction);
}

// A double click in picon mode looks the name up in the picon editor's shown list.
void wBouquets::piconSearch(const QString& name) {
    // Uses the picon editor without a null test, so callers must check piconMode() first, as both
    // double click handlers do. List types other than 0 and 1 are not searched.
    const int type = piconEditor()->listType();
    if (type == 0 || type == 1)
        piconEditor()->searchList(type, name);
}

// ================================ all channels ================================

void wBouquets::lbAllServices_Change() {
    // Both search positions go back to zero whenever the selection changes, also when no row is
    // left selected.
    LastServiceSearchBouquet = 0;
    LastServiceSearchChannel = 0;
    const auto s = serviceAt(lbAllServices->ListIndex());
    // The flag already includes the test that openTool is set, so the calls below can use the link
    // directly. An open service editor follows the selection; a closed one is not opened by it.
    const bool editorOpen = Globals::state().ServiceEditWindowIsOpen && links().openTool;
    if (!s) {
        // With no service selected, the editor, the picon editor, the info line and the filter
        // buttons all get an empty text. Leaving one out would keep it showing the channel
        // selected before.
        if (editorOpen)
            links().openTool(QStringLiteral("wServiceEdit:init"), QString());
        if (piconMode())
            piconEditor()->Init(QString(), QString());
        stServiceRefInfo->setText(QString());
        setBoldFilterButtons(QString());
    } else {
        stServiceRefInfo->setText(s->ServiceRef());
        // The picon editor gets the cleaned reference, while the info line and the service editor
        // get the reference as the service holds it.
        if (piconMode())
            piconEditor()->Init(BouquetsModule::CleanedServiceReference(s->ServiceRef()), s->DisplayName());
        setBoldFilterButtons(s->TypeNumString());
        if (editorOpen)
            links().openTool(QStringLiteral("wServiceEdit:init"), s->ServiceRef());
    }
    if (piconMode())
        piconEditor()->ReverseSearchOtherPicons(lbAllServices->ListIndex() >= 0 ? lbAllServices->Text() : QString());
}

bool wBouquets::lbAllServices_KeyDown(const QString& key) {
    const int row = lbAllServices->ListIndex();
    const auto s = serviceAt(row);
    // Picon mode is asked first because it gives the same keys another meaning: Delete removes
    // picon files here, and must return before the code below would remove the services
    // themselves.
    if (piconMode()) {
        const QStringList refs = selectedReferences(lbAllServices);
        if (is(key, "D")) {
            piconEditor()->doGetFromDestinationPicon();
            return true;
        }
        if (isDelete(key)) {
            piconEditor()->DeleteSelectedPicons(refs);
            return true;
        }
        if (key == KeyText::chr(KeyText::Return) && s) {
            piconEditor()->CombineSourceDestinationWithKey(refs);
            // The row was read at the top, before the picons were combined, and is selected again
            // afterwards so that the keyboard position stays on the same row.
            assignListIndex(lbAllServices, row);
            return true;
        }
    }
    // These keys need a service in the selected row. The ones after this block, such as "X" and
    // "u", also work with nothing selected.
    if (s) {
        if (isDelete(key)) {
            RemoveSelectedServices();
            return false;
        }
        if (key == QLatin1String(" ")) {
            zap(this, s->ServiceRef());
            return false;
        }
        if (is(key, "v")) {
            StreamToVLC(lbAllServices->Text(), s->ServiceRef());
            return false;
        }
        if (is(key, "Q")) {
            if (links().killVlcStream)
                links().killVlcStream();
            return false;
        }
        if (key == KeyText::chr(KeyText::Return))
            return false;
        if (is(key, "e")) {
            ShowEpgOfSelectedService(s->ServiceRef(), lbAllServices->Text());
            return false;
        }
        if (is(key, "F")) {
            SearchServiceInUserBouquet(s->ServiceRef());
            return false;
        }
        // The service's three lines as they stand in the database; Alt+comma types it too.
        if (key == QString(QChar(0x2264)) || (key == QLatin1String(",") && optionKey())) {
            // The text is built from the stored Name, not from DisplayName(), and its three parts
            // are separated by carriage returns.
            QGuiApplication::clipboard()->setText(s->Name + QLatin1Char('\r') + QStringLiteral("Upper Row: ") +
                                                  s->UpperRow + QLatin1Char('\r') + QStringLiteral("Lower Row: ") +
                                                  s->LowerRow);
            return false;
        }
    }
    if (is(key, "X")) {
        doContextMenuAllChannels(true);
        return false;
    }
    if (is(key, "u")) {
        // is() ignores case, so "u" and "U" both arrive here and the Shift key decides between
        // drawing the underlines and taking them away.
        if (shiftKey())
            UndoUnderlineUsedChannels();
        else
            UnderlineUsedChannels();
        return false;
    }
    commonListKey(key, true);
    return false;
}

bool wBouquets::lbAllServices_MouseDown(int x, int y) {
    lbAllServices->setFocus(Qt::MouseFocusReason);
    // Tested before the contextual click, so with Option held in picon mode a press starts the
    // file drag and opens no menu. The drag takes the rows that are selected at this moment, not
    // the row under the pointer.
    if (piconMode() && optionKey() && lbAllServices->ListIndex() >= 0) {
        startPiconDrag(lbAllServices);
        return true;
    }
    if (Mouse::IsContextualClick()) {
        selectForContextClick(lbAllServices, x, y);
        doContextMenuAllChannels(false);
        return true;
    }
    return false;
}

void wBouquets::lbAllServices_DoubleClick(int row, int column) {
    if (piconMode()) {
        // A double click outside the rows still reaches the picon search, with an empty name.
        piconSearch(row >= 0 ? lbAllServices->Cell(row, 0) : QString());
        return;
    }
    const auto s = serviceAt(row);
    if (!s)
        return;
    // The first column has two meanings: with Option the list is filtered by the channel's
    // provider, without it the channel is looked up in the bouquets. The second column shows the
    // channels of the same satellite, with or without Option.
    if (column == 0 && optionKey()) {
        SetProviderButton(s->Provider);
        UpdateAllServicesListbox();
    } else if (column == 0) {
        FindInUserbouquet(s->ServiceRef());
    } else if (column == 1) {
        DoShowSameSatellite(*s);
    }
}

// Each selected row travels as the name shown in its first cell plus its service reference. Rows
// without a service are left out. lbUserChannels_DragRow writes the same form, so a drop can be
// read the same way whichever list it came from.
bool wBouquets::lbAllServices_DragRow(QMimeData& item, int) {
    QList<ChannelRows::Record> records;
    for (int i = 0; i < lbAllServices->ListCount(); ++i)
        if (lbAllServices->Selected(i))
            if (const auto s = serviceAt(i))
                records.append({lbAllServices->Cell(i, 0), s->ServiceRef()});
    DragItem::setRawData(item, dragType(), ChannelRows::encode(records));
    return true;
}

bool wBouquets::lbAllServices_DragEnter(const QMimeData* item, int) {
    return piconDragEnter(lbAllServices, item);
}

bool wBouquets::lbAllServices_DragOver(int x, int y, const QMimeData*, int, bool, int) {
    return piconDragOver(lbAllServices, x, y);
}

void wBouquets::lbAllServices_DragExit() {
    lbAllServices->DragOverFrame = false;
    lbAllServices->Refresh();
}

void wBouquets::lbAllServices_DropObject(const QMimeData* item, int, bool, DropOnRowListbox*, int) {
    if (hasPiconDrag(item)) {
        // The framed row is the target, as piconDragOver stored it. Outside picon mode the drop
        // merely selects that row; in picon mode the picon editor first gets the reference of its
        // service.
        const int row = lbAllServices->DisabledDragRow;
        if (row < 0)
            return;
        if (piconMode())
            if (const auto s = serviceAt(row))
                piconEditor()->DropOnBouquetToolListAction(s->ServiceRef());
        lbAllServices->Refresh();
        // piconDragEnter cleared the selection, so the target row is selected here to leave the
        // list on the channel that was dropped on.
        lbAllServices->setListIndex(row);
        return;
    }
    const QStringList items = DragItem::FolderItems(item);
    if (items.isEmpty())
        return;
    const QFileInfo first(items.first());
    // A folder named in Latin-1 (a backup of a PC tool) is looked into by its bytes.
    if (PathBytes::isDir(items.first())) {
        const QString dir = first.absoluteFilePath();
        QString found;
        // The names are tried in this order and the first hit is kept: a folder holding both files
        // opens "lamedb". The path uses the entry as the disk spells it, so "LameDB" is found and
        // opened under that name.
        for (const char* name : {"lamedb", "services"})
            for (const QString& entry : FolderWalk::files(dir))
                if (found.isEmpty() && entry.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    found = dir + QLatin1Char('/') + entry;
        if (found.isEmpty())
            showSheet(L::kLamedbOrServicesNotFound());
        else
            OpenLamedbOnly(found);
        return;
    }
    // Of several dropped items the first alone counts. Its whole file name must match, in any
    // case; a "lamedb.bak" gets the sheet.
    if (first.fileName().compare(QLatin1String("services"), Qt::CaseInsensitive) == 0 ||
        first.fileName().compare(QLatin1String("lamedb"), Qt::CaseInsensitive) == 0)
        OpenLamedbOnly(first.absoluteFilePath());
    else
        showSheet(L::kDropLamedbOnly());
}

bool wBouquets::lbAllServices_RenameAction() {
    const int row = lbAllServices->ListIndex();
    if (row < 0)
        return true;
    lbAllServices->EditCell(row, 0);
    // The line edit exists only while a cell is being edited, so it is tested before its text is
    // selected for overtyping.
    if (QLineEdit* e = lbAllServices->ActiveCell())
        e->selectAll();
    return true;
}

// A service renamed in place: the database line, every bouquet entry showing it.
void wBouquets::lbAllServices_CellAction(int row, int) {
    const auto s = serviceAt(row);
    if (!s)
        return;
    s->Name = lbAllServices->Cell(row, 0);
    // The kept display name goes right after Name is changed, so that DisplayName() at the end is
    // formed from the new name.
    s->ForgetDisplayName();
    s->setKeepFlag(false);
    RenameBouquetService(s->ServiceRef(), s->Name);
    SetHasChanged(true);
    AllServicesHasChanged = true;
    // The cell held the typed text until now. It gets the display name, the form the list shows,
    // which need not be the same string.
    lbAllServices->setCell(row, 0, s->DisplayName());
}

void wBouquets::lbAllServices_InfoAction() {
    const auto s = serviceAt(lbAllServices->ListIndex());
    if (!s)
        return;
    MoveMainWIndow();
    ShowServiceEditor(s->ServiceRef());
    lbAllServices->setFocus(Qt::OtherFocusReason);
}

bool wBouquets::lbAllServices_CopyAction() {
    if (piconMode())
        return false;
    CopyOrCutSelectedChannels(lbAllServices, false);
    return true;
}

bool wBouquets::lbAllServices_CellTextPainting(Graphics& g, int row, int) {
    if (row < 0)
        return true;
    const auto s = serviceAt(row);
    if (!s)
        return false;
    const bool lit = lbAllServices->Selected(row) && lbAllServices->HaveFocus;
    // Picon mode paints by its own rules and returns: green means a picon exists, bold that the
    // service is in use. The colours for encrypted, new and unused services would otherwise hide
    // the green.
    if (piconMode()) {
        if (piconEditor()->PiconExists(s->ServiceRef()))
            g.ForeColor = lit ? QColor(0x88, 0xFF, 0x88) : QColor(0x00, 0x88, 0x00);
        g.Bold = s->ServiceIsInUse;
        return false;
    }
    // The tests run from weak to strong, and a later colour replaces an earlier one. An unused,
    // encrypted, new service is set to grey, then red, and ends green. Bold, italic and underline
    // add up instead. The lighter shade of each pair is for selected rows while the list has the
    // focus.
    if (s->ServiceIsInUse)
        g.Bold = true;
    else
        g.ForeColor = lit ? QColor(0xEE, 0xEE, 0xEE) : QColor(0x60, 0x60, 0x60);
    if (ShowEncryptedChannelsInRed && s->Encrypted())
        g.ForeColor = lit ? QColor(0xFF, 0xAA, 0xAA) : QColor(0xAA, 0x30, 0x30);
    if (s->isNewService())
        g.ForeColor = lit ? QColor(0x88, 0xFF, 0x88) : QColor(0x00, 0x88, 0x00);
    if (s->isHiddenService())
        g.Italic = true;
    if (m_underlineUsed && s->ServiceIsInUse)
        g.Underline = true;
    return false;
}

bool wBouquets::lbAllServices_SortColumn(int) {
    if (!optionKey())
        return false;
    // Option-click clears the sort state; the rows stay as they are.
    lbAllServices->setSortedColumn(-1);
    lbAllServices->setColumnSortDirection(0, Listbox::SortAscending);
    lbAllServices->setColumnSortDirection(1, Listbox::SortAscending);
    return true;
}

// A press in the picon editor takes the focus to the editor's window: the list it left stays
// the one the editor works with (a picture dropped there goes to its selected channels) until
// another control of this window takes the focus.
bool wBouquets::focusStaysInWindow(const QWidget* list) {
    const QWidget* now = QApplication::focusWidget();
    // When no widget of the application has the focus there is nothing to compare, and the result
    // is false: the active list is then kept.
    return now && now->window() == list->window();
}

void wBouquets::lbAllServices_GotFocus() {
    if (piconMode())
        piconEditor()->setActiveList(lbAllServices);
    LastUsedListBox = lbAllServices;
}

void wBouquets::lbAllServices_LostFocus() {
    if (piconMode() && focusStaysInWindow(lbAllServices))
        piconEditor()->setActiveList(nullptr);
}

void wBouquets::lbAllServices_MouseMove(int x, int y) {
    ShowlballChannelsToolTips(x, y);
}

void wBouquets::lbAllServices_MouseExit() {
    closePiconPreview();
    showTooltip(QString());
}

void wBouquets::UnderlineUsedChannels() {
    // Only the flag changes, no service is touched. The refresh makes
    // lbAllServices_CellTextPainting run again, which reads it and underlines the services in use.
    m_underlineUsed = true;
    lbAllServices->Refresh();
}

void wBouquets::UndoUnderlineUsedChannels() {
    m_underlineUsed = false;
    lbAllServices->Refresh();
}

// ================================ bouquets ================================

void wBouquets::lbUserBouquet_Change() {
    const int index = lbUserBouquet->ListIndex();
    bbIPTV->setEnabled(index >= 0 && Dreambox::isEnigma2());
    const auto bouquet = bouquetAt(index);
    stServiceRefInfo->setText(bouquet ? bouquet->Service : QString());
    // The rows go before the bouquet is tested, so a cleared selection leaves the channel list
    // empty rather than showing the last bouquet.
    lbUserChannels->DeleteAllRows();
    if (bouquet) {
        // One row per entry, in the bouquet's own order.
        for (const auto& entry : bouquet->Channels)
            appendChannelRow(entry);
        if (piconMode())
            lbUserChannels->Refresh();
    }
    // Called after the rows are filled or cleared, so that the count belongs to the bouquet now
    // shown.
    CountBouquetChannels();
    bbRemoveUserBouquet->setEnabled(index != -1);
}

bool wBouquets::lbUserBouquet_KeyDown(const QString& key) {
    if (isDelete(key)) {
        // Delete with no bouquet selected is swallowed: it neither removes anything nor goes on to
        // the common keys.
        if (lbUserBouquet->ListIndex() >= 0)
            RemoveUserBouquet();
        return false;
    }
    if (is(key, "X")) {
        doContextMenuBouquet(true);
        return false;
    }
    commonListKey(key, true);
    return false;
}

void wBouquets::lbUserBouquet_CellTextChange(int row, int) {
    if (const auto b = bouquetAt(row)) {
        // The bouquet takes the cell's text unchanged, also an empty one, and the settings count
        // as changed without comparing it with the old name.
        b->Name = lbUserBouquet->Cell(row, 0);
        SetHasChanged(true);
    }
}

bool wBouquets::lbUserBouquet_DragReorderRows(int, int) {
    SetHasChanged(true);
    return false;
}

void wBouquets::lbUserBouquet_DropObject(const QMimeData* item, int row, bool, DropOnRowListbox* source, int) {
    // Files and folders are handled first and return; what remains is a drag of channel rows. Of
    // several dropped items the first decides: a folder is opened as settings, otherwise the whole
    // list is gone through for bouquet files.
    if (DragItem::FolderItemAvailable(item)) {
        const QStringList items = DragItem::FolderItems(item);
        const QFileInfo first(items.value(0));
        if (PathBytes::isDir(items.value(0))) {
            BouquetsModule::OpenSettingsFolder(first.absoluteFilePath(), optionKey());
            showInfo(L::kDisplaySettings());
            UpdateAllServicesListbox();
        } else {
            // Only bouquet files are read, each one checked; the settings count as changed
            // when one was read.
            int read = 0;
            bool offered = false;
            for (const QString& path : items) {
                // The part after the last dot decides: "userbouquet.news.tv" gives "tv". A name
                // without a dot is returned whole, so a file called just "radio" passes as well.
                const QString ext = QFileInfo(path).fileName().section(QLatin1Char('.'), -1);
                if (ext.compare(QLatin1String("tv"), Qt::CaseInsensitive) != 0 &&
                    ext.compare(QLatin1String("radio"), Qt::CaseInsensitive) != 0)
                    continue;
                // Set before the file is read. A bouquet file that cannot be read is skipped
                // without the sheet, which is meant for drops with no bouquet file among them.
                offered = true;
                auto bouquet = std::make_shared<Bouquet>();
                if (!BouquetsModule::GetNameAndChannelsFromBouquetFile(path, *bouquet))
                    continue;
                // The bouquet gets a new service name of its own and does not take over one from
                // the dropped file.
                bouquet->Service = BouquetsModule::GetNewBouquetServiceName(QString());
                lbUserBouquet->AddRow(bouquet->Name);
                // The tag ties the bouquet to its row; this loop keeps no other hold on it. It
                // must follow AddRow at once, because LastIndex() is the new row only until
                // another is added.
                lbUserBouquet->setCellTag(lbUserBouquet->LastIndex(), 0, RowTags::of(bouquet));
                enableSettingsButtons();
                ++read;
            }
            if (!offered)
                showSheet(L::kDropSettingsOnly());
            if (read > 0) {
                SetHasChanged(true);
                storeShownMode();
                UpdateUserBouquet();
            }
        }
        closeInfo();
        lbUserBouquet->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!DragItem::RawDataAvailable(item, dragType()))
        return;
    // Outside the rows, the dragged channels make a new bouquet. On a row, DropAction gets -1 and
    // not the row, because the row counts bouquets here and is no position among the channels;
    // lbUserChannels_DropObject does pass its row.
    if (row == -1)
        CreateNewUserBouquet(item);
    else
        DropAction(item, -1, source);
}

bool wBouquets::lbUserBouquet_CopyAction() {
    doUserBouquetCopyAction();
    return true;
}

bool wBouquets::lbUserBouquet_PasteAction() {
    doUserBouquetPasteAction();
    return true;
}

bool wBouquets::lbUserBouquet_RenameAction() {
    DoRenameBouquet();
    return true;
}

void wBouquets::DoRenameBouquet() {
    const int row = lbUserBouquet->ListIndex();
    if (row < 0)
        return;
    lbUserBouquet->EditCell(row, 0);
    if (QLineEdit* e = lbUserBouquet->ActiveCell())
        e->selectAll();
}

// True while a cell editor is open in one of the three lists. A list pointer that is still null is
// passed over, so this can be asked before all lists exist.
bool wBouquets::editingInPlace() const {
    const Listbox* lists[] = {lbUserBouquet, lbUserChannels, lbAllServices};
    for (const Listbox* list : lists)
        if (list && list->ActiveCell())
            return true;
    return false;
}

void wBouquets::endEditInPlace() {
    Listbox* lists[] = {lbUserBouquet, lbUserChannels, lbAllServices};
    for (Listbox* list : lists) {
        QLineEdit* editor = list ? list->ActiveCell() : nullptr;
        if (!editor)
            continue;
        // What the cell editor does when the focus leaves it: the text is taken (the list's
        // CellAction), then the editor closes.
        QAbstractItemDelegate* delegate = list->itemDelegate();
        // The text must be committed while the editor still exists; closing it first would lose
        // what was typed. Qt signals are public, which lets this code emit them for the delegate.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool wBouquets::lbUserBouquet_MouseDown(int x, int y) {
    if (!Mouse::IsContextualClick())
        return false;
    // The row is selected before the menu opens, so that its commands apply to the bouquet under
    // the pointer.
    selectForContextClick(lbUserBouquet, x, y);
    lbUserBouquet->Refresh();
    doContextMenuBouquet(false);
    return true;
}

void wBouquets::lbUserBouquet_GotFocus() {
    LastUsedListBox = lbUserBouquet;
}

void wBouquets::lbUserBouquet_MouseMove(int x, int y) {
    ShowlbUserBouquetToolTips(x, y);
}

void wBouquets::bbCreateUserBouquet_Action() {
    // No drag data is passed, unlike a drop beside the rows, so the new bouquet gets no dragged
    // channels.
    CreateNewUserBouquet(nullptr);
}

void wBouquets::bbRemoveUserBouquet_Action() {
    RemoveUserBouquet();
}

void wBouquets::rbUserTv_Action() {
    rbUserRadio->setValue(false);
    // The bouquets on show are the radio ones, and they are stored before the TV bouquets replace
    // them in the same listbox. The other order would write the TV rows into the radio list.
    PutListboxInUserRadioBouquets();
    PutUserTvBouquetsInListbox();
    // The use marks are set anew before the refresh, because the painting of lbAllServices reads
    // ServiceIsInUse for its bold and grey text.
    SetServiceInUse();
    lbAllServices->Refresh();
}

void wBouquets::rbUserRadio_Action() {
    rbUserTv->setValue(false);
    // Same order as in rbUserTv_Action: first store the rows shown, then fill the listbox with the
    // other kind.
    PutListboxInUserTvBouquets();
    PutUserRadioBouquetsInListbox();
}

// ================================ bouquet channels ================================

void wBouquets::lbUserChannels_Change() {
    const int row = lbUserChannels->ListIndex();
    bbInsertMarker->setEnabled(row >= 0);
    // Alternatives need a selected row and an Enigma2 receiver. For a marker the button is
    // switched off again further down.
    bbAlternatives->setEnabled(bbInsertMarker->isEnabled() && Dreambox::isEnigma2());
    SlideRectControl* bar = SlideRectControl1BouquetsAlternatives;
    const bool editorOpen = Globals::state().ServiceEditWindowIsOpen && links().openTool;
    if (row < 0) {
        if (editorOpen)
            links().openTool(QStringLiteral("wServiceEdit:init"), QString());
        if (piconMode())
            piconEditor()->Init(QString(), QString());
        stServiceRefInfo->setText(QString());
        bar->setEnabled(false);
    } else {
        const QString ref = entryReference(row);
        stServiceRefInfo->setText(ref);
        if (piconMode())
            piconEditor()->Init(BouquetsModule::CleanedServiceReference(ref), lbUserChannels->Cell(row, 0));
        if (editorOpen)
            links().openTool(QStringLiteral("wServiceEdit:init"), ref);
        // A marker is a heading and no channel, so the method ends here: the bar goes to its end
        // position, and neither the search for other picons nor CheckAlternatives runs.
        if (isMarker(ref)) {
            bbAlternatives->setEnabled(false);
            bar->setEnabled(false);
            bar->setToMax();
            return;
        }
        bar->setEnabled(true);
    }
    if (piconMode())
        piconEditor()->ReverseSearchOtherPicons(row >= 0 ? lbUserChannels->Cell(row, 0) : QString());
    CheckAlternatives();
}

bool wBouquets::lbUserChannels_KeyDown(const QString& key) {
    const int row = lbUserChannels->ListIndex();
    const QString ref = entryReference(row);
    const QString name = row >= 0 ? lbUserChannels->Cell(row, 0) : QString();
    const QStringList selectedRefs = selectedReferences(lbUserChannels);

    if (piconMode()) {
        if (is(key, "D")) {
            piconEditor()->doGetFromDestinationPicon();
            return true;
        }
        // In picon mode Delete removes the picon files of the selected entries and returns, so the
        // entries stay in the bouquet.
        if (isDelete(key)) {
            piconEditor()->DeleteSelectedPicons(selectedRefs);
            return true;
        }
    }
    if (row >= 0) {
        if (key == KeyText::chr(KeyText::Return) && piconMode()) {
            piconEditor()->CombineSourceDestinationWithKey(selectedRefs);
            assignListIndex(lbUserChannels, row);
            return true;
        }
        // Return in picon mode was taken just above, so it gets here outside that mode alone.
        // Enter gets here in both modes.
        if (key == KeyText::chr(KeyText::Return) || key == KeyText::chr(KeyText::Enter)) {
            if (ServiceModul::isIPTV(ref)) {
                if (links().openTool)
                    links().openTool(QStringLiteral("wIptvEdit"), ref);
            } else {
                FindUserChannelInAllChannelsList();
            }
            return false;
        }
        if (key == QLatin1String(" ")) {
            if (!isMarker(ref))
                zap(this, ref);
            return false;
        }
        if (is(key, "C")) {
            CopyAsPicon(ref);
            return false;
        }
        if (is(key, "v")) {
            if (!isMarker(ref))
                StreamToVLC(name, ref);
            return false;
        }
        if (is(key, "Q")) {
            if (links().killVlcStream)
                links().killVlcStream();
            return false;
        }
        if (is(key, "m") || is(key, "i")) {
            InsertMarker();
            return false;
        }
        if (isDelete(key)) {
            // The rows are removed first, and UpdateUserBouquet then works with those that are
            // left.
            Globals::RemoveSelectedRows(*lbUserChannels);
            SetHasChanged(true);
            UpdateUserBouquet();
            return false;
        }
        // Left and Right jump to the previous or next marker. With markers in rows 0 and 5 and row
        // 3 selected, Left tries 2, 1, 0 and selects 0; Right tries 4, 5 and selects 5. The search
        // starts beside the current row, so a marker does not find itself. Without a marker on
        // that side the selection stays and the result is false.
        if (key == KeyText::chr(KeyText::Left) || key == KeyText::chr(KeyText::Right)) {
            const int step = key == KeyText::chr(KeyText::Left) ? -1 : 1;
            for (int i = row + step; i >= 0 && i < lbUserChannels->ListCount(); i += step) {
                if (isMarker(entryReference(i))) {
                    lbUserChannels->setListIndex(i);
                    return true;
                }
            }
            return false;
        }
        if (is(key, "e")) {
            // Markers and alternatives are refused with a beep, since neither reference stands for
            // a single channel with a programme guide.
            if (isMarker(ref) || Globals::isAlternative(ref))
                Beep::beep();
            else
                ShowEpgOfSelectedService(ref, name);
            return false;
        }
    }
    if (is(key, "X")) {
        doContextMenuUserChannels(true);
        return false;
    }
    commonListKey(key, true);
    return false;
}

void wBouquets::lbUserChannels_DoubleClick(int row, int) {
    if (row < 0)
        return;
    if (piconMode()) {
        piconSearch(lbUserChannels->Cell(row, 0));
        return;
    }
    const QString ref = entryReference(row);
    // IPTV entries open in their editor on a plain double click. Shift and Option together open it
    // for any other entry too, instead of looking the channel up in the list of all channels.
    if (ServiceModul::isIPTV(ref) || (shiftKey() && optionKey())) {
        if (links().openTool)
            links().openTool(QStringLiteral("wIptvEdit"), ref);
        return;
    }
    FindUserChannelInAllChannelsList();
}

void wBouquets::lbUserChannels_InfoAction() {
    const QString ref = entryReference(lbUserChannels->ListIndex());
    MoveMainWIndow();
    ShowServiceEditor(ref);
    lbUserChannels->setFocus(Qt::OtherFocusReason);
}

bool wBouquets::lbUserChannels_RenameAction() {
    const int row = lbUserChannels->ListIndex();
    const QString ref = entryReference(row);
    // On a receiver other than Enigma2 just markers and alternatives can be renamed. The row is
    // tested first, so an empty selection ends here as well.
    if (row < 0 || !(isMarker(ref) || Dreambox::isEnigma2() || Globals::isAlternative(ref)))
        return false;
    lbUserChannels->EditCell(row, 0);
    if (QLineEdit* e = lbUserChannels->ActiveCell())
        e->selectAll();
    return true;
}

// A rename in place ended: the row's own entry changes, wherever the row stands now.
void wBouquets::lbUserChannels_CellAction(int row, int) {
    const auto entry = entryAt(row);
    if (!entry)
        return;
    // The decision is left to EntryRename::compute, which gets all it needs in this struct, the
    // lookup of a channel's own name as a function. Nothing is written to the entry until its
    // result is known.
    EntryRename::Input in;
    in.reference = entry->Service;
    in.oldName = entry->Name;
    in.typed = lbUserChannels->Cell(row, 0);
    in.enigma2 = Dreambox::isEnigma2();
    in.channelName = [](const QString& ref) { return ServiceModul::getChannelNameFromService(ref); };
    in.hasAlternatives = CurrentAlternatives != nullptr;
    if (CurrentAlternatives)
        in.alternativesOriginalRef = CurrentAlternatives->OriginalsRef;
    const EntryRename::Result r = EntryRename::compute(in);
    // The sheet comes before the test for a change, so the user is told about the colon even when
    // the rest of the rename has no effect. A colon separates the fields of a service reference.
    if (r.colonRemoved)
        showSheet(L::kColonNotAllowed());
    if (!r.changed) {
        // The typed text is still in the cell, so the stored name is put back; the settings do not
        // count as changed.
        lbUserChannels->setCell(row, 0, entry->Name);
        return;
    }
    // Writes through CurrentAlternatives without a null test and relies on compute to report this
    // only when hasAlternatives was true.
    if (r.alternativesRenamed)
        CurrentAlternatives->Name = r.name;
    // Reference and name are replaced together, because a rename can alter the reference as well;
    // isRenamed() in the painting below judges by the reference alone.
    entry->Service = r.reference;
    entry->Name = r.name;
    lbUserChannels->setCell(row, 0, r.name);
    SetHasChanged(true);
}

bool wBouquets::lbUserChannels_CopyAction() {
    if (piconMode())
        return false;
    CopyOrCutSelectedChannels(lbUserChannels, false);
    return true;
}

bool wBouquets::lbUserChannels_CutAction() {
    CopyOrCutSelectedChannels(lbUserChannels, true);
    return true;
}

bool wBouquets::lbUserChannels_PasteAction() {
    // Picon mode refuses the paste with a sheet, but the action still counts as handled.
    if (piconMode())
        showSheet(L::kCantCopyChannels());
    else
        PasteClipboardChannels();
    return true;
}

bool wBouquets::lbUserChannels_DragRow(QMimeData& item, int) {
    QList<ChannelRows::Record> records;
    for (int i = 0; i < lbUserChannels->ListCount(); ++i)
        if (lbUserChannels->Selected(i))
            records.append({lbUserChannels->Cell(i, 0), entryReference(i)});
    DragItem::setRawData(item, dragType(), ChannelRows::encode(records));
    return true;
}

bool wBouquets::lbUserChannels_DragEnter(const QMimeData* item, int) {
    return piconDragEnter(lbUserChannels, item);
}

bool wBouquets::lbUserChannels_DragOver(int x, int y, const QMimeData*, int, bool, int) {
    return piconDragOver(lbUserChannels, x, y);
}

void wBouquets::lbUserChannels_DragExit() {
    lbUserChannels->DragOverFrame = false;
    lbUserChannels->Refresh();
}

void wBouquets::lbUserChannels_DropObject(const QMimeData* item, int row, bool, DropOnRowListbox* source, int) {
    if (hasPiconDrag(item)) {
        const int target = lbUserChannels->DisabledDragRow;
        if (target < 0)
            return;
        if (piconMode())
            piconEditor()->DropOnBouquetToolListAction(entryReference(target));
        lbUserChannels->Refresh();
        lbUserChannels->setListIndex(target);
        return;
    }
    // With no bouquet shown there is nothing to insert into, so the dropped channels start a new
    // one. Otherwise they go to the drop row, and DropAction also learns which list they came
    // from.
    if (!shownBouquet())
        CreateNewUserBouquet(item);
    else
        DropAction(item, row, source);
}

bool wBouquets::lbUserChannels_MouseDown(int x, int y) {
    if (piconMode() && optionKey() && lbUserChannels->ListIndex() >= 0) {
        startPiconDrag(lbUserChannels);
        return true;
    }
    if (!Mouse::IsContextualClick())
        return false;
    selectForContextClick(lbUserChannels, x, y);
    lbUserChannels->Refresh();
    doContextMenuUserChannels(false);
    return true;
}

bool wBouquets::lbUserChannels_CellTextPainting(Graphics& g, int row, int column) {
    const QString ref = entryReference(row);
    const bool lit = lbUserChannels->Selected(row) && lbUserChannels->HaveFocus;
    const bool iptv = ServiceModul::isIPTV(ref);
    if (iptv && column == 1)
        g.Italic = true;
    // Renamed comes before IPTV: a renamed IPTV entry is blue and can be told as IPTV by the
    // italic second column.
    if (isRenamed(ref))
        g.ForeColor = lit ? QColor(0xC1, 0xE5, 0xFE) : QColor(0x00, 0x1A, 0xFA);
    else if (iptv)
        g.ForeColor = lit ? QColor(0xBA, 0xF3, 0xFD) : QColor(0x22, 0x80, 0x8E);
    // Alternatives are underlined and not checked for a picon. For other entries in picon mode,
    // the green of an existing picon replaces the colour chosen above.
    if (Globals::isAlternative(ref))
        g.Underline = true;
    else if (piconMode() && piconEditor()->PiconExists(ref))
        g.ForeColor = lit ? QColor(0x88, 0xFF, 0x88) : QColor(0x00, 0x88, 0x00);
    return false;
}

void wBouquets::lbUserChannels_GotFocus() {
    if (piconMode())
        piconEditor()->setActiveList(lbUserChannels);
    // The last used list is noted in both modes, while the picon editor's active list is set in
    // picon mode alone.
    LastUsedListBox = lbUserChannels;
}

void wBouquets::lbUserChannels_LostFocus() {
    if (piconMode() && focusStaysInWindow(lbUserChannels))
        piconEditor()->setActiveList(nullptr);
}

// A heading click sorts the rows; the bouquet takes the new order, so the rows and the
// entries never differ (the saved order is the row order).
bool wBouquets::lbUserChannels_SortColumn(int) {
    if (optionKey()) {
        lbUserChannels->setSortedColumn(-1);
        lbUserChannels->setColumnSortDirection(0, Listbox::SortAscending);
        lbUserChannels->setColumnSortDirection(1, Listbox::SortAscending);
        return true;
    }
    return false;
}

void wBouquets::lbUserChannels_MouseMove(int x, int y) {
    ShowlbUserChannelsToolTips(x, y);
}

void wBouquets::lbUserChannels_MouseExit() {
    closePiconPreview();
    showTooltip(QString());
}

void wBouquets::bbInsertMarker_Action() {
    InsertMarker();
}
