// Tool windows that hold a session with the emulated receiver: timeshift saving over FTP,
// the password change and Enigma2 logging over telnet; the teletext, channel information and
// debug windows over the web interface.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "TimeshiftFixture.h"

#include "support/OkClick.h"
#include "support/ReceiverStateTest.h"
#include "support/RestoreOnExit.h"
#include "support/TestMenuBar.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"

#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "receiver/BoxesTable.h"
#include "receiver/PatientTelnet.h"
#include "receiver/ReceiverQueue.h"
#include "support/Focus.h"
#include "tools/wChangeBoxPassword.h"
#include "tools/wChannelInfo.h"
#include "tools/wDebug.h"
#include "tools/wEnigma2Logging.h"
#include "tools/wTeletext.h"
#include "tools/wTimeshift.h"
#include "ui/CaptionButtons.h"
#include "ui/EditFieldQNL.h"
#include "ui/ccOkCancel.h"
#include "ui/wFindText.h"
#include "ui/wWait.h"

#include <QRegularExpression>
#include <QTextBrowser>

namespace {
// The find windows shown now.
// The wait sheet in front, once it shows.
wWait* shownWait() {
    // The lambda writes to this variable from outside its own scope, so the pointer found on the
    // last poll survives the wait. It stays null when no visible sheet turned up, and callers must
    // check for that.
    wWait* shown = nullptr;
    waitUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<wWait*>(top); w && w->isVisible())
                shown = w;
        return shown != nullptr;
    });
    return shown;
}

// Lets the wait sheet in front run its course at once; its text.
QString runOutWait() {
    // With no sheet the result is a null string, so a caller that compares it with the expected
    // wording fails there instead of crashing on a null pointer.
    wWait* wait = shownWait();
    if (!wait)
        return QString();
    // The wording is read before init and handed back to it, so the sheet restarts with the same
    // text but a duration of 0 seconds. The copy is also what the caller gets, as the sheet may be
    // gone by then.
    const QString text = wait->labInfotext->Text();
    wait->init(text, 0);
    return text;
}

// Each top-level widget adds 1 or 0, the value of the boolean. Hidden bars don't count, and bars
// left from elsewhere may, so the tests compare with a number taken beforehand instead of
// expecting a fixed one.
int visibleFindBars() {
    int n = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        n += qobject_cast<wFindText*>(top) && top->isVisible();
    return n;
}
} // namespace

namespace {

using ReceiverSessionsTest = ReceiverStateTest;

} // namespace

TEST(TimeshiftNames, BufferProposalAndDestination) {
    // The buffer is the entry with exactly one part after "timeshift.". Its companions with a
    // further ending (.sc, .meta) are passed over although they come first in the list.
    EXPECT_EQ(wTimeshift::bufferName({"movie", "timeshift.ab.sc", "TIMESHIFT.ab.meta", "timeshift.ab", "x"}),
              "timeshift.ab");
    // Neither entry qualifies: "timeshift" has no second part and "timeshift.ab.cuts" has a third.
    // The answer is then an empty string, not the nearest match.
    EXPECT_EQ(wTimeshift::bufferName({"timeshift", "timeshift.ab.cuts"}), "");
    // Colon and slash can't stay in the proposed file name, so both turn into "-": "News: 20/15"
    // becomes "News- 20-15", and ".ts" is added.
    EXPECT_EQ(wTimeshift::proposedName(QStringLiteral("News: 20/15")), "News- 20-15.ts");
    // The text "not!found" stands for a missing title and gives "untitled.ts". An empty title is a
    // different case: it gives the bare ending ".ts".
    EXPECT_EQ(wTimeshift::proposedName(QStringLiteral("not!found")), "untitled.ts");
    EXPECT_EQ(wTimeshift::proposedName(QString()), ".ts");
    // The folder and the name are joined with one slash, whether or not the folder ends in one.
    // The ending is added if it is missing and recognised in any case, so "Film.TS" stays as typed
    // and doesn't become "Film.TS.ts".
    EXPECT_EQ(wTimeshift::destination(QStringLiteral("/media/hdd/movie/"), QStringLiteral("Film")),
              "/media/hdd/movie/Film.ts");
    EXPECT_EQ(wTimeshift::destination(QStringLiteral("/media/hdd/movie"), QStringLiteral("Film.TS")),
              "/media/hdd/movie/Film.TS");
    // A run of dots before the ending is part of the name and is kept.
    EXPECT_EQ(wTimeshift::destination(QStringLiteral("/media/hdd/"), QStringLiteral("Dark....ts")),
              "/media/hdd/Dark....ts");
}

