// The file list's events, the tool bar, the keys and the favourites column.
#include "ftp/wFTP.h"

#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "core/TextEditors.h"
#include "ftp/FtpEditors.h"
#include "ftp/FtpTabCanvas.h"
#include "platform/ftp/FTPModule.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Popup.h"
#include "receiver/Dreambox.h"
#include "ui/DropOnRowListbox.h"
#include "ui/HeadingPresses.h"
#include "ui/PictureButtons.h"
#include "ui/SlideRectControl.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLocale>
#include <QMenu>

namespace {
// Height in pixels of the two bands in which a drag scrolls the favourites. With the rows starting
// at y = 20 in a list 300 high, lbFavorites_DragOver scrolls up for y below 37 and down for y
// above 283.
constexpr int kFavoritesScrollZone = 17;
} // namespace

// Switches the buttons that act on a selected row: delete, rename, permissions, edit and download.
// The numbers are the cases of ToolsButtons_Action; upload, the new file and folder buttons and
// the navigation buttons are left as they are.
void wFTP::EnableToolbarButtons(bool enabled) {
    for (int i : {6, 7, 8, 9, 3}) {
        ToolsButtons[i]->setEnabled(enabled);
        ToolsButtons[i]->update();
    }
}

// Brings everything that depends on the selection into line with it: the row remembered in the
// tab, the tool buttons, the status line and the picture preview. Without a row the status line is
// emptied and the preview gets an empty path.
void wFTP::FtpList_Change() {
    const int row = FtpList->ListIndex();
    if (ActiveTab)
        ActiveTab->LastSelectedItem = row;
    EnableToolbarButtons(row >= 0);
    if (row < 0) {
        stProgress->setText(QString());
        showPicturePreview(QString());
        return;
    }
    FTPListItemPtr item = itemOfRow(row);
    if (!item)
        return;
    // Has to follow EnableToolbarButtons, which has just switched all five buttons on: this
    // narrows editing to plain files. In the other order a selected folder would leave the edit
    // button enabled.
    ToolsButtons[9]->setEnabled(item->Type().compare(QLatin1String("File"), Qt::CaseInsensitive) == 0);
    showPicturePreview(item->Path());
    // A link is tested before a file, so its target is shown and not its date. Whatever is neither
    // link nor file, such as a folder, empties the line.
    if (item->IsLink())
        stProgress->setText(LanguageConstants::kLink() + QStringLiteral(": ") + item->LinksTo());
    else if (item->IsFile()) {
        const QLocale locale;
        stProgress->setText(locale.toString(item->LastModified().date(), QLocale::ShortFormat) +
                            QLatin1Char(' ') +
                            locale.toString(item->LastModified().time(), QLocale::LongFormat));
    } else
        stProgress->setText(QString());
}

// The row is taken from the list's selection, not from the first argument. Column 4 opens the
// permissions for whatever the row holds; in the other columns a file does nothing and anything
// else is listed as a folder.
void wFTP::FtpList_DoubleClick(int, int column) {
    const int row = FtpList->ListIndex();
    if (row < 0)
        return;
    if (column == 4) {
        doPermission();
        return;
    }
    FTPListItemPtr item = itemOfRow(row);
    if (!item || item->IsFile())
        return;
    doListFiles(item->Path(), true);
}

// The text on show in columns 2 and 3 is not what gets sorted: column 2 sorts by column 5 and
// column 3 by column 6. Column 5 holds plain byte counts, which FtpList_InfoAction adds up. For
// other columns nothing is touched and the result is false.
bool wFTP::FtpList_SortColumn(int column) {
    if (column != 2 && column != 3)
        return false;
    const int key = column == 2 ? 5 : 6;
    // The direction belongs to the pressed column, so it is copied to the key column before that
    // one becomes the sorted column and Sort() runs.
    FtpList->setColumnSortDirection(key, FtpList->ColumnSortDirection(column));
    FtpList->setSortedColumn(key);
    FtpList->Sort();
    return true;
}

bool wFTP::FtpList_HeaderPressed(int) {
    if (!optionKey())
        return false;
    // Seven widths for columns 0 to 6. The two at 0% keep the sort keys of FtpList_SortColumn out
    // of sight, so a new column has to be reflected here and in that method's numbers.
    FtpList->setColumnWidths(QStringLiteral(", 67, 59, 123, 54, 0%, 0%"));
    FtpList->setSortedColumn(-1);
    return true;
}

