/*
 * Builds a sheet whose list works on a copy of the pane's favourites: the constructor fills the
 * rows and only OK writes them back. Adding, renaming, a double click and Tab all end in the
 * list's cell editor. Both buttons and the Close command pass through closeEvent, which stores the
 * sheet's preferences and tells done whether OK went through. The pane is held weakly, so it is
 * tested before it is used.
 */
#include "ftp/wEditFTPFavorites.h"

#include "core/GlobalsDialogs.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "ftp/wFTP.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "ui/DropOnRowListbox.h"
#include "ui/ccOkCancel.h"

#include <QAction>
#include <QLineEdit>

wEditFTPFavorites::wEditFTPFavorites(wFTP* pane, QWidget* parent)
    : ResizeableSheetWindow(parent), m_pane(pane) {
    namespace L = LanguageConstants;
    setObjectName("wEditFTPFavorites");
    setWindowTitle(QStringLiteral("FTP Favorites"));
    // The sheet deletes itself once closed, so whoever keeps it needs a QPointer, as the pane's
    // m_favoritesEditor is.
    setAttribute(Qt::WA_DeleteOnClose);
    Placement::setDesignSize(this, QSize(524, 287));
    resize(524, 287);
    setMinimumSize(524, 287);
    stHeading = new Label(L::kEditFavorites(), this);
    Placement::place(stHeading, 32, 15, 460, 20, Placement::LockLeft | Placement::LockRight);
    stHeading->setBold(true);
    stHeading->setTextSize(14);
    stHeading->setTextAlign(Label::AlignCenter);
    stHeading->setTextColor(QColor(0x7A, 0x7A, 0x7A));
    GroupBox1 = new GroupBox(this);
    Placement::place(GroupBox1, 20, 48, 484, 191,
                     Placement::LockLeft | Placement::LockTop | Placement::LockRight | Placement::LockBottom);
    lbEditFTPFavorites = new DropOnRowListbox(this);
    lbEditFTPFavorites->setObjectName("lbEditFTPFavorites");
    Placement::place(lbEditFTPFavorites, 32, 60, 460, 151,
                     Placement::LockLeft | Placement::LockTop | Placement::LockRight | Placement::LockBottom);
    lbEditFTPFavorites->setColumnCount(2);
    lbEditFTPFavorites->setColumnWidths(
        QuarnPrefs::GetPref(QStringLiteral("FTPfavoritesListColumnWidth"), QStringLiteral("40%, 60%")));
    lbEditFTPFavorites->setHasHeading(true);
    lbEditFTPFavorites->setHeading(0, L::kName());
    lbEditFTPFavorites->setHeading(1, L::kPath());
    lbEditFTPFavorites->setSelectionType(Listbox::SelectionMultiple);
    lbEditFTPFavorites->setEnableDragReorder(true);
    lbEditFTPFavorites->setColumnsResizable(true);
    lbEditFTPFavorites->Disabled = true;
    lbEditFTPFavorites->Renameable = false;
    lbEditFTPFavorites->setColumnType(0, Listbox::TypeEditable);
    lbEditFTPFavorites->setColumnType(1, Listbox::TypeEditable);
    bbAddFavorite = new BevelButton(QStringLiteral("+"), this);
    Placement::place(bbAddFavorite, 32, 213, 20, 20, Placement::LockLeft | Placement::LockBottom);
    bbRemoveFavorite = new BevelButton(QStringLiteral("-"), this);
    Placement::place(bbRemoveFavorite, 51, 213, 20, 20, Placement::LockLeft | Placement::LockBottom);
    bbRemoveFavorite->setEnabled(false);
    ccOkCancel1 = new ccOkCancel(this);
    Placement::place(ccOkCancel1, 302, 251, 202, 22, Placement::LockRight | Placement::LockBottom);

    if (m_pane)
        for (const FTPFavoritesClass& f : m_pane->currentFavorites())
            lbEditFTPFavorites->AddRow(QStringList{f.myName, f.myPath});
    QuarnPrefs::GetPref(QStringLiteral("FTP Favorites"), this, true, true, true, true);

    connect(lbEditFTPFavorites, &Listbox::Change, this,
            [this] { bbRemoveFavorite->setEnabled(lbEditFTPFavorites->ListIndex() >= 0); });
    // Kept for doEditName(-1): a double click then edits the column that was clicked and not
    // simply the name.
    lbEditFTPFavorites->onCellClick = [this](int, int column, int, int) {
        LastCellClick = column;
        return false;
    };
    connect(lbEditFTPFavorites, &DropOnRowListbox::DoubleClick, this, [this] { doEditName(-1); });
    lbEditFTPFavorites->onCellKeyDown = [this](int row, int column, const QString& key) {
        // Character 9 is Tab. It toggles between columns 0 and 1 of the same row and does not move
        // on to the next favourite.
        if (key != QString(QChar(9)))
            return false;
        // The cell being edited keeps its text (its editor goes with the focus); then the
        // other cell of the favourite is edited.
        if (QLineEdit* e = lbEditFTPFavorites->ActiveCell())
            e->clearFocus();
        lbEditFTPFavorites->EditCell(row, column == 0 ? 1 : 0);
        if (QLineEdit* e = lbEditFTPFavorites->ActiveCell())
            e->selectAll();
        return true;
    };
    lbEditFTPFavorites->onKeyDown = [this](const QString& key) {
        // Character 8 is Backspace, which does the work of the "-" button.
        if (key == QString(QChar(8)))
            removeSelected();
        return false;
    };
    connect(bbAddFavorite, &BevelButton::Action, this,
            [this] { AddFavorite(LanguageConstants::kUntitled(), QStringLiteral("/")); });
    connect(bbRemoveFavorite, &BevelButton::Action, this, &wEditFTPFavorites::removeSelected);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wEditFTPFavorites::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &wEditFTPFavorites::ccOkCancel1_CancelAction);

    MenuCommands::bind(this, QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
    MenuCommands::bind(this, QStringLiteral("EditRename"), [this] { return _EditRename_Action(); });
    MenuCommands::bindEnabler(this, [this] { Event_EnableMenuItems(); });
    // The list's own enabling turns Rename off (its rename is off); the sheet's rename of the
    // name cell holds while the list has the focus too.
    connect(lbEditFTPFavorites, &DropOnRowListbox::EnableMenuItems, this, [this] {
        if (QAction* a = MenuCommands::item(QStringLiteral("EditRename")))
            a->setEnabled(lbEditFTPFavorites->ListIndex() >= 0);
    });
}