TEST_F(ReceiverSessionsTest, TimeshiftIsSavedNeverOverARecording) {
    // The run owns both the emulated receiver and the list of messages, and the two references
    // below point into it, so it has to live as long as they are used.
    TimeshiftRun run(TimeshiftRun::withBuffer());
    const FakeBox& box = run.box;
    const QStringList& messages = run.messages;
    ASSERT_TRUE(box.started());
    // rootPath turns a path on the receiver into one in the emulator's own file tree, so the test
    // can place and inspect files without FTP. The file is closed before the window works with the
    // folder, so its bytes are on disk by then.
    QFile existing(box.rootPath(QStringLiteral("/media/hdd/Kept.ts")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("a recording");
    existing.close();

    // The QPointer becomes null when the window is deleted. The tests use that as the sign that a
    // window has finished and gone, which a plain pointer couldn't show.
    QPointer<wTimeshift> w = wTimeshift::instance();
    ASSERT_TRUE(waitUntil([&] { return w->stage() == wTimeshift::Stage::Ready; }));
    EXPECT_EQ(w->tsName, "timeshift.Xk2R9a");
    EXPECT_TRUE(w->efSaveName->Text().endsWith(".ts"));
    // The first folder in the list is the one the checks below expect as the target, /media/hdd/.
    w->pmMovieLocations->setListIndex(0);
    w->cbStopTimeshift->setValue(true);

    // A name that is taken: refused, asked again, nothing renamed.
    w->efSaveName->setText(QStringLiteral("Kept"));
    w->pbSave_Action();
    ASSERT_TRUE(waitUntil([&] { return messages.size() == 1; }));
    EXPECT_EQ(w->stage(), wTimeshift::Stage::Ready);
    EXPECT_TRUE(w->pbSave->isEnabled());
    // RNTO is the FTP command that carries the new name in a rename. An empty list means the
    // refusal came before any rename was asked for, and the content check below shows that the
    // recording wasn't overwritten by another route.
    EXPECT_TRUE(box.ftpArguments("RNTO").isEmpty());
    QFile kept(box.rootPath(QStringLiteral("/media/hdd/Kept.ts")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "a recording");

    w->efSaveName->setText(QStringLiteral("Film"));
    w->pbSave_Action();
    // Checked straight after the call, before any waiting: the button has to go off as saving
    // starts, or a second click could start another save while the first is running.
    EXPECT_FALSE(w->pbSave->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
    // The list holds the successful rename and nothing else, so the refused attempt with "Kept"
    // left no trace here either.
    EXPECT_EQ(box.ftpArguments("RNTO"), QStringList{"/media/hdd/Film.ts"});
    EXPECT_TRUE(QFile::exists(box.rootPath(QStringLiteral("/media/hdd/Film.ts"))));
    EXPECT_FALSE(QFile::exists(box.rootPath(QStringLiteral("/media/hdd/timeshift.Xk2R9a"))));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.last().contains("\"Film\""));
    const QStringList keys = box.httpPaths().filter("/web/remotecontrol");
    // The order matters as much as the number: 377 has to arrive before 352, and both come last of
    // the six key requests. The first four are counted but not looked at.
    ASSERT_EQ(keys.size(), 6);
    EXPECT_TRUE(keys.at(4).contains("command=377"));
    EXPECT_TRUE(keys.at(5).contains("command=352"));
    // The fallback is false, so a true result can only come from a stored preference: the ticked
    // box was remembered.
    EXPECT_TRUE(QuarnPrefs::GetPref(QStringLiteral("StopTimeshift"), false));
}

TEST_F(ReceiverSessionsTest, TimeshiftWithoutBufferOrLogin) {
    // Without withBuffer() there is no timeshift file to find. The window reports that and closes
    // by itself, so the test waits for it to go and doesn't close it.
    TimeshiftRun run;
    const QStringList& messages = run.messages;
    ASSERT_TRUE(run.box.started());
    QPointer<wTimeshift> w = wTimeshift::instance();
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("No timeshift file found.\r\"/media/hdd/\""));

    // This changes the password the program sends, not the one the receiver accepts, so the FTP
    // login is what fails. The first window is gone by now, so instance() below builds a new one.
    Dreambox::state().BoxPassword = QStringLiteral("wrong");
    w = wTimeshift::instance();
    // Unlike the missing buffer, a failed login leaves the window open with the error in its
    // status line, so the test has to close it.
    ASSERT_TRUE(waitUntil([&] { return w->stage() == wTimeshift::Stage::Failed; }));
    EXPECT_EQ(w->stStatus->Text(), "Error: FTP login failed!");
    w->close();
    // Gone before the next test asks for the sheet: else it would get this one as it goes.
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
}

TEST_F(ReceiverSessionsTest, PasswordChange) {
    // The rows vary the receiver generation, the user and the password the program has stored. In
    // the last row the stored password is wrong, so the session can't log in and the change has to
    // fail.
    struct Case {
        FakeBox::Generation generation;
        const char* os;
        const char* user;
        const char* stored; // the password the program knows
        bool ok;
    } cases[] = {
        {FakeBox::Generation::OpenWebif, "enigma2", "root", "dreambox", true},
        {FakeBox::Generation::Enigma1, "enigma1", "root", "dreambox", true},
        {FakeBox::Generation::OpenWebif, "enigma2", "admin", "dreambox", true},
        {FakeBox::Generation::OpenWebif, "enigma2", "root", "wrong", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user + std::string(" ") + c.os + " " + c.stored);
        FakeBox::Options o;
        o.generation = c.generation;
        o.user = QString::fromLatin1(c.user);
        FakeBox box(o);
        ASSERT_TRUE(box.started());
        aimAtFakeBox(box, QStringLiteral("Emulated"), QString::fromLatin1(c.os));
        Dreambox::state().BoxPassword = QString::fromLatin1(c.stored);
        // showResult() is a hook shared by the whole program, and the lambda set below refers to
        // the list of this pass. It has to be put back when the pass ends, or a later result would
        // write to a list that no longer exists.
        RestoreOnExit restore(wChangeBoxPassword::showResult());
        QStringList results;
        wChangeBoxPassword::showResult() = [&](const QString& m, const QString&) { results.append(m); };
        QPointer<wChangeBoxPassword> w = wChangeBoxPassword::instance();
        w->efPassword1->setText(QStringLiteral("n3w pass"));
        // The two entries differ in the case of one letter, n against N. That is enough to keep OK
        // off, so the comparison is case-sensitive; once both match, OK comes on.
        w->efPassword2->setText(QStringLiteral("N3w pass"));
        EXPECT_FALSE(w->ccOkCancel1->pbOk()->isEnabled());
        w->efPassword2->setText(QStringLiteral("n3w pass"));
        EXPECT_TRUE(w->ccOkCancel1->pbOk()->isEnabled());
        clickOk(w->ccOkCancel1);
        patientTelnetLogins();
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
        ASSERT_EQ(results.size(), 1);
        if (c.ok) {
            // The message shows one bullet (U+2022) per character instead of the password: "n3w
            // pass" has 8 characters, so 8 bullets.
            EXPECT_EQ(results[0], "Password changed successfully to:\r" + QString(8, QChar(0x2022)));
            EXPECT_EQ(Dreambox::state().BoxPassword, "n3w pass");
            // The receiver takes the new password from now on.
            const QList<QJsonObject> logins = box.requests("telnet");
            EXPECT_TRUE(std::any_of(logins.begin(), logins.end(), [](const QJsonObject& j) {
                return j.value("event").toString() == "passwd" && j.value("ok").toBool();
            }));
        } else {
            EXPECT_EQ(results[0], "Changing password failed!");
            // After a failure the program keeps the password it had, even though that one was
            // wrong. It must not take over the new one, which the receiver doesn't know.
            EXPECT_EQ(Dreambox::state().BoxPassword, "wrong");
        }
        // The typed password never reaches the emulator's log of lines.
        for (const QString& line : box.telnetLines())
            EXPECT_FALSE(line.contains("n3w pass"));
    }
    // The second argument is the same in both calls, so the wording of the answer alone decides
    // here: the upper-case form counts as a success, "Password changed." doesn't.
    EXPECT_TRUE(wChangeBoxPassword::succeeded(QStringLiteral("PASSWORD FOR admin CHANGED BY admin"), false));
    EXPECT_FALSE(wChangeBoxPassword::succeeded(QStringLiteral("Password changed."), false));
}

// The connection drops after passwd took the new password and before its answer: a login
// with the new password tells which one the receiver takes, and the profile follows it.
TEST_F(ReceiverSessionsTest, APasswordChangeCutBeforeItsAnswerIsJudgedByALogin) {
    // With "after" the receiver already has the new password although no answer arrived; with
    // "before" the old one still holds. The program sees a dropped connection both times and has
    // to find out which case it is.
    struct Case {
        FakeBox::Generation generation;
        const char* cut; // when the connection drops: before or after passwd took the password
    } cases[] = {
        {FakeBox::Generation::OpenWebif, "after"},
        {FakeBox::Generation::Enigma1, "after"},
        {FakeBox::Generation::OpenWebif, "before"},
    };
    for (const Case& c : cases) {
        const bool e1 = c.generation == FakeBox::Generation::Enigma1;
        const bool taken = QByteArray(c.cut) == "after";
        SCOPED_TRACE(std::string(e1 ? "enigma1 " : "enigma2 ") + c.cut);
        FakeBox::Options o;
        o.generation = c.generation;
        // The emulator is started with a switch that makes it drop the telnet session around
        // passwd, at the moment named by the row.
        o.extraArgs = {"--telnet-cut-passwd", c.cut};
        FakeBox box(o);
        ASSERT_TRUE(box.started());
        // The table is emptied first so that the emulated receiver is row 0, and that row is
        // selected. Column 4 of the row holds the password ("dreambox"), which is the cell checked
        // after the change.
        BoxesTable::reset();
        BoxesTable::instance().AddRow({"Emulated", "127.0.0.1", QString::number(box.httpPort()), "root",
                                       "dreambox", "", e1 ? "enigma1" : "enigma2", "0"});
        BoxesTable::instance().setListIndex(0);
        aimAtFakeBox(box, QStringLiteral("Emulated"),
                     e1 ? QStringLiteral("enigma1") : QStringLiteral("enigma2"));
        RestoreOnExit restore(wChangeBoxPassword::showResult());
        QStringList results;
        // Both the message and its explanation are stored, so a single report gives two entries:
        // results[0] is the verdict and results[1] the reason. A size of 2 therefore means one
        // report, not two.
        wChangeBoxPassword::showResult() = [&](const QString& m, const QString& e) { results << m << e; };
        QPointer<wChangeBoxPassword> w = wChangeBoxPassword::instance();
        w->efPassword1->setText(QStringLiteral("n3w pass"));
        w->efPassword2->setText(QStringLiteral("n3w pass"));
        clickOk(w->ccOkCancel1);
        patientTelnetLogins();
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
        ASSERT_EQ(results.size(), 2);
        EXPECT_TRUE(results[1].startsWith("The connection was cut before the receiver answered"))
            << results[1].toStdString();
        const QString kept = taken ? "n3w pass" : "dreambox";
        if (taken) {
            EXPECT_EQ(results[0], "Password changed successfully to:\r" + QString(8, QChar(0x2022)));
            EXPECT_TRUE(results[1].endsWith("The Box Password in preferences/boxes has also been updated."));
        } else {
            EXPECT_EQ(results[0], "Changing password failed!");
            EXPECT_TRUE(results[1].endsWith("it refuses the new password: the old one holds and stays in "
                                            "preferences/boxes."))
                << results[1].toStdString();
        }
        // The password is held in two places, the current state and the row in the table of
        // receivers. They have to agree afterwards, or selecting the receiver again would bring
        // back a password it refuses.
        EXPECT_EQ(Dreambox::state().BoxPassword, kept);
        EXPECT_EQ(BoxesTable::instance().Cell(0, 4), kept);
        // The session was cut, and a second login (with the new password) was tried.
        const QList<QJsonObject> log = box.requests("telnet");
        // One cut, no more: the login that checks the outcome has to get through undisturbed, or
        // it couldn't tell anything.
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const QJsonObject& j) { return j.value("event").toString() == "cut"; }),
                  1);
        // The results are collected in the order of the attempts. The first login uses the old
        // password and succeeds; the second tries the new one and succeeds only if passwd had
        // taken it, so its result equals "taken".
        QList<bool> logins;
        for (const QJsonObject& j : log)
            if (j.value("event").toString() == "login")
                logins << j.value("ok").toBool();
        // At least two, as further logins would do no harm. It is an ASSERT because the lines
        // below read entries 0 and 1.
        ASSERT_GE(logins.size(), 2);
        EXPECT_TRUE(logins[0]);
        EXPECT_EQ(logins[1], taken);
        for (const QString& line : box.telnetLines())
            EXPECT_FALSE(line.contains("n3w pass"));
        // The table is shared by the whole program, so the row made for this receiver is dropped
        // again before the next pass or test.
        BoxesTable::reset();
    }
}

