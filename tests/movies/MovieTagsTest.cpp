// The movie tag list against the emulator: reading, choosing, uploading, and never writing a
// list that was not read.
#include "MoviesTestUtil.h"

#include "movies/tools/MovieTagFile.h"
#include "movies/tools/wMovieTags.h"
#include "support/FileModes.h"
#include "ui/ccOkCancel.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/PushButton.h"
#include "support/OkClick.h"

namespace {

// Drives the tag window against a fake receiver: the list is read over HTTP, edited in the window
// and written back over FTP when OK finds it changed. choose() opens the window and collects its
// answer in answered and chosen, while showMessage is redirected into tagMessages, so each test
// can tell a saved list, a cancelled window and a reported error apart. Most tests then compare
// the file under the receiver's root with the rows expected there. The receiver must be started
// and aimed at before choose() is called.
class MovieTagsTest : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        // Both parts are joined with "|", so a message without a second part ends in "|".
        wMovieTags::showMessage() = [this](const QString& m, const QString& e) { tagMessages << m + "|" + e; };
    }
    void TearDown() override {
        if (wMovieTags* w = wMovieTags::current())
            delete w;
        // The handler captures this fixture, so it must not outlive the test.
        wMovieTags::showMessage() = nullptr;
        MoviesTest::TearDown();
    }
    // Opens the tag list for choosing; the window once it is there (none when the read failed).
    wMovieTags* choose(const QStringList& current) {
        // Cleared on each call, because a test may choose several times and an old answer would
        // end the wait below at once.
        answered = false;
        chosen.reset();
        wMovieTags::openForChoosing(&parent, current, [this](std::optional<QStringList> tags) {
            answered = true;
            chosen = tags;
        });
        // A failed read answers without opening a window, so waiting for the window alone would
        // run into the time limit.
        EXPECT_TRUE(QTest::qWaitFor([&] { return wMovieTags::current() || answered; }, 600000));
        return wMovieTags::current();
    }
    QWidget parent;
    QStringList tagMessages;
    bool answered = false;
    // Empty after a cancel or a failed read; a list without entries would still be an answer.
    std::optional<QStringList> chosen;
};

TEST(MovieTagFileTest, LinesAndAnswers) {
    // CRLF, LF and a lone CR all separate tags. Blank lines vanish and the spaces around "News"
    // are trimmed, but the second "Sport" stays: parsing does not remove duplicates.
    EXPECT_EQ(MovieTagFile::parse("Sport\r\n\r\n  News \rKids\n\nSport"),
              QStringList({"Sport", "News", "Kids", "Sport"}));
    EXPECT_EQ(MovieTagFile::compose({"A", "B"}), QByteArray("A\nB"));
    EXPECT_EQ(MovieTagFile::compose({}), QByteArray());
    EXPECT_EQ(MovieTagFile::fromAnswer(200, "A\nB"), std::optional<QString>("A\nB"));
    // A missing file counts as an empty list, whether it is told by status 404 or by a "not found"
    // text under status 200.
    EXPECT_EQ(MovieTagFile::fromAnswer(404, "<html>not found</html>"), std::optional<QString>(QString()));
    EXPECT_EQ(MovieTagFile::fromAnswer(200, "File '/etc/enigma2/movietags' not found"),
              std::optional<QString>(QString()));
    // No value means the list is unknown, which is different from empty: such an answer must not
    // lead to a window whose OK could overwrite the file.
    EXPECT_FALSE(MovieTagFile::fromAnswer(0, QByteArray()));
    EXPECT_FALSE(MovieTagFile::fromAnswer(500, "<html>error</html>"));
}

TEST_F(MovieTagsTest, ChoosingTicksTheCurrentTagsAndKeepsUnlistedOnes) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAt(box);
    wMovieTags* w = choose({"sport", "Urlaub"});
    ASSERT_TRUE(w);
    // The receiver's five tags, then the recording's own tag that the list lacks.
    EXPECT_EQ(w->rows(), QStringList({"Film", "Kinder", "Nachrichten", "Serie", "Sport"}));
    // rows() gives the receiver's five tags only; the sixth row of the list box is "Urlaub", which
    // came with the recording.
    EXPECT_EQ(w->lbTags->ListCount(), 6);
    EXPECT_EQ(w->checkedTags(), QStringList({"Sport", "Urlaub"})) << "a tag differing in case ticks the row";
    // Row 0 is "Film". The answer follows the order of the rows, so it comes before "Sport"
    // although it was ticked last.
    w->lbTags->setCellCheck(0, 0, true);
    clickOk(w->ccOkCancel1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 600000));
    EXPECT_EQ(chosen, std::optional<QStringList>(QStringList({"Film", "Sport", "Urlaub"})));
    EXPECT_EQ(box.ftpArguments("STOR").size(), 0) << "ticks alone change nothing on the receiver";
}

