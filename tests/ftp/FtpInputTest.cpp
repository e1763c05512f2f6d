// The FTP browser driven as a user drives it: keys typed into its lists and sheets, clicks on its
// tool buttons and headings, and the ways its sheets and session windows close.
#include "FtpPaneFixture.h"

#include "ftp/wFtpTransfer.h"
#include "platform/ui/Popup.h"
#include "platform/ui/PushButton.h"
#include "support/Focus.h"
#include "support/TestMenuBar.h"
#include "ui/CaptionButtons.h"
#include "ui/SlideRectControl.h"
#include "ui/ccOkCancel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <memory>

namespace {

class FtpInputTest : public FtpPaneTest {
protected:
    void SetUp() override {
        FtpPaneTest::SetUp();
        menus = std::make_unique<TestMenuBar>();
    }
    void TearDown() override {
        Popup::setRunnerForTest({});
        menus.reset();
        FtpPaneTest::TearDown();
    }
    // Brings a window to the front and gives the control the focus, as a click would.
    bool focus(QWidget* control) { return focusAsByClick(control); }
    // The point in the middle of the list's heading, in the heading's own coordinates.
    static QPoint headingCentre(Listbox* list) { return list->header()->viewport()->rect().center(); }
    // Notes the next pop-up menu's entries and chooses the one with that text (none: no choice).
    void answerMenu(const QString& choice = QString()) {
        Popup::setRunnerForTest([this, choice](QMenu* menu) -> QAction* {
            menuTexts.clear();
            QAction* chosen = nullptr;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                menuTexts << a->text();
                if (a->text() == choice)
                    chosen = a;
            }
            return chosen;
        });
    }

    std::unique_ptr<TestMenuBar> menus;
    QStringList menuTexts;
};

TEST_F(FtpInputTest, TabFoldsTheFavouritesWhereverTheFocusIsAndOptionTabEditsThem) {
    if (!focus(pane->FtpList))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    ASSERT_FALSE(pane->FTPSlider->Collapsed());
    QTest::keyClick(pane->FtpList, Qt::Key_Tab);
    EXPECT_TRUE(pane->FTPSlider->Collapsed());
    EXPECT_TRUE(pane->FtpList->hasFocus()); // the key went to the list, not to focus navigation
    QTest::keyClick(pane->FtpList, Qt::Key_Tab);
    EXPECT_FALSE(pane->FTPSlider->Collapsed());

    ASSERT_TRUE(focus(pane->lbFavorites));
    QTest::keyClick(pane->lbFavorites, Qt::Key_Tab);
    EXPECT_TRUE(pane->FTPSlider->Collapsed());

    // Option+Tab opens the favourites editor; its OK opens the folded list again.
    ASSERT_TRUE(focus(pane->FtpList));
    QTest::keyClick(pane->FtpList, Qt::Key_Tab, Qt::AltModifier);
    ASSERT_TRUE(pane->m_favoritesEditor);
    EXPECT_TRUE(pane->m_favoritesEditor->isVisible());
    EXPECT_TRUE(pane->FTPSlider->Collapsed());
    QTest::mouseClick(pane->m_favoritesEditor->ccOkCancel1->pbOk(), Qt::LeftButton);
    EXPECT_FALSE(pane->FTPSlider->Collapsed());
}

