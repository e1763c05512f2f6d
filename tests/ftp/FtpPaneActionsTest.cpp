// The FTP browser's feedback while dragging, its menus (context menu, the Edit button's editor
// list, the built-in editor's menu items), the reconnect question, Alt-click on a tab, and
// playing, zapping and movie locations against the emulator and real VLC.
#include "FtpPaneFixture.h"
#include "support/TestMenuBar.h"

#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Keyboard.h"
#include "platform/sys/Shell.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Popup.h"
#include "receiver/BoxesTable.h"
#include "support/TestVlc.h"
#include "ui/wFindText.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QUrl>

#include <csignal>

namespace {

// What a control did with one drag move: whether it took the drag and with which action
// (the copy action shows the "+" cursor).
struct DragAnswer {
    // The defaults describe a refused drag: dragTo returns them unchanged when the enter event is
    // not accepted, so a test that reads action from a refusal sees IgnoreAction.
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// A drag that enters the widget and moves to pos (widget coordinates).
DragAnswer dragTo(QWidget* w, const QPoint& pos, const QMimeData* data) {
    // Both actions are on offer so that the answer shows which one the control picked. With a
    // single action offered, a move could not be told from a copy.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(pos, offered, data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent runs the handler before it returns, so the acceptance can be read straight away.
    // The enter event must come first, because Qt passes moves, leaves and drops on to a widget
    // that has accepted the enter.
    QApplication::sendEvent(w, &enter);
    if (!enter.isAccepted())
        return {}; // a refused drag gets no moves
    QDragMoveEvent move(pos, offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    return {move.isAccepted(), move.dropAction()};
}

void dropAt(QWidget* w, const QPoint& pos, const QMimeData* data) {
    // The drop needs the enter and move before it, as in a real drag, so that the control has
    // accepted the data and worked out its target row. The answer is not looked at here; callers
    // check what the drop brought about.
    dragTo(w, pos, data);
    QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
}

// Ends a drag without a drop. The tests call it to see that marks and cues go away, and so that
// the next dragTo starts from a clean control.
void leave(QWidget* w) {
    QDragLeaveEvent e;
    QApplication::sendEvent(w, &e);
}

// The data holds just the source tab's number as decimal text, "0" for tab 0, and no file names.
// What is dragged is whatever FtpList has selected at that moment, so one object serves for
// several selections. The caller owns the result.
QMimeData* rowsOfTab(int tab) {
    auto* m = new QMimeData;
    DragItem::setRawData(*m, "dFTP", QByteArray::number(tab));
    return m;
}

// Local paths, packed the way a drag from the desktop brings them. The caller owns the result.
QMimeData* desktopFiles(const QStringList& paths) {
    auto* m = new QMimeData;
    DragItem::setFolderItems(*m, paths);
    return m;
}

class FtpPaneActionsTest : public FtpPaneTest {
protected:
    void TearDown() override {
        // The runner captures this test object and is set through a static call, so it must be
        // gone before the object is. Alt is released while the pane still exists, since the key
        // event is sent to it; the base class comes last.
        Popup::setRunnerForTest({});
        releaseAlt();
        FtpPaneTest::TearDown();
    }
    // Holds Alt (the Option key) down; false when the platform does not report held keys.
    bool holdAlt() {
        QTest::keyPress(pane, Qt::Key_Alt, Qt::AltModifier);
        // Set even when the platform turns out not to report the key, so that the release is still
        // sent after a test has skipped.
        m_altHeld = true;
        return Keyboard::optionKey();
    }
    void releaseAlt() {
        // Can be called any number of times: after the first call the flag is down and no second
        // release is sent. TearDown relies on this when a test has already let go of the key
        // itself.
        if (m_altHeld && pane)
            QTest::keyRelease(pane, Qt::Key_Alt);
        m_altHeld = false;
    }
    // The centre of a favourite's row, in the coordinates of the list's rows area.
    QPoint favouriteRow(int row) const {
        DropOnRowListbox* lb = pane->lbFavorites;
        // RowRect counts from the list widget's corner, while the drag events go to its viewport.
        // With the viewport at (0, 24), a row centred at (60, 34) becomes (60, 10).
        return lb->RowRect(row).center() - lb->viewport()->geometry().topLeft();
    }
    QPoint belowTheFavourites() const {
        DropOnRowListbox* lb = pane->lbFavorites;
        // Half the viewport's height lies below the rows as long as the favourites are few, and
        // far enough from both edges not to scroll the list. With a long list the same point would
        // hit a row.
        return QPoint(10, lb->viewport()->height() / 2);
    }
    // Chooses the context menu's entry with this tag and keeps the menu's entries.
    void chooseInMenus(const QString& tag) {
        // The runner takes the place of showing the menu: the action it returns counts as the
        // user's choice, and null as dismissing the menu. It stays installed until the next call
        // replaces it, so tag is captured by value. A tag that fits no entry, such as "none",
        // records the entries and chooses nothing.
        Popup::setRunnerForTest([this, tag](QMenu* menu) -> QAction* {
            menuEntries.clear();
            QAction* chosen = nullptr;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                menuEntries << a;
                // An entry can be named by its data or by its visible text, so callers may pass
                // "SetPiconPath" as well as "Rename...". Should two entries match, the later one
                // wins.
                if (a->data().toString() == tag || a->text() == tag)
                    chosen = a;
            }
            menuTexts.clear();
            // The state goes into the text, so one string comparison covers both wording and
            // availability: a disabled "Edit..." is kept as "Edit... (off)". Separators have been
            // left out, so they do not count when a whole menu is compared.
            for (QAction* a : menuEntries)
                menuTexts << a->text() + (a->isEnabled() ? "" : " (off)");
            return chosen;
        });
    }
    QStringList httpPathsStartingWith(const QString& start) const {
        // The prefix is compared with the path as it was sent, before decoding, so start must hold
        // no characters that get percent-encoded. The results are decoded: "a%26b" comes back as
        // "a&b", which lets tests compare with names as listed.
        QStringList out;
        for (const QString& p : box.httpPaths())
            if (p.startsWith(start))
                out << QUrl::fromPercentEncoding(p.toUtf8());
        return out;
    }

    QList<QAction*> menuEntries;
    QStringList menuTexts;
    bool m_altHeld = false;
};

// A table of drags checks the feedback alone, then three real drops check where things go. The
// drops build on each other: each added favourite shifts the row number that the next step uses.
TEST_F(FtpPaneActionsTest, FavouritesMarkTheRowUnderADragAndDropThere) {
    list(kSpecial);
    DropOnRowListbox* lb = pane->lbFavorites;
    QWidget* rows = lb->viewport();
    ASSERT_EQ(lb->ListCount(), 3); // Settings /etc/enigma2, hdd /hdd, movie /hdd/movie
    QTemporaryDir local;
    ASSERT_TRUE(writeFile(local.filePath("up.txt"), "up"));
    std::unique_ptr<QMimeData> ftpRows(rowsOfTab(0));
    std::unique_ptr<QMimeData> files(desktopFiles({local.filePath("up.txt")}));

    const struct {
        // The row selected in the file list decides the cue below the favourites: a folder or a
        // link to one would become a favourite, so the heading lights up. For empty.txt the drag
        // is still accepted, but there is no cue. Over row 1 or 2 that row is marked instead.
        const char* selected; // row of the file list
        bool files;           // desktop files, else rows of the file list
        int favourite;        // -1: below the favourites
        int markedRow;
        bool headingCue;
        Qt::DropAction action;
    } cases[] = {
        {"folder", false, 1, 1, false, Qt::MoveAction},
        {"folder", false, -1, -1, true, Qt::MoveAction},
        {"link-to-folder", false, -1, -1, true, Qt::MoveAction},
        {"empty.txt", false, -1, -1, false, Qt::MoveAction},
        {"folder", true, 2, 2, false, Qt::CopyAction},
    };
    for (const auto& c : cases) {
        // The selection has to be made before the drag, because the dragged data names the tab and
        // not the file.
        pane->FtpList->setListIndex(row(c.selected));
        const QPoint at = c.favourite < 0 ? belowTheFavourites() : favouriteRow(c.favourite);
        const DragAnswer a = dragTo(rows, at, c.files ? files.get() : ftpRows.get());
        const std::string what = std::string(c.selected) + " over " + std::to_string(c.favourite);
        EXPECT_TRUE(a.accepted) << what;
        EXPECT_EQ(lb->DisabledDragRow, c.markedRow) << what;
        // The cue is the first column's heading shown as sorted: SortedColumn() is 0 while it is
        // on and -1 otherwise.
        EXPECT_EQ(lb->SortedColumn() == 0, c.headingCue) << what;
        EXPECT_EQ(a.action, c.action) << what;
        leave(rows);
        EXPECT_EQ(lb->DisabledDragRow, -1) << what;
        EXPECT_EQ(lb->SortedColumn(), -1) << what;
    }

    // Rows dropped on "hdd" go to /hdd (asked first; the answer here is no).
    answer = false;
    // Row 1 is "hdd". The question names the target folder, so it proves which row was hit even
    // though the answer is no.
    pane->FtpList->setListIndex(row("empty.txt"));
    dropAt(rows, favouriteRow(1), ftpRows.get());
    ASSERT_FALSE(questions.isEmpty());
    EXPECT_EQ(questions.last(), wFTP::moveQuestion(false, "/hdd/"));
    EXPECT_EQ(lb->DisabledDragRow, -1);

    // A folder dropped below the favourites becomes one, under its own name.
    pane->FtpList->setListIndex(row("folder"));
    dropAt(rows, belowTheFavourites(), ftpRows.get());
    // Three favourites plus the new one: "folder" sits at index 3, and the next one appended gets
    // index 4.
    ASSERT_EQ(lb->ListCount(), 4);
    EXPECT_EQ(lb->Cell(3, 0), "folder");
    EXPECT_EQ(pane->myEnigma2Favorites.last().myPath, kSpecial + "/folder");
    EXPECT_EQ(lb->SortedColumn(), -1);

    // Desktop files dropped on a favourite are uploaded into its folder.
    answer = true;
    ASSERT_TRUE(QDir(box.rootPath("/tmp")).exists());
    pane->myEnigma2Favorites.append(FTPFavoritesClass{"tmp", "/tmp"});
    // Appending to myEnigma2Favorites alone does not show in the list box, so it is refilled
    // before row 4 can be aimed at.
    pane->UpdateFavoritesListBox();
    // The spy is created before the drop, so a queue that finishes quickly is not missed.
    QSignalSpy finished(pane, &wFTP::queueFinished);
    dropAt(rows, favouriteRow(4), files.get());
    ASSERT_TRUE(waitFor(finished));
    EXPECT_EQ(readAll(box.rootPath("/tmp/up.txt")), "up");
}

TEST_F(FtpPaneActionsTest, FavouritesScrollByOneRowNearTheirEdges) {
    list(kSpecial);
    // Sixty more favourites make the list taller than its viewport; otherwise there would be
    // nothing to scroll.
    for (int i = 0; i < 60; ++i)
        pane->myEnigma2Favorites.append(FTPFavoritesClass{QString("f%1").arg(i), "/tmp"});
    pane->UpdateFavoritesListBox();
    DropOnRowListbox* lb = pane->lbFavorites;
    std::unique_ptr<QMimeData> ftpRows(rowsOfTab(0));
    const int rowsHeight = lb->viewport()->height();
    ASSERT_EQ(lb->ScrollPosition(), 0);
    // One dragTo is an enter and a move, and together they scroll by a single row. Two pixels from
    // the bottom the position goes 0, 1, 2; in the middle it stays at 2; two pixels from the top
    // it goes back to 1.
    dragTo(lb->viewport(), QPoint(10, rowsHeight - 2), ftpRows.get());
    EXPECT_EQ(lb->ScrollPosition(), 1);
    dragTo(lb->viewport(), QPoint(10, rowsHeight - 2), ftpRows.get());
    EXPECT_EQ(lb->ScrollPosition(), 2);
    dragTo(lb->viewport(), QPoint(10, rowsHeight / 2), ftpRows.get());
    EXPECT_EQ(lb->ScrollPosition(), 2);
    dragTo(lb->viewport(), QPoint(10, 2), ftpRows.get());
    EXPECT_EQ(lb->ScrollPosition(), 1);
    leave(lb->viewport());
}

TEST_F(FtpPaneActionsTest, TabsShowTheCopyCursorForFilesAndWithAlt) {
    list(kSpecial);
    pane->AddNewTab();
    FtpTabCanvas* other = pane->cvTab[1];
    QTemporaryDir local;
    std::unique_ptr<QMimeData> files(desktopFiles({local.path()}));
    std::unique_ptr<QMimeData> fromTab0(rowsOfTab(0));
    std::unique_ptr<QMimeData> fromTab1(rowsOfTab(1));
    const QPoint middle(other->width() / 2, other->height() / 2);

    // Desktop files are copied to the receiver, so the answer is a copy without any key held. Rows
    // from another tab are a move by default, and a copy while Alt is down.
    DragAnswer a = dragTo(other, middle, files.get());
    EXPECT_TRUE(a.accepted);
    EXPECT_EQ(a.action, Qt::CopyAction);
    EXPECT_TRUE(other->DragIsComming);
    leave(other);
    EXPECT_FALSE(other->DragIsComming);

    a = dragTo(other, middle, fromTab0.get());
    EXPECT_TRUE(a.accepted);
    EXPECT_EQ(a.action, Qt::MoveAction);
    leave(other);
    // Rows never go back onto the tab they came from.
    EXPECT_FALSE(dragTo(other, middle, fromTab1.get()).accepted);
    EXPECT_FALSE(other->DragIsComming);

    // The skip comes last on purpose: everything above needs no held key and has been checked by
    // now on any platform.
    if (!holdAlt())
        GTEST_SKIP() << "this platform plugin does not report held keys";
    a = dragTo(other, middle, fromTab0.get());
    EXPECT_EQ(a.action, Qt::CopyAction);
    leave(other);
}

TEST_F(FtpPaneActionsTest, StatusLineOfALinkIsUnderlinedUnderThePointer) {
    list(kSpecial);
    const struct {
        const char* name;
        bool underlined;
    } cases[] = {{"link-to-file", true}, {"link-to-folder", true}, {"empty.txt", false}, {"folder", false}};
    for (const auto& c : cases) {
        pane->FtpList->setListIndex(row(c.name));
        // The signals are emitted directly, so the result does not depend on where the real
        // pointer is or on the window being active.
        emit pane->stProgress->MouseEnter();
        EXPECT_EQ(pane->stProgress->Underline(), c.underlined) << c.name;
        emit pane->stProgress->MouseExit();
        EXPECT_FALSE(pane->stProgress->Underline()) << c.name;
    }
}

TEST_F(FtpPaneActionsTest, RowsDroppedOnAnotherTabMoveThereButPipesStay) {
    list(kSpecial);
    pane->AddNewTab();
    // Gives the second tab a folder without listing it. The drop takes its destination from the
    // tab's path, while the pane goes on showing the source folder.
    pane->cvTab[1]->setPath("/tmp");
    select({"empty.txt", "folder", "pipe"});
    std::unique_ptr<QMimeData> ftpRows(rowsOfTab(0));
    // The move is done by the receiver itself with mv over telnet, so the end of that session is
    // what to wait for, not the transfer queue.
    QSignalSpy telnet(pane, &wFTP::telnetFinished);
    dropAt(pane->cvTab[1], QPoint(20, 10), ftpRows.get());
    // One question covers the three selected items.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.last(), "Really Move to:\r/tmp/   ?");
    ASSERT_TRUE(waitFor(telnet));
    EXPECT_TRUE(QFileInfo::exists(box.rootPath("/tmp/empty.txt")));
    EXPECT_TRUE(QFileInfo::exists(box.rootPath("/tmp/folder/one.txt")));
    EXPECT_TRUE(QFileInfo::exists(box.rootPath(kSpecial + "/pipe")));
    EXPECT_FALSE(QFileInfo::exists(box.rootPath("/tmp/pipe")));
    // Each command names the destination with the item's name, which the progress window follows.
    const QStringList lines = box.telnetLines();
    // Both paths are quoted for the shell, and the destination is the full "/tmp/empty.txt" rather
    // than just "/tmp/".
    EXPECT_TRUE(lines.contains(QString("mv -f ") + Globals::ShellQuoted(kSpecial + "/empty.txt") + " " +
                               Globals::ShellQuoted("/tmp/empty.txt")))
        << lines.join(" | ").toStdString();
}

TEST_F(FtpPaneActionsTest, AltClickOnATabOpensTheSelectedFolderThere) {
    list(kSpecial);
    pane->AddNewTab();
    pane->cvTab[1]->setPath("/tmp");
    // The spy is not cleared between the clicks, so the counts given to waitFor are running
    // totals: 1, 2 and 3 listings.
    QSignalSpy shown(pane, &wFTP::listingShown);

    // A file selected: the tab keeps its own folder.
    pane->FtpList->setListIndex(row("empty.txt"));
    if (!holdAlt())
        GTEST_SKIP() << "this platform plugin does not report held keys";
    // With Alt held, a selected folder would replace the tab's own path. The selected row is a
    // file, so the tab opens "/tmp" as it would without the key.
    emit pane->cvTab[1]->MouseDown();
    ASSERT_TRUE(waitFor(shown));
    EXPECT_EQ(pane->myPath, "/tmp");
    EXPECT_EQ(pane->ActiveTab, pane->cvTab[1]);

    // Back on tab 0, Alt-click with a folder selected opens that folder in tab 1.
    releaseAlt();
    // Alt is up for this click, so tab 0 comes back with its own folder and the selection in
    // "/tmp" plays no part.
    emit pane->cvTab[0]->MouseDown();
    ASSERT_TRUE(waitFor(shown, 2));
    EXPECT_EQ(pane->myPath, kSpecial);
    pane->FtpList->setListIndex(row("folder"));
    ASSERT_TRUE(holdAlt());
    emit pane->cvTab[1]->MouseDown();
    ASSERT_TRUE(waitFor(shown, 3));
    // The tab's stored path changes along with the shown folder, so "/tmp" is forgotten as this
    // tab's place.
    EXPECT_EQ(pane->cvTab[1]->Path(), kSpecial + "/folder");
    EXPECT_EQ(pane->myPath, kSpecial + "/folder");
    EXPECT_TRUE(pane->cvTab[1]->Value);
}

TEST_F(FtpPaneActionsTest, ListingWithoutAConnectionAsksToReconnect) {
    list(kSpecial);
    pane->CloseConnection();
    const QString question = "Lost connection: 'Emulated'\rTry to reconnect?";
    answer = false;
    QSignalSpy shown(pane, &wFTP::listingShown);
    pane->doListFiles("/tmp", true);
    // The question is asked within doListFiles, so it can be checked without waiting. Refusing it
    // must leave both the path and the rows as they were.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.last(), question);
    EXPECT_EQ(pane->myPath, kSpecial);
    EXPECT_GT(pane->FtpList->ListCount(), 0); // the rows stay

    answer = true;
    pane->doListFiles("/tmp", true);
    EXPECT_EQ(questions.size(), 2);
    // After a yes the same call reconnects and goes on to the folder asked for; no second
    // doListFiles is needed.
    ASSERT_TRUE(waitFor(shown));
    EXPECT_EQ(pane->myPath, "/tmp");
    EXPECT_EQ(pane->ActiveTab->Path(), "/tmp");
}

TEST_F(FtpPaneActionsTest, ContextMenuOffersWhatFitsTheRowAndRunsIt) {
    list(kSpecial);
    namespace L = LanguageConstants;
    // Entries that depend on the row (Enigma2 receiver, reached over the internet).
    const struct {
        const char* name;
        // Entries that must be in the menu; others may be there too. The ampersand is doubled
        // because Qt reads a single one in a menu text as the mark of a shortcut letter: the name
        // "a&amp;b.txt" has to appear as "a&&amp;b.txt" to be displayed correctly.
        QStringList present;
    } menus[] = {
        {"empty.txt",
         {L::kAddToFavorites() + " (off)", "Edit...", "Duplicate...", L::kStreamToVLC() + " (off)",
          L::kZapBox(), L::kSetAsPiconPath() + ": \"" + kSpecial + "/empty.txt/\" (off)",
          L::kAddToMovieLocation() + ": \"empty.txt\" (off)"}},
        {"folder",
         {L::kAddToFavorites() + " (folder)...", "Edit... (off)", "Duplicate... (off)",
          L::kStreamToVLC() + " (off)", L::kZapBox() + " (off)",
          L::kSetAsPiconPath() + ": \"" + kSpecial + "/folder/\"",
          L::kAddToMovieLocation() + ": \"folder\""}},
        {"link-to-file",
         {L::kAddToFavorites() + " (link-to-file)...", "Edit... (off)", L::kStreamToVLC() + " (off)",
          L::kSetAsPiconPath() + ": \"" + kSpecial + "/link-to-file/\" (off)",
          L::kAddToMovieLocation() + ": \"link-to-file\""}},
        {"a&amp;b.txt", {L::kAddToMovieLocation() + ": \"a&&amp;b.txt\" (off)"}},
    };
    for (const auto& m : menus) {
        pane->FtpList->setListIndex(row(m.name));
        // No entry is called "none", so the menu is recorded and dismissed and the row stays as it
        // was for the next check.
        chooseInMenus("none");
        pane->doContextualClick(false);
        for (const QString& entry : m.present)
            EXPECT_TRUE(menuTexts.contains(entry)) << m.name << ": " << entry.toStdString() << " in "
                                                   << menuTexts.join(" | ").toStdString();
    }
    // On the home network a file streams to VLC.
    Dreambox::state().BoxIsInternet = false;
    chooseInMenus("none");
    pane->doContextualClick(false);
    // This state is shared by the whole process, so it is put back before anything else runs. The
    // row used is still the last one of the table.
    Dreambox::state().BoxIsInternet = true;
    EXPECT_TRUE(menuTexts.contains(L::kStreamToVLC())) << menuTexts.join(" | ").toStdString();

    pane->FtpList->setListIndex(-1);
    chooseInMenus("none");
    pane->doContextualClick(false);
    // With no row selected the menu is about the shown folder. Here the whole list is compared, so
    // an extra entry, a disabled one or a different order fails too.
    EXPECT_EQ(menuTexts, (QStringList{L::kAddToFavorites() + " (/special)...", "New Folder...", "New File...",
                                      L::kNewSymLink(), "Upload...", L::kRefreshFTPList(),
                                      L::kPicturePreview() + "..."}));

    // Choices the menu carries out itself, or hands on.
    pane->FtpList->setListIndex(row("empty.txt"));
    chooseInMenus("Copy path of selected item");
    pane->doContextualClick(false);
    EXPECT_EQ(QApplication::clipboard()->text(), kSpecial + "/empty.txt");

    // The picon path goes into the current receiver's profile, not only into the running state.
    BoxesTable& boxes = BoxesTable::instance();
    // The picon path is stored in the selected row of the receivers table, so the table needs a
    // row and a selection first. The path is kept with a slash at its end.
    boxes.AddRow({"Emulated"});
    boxes.setListIndex(0);
    aimAt(box);
    pane->FtpList->setListIndex(row("folder"));
    chooseInMenus("SetPiconPath");
    pane->doContextualClick(false);
    EXPECT_EQ(Dreambox::state().BoxPiconPath, kSpecial + "/folder/");
    EXPECT_EQ(boxes.Cell(0, BoxesPrefs::PiconPath), kSpecial + "/folder/");
    // The table is shared as well; the row added for this step must not reach the steps and tests
    // that follow.
    BoxesTable::reset();

    chooseInMenus("Rename...");
    pane->doContextualClick(false);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->efInput->Text(), "folder");
    // Cancelled, so "folder" keeps its name and is still the selected row for the next choice.
    sheet->ccOkCancel1_CancelAction();