bool wFTP::FtpList_MouseDown(int x, int y) {
    if (!Mouse::IsContextualClick())
        return false;
    FtpList->setFocus();
    const int row = FtpList->RowFromXY(x, y);
    // A click on a row that is already selected keeps the whole selection, so the menu can act on
    // several rows. Elsewhere the clicked row becomes the selection; below the rows that is -1,
    // and doContextualClick then offers the entries for the folder itself.
    if (row < 0 || !FtpList->Selected(row)) {
        FtpList->setListIndex(row);
        FtpList->Refresh();
    }
    doContextualClick(false);
    return true;
}

// The payload is the index of the active tab as decimal digits. The favourites' drag handlers just
// test that "dFTP" is present, which tells rows of this pane from files of the desktop.
bool wFTP::FtpList_DragRow(QMimeData& item, int) {
    // Only the tab the rows come from travels; a drop takes the pane's selection. Remote files
    // cannot be dropped on the desktop.
    DragItem::setRawData(item, QStringLiteral("dFTP"), QByteArray::number(GetActiveTabIndex()));
    return true;
}

void wFTP::FtpList_DropObject(const QMimeData* item) {
    const QStringList files = DragItem::FolderItems(item);
    if (files.isEmpty())
        return;
    // Files lying directly in the temporary folder are not uploaded; the first file decides for
    // the whole drop. cleanPath takes off a trailing slash, which absolutePath() does not have
    // either, so "/tmp/" and "/tmp" compare as equal.
    const QString temp = QDir::cleanPath(QDir::tempPath());
    if (QFileInfo(files.first()).absolutePath().compare(temp, Qt::CaseInsensitive) == 0)
        return;
    doDropAction(files);
}

// Uploads into myPath, so a caller with another target sets myPath first, as
// lbFavorites_DropObject does. The question is asked only when the preference is on; without it
// the upload starts at once.
void wFTP::doDropAction(const QStringList& files) {
    if (files.isEmpty())
        return;
    // An upload replaces files of the same name there.
    if (FtpEditors::askBeforeMovingFiles() &&
        !askYesNo(LanguageConstants::kReallyUploadTo() + QLatin1Char('\n') + Dreambox::BoxIpFTP() + myPath,
                  Globals::DefaultAnswer::Safe)) {
        // A drop on a favourite has already pointed myPath at that favourite, while the tab still
        // has its former path. Declining takes that path back, so later actions do not work on the
        // folder that was refused.
        if (ActiveTab)
            myPath = ActiveTab->Path();
        return;
    }
    if (ActiveTab)
        ActiveTab->setPath(myPath);
    uploadInto(files, myPath);
}

void wFTP::FtpList_Close() {
    QuarnPrefs::SetPref(QStringLiteral("FtpListColumnWidths2"), FtpList->ColumnWidths());
}

// ---- keys ---------------------------------------------------------------------------------------------

bool wFTP::FtpList_KeyDown(const QString& key) {
    return doFTPKeyDown(key);
}