// A new password typed into the sheet with quotes, shell words and a colon reaches passwd as it
// stands, on both generations: the receiver's web login takes it afterwards, letter for letter.
TEST_F(ReceiverSessionsTest, APasswordWithQuotesAndShellWordsIsTakenAsTyped) {
    // The characters are chosen for what would change them on the way: a shell would expand $HOME,
    // `id` and *, and split at ; & and |. A colon separates user and password in a web login, and
    // %41 would become "A" if it were decoded as in a URL.
    const QString password = QStringLiteral("it's \"q\" $HOME `id` \\ ;&|* a:b %41");
    for (const auto generation : {FakeBox::Generation::OpenWebif, FakeBox::Generation::Enigma1}) {
        const bool e1 = generation == FakeBox::Generation::Enigma1;
        SCOPED_TRACE(e1 ? "enigma1" : "enigma2");
        FakeBox::Options o;
        o.generation = generation;
        FakeBox box(o);
        ASSERT_TRUE(box.started());
        aimAtFakeBox(box, QStringLiteral("Emulated"),
                     e1 ? QStringLiteral("enigma1") : QStringLiteral("enigma2"));
        Dreambox::state().BoxPassword = QStringLiteral("dreambox");
        RestoreOnExit restore(wChangeBoxPassword::showResult());
        QStringList results;
        wChangeBoxPassword::showResult() = [&](const QString& m, const QString&) { results.append(m); };
        QPointer<wChangeBoxPassword> w = wChangeBoxPassword::instance();
        // The sheet is shown and its OK button gets a mouse click here, so the password takes the
        // same way as one typed by a user.
        w->show();
        w->efPassword1->setText(password);
        w->efPassword2->setText(password);
        // An ASSERT, because a click on a disabled button does nothing and the wait for the sheet
        // to close would then run out without saying why.
        ASSERT_TRUE(w->ccOkCancel1->pbOk()->isEnabled());
        QTest::mouseClick(w->ccOkCancel1->pbOk(), Qt::LeftButton);
        patientTelnetLogins();
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results[0],
                  "Password changed successfully to:\r" + QString(password.size(), QChar(0x2022)));
        EXPECT_EQ(Dreambox::state().BoxPassword, password);
        // The receiver was given exactly what was typed: its web login takes the new password.
        const qsizetype before = box.requests("http").size();
        EXPECT_FALSE(Dreambox::getUrlTextFromBox(
                         e1 ? QStringLiteral("/cgi-bin/status") : QStringLiteral("/web/about"), 10)
                         .isEmpty());
        const QList<QJsonObject> asked = box.requests("http").mid(before);
        ASSERT_FALSE(asked.isEmpty());
        for (const QJsonObject& j : asked)
            EXPECT_NE(j.value("auth").toString(), "rejected") << j.value("path").toString().toStdString();
        for (const QString& line : box.telnetLines())
            EXPECT_FALSE(line.contains(password));
    }
}