// Typed letters in the file list start the pane's commands on the current row.
TEST_F(FtpInputTest, LettersInTheFileListRunTheCommandsOfTheCurrentRow) {
    list(kSpecial);
    if (!focus(pane->FtpList))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    pane->FtpList->setListIndex(row("empty.txt"));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* sheetTitle; // the input sheet that opens, or none
    } cases[] = {
        {Qt::Key_P, Qt::NoModifier, "Change Permissions"},
        {Qt::Key_R, Qt::ShiftModifier, "Rename"},
        {Qt::Key_F, Qt::NoModifier, "Create Directory"},
        {Qt::Key_N, Qt::NoModifier, "New File"},
    };
    for (const auto& c : cases) {
        QTest::keyClick(pane->FtpList, c.key, c.modifiers);
        ASSERT_TRUE(sheet) << c.sheetTitle;
        EXPECT_EQ(sheet->stInfo->text(), c.sheetTitle);
        // Escape presses the sheet's Cancel: it goes, nothing is sent.
        QPointer<wFtpInput> open(sheet);
        QTest::keyClick(sheet->efInput, Qt::Key_Escape);
        EXPECT_TRUE(open.isNull() || !open->isVisible()) << c.sheetTitle;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(focus(pane->FtpList));
    }
    EXPECT_TRUE(box.ftpArguments("SITE").isEmpty());

    // "c" copies the row's path; the Delete key asks about the selection.
    QTest::keyClick(pane->FtpList, Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), kSpecial + "/empty.txt");
    answer = false;
    QTest::keyClick(pane->FtpList, Qt::Key_Backspace);
    ASSERT_FALSE(questions.isEmpty());
    EXPECT_TRUE(questions.last().contains("empty.txt")) << questions.last().toStdString();

    // Return opens a folder row; the left arrow goes back up.
    pane->FtpList->setListIndex(row("folder"));
    QSignalSpy shown(pane, &wFTP::listingShown);
    QTest::keyClick(pane->FtpList, Qt::Key_Return);
    ASSERT_TRUE(waitFor(shown));
    EXPECT_EQ(pane->myPath, kSpecial + "/folder");
    QTest::keyClick(pane->FtpList, Qt::Key_Left);
    ASSERT_TRUE(waitFor(shown, 2));
    EXPECT_EQ(pane->myPath, kSpecial);
}

// The permission sheet sends the digits it shows to every selected row, also the current row's
// own digits, and Return in its field is its OK.
TEST_F(FtpInputTest, PermissionDigitsTypedWithReturnGoToEverySelectedRow) {
    list(kSpecial);
    if (!focus(pane->FtpList))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    select({"empty.txt", "data.bin"});
    const QString own = pane->FtpList->Cell(pane->FtpList->ListIndex(), 4);
    QTest::keyClick(pane->FtpList, Qt::Key_P);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->efInput->Text(), own);
    EXPECT_TRUE(sheet->efInput->alignment() & Qt::AlignHCenter); // the four digits centred
    ASSERT_TRUE(focus(sheet->efInput));
    QTest::keyClick(sheet->efInput, Qt::Key_Return);
    waitForQueueAndListing();
    EXPECT_EQ(box.ftpArguments("SITE").size(), 2);
    EXPECT_EQ(modeOf(box, kSpecial + "/empty.txt"), own.toInt(nullptr, 8));
    EXPECT_EQ(modeOf(box, kSpecial + "/data.bin"), own.toInt(nullptr, 8));
}