    chooseInMenus("AddFavorites");
    pane->doContextualClick(false);
    ASSERT_TRUE(pane->m_favoritesEditor);
    DropOnRowListbox* rows = pane->m_favoritesEditor->lbEditFTPFavorites;
    // The editor appends the new favourite as its last row. Cancelling afterwards leaves the
    // pane's own favourites alone, and the editor can be opened again for "Root" below.
    EXPECT_EQ(rows->Cell(rows->LastIndex(), 0), "folder");
    EXPECT_EQ(rows->Cell(rows->LastIndex(), 1), kSpecial + "/folder");
    pane->m_favoritesEditor->ccOkCancel1_CancelAction();

    QSignalSpy shown(pane, &wFTP::listingShown);
    pane->FtpList->setListIndex(-1);
    chooseInMenus("Refresh");
    pane->doContextualClick(true);
    ASSERT_TRUE(waitFor(shown));
    EXPECT_EQ(pane->myPath, kSpecial);

    // In the root the shown folder is offered as "Root".
    list("/");
    pane->FtpList->setListIndex(-1);
    chooseInMenus("AddParentToFavorites");
    pane->doContextualClick(false);
    ASSERT_TRUE(pane->m_favoritesEditor);
    rows = pane->m_favoritesEditor->lbEditFTPFavorites;
    EXPECT_EQ(rows->Cell(rows->LastIndex(), 0), "Root");
    EXPECT_EQ(rows->Cell(rows->LastIndex(), 1), "/");
    pane->m_favoritesEditor->ccOkCancel1_CancelAction();
}

TEST_F(FtpPaneActionsTest, ZapAndMovieLocationReachTheReceiver) {
    list(kSpecial);
    int cleared = 0;
    wFTP::hooks().clearMovies = [&] { ++cleared; };

    // Names go as listed: "&", "&amp;", "$" and blanks are part of them.
    QStringList zapped;
    for (const char* name : {"empty.txt", "tom && jerry.txt", "a&amp;b.txt", "cost $HOME.txt"}) {
        pane->FtpList->setListIndex(row(name));
        chooseInMenus("Zap Box");
        pane->doContextualClick(false);
        zapped << "/web/zap?sRef=4097:0:0:0:0:0:0:0:0:0:" + kSpecial + "/" + name;
    }
    // The zaps go out through a queue, so the requests are counted once it is empty. The full list
    // is compared, which also checks their order and that none was sent twice.
    ReceiverQueue::waitForIdle();
    EXPECT_EQ(httpPathsStartingWith("/web/zap"), zapped);

    // The answer is shown; a folder added empties the movie list, one refused leaves it.
    const struct {
        const char* name;
        const char* answerHolds;
        // A running total, not a count per step. The first request adds the folder and raises it
        // to 1; the second names the same folder, is refused, and leaves it at 1.
        int clearedAfter;
    } locations[] = {{"a&amp;b folder", "added successfully", 1}, {"a&amp;b folder", "already existing", 1}};
    QDir(box.rootPath(kSpecial)).mkdir("a&amp;b folder");
    // Listed again so that the folder just created on the receiver's disk gets a row to select.
    list(kSpecial);
    for (const auto& l : locations) {
        pane->FtpList->setListIndex(row(l.name));
        chooseInMenus("Add to Movie Location");
        // The answer arrives later, so the number of messages is taken before the click. Waiting
        // for it to grow keeps the second round from reading the first round's message.
        const int before = messages.size();
        pane->doContextualClick(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() > before; }, 600000));
        EXPECT_TRUE(messages.last().contains(l.answerHolds)) << messages.last().toStdString();
        EXPECT_EQ(cleared, l.clearedAfter);
    }
    EXPECT_TRUE(httpPathsStartingWith("/web/addlocation").contains("/web/addlocation?dirname=" + kSpecial +
                                                                    "/a&amp;b folder"))
        << httpPathsStartingWith("/web/addlocation").join(" | ").toStdString();
    // The hook refers to a local counter that ends with this test.
    wFTP::hooks().clearMovies = nullptr;
}