TEST_F(MovieTagsTest, AChangedListGoesUpAndReplacesTheFile) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAt(box);
    wMovieTags* w = choose({"Urlaub"});
    ASSERT_TRUE(w);
    w->AddTag();
    QLineEdit* edit = w->lbTags->ActiveCell();
    ASSERT_TRUE(edit);
    // The space typed here is dropped by the editor, so the row is expected to read "Doku".
    QTest::keyClicks(edit, "Do ku");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->lbTags->Cell(w->lbTags->ListCount() - 1, 0) == "Doku"; }, 600000))
        << w->lbTags->Cell(w->lbTags->ListCount() - 1, 0).toStdString();
    EXPECT_TRUE(w->HasChanged);
    w->lbTags->setListIndex(0);
    w->bbRemove_Action(); // "Film"
    clickOk(w->ccOkCancel1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 600000));
    EXPECT_TRUE(tagMessages.isEmpty()) << tagMessages.join('\n').toStdString();
    // Five tags less "Film" plus "Doku" make five lines, with the new one last and no line break
    // after it.
    EXPECT_EQ(readAll(box.rootPath("/etc/enigma2/movietags")), QByteArray("Kinder\nNachrichten\nSerie\nSport\nDoku"))
        << "the recording's own tag is not added to the receiver's list";
    // The new tag was added but not ticked, so only the recording's own tag comes back.
    EXPECT_EQ(chosen, std::optional<QStringList>(QStringList({"Urlaub"})));
    // The upload goes through a temporary name that starts with a dot, hence QDir::Hidden; none
    // may be left over.
    EXPECT_TRUE(QDir(box.rootPath("/etc/enigma2")).entryList({"*.part"}, QDir::Hidden | QDir::Files).isEmpty());
}

TEST_F(MovieTagsTest, AListThatCouldNotBeReadIsNeitherShownNorWritten) {
    struct Case {
        const char* name;
        bool stall;
        bool missing;
        bool opens;
    };
    const Case cases[] = {
        {"stalled receiver", true, false, false},
        {"no file yet: an empty list", false, true, true},
    };
    for (const Case& c : cases) {
        FakeBox::Options o;
        o.stall = c.stall;
        // Only the request that reads the list is held, so the stalled case fails in the read
        // itself.
        o.stallPath = "/file";
        FakeBox box(o);
        ASSERT_TRUE(box.started()) << c.name;
        if (c.missing) {
            ASSERT_TRUE(QFile::remove(box.rootPath("/etc/enigma2/movietags")));
        }
        aimAt(box);
        tagMessages.clear();
        wMovieTags* w = choose({"Sport"});
        EXPECT_EQ(bool(w), c.opens) << c.name;
        if (!w) {
            EXPECT_TRUE(answered && !chosen) << c.name;
            ASSERT_EQ(tagMessages.size(), 1) << c.name;
            EXPECT_TRUE(tagMessages[0].startsWith("The movie tags could not be read")) << c.name;
            EXPECT_EQ(box.ftpArguments("STOR").size(), 0) << c.name;
            continue;
        }
        EXPECT_EQ(w->rows(), QStringList()) << c.name;
        EXPECT_EQ(w->checkedTags(), QStringList({"Sport"})) << c.name;
        // Cancel answers without a value even though "Sport" is ticked.
        w->ccOkCancel1_CancelAction();
        EXPECT_TRUE(answered && !chosen) << c.name;
    }
}

// A server that refuses SITE CHMOD: the list goes in all the same, and the mode it lost is told.
TEST_F(MovieTagsTest, AModeTheServerDidNotKeepIsToldAsTheListGoesIn) {
    FakeBox::Options o;
    o.extraArgs = {"--ftp-refuse-chmod"};
    FakeBox box(o);
    ASSERT_TRUE(box.started());
    aimAt(box);
    const QString tags = "/etc/enigma2/movietags";
    // The mode must differ from the one a newly stored file gets, or there would be no loss to
    // report; the check for 0600 further down guards this.
    ASSERT_EQ(::chmod(QFile::encodeName(box.rootPath(tags)).constData(), 0600), 0);
    wMovieTags* w = choose({});
    ASSERT_TRUE(w);
    w->lbTags->setListIndex(1);
    w->bbRemove_Action();
    const QStringList left = w->rows();
    w->ccOkCancel1_OkAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 600000));
    EXPECT_EQ(readAll(box.rootPath(tags)), MovieTagFile::compose(left));
    const int now = FileModes::modeOf(box.rootPath(tags));
    ASSERT_NE(now, 0600) << "the server kept the mode after all";
    ASSERT_EQ(tagMessages.size(), 1) << tagMessages.join('\n').toStdString();
    EXPECT_TRUE(tagMessages[0].startsWith("The receiver's FTP server did not take the mode of these files"))
        << tagMessages[0].toStdString();
    // The mode is written in octal and padded to four digits, so 0644 gives "644" and then "0644".
    // The closing "|" shows that the message has no second part.
    EXPECT_TRUE(tagMessages[0].endsWith("\n" + tags + ": 0600 before, now " +
                                        QString::number(now, 8).rightJustified(4, '0') + "|"))
        << tagMessages[0].toStdString();
}