// File > Close of the input sheet presses its Cancel.
TEST_F(FtpInputTest, TheCloseKeyOfTheInputSheetIsItsCancel) {
    if (!focus(pane->FtpList))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    QTest::keyClick(pane->FtpList, Qt::Key_F);
    ASSERT_TRUE(sheet);
    QPointer<wFtpInput> open(sheet);
    ASSERT_TRUE(focus(sheet->efInput));
    QTest::keyClick(sheet->efInput, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(open.isNull() || !open->isVisible());
    EXPECT_TRUE(box.ftpArguments("MKD").isEmpty());
}

// A click on the favourites' heading opens the favourites editor; a right click there offers it.
TEST_F(FtpInputTest, TheFavouritesHeadingOpensTheEditor) {
    Listbox* favourites = pane->lbFavorites;
    ASSERT_TRUE(favourites->header()->isVisible());
    QTest::mouseClick(favourites->header()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      headingCentre(favourites));
    ASSERT_TRUE(pane->m_favoritesEditor);
    EXPECT_TRUE(pane->m_favoritesEditor->isVisible());
    EXPECT_EQ(favourites->SortedColumn(), -1); // the heading never sorts
    QPointer<wEditFTPFavorites> first(pane->m_favoritesEditor);
    QTest::mouseClick(first->ccOkCancel1->pbCancel(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first && first->isVisible());

    answerMenu(LanguageConstants::kEditFavorites() + "...");
    QTest::mouseClick(favourites->header()->viewport(), Qt::RightButton, Qt::NoModifier,
                      headingCentre(favourites));
    EXPECT_EQ(menuTexts, QStringList{LanguageConstants::kEditFavorites() + "..."});
    ASSERT_TRUE(pane->m_favoritesEditor);
    EXPECT_TRUE(pane->m_favoritesEditor->isVisible());
}

// A right click on a row of the favourites offers to edit or remove it.
TEST_F(FtpInputTest, ARightClickOnAFavouriteRemovesIt) {
    Listbox* favourites = pane->lbFavorites;
    ASSERT_EQ(favourites->ListCount(), 3);
    const QString name = favourites->Cell(1, 0);
    answerMenu(LanguageConstants::kRemove() + ": " + name);
    QTest::mouseClick(favourites->viewport(), Qt::RightButton, Qt::NoModifier,
                      favourites->visualRect(favourites->model()->index(1, 0)).center());
    EXPECT_EQ(menuTexts, QStringList({LanguageConstants::kEditShort() + ": " + name,
                                      LanguageConstants::kRemove() + ": " + name}));
    ASSERT_EQ(favourites->ListCount(), 2);
    EXPECT_NE(favourites->Cell(1, 0), name);
}

// Tab in a name or path being edited moves the editing to the other cell of the favourite.
TEST_F(FtpInputTest, TabMovesBetweenAFavouritesNameAndPath) {
    pane->editFavorites({});
    ASSERT_TRUE(pane->m_favoritesEditor);
    wEditFTPFavorites* editor = pane->m_favoritesEditor;
    DropOnRowListbox* rows = editor->lbEditFTPFavorites;
    if (!focus(rows))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    rows->setListIndex(1);
    QTest::keyClick(rows, Qt::Key_R, Qt::ControlModifier);
    QLineEdit* cell = rows->ActiveCell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(), "hdd");
    QTest::keyClicks(cell, "disk");
    QTest::keyClick(cell, Qt::Key_Tab);
    cell = rows->ActiveCell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(), "/hdd");
    EXPECT_EQ(rows->Cell(1, 0), "disk");
    QTest::keyClicks(cell, "/media/hdd");
    QTest::keyClick(cell, Qt::Key_Backtab, Qt::ShiftModifier);
    cell = rows->ActiveCell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(), "disk");
    QTest::keyClick(cell, Qt::Key_Return);
    QTest::mouseClick(editor->ccOkCancel1->pbOk(), Qt::LeftButton);
    ASSERT_EQ(pane->myEnigma2Favorites.size(), 3);
    EXPECT_EQ(pane->myEnigma2Favorites[1], (FTPFavoritesClass{"disk", "/media/hdd"}));
}

// A tool button runs its command on the press; when that opens a sheet, the sheet takes the
// release, and the button must not stay drawn held.
TEST_F(FtpInputTest, AToolButtonWhoseSheetTakesTheReleaseIsNotLeftHeld) {
    pane->dialogs.showSheet = nullptr; // the sheets open as the program opens them
    ToolsButton* newFolder = pane->ToolsButtons[4];
    const QImage idle = newFolder->grab().toImage();
    QTest::mousePress(newFolder, Qt::LeftButton);
    wFtpInput* opened = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<wFtpInput*>(w); s && s->isVisible())
            opened = s;
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->isModal());
    EXPECT_EQ(newFolder->grab().toImage(), idle);
    opened->close();
}

