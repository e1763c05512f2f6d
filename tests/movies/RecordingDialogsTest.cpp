// The recording dialogs: the meta-data sheet's round trips, the end of a disk recording, and
// the EIT editor writing a recording's .eit on the emulator.
#include "EitEditorFixture.h"
#include "MoviesTestUtil.h"

#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "movies/EitFile.h"
#include "movies/wEditMovieEIT.h"
#include "movies/wRenameMovie.h"
#include "movies/wSetStreamToDiskEndTime.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "receiver/VLCShell.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "support/OkClick.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

// Works three sheets the way a user does: fill one with init() or openEditor(), type into its
// fields, click OK, then look at what it hands back or leaves on the receiver. The rename and
// end-time tests talk to no receiver; their input is a text or a VLCShell. The EIT tests go from
// the loaded movie pane through the editor to an FTP upload on the emulated box, so their order is
// load(), openEditor(), edit, save. The rename tests sit on MoviesTest because the time offset one
// of them sets is shared state that has to be reset.
class RenameSheetTest : public MoviesTest {};

// Runs one sheet from start to end. An edit, where given, works between init() and OK, so it
// changes fields that are already filled; without one the answer shows what the sheet does to the
// text by itself. A refused OK comes back as an empty string.
QString renameOk(const QString& text, const std::function<void(wRenameMovie&)>& edit = {}) {
    wRenameMovie w;
    w.init(text);
    if (edit)
        edit(w);
    clickOk(w.ccOkCancel1);
    return w.answer();
}

// Padding depends on how many lines came in. Four lines get an empty tags line, so the text then
// ends in a line break; fewer are filled up to four, with a time of 0, and no tags line follows.
// Lines behind the tags, here 123 and 456, come back untouched.
TEST_F(RenameSheetTest, MetaTextsComeBackAsTheyWent) {
    struct Case {
        const char* name;
        const char* text;
        const char* back; // after OK without a change
        const char* tags; // shown in the tags field
    };
    const Case cases[] = {
        {"seven lines", "1:0:1:2B66:3F3:1:C00000:0:0:0:\nTatort\nKrimi\n1700000000\nSport+News\n123\n456",
         "1:0:1:2B66:3F3:1:C00000:0:0:0:\nTatort\nKrimi\n1700000000\nSport+News\n123\n456", "Sport News"},
        {"four lines gain a tags line", "  \nTitle\n\n1700000000", "  \nTitle\n\n1700000000\n", ""},
        {"three lines gain the time line", "  \nTitle\n", "  \nTitle\n\n0", ""},
        {"two lines do not break the sheet", "ref\nTitle", "ref\nTitle\n\n0", ""},
        {"a time line that is a word reads as 0", "r\nT\n\nsoon\n", "r\nT\n\n0\n", ""},
        {"CR stays in its line", "ref\r\nT\r\n\n1700000000\nA+B", "ref\r\nT\r\n\n1700000000\nA+B", "A B"},
    };
    for (const Case& c : cases) {
        wRenameMovie w;
        w.init(c.text);
        // Read before OK: the field has spaces where the file has "+", and OK joins the tags again
        // for the answer.
        EXPECT_EQ(w.efTags->Text(), QString(c.tags)) << c.name;
        clickOk(w.ccOkCancel1);
        EXPECT_EQ(w.answer(), QString(c.back)) << c.name;
    }
}

// The fields may run over their range and are carried on rather than refused: 00:75 is 01:15, 62
// minutes after 00:13, so the stamp grows by 3720 seconds.
TEST_F(RenameSheetTest, DateFieldsCarryTheReceiversOffset) {
    // Counted in minutes and used both ways: init() adds it to the UTC time for the fields, and OK
    // takes it off again. It has to be set before init() fills them.
    Globals::state().BoxTimeOffset = 120;
    // 2023-11-14 22:13:20 UTC: the fields show the receiver's 00:13 of the 15th.
    wRenameMovie w;
    w.init("r\nT\n\n1700000000\n");
    EXPECT_EQ(w.efDay->Text(), "15");
    EXPECT_EQ(w.efMonth->Text(), "11");
    EXPECT_EQ(w.efYear->Text(), "2023");
    EXPECT_EQ(w.efHour->Text(), "0");
    EXPECT_EQ(w.efMinutes->Text(), "13");
    // An hour later, typed with a leading zero; the old seconds (20) stay.
    EXPECT_EQ(renameOk("r\nT\n\n1700000000\n", [](wRenameMovie& s) { s.efHour->setText("01"); }),
              "r\nT\n\n1700003600\n");
    // Minute 75 carries into the hour; month 13 into the year.
    EXPECT_EQ(renameOk("r\nT\n\n1700000000\n", [](wRenameMovie& s) { s.efMinutes->setText("75"); }),
              "r\nT\n\n1700003720\n");
    // Month 13 of 2022 is January 2023, with day 15 and 00:13:20 kept. The expected stamp reads
    // that local time as UTC and takes off 7200 seconds, the 120 minutes of offset.
    EXPECT_EQ(renameOk("r\nT\n\n1700000000\n",
                       [](wRenameMovie& s) {
                           s.efMonth->setText("13");
                           s.efYear->setText("2022");
                       }),
              "r\nT\n\n" +
                  QString::number(QDateTime(QDate(2023, 1, 15), QTime(0, 13, 20), QTimeZone::utc()).toSecsSinceEpoch() -
                                  7200) +
                  "\n");
}