// Works through the key in stages: Tab for the favourites column, letters that need no row or ask
// their tool button, character 28 for going up, and last the keys that need a selected row.
// Letters count in either case. Tab alone returns true; the other keys end with the focus on the
// list and false.
bool wFTP::doFTPKeyDown(const QString& key) {
    if (key == QString(QChar(9))) {
        if (optionKey()) {
            // The column is opened from the callback, so it expands when the editor reports
            // success and stays as it is after a cancelled edit.
            editFavorites([this](bool ok) {
                if (ok)
                    FTPSlider->Expand();
            });
        } else
            FTPSlider->TogglePosition();
        return true;
    }
    const QString k = key.toLower();
    // The keys p, d, e and r ask the button, not the selection, so a key can do nothing that its
    // button would refuse at that moment.
    auto enabled = [this](int button) { return ToolsButtons[button]->isEnabled(); };
    if (k == QLatin1String("x"))
        doContextualClick(true);
    else if (k == QLatin1String("p")) {
        if (enabled(8))
            doPermission();
    } else if (k == QLatin1String("d")) {
        if (enabled(3))
            doDownload();
    } else if (k == QLatin1String("e")) {
        if (enabled(9))
            doEdit();
    } else if (k == QLatin1String("r")) {
        if (enabled(7))
            doRename();
    } else if (k == QLatin1String("s"))
        CreateSymlink();
    else if (k == QLatin1String("n"))
        doNewFile();
    else if (k == QLatin1String("f"))
        doNewFolder();
    else if (k == QLatin1String("u"))
        UploadAction();
    else if (k == QLatin1String(" "))
        doListFiles(myPath, true);
    else if (k == QLatin1String("w"))
        DoPicturePreview();

    if (key == QString(QChar(28))) {
        if (Keyboard::shiftKey() || optionKey())
            doListFiles(QStringLiteral("/"), true);
        else
            doListFiles(FTPModule::ParentDirectory(myPath, QStringLiteral("/")), true);
    }

    const int row = FtpList->ListIndex();
    if (row >= 0 && row < FtpList->ListCount()) {
        // The item may be null even for a valid row, hence the tests for Return and c; PlayWithVLC
        // and doZap look it up again themselves. Return opens folders and links and ignores files.
        FTPListItemPtr item = itemOfRow(row);
        if (key == QString(QChar(8)) || key == QString(QChar(127)))
            doDelete();
        else if (key == QString(QChar(13))) {
            if (item && (item->IsDirectory() || item->IsLink()))
                doListFiles(item->Path(), true);
        } else if (k == QLatin1String("v"))
            PlayWithVLC();
        else if (k == QLatin1String("q")) {
            if (hooks().quitVlc)
                hooks().quitVlc();
        } else if (k == QLatin1String("z"))
            doZap();
        else if (k == QLatin1String("c") && item)
            QApplication::clipboard()->setText(clipboardPath(item));
    }
    FtpList->setFocus();
    return false;
}

// ---- tool bar -----------------------------------------------------------------------------------------

void wFTP::ToolsButtons_Action(int index) {
    // The index is the button's place in ToolsButtons. EnableToolbarButtons, FtpList_Change,
    // ToolsButtons_ContextClick and the enabled() tests in doFTPKeyDown use the same numbers, so
    // moving a button means changing them all.
    switch (index) {
    case 0:
        if (optionKey())
            init();
        else
            doListFiles(QStringLiteral("/"), true);
        break;
    case 1:
        // With Option held the current folder is listed again instead of its parent.
        doListFiles(optionKey() ? myPath : parentFolder(myPath), true);
        break;
    case 2:
        UploadAction();
        break;
    case 3:
        doDownload();
        break;
    case 4:
        doNewFolder();
        break;
    case 5:
        doNewFile();
        break;
    case 6:
        doDelete();
        break;
    case 7:
        doRename();
        break;
    case 8:
        doPermission();
        break;
    case 9:
        doEdit();
        break;
    default:
        break;
    }
}

void wFTP::ToolsButtons_ContextClick(int index) {
    if (index != 9)
        return;
    QMenu menu(this);
    // The menu shows the editor's name but carries its key, and it is the key that goes into
    // TemporaryEditApplication.
    for (const TextEditors::Editor& e : TextEditors::editors())
        menu.addAction(e.name)->setData(e.key);
    QAction* chosen = Popup::execAtMouse(&menu);
    if (!chosen)
        return;
    TemporaryEditApplication = chosen->data().toString();
    // The desktop's default program has no name to carry: the chooser's choice goes with the edit.
    m_temporaryEditChosen = true;
    // An edit that did not go ahead leaves the page's editor for the next one; one that fetches
    // its file uses the choice once.
    if (!doEdit()) {
        TemporaryEditApplication.clear();
        m_temporaryEditChosen = false;
    }
}

// ---- favourites ---------------------------------------------------------------------------------------

void wFTP::UpdateFavoritesListBox() {
    // Rebuilds the rows in the order of currentFavorites(), so a row number is also an index into
    // that list; removing from the context menu relies on this. The path travels as the tag of
    // cell 0, where opening and dropping read it.
    lbFavorites->DeleteAllRows();
    for (const FTPFavoritesClass& f : currentFavorites()) {
        lbFavorites->AddRow(f.myName);
        lbFavorites->setCellTag(lbFavorites->LastIndex(), 0, f.myPath);
    }
}