TEST_F(FtpPaneActionsTest, VlcPlaysThroughTheRelayWithoutTheLogin) {
    USE_TEST_VLC();
    list("/media/hdd/movie");
    int r = -1;
    // Takes the first recording in the folder; the loop stops once r is no longer -1. With no
    // ".ts" file the assertion below ends the test.
    for (int i = 0; i < pane->FtpList->ListCount() && r < 0; ++i)
        if (pane->FtpList->Cell(i, 0).endsWith(".ts"))
            r = i;
    ASSERT_GE(r, 0);
    const QString file = "/media/hdd/movie/" + pane->FtpList->Cell(r, 0);
    pane->FtpList->setListIndex(r);
    // Noted before playing, so that the check at the end reads just the files that appeared since.
    const QStringList tempBefore = QDir(QDir::tempPath()).entryList(QDir::Files);

    // The key "v" (the menu entry is off for a receiver over the internet, as the emulator is).
    const qint64 vlc = playByKey();
    ASSERT_GT(vlc, 0);
    // The receiver being asked for this file shows that the player really went through the relay;
    // a started process alone would not prove it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return httpPathsStartingWith("/file?file=").contains("/file?file=" + file); }, 600000));
    const QString cmd = TestVlc::commandLine(vlc);
    // VLC gets the program's playlist: the entry names the remote path, the address is the relay's.
    QString playlist;
    for (const QString& arg : cmd.split(' '))
        if (arg.endsWith(".m3u"))
            playlist = arg;
    const QStringList entry = QString::fromUtf8(readAll(playlist)).split('\r');
    // The playlist separates its lines with carriage returns. Splitting it gives three parts, of
    // which the second holds the title and the third the address; without a playlist the size is
    // wrong and the test ends before indexing.
    ASSERT_EQ(entry.size(), 3) << cmd.toStdString();
    EXPECT_EQ(entry[1], "#EXTINF:0,Veltrano - " + file);
    EXPECT_TRUE(entry[2].startsWith("http://127.0.0.1:")) << entry[2].toStdString();
    EXPECT_FALSE(cmd.contains(box.options().password)) << cmd.toStdString();
    // The user name is looked for with its colon, the form it has in an address with a login,
    // because the bare name could turn up in a path.
    EXPECT_FALSE(cmd.contains(box.options().user + ":")) << cmd.toStdString();
    // No playlist or other file with the login was written.
    for (const QString& f : QDir(QDir::tempPath()).entryList(QDir::Files)) {
        if (!tempBefore.contains(f)) {
            EXPECT_FALSE(readAll(QDir(QDir::tempPath()).filePath(f)).contains(box.options().password.toUtf8()))
                << f.toStdString();
        }
    }
    endVlc(vlc);
}