// A right click on Edit pops up its editor menu; closed unchosen, it leaves the button drawn
// released and fetches nothing.
TEST_F(FtpInputTest, TheEditButtonsMenuDoesNotLeaveItHeld) {
    list("/home/root/texts");
    pane->FtpList->setListIndex(row("plain.conf"));
    ToolsButton* edit = pane->ToolsButtons[9];
    ASSERT_TRUE(edit->isEnabled());
    // Released, with or without the pointer over it (the menu may take the hover away).
    const QImage idle = edit->grab().toImage();
    QTest::mouseMove(edit);
    const QImage hovered = edit->grab().toImage();
    QStringList texts;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    texts << a->text();
            closer.stop();
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    closer.start(5);
    const qsizetype gets = box.ftpArguments("RETR").size();
    QTest::mouseClick(edit, Qt::RightButton);
    EXPECT_FALSE(texts.isEmpty());
    const QImage after = edit->grab().toImage();
    EXPECT_TRUE(after == idle || after == hovered);
    EXPECT_EQ(box.ftpArguments("RETR").size(), gets);
}

// The session window of a link ends its session however it closes: Escape, the close box and
// File > Close alike; the pane goes on with its next link and lists its folder again.
TEST_F(FtpInputTest, ALinkSessionClosedByTheUserEndsAndTheNextOneRuns) {
    QStringList sessions;
    const auto sessionWindow = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<wTelnetSymlink*>(w); s && s->isVisible())
                return s;
        return static_cast<wTelnetSymlink*>(nullptr);
    };
    QSignalSpy finished(pane, &wFTP::linksFinished);
    QSignalSpy shown(pane, &wFTP::listingShown);
    pane->runLinkSession("/tmp/one", "/hdd", false);
    pane->runLinkSession("/tmp/two", "/hdd", false);
    pane->runLinkSession("/tmp/three", "/hdd", false);
    const std::function<void(wTelnetSymlink*)> closers[] = {
        [](wTelnetSymlink* w) { QTest::keyClick(w, Qt::Key_Escape); },
        [](wTelnetSymlink* w) { w->close(); }, // the close box
        [this](wTelnetSymlink* w) {
            w->activateWindow();
            if (QTest::qWaitForWindowActive(w))
                QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_W, Qt::ControlModifier);
            else
                w->close();
        },
    };
    for (const auto& close : closers) {
        wTelnetSymlink* w = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (w = sessionWindow()) != nullptr; }, 600000));
        sessions << w->stHeading->text();
        QPointer<wTelnetSymlink> alive(w);
        close(w);
        ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull() || !alive->isVisible(); }, 600000));
    }
    ASSERT_TRUE(waitFor(finished));
    ASSERT_TRUE(waitFor(shown));
    ASSERT_EQ(sessions.size(), 3);
    EXPECT_TRUE(sessions[0].endsWith("/tmp/one"));
    EXPECT_TRUE(sessions[2].endsWith("/tmp/three"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

// The New SymLink sheet lists the folder again however it closes, also after Cancel.
TEST_F(FtpInputTest, TheFolderIsListedAgainAfterTheNewSymLinkSheet) {
    if (!focus(pane->FtpList))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    QTest::keyClick(pane->FtpList, Qt::Key_S);
    ASSERT_TRUE(linkSheet);
    QSignalSpy shown(pane, &wFTP::listingShown);
    QTest::mouseClick(linkSheet->ccOkCancel1->pbCancel(), Qt::LeftButton);
    ASSERT_TRUE(waitFor(shown));
    EXPECT_TRUE(box.telnetLines().isEmpty());

    ASSERT_TRUE(focus(pane->FtpList));
    QTest::keyClick(pane->FtpList, Qt::Key_S);
    ASSERT_TRUE(linkSheet);
    QTest::keyClick(linkSheet->efSymlinkName, Qt::Key_Escape);
    ASSERT_TRUE(waitFor(shown, 2));
}

// The transfer sheet has no cancel button: Escape leaves it and the transfer alone; its close
// box asks the stop question first, and No keeps both.
TEST_F(FtpInputTest, TheTransferSheetStaysWhileItsTransferRunsUnlessTheUserStopsIt) {
    pane->showTransferWindow();
    wFtpTransfer* sheet = shownTransferSheet();
    ASSERT_TRUE(sheet);
    QPointer<wFtpTransfer> alive(sheet);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(alive && alive->isVisible());
    EXPECT_TRUE(pane->TransferWindowIsOpen);
    EXPECT_TRUE(questions.isEmpty());

    answer = false;
    sheet->close(); // the close box
    EXPECT_TRUE(alive && alive->isVisible());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.last(), LanguageConstants::kReallyStopProgress());

    answer = true;
    sheet->close();
    EXPECT_FALSE(alive && alive->isVisible());
    EXPECT_FALSE(pane->TransferWindowIsOpen);

    // The pane's own close at the end of its work asks nothing.
    pane->showTransferWindow();
    pane->closeTransferWindow();
    EXPECT_EQ(questions.size(), 2);
}

namespace {
// Runs a function when a message box shows.
class OnQuestionShown : public QObject {
public:
    explicit OnQuestionShown(std::function<void(QMessageBox*)> f) : m_f(std::move(f)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                m_f(box);
        return false;
    }

private:
    std::function<void(QMessageBox*)> m_f;
};
} // namespace

// A stop question still open when the transfer ends goes with the sheet, and stops nothing.
TEST_F(FtpInputTest, AStopQuestionOpenAtTheEndGoesWithTheSheet) {
    pane->showTransferWindow();
    wFtpTransfer* sheet = shownTransferSheet();
    ASSERT_TRUE(sheet);
    QPointer<wFtpTransfer> alive(sheet);
    sheet->askYesNo = nullptr; // the question itself
    bool stopped = false;
    sheet->stop = [&stopped] { stopped = true; };
    QPointer<QMessageBox> question;
    bool stayed = false;
    OnQuestionShown shown([&](QMessageBox* box) {
        question = box;
        // The transfer ends while the user still reads the question; whatever is left of it
        // afterwards is noted and answered so that the test goes on.
        QMetaObject::invokeMethod(
            pane, [&] { pane->closeTransferWindow(); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            pane,
            [&] {
                if (question && question->isVisible()) {
                    stayed = true;
                    question->reject();
                }
            },
            Qt::QueuedConnection);
    });
    QTest::mouseClick(sheet->pbCancel, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return question.isNull() || !question->isVisible(); }));
    EXPECT_FALSE(stayed) << "the question outlived the sheet";
    EXPECT_TRUE(waitUntil([&] { return !alive || !alive->isVisible(); }));
    EXPECT_FALSE(stopped);
    EXPECT_FALSE(pane->TransferWindowIsOpen);
}