// Sets the menu for this sheet: Close gets its caption here, and Rename needs a current row. A
// command may have no menu item, hence the test on each one.
void wEditFTPFavorites::Event_EnableMenuItems() {
    for (const char* name : {"TextsizeBigger", "TextsizeSmaller", "FileClose"})
        if (QAction* a = MenuCommands::item(QString::fromLatin1(name)))
            a->setEnabled(true);
    if (QAction* a = MenuCommands::item(QStringLiteral("FileClose")))
        a->setText(LanguageConstants::kClose());
    if (QAction* a = MenuCommands::item(QStringLiteral("EditRename")))
        a->setEnabled(lbEditFTPFavorites->ListIndex() >= 0);
}

bool wEditFTPFavorites::_FileClose_Action() {
    close();
    return true;
}

// Rename means the name, column 0, whichever cell was clicked last.
bool wEditFTPFavorites::_EditRename_Action() {
    doEditName(0);
    return true;
}

// Runs from the last row up because a removal moves the later rows down by one. With rows 1 and 2
// selected, going upwards would remove row 1, find the old row 2 at index 1 and step past it.
void wEditFTPFavorites::removeSelected() {
    for (int r = lbEditFTPFavorites->ListCount() - 1; r >= 0; --r)
        if (lbEditFTPFavorites->Selected(r))
            lbEditFTPFavorites->RemoveRow(r);
}