TEST_F(FtpPaneActionsTest, EditButtonOffersTheEditorsAndEditsOnceWithTheChosenOne) {
    Globals::state().App_Name = "Veltrano";
    QuarnPrefs::SetPref("FtpTextEditors", QStringList{"true"}); // a program that opens nothing
    list("/home/root/texts");
    pane->FtpList->setListIndex(row("plain.conf"));
    chooseInMenus("true");
    QSignalSpy finished(pane, &wFTP::queueFinished);
    // The editor is chosen from the button's menu. The file is then fetched through the queue, so
    // the results are checked after queueFinished.
    emit pane->ToolsButtons[9]->ContextClick();
    EXPECT_EQ(menuTexts, (QStringList{"Veltrano", "Default application", "true"}));
    ASSERT_TRUE(waitFor(finished));
    // Set once the file has been fetched and handed to the other program. The chosen editor
    // applies to a single edit, so after a success its name is empty again.
    EXPECT_TRUE(pane->WaitForFocusIsBack);
    EXPECT_EQ(readAll(pane->TextFileToBeEdit), readAll(box.rootPath("/home/root/texts/plain.conf")));
    EXPECT_TRUE(pane->TemporaryEditApplication.isEmpty());

    // A fetch that fails keeps the choice for the next edit.
    ASSERT_TRUE(QFile::remove(box.rootPath("/home/root/texts/plain.conf")));
    // Cleared by hand, so that finding it still false after the failed fetch means something. The
    // queue reports its end for a failure too, hence the total of 2 below.
    pane->WaitForFocusIsBack = false;
    emit pane->ToolsButtons[9]->ContextClick();
    ASSERT_TRUE(waitFor(finished, 2));
    EXPECT_EQ(pane->TemporaryEditApplication, "true");
    EXPECT_FALSE(pane->WaitForFocusIsBack);

    // Dismissing the menu edits nothing.
    chooseInMenus("none");
    const int gets = box.ftpArguments("RETR").size();
    emit pane->ToolsButtons[9]->ContextClick();
    EXPECT_EQ(box.ftpArguments("RETR").size(), gets);
}