// A declined paste keeps the copied items for the next one; a confirmed paste uses them up, so
// a second Ctrl+V asks nothing and copies nothing again.
TEST_F(FtpInputTest, CopiedItemsArePastedOnce) {
    list(kSpecial);
    if (!focus(pane->FtpList))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    select({"empty.txt"});
    QTest::keyClick(pane->FtpList, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(pane->MovingFilesType, "copy");
    const QString copied = pane->MovingFiles;
    ASSERT_FALSE(copied.isEmpty());
    list(kSpecial + "/folder");
    ASSERT_TRUE(focus(pane->FtpList));
    const qsizetype asked = questions.size();
    answer = false;
    QTest::keyClick(pane->FtpList, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(questions.size(), asked + 1);
    EXPECT_EQ(pane->MovingFiles, copied);
    EXPECT_FALSE(QFileInfo::exists(box.rootPath(kSpecial + "/folder/empty.txt")));

    answer = true;
    QSignalSpy telnet(pane, &wFTP::telnetFinished);
    QTest::keyClick(pane->FtpList, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitFor(telnet));
    EXPECT_EQ(questions.size(), asked + 2);
    EXPECT_TRUE(QFileInfo::exists(box.rootPath(kSpecial + "/folder/empty.txt")));

    ASSERT_TRUE(QFile::remove(box.rootPath(kSpecial + "/folder/empty.txt")));
    ASSERT_TRUE(focus(pane->FtpList));
    QTest::keyClick(pane->FtpList, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(questions.size(), asked + 2);
    EXPECT_EQ(telnet.count(), 1);
    EXPECT_FALSE(QFileInfo::exists(box.rootPath(kSpecial + "/folder/empty.txt")));
}

} // namespace