// Appends a row, makes it the current one and opens its name for typing. Until OK the new
// favourite exists in the sheet's list alone.
void wEditFTPFavorites::AddFavorite(const QString& name, const QString& path) {
    stHeading->setText(LanguageConstants::kAddToFavorites());
    lbEditFTPFavorites->AddRow(QStringList{name, path});
    const int row = lbEditFTPFavorites->LastIndex();
    lbEditFTPFavorites->setListIndex(row);
    EditFavorite(row);
}

// A row outside the list is ignored: with three rows 0 to 2 are taken, while -1 or 3 does nothing.
void wEditFTPFavorites::EditFavorite(int row) {
    if (row < 0 || row >= lbEditFTPFavorites->ListCount())
        return;
    lbEditFTPFavorites->setListIndex(row);
    doEditName(0);
}

// Edits a cell of the current row; without one nothing happens. A negative column stands for the
// one clicked last, which is 0 before the first click. The whole text is selected so that typing
// replaces it.
void wEditFTPFavorites::doEditName(int column) {
    const int row = lbEditFTPFavorites->ListIndex();
    if (row < 0)
        return;
    lbEditFTPFavorites->EditCell(row, column < 0 ? LastCellClick : column);
    if (QLineEdit* e = lbEditFTPFavorites->ActiveCell())
        e->selectAll();
}

// Gathers and checks all rows before the pane is touched. One bad row therefore leaves the pane's
// favourites as they were and the sheet open, with the typing still there to correct.
void wEditFTPFavorites::ccOkCancel1_OkAction() {
    // A cell editor still open holds the last typing: take it into the list first.
    if (QLineEdit* e = lbEditFTPFavorites->ActiveCell())
        e->clearFocus();
    QList<FTPFavoritesClass> list;
    for (int r = 0; r < lbEditFTPFavorites->ListCount(); ++r) {
        const FTPFavoritesClass f{lbEditFTPFavorites->Cell(r, 0), lbEditFTPFavorites->Cell(r, 1)};
        // A CR or NUL would split the stored list into other favourites.
        if (!FtpFavorites::isStorable(f.myName) || !FtpFavorites::isStorable(f.myPath)) {
            // Rows count from 0 in the list but from 1 in the message: r = 0 is reported as "Row
            // 1".
            const QString m =
                QStringLiteral("Row %1 holds a line break or NUL character; please remove it.").arg(r + 1);
            if (showMessage)
                showMessage(m);
            else
                Globals::ShowInfo(m, this, QString());
            return;
        }
        list << f;
    }
    // currentFavorites returns a reference, so this assignment replaces the pane's own list at
    // once; the preference follows when the pane closes. If the pane has gone meanwhile, the rows
    // have nowhere to go and the sheet just closes.
    if (m_pane) {
        m_pane->currentFavorites() = list;
        m_pane->UpdateFavoritesListBox();
    }
    // Must be set before close(), because closeEvent hands this value to done.
    m_ok = true;
    close();
}

// m_ok is still false here, so done hears false and the edited rows vanish with the sheet.
void wEditFTPFavorites::ccOkCancel1_CancelAction() {
    close();
}

void wEditFTPFavorites::closeEvent(QCloseEvent* e) {
    // Column widths are a matter of the view, so they are stored after Cancel as well as after OK.
    QuarnPrefs::SetPref(QStringLiteral("FTPfavoritesListColumnWidth"), lbEditFTPFavorites->ColumnWidths());
    QuarnPrefs::SetPref(QStringLiteral("FTP Favorites"), this);
    // The callback is moved out and the member emptied before the call, so a second close event,
    // even one raised from inside the callback, cannot report twice. The explicit nullptr is
    // needed because a moved-from std::function is not guaranteed to be empty.
    if (done) {
        auto d = std::move(done);
        done = nullptr;
        d(m_ok);
    }
    ResizeableSheetWindow::closeEvent(e);
}