TEST_F(RenameSheetTest, NameAndTags) {
    // A blank name is refused; blanks around a name stay.
    wRenameMovie blank;
    blank.init("r\nT\n\n1\n");
    blank.efName->setText("   ");
    clickOk(blank.ccOkCancel1);
    // answer() stays empty until an OK is accepted, which tells a refusal from a text.
    EXPECT_TRUE(blank.answer().isEmpty());
    EXPECT_EQ(blank.result(), 0) << "the sheet stays open";
    EXPECT_EQ(renameOk("r\nT\n\n1\n", [](wRenameMovie& s) { s.efName->setText(" Neu "); }), "r\n Neu \n\n1\n");

    // Tags chosen in the tag list replace the field and come back joined by "+".
    QStringList offered;
    // The chooser is a hook shared by all sheets and not a member of one. It answers through done:
    // a list replaces the tags, std::nullopt means Cancel. This lambda holds offered by reference,
    // so it must not outlive the test.
    wRenameMovie::tagChooser() = [&offered](QWidget*, const QStringList& current,
                                            std::function<void(std::optional<QStringList>)> done) {
        offered = current;
        done(QStringList({"Sport", "News", "Kids"}));
    };
    wRenameMovie w;
    w.init("r\nT\n\n1\nSport+News");
    w.efTags_MouseDown();
    EXPECT_EQ(offered, QStringList({"Sport", "News"}));
    EXPECT_EQ(w.efTags->Text(), "Sport News Kids");
    clickOk(w.ccOkCancel1);
    EXPECT_EQ(w.answer(), "r\nT\n\n1\nSport+News+Kids");
    // Cancel in the tag list keeps the field.
    wRenameMovie::tagChooser() = [](QWidget*, const QStringList&, std::function<void(std::optional<QStringList>)> done) {
        done(std::nullopt);
    };
    wRenameMovie kept;
    kept.init("r\nT\n\n1\nA+B");
    kept.efTags_MouseDown();
    EXPECT_EQ(kept.efTags->Text(), "A B");
    // A stub left in the shared hook would go on answering for the tag list in later tests.
    wRenameMovie::tagChooser() = nullptr;

    // Name-only: the name alone comes back.
    wRenameMovie nameOnly;
    nameOnly.initNameOnly("film");
    EXPECT_EQ(nameOnly.height(), 145);
    nameOnly.efName->setText("film 2");
    clickOk(nameOnly.ccOkCancel1);
    EXPECT_EQ(nameOnly.answer(), "film 2");
}