// A new password with a byte the receiver's terminal takes as a key is refused in words naming
// that byte; the sheet stays up with it, and no session starts.
TEST_F(ReceiverSessionsTest, APasswordWithAControlByteIsRefusedInWords) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAtFakeBox(box, QStringLiteral("Emulated"), QStringLiteral("enigma2"));
    Dreambox::state().BoxPassword = QStringLiteral("dreambox");
    RestoreOnExit restore(wChangeBoxPassword::showResult());
    QStringList results;
    wChangeBoxPassword::showResult() = [&](const QString& m, const QString&) { results.append(m); };
    // The first password is written as two literals because a hex escape takes all the hex digits
    // that follow: "\x03cd" would be read as a single escape, not as byte 3 followed by "cd".
    const struct {
        const char* password;
        const char* named;
    } cases[] = {
        {"ab\x03" "cd", "Control-C (byte 0x03)"}, {"\x15xyz", "Control-U (byte 0x15)"},
        {"del\x7f", "Delete (byte 0x7F)"},     {"tab\there", "a tab (byte 0x09)"},
        {"esc\x1b[A", "Escape (byte 0x1B)"},
    };
    // One sheet serves all the rows, since a refusal leaves it open.
    QPointer<wChangeBoxPassword> w = wChangeBoxPassword::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        // Emptied for each row, so that the size of 1 below means one message for this password.
        results.clear();
        w->efPassword1->setText(QString::fromLatin1(c.password));
        w->efPassword2->setText(QString::fromLatin1(c.password));
        // The button looks at whether the entries match, not at what is in them, so it is on even
        // for a password that will be refused. The refusal comes with the click.
        ASSERT_TRUE(w->ccOkCancel1->pbOk()->isEnabled());
        clickOk(w->ccOkCancel1);
        // There is no waiting here: the refusal has to be reported within the click itself, before
        // a session could begin.
        ASSERT_EQ(results.size(), 1);
        EXPECT_TRUE(results[0].contains(QString::fromLatin1(c.named))) << results[0].toStdString();
        ASSERT_FALSE(w.isNull());
        EXPECT_FALSE(w->running());
        EXPECT_EQ(w->efPassword1->Text(), QString::fromLatin1(c.password));
    }
    EXPECT_TRUE(wChangeBoxPassword::refusal(QStringLiteral("n3w p\u00e4ss \u20ac")).isEmpty());
    EXPECT_EQ(Dreambox::state().BoxPassword, "dreambox");
    // Looked at after all the rows: not even a login attempt may have reached the receiver.
    EXPECT_TRUE(box.requests("telnet").isEmpty());
    w->close();
    // Gone before the next test asks for the sheet.
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
}