class FtpEditorMenuTest : public FtpEditorTest {};

TEST_F(FtpEditorMenuTest, MenuItemsReachTheEditorWindow) {
    openInEditor("plain.conf");
    ASSERT_TRUE(pane->m_editor);
    wFtpEdit* e = pane->m_editor;
    EditFieldQNL* text = e->efEditText;

    // Text size: the window's own bounds, or the text area's while it has the focus.
    const struct {
        // The widget the command starts from decides the bounds. From the window sizes stay
        // between 6 and 20, and 25 is pulled down to 20; from the text area 25 grows to 26, 30 is
        // the top and 8 the bottom.
        bool fromText;
        const char* item;
        double from, to;
    } sizes[] = {
        {false, "TextsizeBigger", 12, 13}, {false, "TextsizeBigger", 20, 20}, {false, "TextsizeBigger", 25, 20},
        {false, "TextsizeSmaller", 6, 6},  {true, "TextsizeBigger", 30, 30},  {true, "TextsizeBigger", 25, 26},
        {true, "TextsizeSmaller", 8, 8},
    };
    for (const auto& s : sizes) {
        text->setTextSize(s.from);
        EXPECT_TRUE(MenuCommands::dispatchFrom(s.fromText ? static_cast<QWidget*>(text) : e, s.item));
        EXPECT_EQ(text->TextSize(), s.to) << s.item << " from " << s.from;
    }

    // Enabling names the local file in Save As.
    QAction saveAs("Save As...");
    QAction save("Save");
    // Starts disabled, so that the enabler's work can be seen. The enablers are run from the text
    // area and still reach the window that knows the file name.
    saveAs.setEnabled(false);
    MenuCommands::registerItem("FileSaveAs", &saveAs);
    MenuCommands::registerItem("FileSave", &save);
    MenuCommands::runEnablersFrom(text);
    EXPECT_EQ(saveAs.text(), "Save \"plain.conf\"...");
    EXPECT_TRUE(saveAs.isEnabled());

    // Save before any Save As asks for a file; afterwards Save writes there again.
    QTemporaryDir saves;
    const QString target = saves.filePath("copy.conf");
    EXPECT_TRUE(MenuCommands::dispatchFrom(e, "FileSave"));
    // The dialog is a child of the editor and does not block: dispatchFrom has returned while it
    // is open, so the test can fill it in.
    QFileDialog* dialog = e->findChild<QFileDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->selectedFiles().value(0).section('/', -1), "plain.conf");
    dialog->selectFile(target);
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own version runs.
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_EQ(readAll(target), readAll(e->myFile));
    EXPECT_EQ(e->SaveFile, target);
    text->setText("changed\n");
    EXPECT_TRUE(MenuCommands::dispatchFrom(e, "FileSave"));
    EXPECT_EQ(readAll(target), "changed\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !e->findChild<QFileDialog*>(); }, 600000));

    // Find opens a further bar each time; Find Next selects the next hit.
    auto bars = [] {
        // Counts the visible bars among all top-level windows. Comparing with the number from
        // before keeps bars of other origin out of the result.
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<wFindText*>(w) && w->isVisible())
                ++n;
        return n;
    };
    const int barsBefore = bars();
    EXPECT_TRUE(MenuCommands::dispatchFrom(e, "EditFind"));
    EXPECT_TRUE(MenuCommands::dispatchFrom(e, "EditFind"));
    EXPECT_EQ(bars(), barsBefore + 2);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<wFindText*>(w))
            w->close();
    text->setText("one two one\n");
    text->SearchText = "one";
    // The search begins at this offset and moves on with each hit. In "one two one" the hits are
    // at 0 and at 8, after two words of three letters and two blanks.
    text->SearchStart = 0;
    EXPECT_TRUE(MenuCommands::dispatchFrom(e, "EditFindNext"));
    EXPECT_EQ(text->textCursor().selectedText(), "one");
    EXPECT_EQ(text->textCursor().selectionStart(), 0);
    EXPECT_TRUE(MenuCommands::dispatchFrom(e, "EditFindNext"));
    EXPECT_EQ(text->textCursor().selectionStart(), 8);

    // File > Close closes the window; nothing is sent.
    const int stores = box.ftpArguments("STOR").size();
    // Closing may delete the window, so it is watched through a QPointer; either a deleted or a
    // hidden window counts as closed.
    QPointer<wFtpEdit> alive(e);
    EXPECT_TRUE(MenuCommands::dispatchFrom(e, "FileClose"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull() || !alive->isVisible(); }, 600000));
    EXPECT_EQ(box.ftpArguments("STOR").size(), stores);
}