// Length and end fields show the same span, so a change on either side recomputes the other.
// Without a planned end the length begins at 60 minutes: 23:30 on 31 December ends at 00:30 on 1
// January 2013. A planned end decides the length instead: from 20:45 to 22:00 is 75.
TEST(RecordingEndTest, LengthAndEndStayInStep) {
    const QDateTime start(QDate(2012, 12, 31), QTime(23, 30));
    struct Case {
        const char* name;
        QDateTime startAt;
        QDateTime end; // invalid: none planned
        const char* typedLength; // nullptr: none typed
        QStringList fields;      // day, month, year, hour, minute
        const char* length;
    };
    const QDateTime evening(QDate(2024, 5, 6), QTime(20, 45));
    const Case cases[] = {
        {"no end: 60 minutes over the year's end", start, QDateTime(), nullptr, {"1", "1", "2013", "0", "30"}, "60"},
        {"typed 90", evening, QDateTime(), "90", {"6", "5", "2024", "22", "15"}, "90"},
        {"end at 22:00", evening, QDateTime(QDate(2024, 5, 6), QTime(22, 0)), nullptr, {"6", "5", "2024", "22", "0"},
         "75"},
    };
    for (const Case& c : cases) {
        auto shell = VLCShell::create();
        // Start and planned end go in before init(), which fills the sheet from them. The sheet
        // gets a bare pointer and an accepted OK writes EndDate through it, so the shell is
        // declared first and outlives the sheet.
        shell->CreationDate = c.startAt;
        shell->EndDate = c.end;
        wSetStreamToDiskEndTime w;
        w.init(shell.get());
        // Typed after init(), so the change itself has to move the end fields: 20:45 plus 90
        // minutes shows 22:15.
        if (c.typedLength)
            w.efLength->setText(c.typedLength);
        QStringList shown;
        for (auto* f : w.efEndTime)
            shown << f->Text();
        EXPECT_EQ(shown, c.fields) << c.name;
        EXPECT_EQ(w.efLength->Text(), QString(c.length)) << c.name;
    }

    // Fields to length: minute 75 carries; a year being typed gives a negative length that
    // OK refuses; an empty length too.
    auto shell = VLCShell::create();
    shell->CreationDate = evening;
    QStringList refused;
    wSetStreamToDiskEndTime w;
    w.showMessage = [&refused](const QString& m) { refused << m; };
    w.init(shell.get());
    // The default 60 minutes put the end at 21:45, so the hour is 21 already and the minutes make
    // the change: 21:75 is 22:15, 90 minutes after 20:45.
    w.efEndTime[3]->setText("21");
    w.efEndTime[4]->setText("75");
    EXPECT_EQ(w.efLength->Text(), "90");
    // The half-typed year counts as year 2, long before the start, and the length follows at once.
    w.efEndTime[2]->setText("2");
    EXPECT_LT(w.efLength->Text().toLongLong(), 0);
    clickOk(w.ccOkCancel1);
    // The year is put right first, so that the second refusal comes from the empty length alone.
    w.efEndTime[2]->setText("2024");
    w.efLength->setText("");
    clickOk(w.ccOkCancel1);
    EXPECT_EQ(refused, QStringList({"Wrong recording length!", "Wrong recording length!"}));
    EXPECT_FALSE(shell->EndDate.isValid());
    // One minute is enough for OK, and the sheet still works after two refusals.
    w.efLength->setText("1");
    clickOk(w.ccOkCancel1);
    EXPECT_EQ(shell->EndDate, QDateTime(QDate(2024, 5, 6), QTime(20, 46)));
}

class EitEditorTest : public EitEditorFixture {};

// The old bytes are read first, to be compared with the new file. OK only starts the upload:
// uploadEnded brings its result, and the pane then reloads its list without a call from here and
// selects the same recording again.
TEST_F(EitEditorTest, OkWritesTheRecordBesideTheRecordingAndKeepsItsHeader) {
    load();
    const int row = rowOf("Tatort");
    ASSERT_GE(row, 0);
    const auto movie = pane->movieAt(row);
    const QString eitPath = Globals::ReplaceSuffix(movie->FileName, ".eit");
    const QByteArray before = readAll(box.rootPath(eitPath));
    ASSERT_FALSE(before.isEmpty());
    wEditMovieEIT* w = openEditor(movie);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->efTitle->Text(), movie->Title);
    w->efTitle->setText(QString::fromUtf8("Tatort: Schneewelt – Teil 1"));
    // The carriage return is a line break to the editor; the record read back has a line feed in
    // its place.
    w->efLong->setText("Zeile eins\rZeile zwei");
    // Both spies stand before the click: a signal sent before its spy exists is not counted, and
    // the wait would run into its limit.
    QSignalSpy ended(w, &wEditMovieEIT::uploadEnded);
    QSignalSpy loaded(pane, &wMovie::movieListLoaded);
    clickOk(w->ccOkCancel1);
    ASSERT_TRUE(waitFor(ended));
    EXPECT_TRUE(ended.at(0).at(0).toBool());
    ASSERT_TRUE(waitFor(loaded));
    const QByteArray after = readAll(box.rootPath(eitPath));
    // 2 bytes of event id, 5 of start time and 3 of duration make the ten.
    EXPECT_EQ(after.left(10), before.left(10)) << "event id, start and duration stay the recording's";
    const auto e = EitFile::read(after);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->title, QString::fromUtf8("Tatort: Schneewelt – Teil 1"));
    EXPECT_EQ(e->extended, "Zeile eins\nZeile zwei");
    EXPECT_EQ(e->header.language, EitFile::read(before)->header.language);
    // Uploads go through a hidden name ending in .part, so a leftover would show up only with
    // QDir::Hidden.
    EXPECT_TRUE(QDir(box.rootPath(movie->MovieLocation()))
                    .entryList({"*.part"}, QDir::Hidden | QDir::Files)
                    .isEmpty());
    // The selection may come later than movieListLoaded, so it is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->lbMovies->ListIndex() >= 0; }, 600000));
    EXPECT_EQ(pane->movieAt(pane->lbMovies->ListIndex())->FileName, movie->FileName);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// The refusal pattern contains the recording's file name and is an option the box starts with. So