TEST_F(ReceiverSessionsTest, Enigma2LoggingCapturesAndStops) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAtFakeBox(box, QStringLiteral("Emulated Box"), QStringLiteral("enigma2"));
    QPointer<wEnigma2Logging> w = wEnigma2Logging::instance();
    patientTelnetLogins();
    ASSERT_TRUE(waitUntil([&] { return w->stage() == wEnigma2Logging::Stage::Ready; }));
    EXPECT_FALSE(w->pbSave->isEnabled());
    w->pbStart_Action();
    EXPECT_FALSE(w->pbClose->isEnabled());
    EXPECT_EQ(runOutWait(), "Start: enigma2 logging...");
    ASSERT_TRUE(waitUntil([&] { return w->taE2log->Text().contains("[Skin] processing screen"); }));
    // New lines are followed while the end is in view; scrolled up, the view stays.
    QScrollBar* bar = w->taE2log->verticalScrollBar();
    // The scroll range has to exist first. With a maximum of 0 the bar would be at its top and its
    // end at once, and the checks on following would hold without proving anything.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    EXPECT_EQ(bar->value(), bar->maximum());
    bar->setValue(0);
    // Counted after scrolling up, so the growth awaited below happens while the view is away from
    // the end. With 20 lines at this point the wait ends at 23 or more.
    const int lineCount = w->taE2log->document()->blockCount();
    ASSERT_TRUE(waitUntil([&] { return w->taE2log->document()->blockCount() > lineCount + 2; }));
    EXPECT_EQ(bar->value(), 0);
    // Moving back to the end has to switch following on again, which the next batch of new lines
    // shows.
    bar->setValue(bar->maximum());
    const int moreLines = w->taE2log->document()->blockCount();
    ASSERT_TRUE(waitUntil([&] { return w->taE2log->document()->blockCount() > moreLines + 2; }));
    EXPECT_EQ(bar->value(), bar->maximum());
    w->pbStop_Action();
    EXPECT_EQ(runOutWait(), "Stop: enigma2 logging...");
    ASSERT_TRUE(waitUntil([&] { return w->stage() == wEnigma2Logging::Stage::Ready; }));
    const QString log = w->taE2log->Text();
    EXPECT_TRUE(log.startsWith(QString(53, '*') + "\n*    start enigma2 logging: "));
    EXPECT_TRUE(log.contains("*\n" + QString(53, '*') + "\ninit 5\nenigma2\n"));
    // ESC [6n is how a program asks a terminal for its cursor position. Such a query belongs to
    // the session, not to the log, so neither it nor a stray ESC or carriage return may remain in
    // the text.
    EXPECT_FALSE(log.contains("[6n", Qt::CaseInsensitive));
    EXPECT_FALSE(log.contains(QChar(0x1B)));
    EXPECT_FALSE(log.contains(QChar('\r')));
    EXPECT_TRUE(log.contains("\n[Skin] processing screen InfoBar\n"));
    EXPECT_TRUE(log.contains("*     stop enigma2 logging: "));
    EXPECT_TRUE(log.contains(QRegularExpression("logged with Veltrano v\\S+ by \\S+$")));
    EXPECT_TRUE(w->pbSave->isEnabled());
    EXPECT_TRUE(w->pbClose->isEnabled());
    QTemporaryDir dir;
    QString suggested;
    // Declared after the folder and the name that the lambda below refers to. Locals are destroyed
    // in reverse order, so the hook is put back while both still exist.
    RestoreOnExit restore(wEnigma2Logging::chooseSaveFile());
    wEnigma2Logging::chooseSaveFile() = [&](QWidget*, const QString& name) {
        suggested = name;
        return dir.filePath("log.txt");
    };
    w->DoSave();
    // The proposal is the name of the receiver followed by "_e2-log.txt", and the space in
    // "Emulated Box" is kept.
    EXPECT_EQ(suggested, "Emulated Box_e2-log.txt");
    QFile saved(dir.filePath("log.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), log);
    // Edit > Find opens a find bar over the log, a further one each time.
    const int bars = visibleFindBars();
    EXPECT_TRUE(MenuCommands::invoke(w, QStringLiteral("EditFind")));
    EXPECT_TRUE(MenuCommands::invoke(w, QStringLiteral("EditFind")));
    EXPECT_EQ(visibleFindBars(), bars + 2);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<wFindText*>(top))
            top->close();
    // contains() on a string list compares whole lines, so the trailing space belongs to the
    // command as the emulator received it.
    EXPECT_TRUE(waitUntil([&] { return box.telnetLines().contains("init 3 "); }));
    const QStringList lines = box.telnetLines();
    EXPECT_LT(lines.indexOf("init 5"), lines.indexOf("enigma2"));

    // Closed while logging: the GUI is stopped and started again all the same.
    w->pbStart_Action();
    runOutWait();
    ASSERT_TRUE(waitUntil([&] { return w->stage() == wEnigma2Logging::Stage::Logging; }));
    // Stopping the first log already sent this command, so the number so far is the starting
    // point. Closing has to add one more.
    const int restarts = int(box.telnetLines().count("init 3 "));
    w->close();
    // The emulator's log is asked, not the window: the command travels through the telnet session
    // and arrives some time after close() has returned.
    EXPECT_TRUE(waitUntil([&] { return box.telnetLines().count("init 3 ") == restarts + 1; }));

    // Terminal control sequences go, also when a read ends inside one; line ends become "\n".
    const struct {
        const char* first;
        const char* second;
        const char* out;
    } cases[] = {
        {"a\x1b[6nb", "", "ab"},
        {"\x1b[1;32mOK\x1b[0m\r\n", "", "OK\n"},
        {"[6N[6n", "", ""},
        {"[6", "", "[6"},
        {"a\x1b", "[6nb", "ab"},
        {"a\x1b[", "6nb", "ab"},
        {"x\r", "\ny", "x\ny"},
        {"x\ry\x07\x1b"
         "c",
         "", "x\ny"},
        {"tab\there", "", "tab\there"},
    };
    for (const auto& c : cases) {
        // carry takes what one read leaves unfinished over to the next, so it starts empty for
        // each row and is shared by its two calls. With "a", ESC, "[" and then "6nb", the second
        // call can drop "6n" only because carry tells it that a sequence was open; together they
        // give "ab".
        QString carry;
        QString out = wEnigma2Logging::cleaned(QString::fromLatin1(c.first), &carry);
        out += wEnigma2Logging::cleaned(QString::fromLatin1(c.second), &carry);
        EXPECT_EQ(out, QString::fromLatin1(c.out)) << c.first;
    }
}