TEST_F(FtpPaneActionsTest, FavouritesEditorKeepsItsColumnWidthsAndRemovesWithBackspace) {
    // The widths are stored as one text, separated by a comma. The first column takes 150 from it,
    // and after the resize the next opening must show 200.
    QuarnPrefs::SetPref("FTPfavoritesListColumnWidth", QString("150, 310"));
    pane->editFavorites({});
    ASSERT_TRUE(pane->m_favoritesEditor);
    DropOnRowListbox* rows = pane->m_favoritesEditor->lbEditFTPFavorites;
    EXPECT_EQ(rows->header()->sectionSize(0), 150);
    rows->header()->resizeSection(0, 200);
    // Cancel discards changes to the favourites, but the column width is kept all the same.
    pane->m_favoritesEditor->ccOkCancel1_CancelAction();
    ASSERT_FALSE(pane->m_favoritesEditor && pane->m_favoritesEditor->isVisible());

    pane->editFavorites({});
    ASSERT_TRUE(pane->m_favoritesEditor);
    rows = pane->m_favoritesEditor->lbEditFTPFavorites;
    EXPECT_EQ(rows->header()->sectionSize(0), 200);

    // Backspace removes every selected row.
    ASSERT_EQ(rows->ListCount(), 3);
    rows->setListIndex(0);
    // Row 2 is added to the selection of row 0, leaving "hdd" in the middle. Removing both in one
    // go also checks that taking out one row does not shift the other out of reach.
    rows->setSelected(2, true);
    rows->onKeyDown(QString(QChar(8)));
    ASSERT_EQ(rows->ListCount(), 1);
    EXPECT_EQ(rows->Cell(0, 0), "hdd");
    // OK carries the editor's rows over to the pane: one favourite is left of three.
    clickOk(pane->m_favoritesEditor->ccOkCancel1);
    ASSERT_EQ(pane->myEnigma2Favorites.size(), 1);
    EXPECT_EQ(pane->myEnigma2Favorites.first().myPath, "/hdd");
}

} // namespace