// the list is loaded once from the fixture's box to learn the name, then again from the second
// box.
TEST_F(EitEditorTest, AFailedUploadIsReportedAndTheTextsStay) {
    FakeBox::Options o;
    load();
    const auto movie = pane->movieAt(rowOf("Tatort"));
    const QString eitName = Globals::ReplaceSuffix(movie->RealFileName(), ".eit");
    // The pattern fits the upload's temporary name, with a dot in front and .part at the end, so
    // the transfer fails before the real .eit is touched.
    o.extraArgs = {"--ftp-refuse-stor", "*/." + eitName + ".*.part"};
    FakeBox refusing(o);
    ASSERT_TRUE(refusing.started());
    aimAt(refusing);
    load();
    const auto same = pane->movieAt(rowOf("Tatort"));
    const QByteArray before = readAll(refusing.rootPath(same->MovieLocation() + eitName));
    wEditMovieEIT* w = openEditor(same);
    ASSERT_TRUE(w);
    w->efTitle->setText("Neu");
    QSignalSpy ended(w, &wEditMovieEIT::uploadEnded);
    clickOk(w->ccOkCancel1);
    ASSERT_TRUE(waitFor(ended));
    EXPECT_FALSE(ended.at(0).at(0).toBool());
    // The editor has to survive the failure, or the user's texts would be gone with it.
    EXPECT_EQ(wEditMovieEIT::current(), w);
    EXPECT_TRUE(w->isVisible()) << "shown again with the user's texts";
    EXPECT_EQ(w->efTitle->Text(), "Neu");
    EXPECT_FALSE(messages.isEmpty()) << "the upload sheet names the failed transfer";
    EXPECT_EQ(readAll(refusing.rootPath(same->MovieLocation() + eitName)), before);
}

// The oversized text has 17 * 248 = 4216 characters. DVB numbers extended event descriptors in
// four bits, so there are 16 at most with up to 255 bytes each, 4080 together.
TEST_F(EitEditorTest, SaveWritesLocallyAndRefusesTextsThatDoNotFit) {
    load();
    wEditMovieEIT* w = openEditor(pane->movieAt(rowOf("Tatort")));
    ASSERT_TRUE(w);
    QTemporaryDir dir;
    QString suggested;
    // Takes the place of the file dialog: it gets the suggested name and returns the chosen path.
    w->chooseSaveFile = [&](const QString& s) {
        suggested = s;
        return dir.filePath("x.eit");
    };
    w->_FileSave_Action();
    EXPECT_EQ(suggested, "untitled.eit");
    EXPECT_EQ(w->windowTitle(), "x.eit");
    const auto saved = EitFile::read(readAll(dir.filePath("x.eit")));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title, w->efTitle->Text());
    // A later Save rewrites the same file without asking.
    w->chooseSaveFile = [](const QString&) -> QString {
        ADD_FAILURE() << "asked again";
        return {};
    };
    w->efShort->setText("kurz");
    w->_FileSave_Action();
    EXPECT_EQ(EitFile::read(readAll(dir.filePath("x.eit")))->shortText, "kurz");
    // Texts beyond the record: refused with a message, the file stays.
    w->efLong->setText(QString(17 * 248, 'x'));
    // Read just before the Save that is to be refused, so the comparison covers that Save alone.
    const QByteArray kept = readAll(dir.filePath("x.eit"));
    w->_FileSave_Action();
    EXPECT_EQ(readAll(dir.filePath("x.eit")), kept);
    // One message in the whole test: the two Saves that worked said nothing.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("too long")) << messages[0].toStdString();
}

} // namespace