// Driven by its buttons and keys: the wait sheet holds the window while the GUI starts, Escape
// leaves a running log alone (its Close button is off then), Edit > Find works from the window,
// and Escape afterwards closes it as Close does, giving the receiver its GUI back.
TEST_F(ReceiverSessionsTest, Enigma2LoggingByItsButtonsAndKeys) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAtFakeBox(box, QStringLiteral("Emulated Box"), QStringLiteral("enigma2"));
    TestMenuBar menus;
    QPointer<wEnigma2Logging> w = wEnigma2Logging::instance();
    patientTelnetLogins();
    ASSERT_TRUE(waitUntil([&] { return w->stage() == wEnigma2Logging::Stage::Ready; }));
    w->show(); // as the Special menu shows it
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    // While the wait sheet is up, a click on Stop does not get through to the window.
    QTest::mouseClick(w->pbStart, Qt::LeftButton);
    // The stage changes within the click, so this is checked before the sheet is looked for.
    ASSERT_EQ(w->stage(), wEnigma2Logging::Stage::Starting);
    wWait* wait = shownWait();
    ASSERT_TRUE(wait);
    // Its own clock (15 s) outlasts the checks however slow the machine: the test ends it.
    wait->init(wait->labInfotext->Text(), 3600);
    // Window modality blocks the window a sheet belongs to, so the parent has to be right as well,
    // or Stop would stay within reach.
    EXPECT_EQ(wait->windowModality(), Qt::WindowModal);
    EXPECT_EQ(wait->parentWidget(), w.data());
    // The click goes to the native window at the place of the Stop button, not to the button
    // itself. That is the way a real click comes in, and there the modal sheet can hold it back.
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, w->pbStop->mapTo(w, w->pbStop->rect().center()));
    EXPECT_EQ(w->stage(), wEnigma2Logging::Stage::Starting);
    runOutWait();
    ASSERT_TRUE(waitUntil([&] { return w->stage() == wEnigma2Logging::Stage::Logging; }));
    // Keys go to the control that has the focus, as they would from a keyboard, or to the window
    // itself if none has it.
    QWidget* focus = w->focusWidget() ? w->focusWidget() : w.data();
    QTest::keyClick(focus, Qt::Key_Escape);
    // A close that was merely queued by the key has to get its chance to run, or the checks below
    // would pass too early. The pointer is then tested before it is used.
    QCoreApplication::processEvents();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible()) << "Escape while logging closes nothing";
    EXPECT_EQ(w->stage(), wEnigma2Logging::Stage::Logging);

    const int bars = visibleFindBars();
    QTest::keyClick(focus, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(visibleFindBars(), bars + 1);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<wFindText*>(top))
            top->close();
    // The find bar was a window of its own, so the log window is made active again before its
    // buttons and keys are used.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    QTest::mouseClick(w->pbStop, Qt::LeftButton);
    runOutWait();
    ASSERT_TRUE(waitUntil([&] { return w->stage() == wEnigma2Logging::Stage::Ready; }));
    // The end of the session is recognised by one more "exit" line than before.
    const int exits = int(box.telnetLines().count("exit"));
    // Asked for again, as the click on Stop and the change of stage may have moved the focus.
    focus = w->focusWidget() ? w->focusWidget() : w.data();
    QTest::keyClick(focus, Qt::Key_Escape);
    // Either sign will do: the window may be hidden first and deleted later, once its session has
    // ended.
    EXPECT_TRUE(waitUntil([&] { return w.isNull() || !w->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return box.telnetLines().count("exit") == exits + 1; }));
}