void wFTP::lbFavorites_Change() {
    const int row = lbFavorites->ListIndex();
    if (row < 0)
        return;
    const QString path = lbFavorites->CellTag(row, 0).toString();
    if (ActiveTab)
        ActiveTab->setPath(path);
    doListFiles(path, true);
    // Leaves no favourite selected, so choosing the same one again counts as a change. Should the
    // clearing itself lead back into this method, the test for a negative row ends it.
    lbFavorites->setListIndex(-1);
    FtpList->setFocus();
}

bool wFTP::FtpList_DragEnter() {
    // A drag from the desktop brings the program forward.
    Globals::BringMyAppInFront(true);
    return false;
}

void wFTP::stProgress_MouseEnter() {
    // The status line of a link is a link itself: a click opens the target's folder.
    const FTPListItemPtr item = itemOfRow(FtpList->ListIndex());
    stProgress->setUnderline(item && item->IsLink());
}

// True means the press was dealt with here. Command takes the focus without opening anything, the
// heading opens the editor, and a plain press on a row is handed on with false. A contextual click
// builds the menu for the row below the pointer.
bool wFTP::lbFavorites_MouseDown(int x, int y) {
    namespace L = LanguageConstants;
    if (Keyboard::commandKey() && !Mouse::IsContextualClick()) {
        // Focus for the keys, without opening a favourite.
        lbFavorites->setFocus();
        return true;
    }
    if (!Mouse::IsContextualClick()) {
        if (HeadingPresses::inHeading(lbFavorites, y)) {
            editFavorites({});
            return true;
        }
        return false;
    }
    const int row = lbFavorites->RowFromXY(x, y);
    QMenu menu(this);
    QAction* edit = nullptr;
    QAction* remove = nullptr;
    if (row < 0)
        edit = menu.addAction(L::kEditFavorites() + QStringLiteral("..."));
    else {
        // Borrows the drag mark to show which row the menu is about. It has to go back to -1 once
        // the menu closes, because lbFavorites_DropObject reads the same field as the target of a
        // drop.
        lbFavorites->DisabledDragRow = row;
        lbFavorites->Refresh();
        const QString name = lbFavorites->Cell(row, 0);
        edit = menu.addAction(L::kEditShort() + QStringLiteral(": ") + name);
        menu.addSeparator();
        remove = menu.addAction(L::kRemove() + QStringLiteral(": ") + name);
    }
    QAction* chosen = Popup::execAtMouse(&menu);
    lbFavorites->DisabledDragRow = -1;
    lbFavorites->Refresh();
    if (!chosen) {
        lbFavorites->setFocus();
        return true;
    }
    if (chosen == edit)
        editFavorites({}, row);
    else if (chosen == remove) {
        QList<FTPFavoritesClass>& list = currentFavorites();
        // The row was found before the menu opened, so it is checked against the list as it is
        // now; removeAt must not get an index beyond the end.
        if (row < list.size())
            list.removeAt(row);
        UpdateFavoritesListBox();
    }
    return true;
}

// Marks the row below the pointer and sets the action offered; the mark, or -1 outside the rows,
// is what lbFavorites_DropObject later takes as its target. Desktop files are offered a copy over
// a favourite, since elsewhere there is no folder to receive them.
bool wFTP::lbFavorites_DragOver(int x, int y, const QMimeData* item) {
    const int row = lbFavorites->RowFromXY(x, y);
    lbFavorites->DisabledDragRow = row >= 0 && row < lbFavorites->ListCount() ? row : -1;
    // One row per move near an edge. The heading takes no drags, so the upper zone is the top
    // of the rows.
    const int rowsTop = lbFavorites->viewport()->geometry().top();
    if (y < rowsTop + kFavoritesScrollZone)
        lbFavorites->setScrollPosition(qMax(0, lbFavorites->ScrollPosition() - 1));
    else if (y > lbFavorites->height() - kFavoritesScrollZone)
        lbFavorites->setScrollPosition(lbFavorites->ScrollPosition() + 1);
    if (DragItem::RawDataAvailable(item, QStringLiteral("dFTP"))) {
        if (lbFavorites->DisabledDragRow < 0) {
            // Below the rows a folder or link becomes a new favourite.
            const FTPListItemPtr selected = itemOfRow(FtpList->ListIndex());
            if (selected && (selected->IsDirectory() || selected->IsLink()))
                setFavoritesHeadingCue(true);
            lbFavorites->setDragOverAction(Qt::MoveAction);
        } else {
            // Onto a favourite the rows move, or are copied with Option held.
            lbFavorites->setDragOverAction(optionKey() ? Qt::CopyAction : Qt::MoveAction);
            setFavoritesHeadingCue(false);
        }
    } else if (DragItem::FolderItemAvailable(item) && lbFavorites->DisabledDragRow >= 0)
        lbFavorites->setDragOverAction(Qt::CopyAction);
    lbFavorites->Refresh();
    return false;
}