namespace {

// The keys the menu bar gives the items; a sheet blocks the menu bar and takes them itself.
class FtpSheetKeysTest : public FtpEditorTest {
protected:
    void SetUp() override {
        FtpEditorTest::SetUp();
        // The menu bar is created after the pane's fixture and removed before it, in reverse
        // order.
        menus = std::make_unique<TestMenuBar>();
    }
    void TearDown() override {
        menus.reset();
        FtpEditorTest::TearDown();
    }
    std::unique_ptr<TestMenuBar> menus;
    bool press(QWidget* window, int key) {
        window->activateWindow();
        // Key shortcuts go to the active window. A platform that cannot activate one gives false
        // here, which the test takes as a reason to skip.
        if (!QTest::qWaitForWindowActive(window))
            return false;
        // The key goes to the widget with the focus inside the window, or to the window itself if
        // none has it. On macOS Qt's ControlModifier stands for the Command key.
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key(key),
                        Qt::ControlModifier);
        return true;
    }
};

TEST_F(FtpSheetKeysTest, TheEditorAndTheFavouritesTakeTheirItemsKeys) {
    openInEditor("plain.conf");
    ASSERT_TRUE(pane->m_editor);
    QPointer<wFtpEdit> editor(pane->m_editor);
    editor->efEditText->setTextSize(12);
    editor->setFocus();
    // Just this first press may skip. Once activation has worked, a later failure is a real one
    // and is asserted.
    if (!press(editor, Qt::Key_Plus))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    EXPECT_EQ(editor->efEditText->TextSize(), 13);
    ASSERT_TRUE(press(editor, Qt::Key_W));
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull() || !editor->isVisible(); }, 600000));

    pane->editFavorites({});
    ASSERT_TRUE(pane->m_favoritesEditor);
    QPointer<wEditFTPFavorites> favourites(pane->m_favoritesEditor);
    DropOnRowListbox* rows = favourites->lbEditFTPFavorites;
    rows->setListIndex(1);
    rows->setFocus();
    ASSERT_TRUE(press(favourites, Qt::Key_R));
    // The key opens the name cell of the current row for editing, with its text selected so that
    // typing replaces it. Row 1 is "hdd".
    ASSERT_TRUE(rows->ActiveCell());
    EXPECT_EQ(rows->ActiveCell()->text(), "hdd");
    EXPECT_EQ(rows->ActiveCell()->selectedText(), "hdd");
    // Ends the editing first, so that the next key is not sent to the open cell.
    rows->ActiveCell()->clearFocus();
    ASSERT_TRUE(press(favourites, Qt::Key_W));
    EXPECT_TRUE(QTest::qWaitFor([&] { return favourites.isNull() || !favourites->isVisible(); }, 600000));
}

} // namespace