TEST_F(ReceiverSessionsTest, TeletextChannelInfoAndDebug) {
    FakeBox::Options o;
    o.generation = FakeBox::Generation::Enigma1;
    FakeBox e1(o);
    ASSERT_TRUE(e1.started());
    aimAtFakeBox(e1, QStringLiteral("Emulated"), QStringLiteral("enigma1"));
    QPointer<wTeletext> t = wTeletext::instance();
    ASSERT_TRUE(waitUntil([&] { return t->loaded(); }));
    // What the page shows is the web view's (ToolInputTest).
    // (The view may ask once without the login and again with it, when the receiver asks.)
    const QStringList paths = e1.httpPaths().filter("/teletext");
    ASSERT_FALSE(paths.isEmpty());
    for (const QString& p : paths)
        EXPECT_EQ(p, "/teletext");
    EXPECT_TRUE(MenuCommands::invoke(t, QStringLiteral("FileClose"))); // File > Close
    EXPECT_TRUE(waitUntil([&] { return t.isNull(); }));

    FakeBox e2;
    ASSERT_TRUE(e2.started());
    // From here on the program talks to the second receiver, an Enigma2 one, which the channel
    // information and debug windows are tested with.
    aimAtFakeBox(e2, QStringLiteral("Emulated"), QStringLiteral("enigma2"));
    QPointer<wChannelInfo> c = wChannelInfo::instance();
    ASSERT_TRUE(waitUntil([&] { return c->loaded(); }));
    EXPECT_FALSE(c->stChannelName->Text().isEmpty());
    EXPECT_TRUE(c->stSRef->Text().endsWith(':'));
    c->close();

    QPointer<wDebug> d = wDebug::instance();
    // The flag is set as soon as the window is made; it hasn't been shown yet.
    EXPECT_TRUE(Globals::state().DebugWindowIsOpen);
    d->efWebCommand->setText(QStringLiteral("/web/about"));
    d->sendCommand();
    // answers() counts the replies, so waiting for the next number tells a new one from text that
    // was already in the log.
    ASSERT_TRUE(waitUntil([&] { return d->answers() == 1; }));
    EXPECT_TRUE(d->efLog->Text().contains("e2about"));
    d->bbGetURL_Action();
    ASSERT_TRUE(waitUntil([&] { return d->answers() == 2; }));
    // The address is passed on as a parameter, so its colon has to arrive encoded: "http:" becomes
    // "http%3A". One match means the request was sent once.
    EXPECT_EQ(e2.httpPaths().filter("/web/mediaplayeradd?file=http%3A").size(), 1);
    // Offline, the command still ends with an answer, so the count goes up to 3, but an empty one.
    // The earlier text is replaced by it and doesn't stay in the log.
    Dreambox::state().OFFLINE = true;
    d->sendCommand();
    ASSERT_TRUE(waitUntil([&] { return d->answers() == 3; }));
    EXPECT_TRUE(d->efLog->Text().isEmpty());
    EXPECT_TRUE(MenuCommands::invoke(d, QStringLiteral("FileClose"))); // File > Close
    EXPECT_FALSE(Globals::state().DebugWindowIsOpen);
    ReceiverQueue::waitForIdle();

    // Escape in the command field or the log leaves the window and its log as they are; the
    // close box closes it, keeping its place, and it is no longer counted as open.
    ASSERT_TRUE(waitUntil([&] { return d.isNull(); }));
    d = wDebug::instance();
    d->show();
    d->setGeometry(100, 120, 640, 420);
    d->efLog->setText(QStringLiteral("kept"));
    // The field and the log are of different classes, so both are cast to QWidget* to let the list
    // have one element type.
    for (QWidget* control : {static_cast<QWidget*>(d->efWebCommand), static_cast<QWidget*>(d->efLog)}) {
        ASSERT_TRUE(focusAsByClick(control)) << control->objectName().toStdString();
        QTest::keyClick(control, Qt::Key_Escape);
        QCoreApplication::processEvents();
        ASSERT_TRUE(d && d->isVisible()) << control->objectName().toStdString();
    }
    EXPECT_EQ(d->efLog->Text(), "kept");
    EXPECT_TRUE(Globals::state().DebugWindowIsOpen);
    d->close(); // the close box
    EXPECT_FALSE(Globals::state().DebugWindowIsOpen);
    ASSERT_TRUE(waitUntil([&] { return d.isNull(); }));
    d = wDebug::instance();
    d->show();
    // The second window is given no geometry of its own, so this size can only be the one set on
    // the window before it.
    EXPECT_EQ(d->geometry().size(), QSize(640, 420));
    d->close();
}