TEST_F(MovieTagsTest, AFailedTransferIsReportedAndTheDialogStays) {
    FakeBox::Options o;
    // Refuses the temporary file by pattern, so the transfer fails before the real list is
    // touched.
    o.extraArgs = {"--ftp-refuse-stor", "/etc/enigma2/.movietags.*.part"};
    FakeBox box(o);
    ASSERT_TRUE(box.started());
    aimAt(box);
    const QByteArray before = readAll(box.rootPath("/etc/enigma2/movietags"));
    wMovieTags* w = choose({});
    ASSERT_TRUE(w);
    w->lbTags->setListIndex(1);
    w->bbRemove_Action();
    QSignalSpy done(w, &wMovieTags::answered);
    clickOk(w->ccOkCancel1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tagMessages.isEmpty(); }, 600000));
    EXPECT_TRUE(tagMessages[0].startsWith("ERROR Uploading \"movietags\"")) << tagMessages[0].toStdString();
    EXPECT_FALSE(answered);
    EXPECT_EQ(wMovieTags::current(), w) << "the dialog stays with its rows";
    // Five tags less the removed one: the edit survives the failure and can be sent again.
    EXPECT_EQ(w->rows().size(), 4);
    EXPECT_TRUE(w->ccOkCancel1->pbOk()->isEnabled());
    EXPECT_EQ(readAll(box.rootPath("/etc/enigma2/movietags")), before);
    EXPECT_TRUE(QDir(box.rootPath("/etc/enigma2")).entryList({"*.part"}, QDir::Hidden | QDir::Files).isEmpty());
}

TEST_F(MovieTagsTest, ARefusedLoginIsReportedAndOkTriesAgain) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAt(box);
    wMovieTags* w = choose({});
    ASSERT_TRUE(w);
    // Changed only after the list was read, so the window opens normally and just the upload's
    // login is refused.
    Dreambox::state().BoxPassword = "wrong";
    w->lbTags->setListIndex(0);
    w->bbRemove_Action();
    clickOk(w->ccOkCancel1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tagMessages.isEmpty(); }, 600000));
    EXPECT_EQ(tagMessages[0], "ERROR Uploading \"movietags\"|Login failed");
    EXPECT_FALSE(answered);
    Dreambox::state().BoxPassword = box.options().password;
    // The removal is still pending in the same window, so a second OK sends it without another
    // edit.
    clickOk(w->ccOkCancel1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 600000));
    EXPECT_EQ(readAll(box.rootPath("/etc/enigma2/movietags")), QByteArray("Kinder\nNachrichten\nSerie\nSport"));
}

// A tag renamed in place, as a user does it (double click, typing, Return, OK), is a change of
// the list: OK sends it to the receiver.
TEST_F(MovieTagsTest, ATagRenamedInPlaceGoesUpWithOk) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAt(box);
    wMovieTags* w = choose({});
    ASSERT_TRUE(w);
    w->show();
    Listbox* list = w->lbTags;
    // Rows count from 0, so index 3 is "Serie", the fourth of the five tags.
    const QPoint serie = list->visualRect(list->model()->index(3, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, serie);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, serie);
    QLineEdit* edit = list->ActiveCell();
    ASSERT_TRUE(edit);
    // With the old text selected, typing replaces it instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, "Serien");
    QTest::keyClick(edit, Qt::Key_Return);
    // Without this mark OK would treat the list as unchanged and answer without an upload.
    EXPECT_TRUE(w->HasChanged);
    QTest::mouseClick(w->ccOkCancel1->pbOk(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 600000));
    EXPECT_TRUE(tagMessages.isEmpty()) << tagMessages.join('\n').toStdString();
    EXPECT_EQ(readAll(box.rootPath("/etc/enigma2/movietags")),
              QByteArray("Film\nKinder\nNachrichten\nSerien\nSport"));
}

} // namespace