void wFTP::lbFavorites_DragExit() {
    lbFavorites->DisabledDragRow = -1;
    setFavoritesHeadingCue(false);
    lbFavorites->Refresh();
}

// Uses the heading's sort arrow as a sign that a drop will add a favourite. Sort() is not called,
// so the rows keep the order of currentFavorites().
void wFTP::setFavoritesHeadingCue(bool on) {
    lbFavorites->setColumnSortDirection(0, on ? Listbox::SortAscending : Listbox::SortNone);
    lbFavorites->setSortedColumn(on ? 0 : -1);
}

void wFTP::lbFavorites_DropObject(const QMimeData* item) {
    // The row the last drag-over marked; the mark goes with the drop.
    const int row = lbFavorites->DisabledDragRow;
    lbFavorites_DragExit();
    // Outside the rows a drag from this pane adds the selected folder or link as a favourite,
    // through the editor when Option is held. Files from the desktop are ignored there.
    if (row < 0 || row >= lbFavorites->ListCount()) {
        if (!DragItem::RawDataAvailable(item, QStringLiteral("dFTP")))
            return;
        FTPListItemPtr selected = itemOfRow(FtpList->ListIndex());
        if (selected && (selected->IsDirectory() || selected->IsLink())) {
            if (optionKey())
                doAddToFavorites();
            else
                doAddToFavoritesDirect(selected);
        }
        return;
    }
    const QString path = lbFavorites->CellTag(row, 0).toString();
    if (DragItem::FolderItemAvailable(item) && !DragItem::RawDataAvailable(item, QStringLiteral("dFTP"))) {
        // doDropAction takes its target from myPath and puts the tab's path back if the user
        // declines.
        myPath = path;
        doDropAction(DragItem::FolderItems(item));
    } else if (DragItem::RawDataAvailable(item, QStringLiteral("dFTP"))) {
        // Rows already in the favourite's folder have nowhere to go, so there is a beep instead of
        // a move. Paths differing only in case count as the same folder.
        if (myPath.compare(path, Qt::CaseInsensitive) != 0)
            MoveFileToOtherTab(path, optionKey());
        else
            Beep::beep();
    }
}

// A link is proposed with its own name but its target's path, a folder with its own path. With a
// file or nothing selected it is the tab's folder: "/hdd/movie" gives the name "movie", while "/"
// has an empty last part and takes the label for the root.
QPair<QString, QString> wFTP::favoriteProposal() const {
    FTPListItemPtr item = itemOfRow(FtpList->ListIndex());
    if (item && item->IsLink())
        return {item->Name(), item->LinksTo()};
    if (item && item->IsDirectory())
        return {item->Name(), item->Path()};
    const QString path = ActiveTab ? ActiveTab->Path() : myPath;
    const QString last = path.section(QLatin1Char('/'), -1);
    return {last.isEmpty() ? LanguageConstants::kRoot() : last, path};
}

void wFTP::doAddToFavorites() {
    const auto [name, path] = favoriteProposal();
    addFavoriteInEditor(name, path);
}

// Adds without the editor. Nothing is added when isStorable turns down the name or the path; for a
// link the path tested and stored is the target's.
void wFTP::doAddToFavoritesDirect(const FTPListItemPtr& item) {
    if (!item)
        return;
    const QString path = item->IsLink() ? item->LinksTo() : item->Path();
    if (!FtpFavorites::isStorable(item->Name()) || !FtpFavorites::isStorable(path))
        return;
    currentFavorites().append({item->Name(), path});
    UpdateFavoritesListBox();
}
