/*
 * Tests three kinds of window: the find bar of a text field, the search for files on the receiver,
 * and the plain text window with its save and clipboard handling. The find bar works on a real
 * field, and its effect is read from the field's selection. The file search never opens a
 * connection: its static hooks are replaced by lambdas that record what they are given, and the
 * socket's handlers are called by hand. The shell quoting is checked against fixed commands and
 * then by running the typed lines through a local shell.
 */
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/QuarnPrefs.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "receiver/TelnetSocketQNL.h"
#include "receiver/TerminalShells.h"
#include "support/QtPrinting.h"
#include "ui/DropOnRowListbox.h"
#include "ui/UndoEditField.h"
#include "ui/wEditFieldOnly.h"
#include "ui/wFindInBox.h"
#include "ui/wFindText.h"

namespace {

TEST(FindText, HitsAreCountedWithoutOverlapAndCase) {
    // The hits are at 0 and 2. Counting overlaps would give 3. An empty search text counts as no
    // hit, not as one at every position.
    EXPECT_EQ(wFindText::countHits("aaaa", "aa"), 2);
    EXPECT_EQ(wFindText::countHits("Abc abc ABC", "abc"), 3);
    EXPECT_EQ(wFindText::countHits("abc", "x"), 0);
    EXPECT_EQ(wFindText::countHits("abc", ""), 0);
}

struct FindTextFixture : ::testing::Test {
    UndoEditField field;
    void SetUp() override {
        QuarnPrefs::reset();
        Beep::resetCount();
        // "one" starts at 0 and 8, "two" at 4 and 12; the selection checks below rest on these
        // offsets.
        field.setText("one two one two");
        field.show();
    }
    // The bar belongs to no parent and deletes itself after closing, so the caller gets a guarded
    // pointer that turns null then.
    QPointer<wFindText> openBar() {
        auto* bar = new wFindText(nullptr);
        bar->init(&field, nullptr);
        return bar;
    }
};

TEST_F(FindTextFixture, ReturnSearchesFromTheCaretAndCloses) {
    field.setSelStart(4); // just before the first "two"
    QPointer<wFindText> bar = openBar();
    bar->efSearchText->setText("two");
    EXPECT_EQ(bar->lHits->Text(), "Hits 2");
    EXPECT_TRUE(bar->lHits->isVisibleTo(bar));
    EXPECT_EQ(field.SelStart(), 4); // typing moves nothing
    QTest::keyClick(bar->efSearchText, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar);
    EXPECT_EQ(field.SelStart(), 4);
    EXPECT_EQ(field.SelLength(), 3);
    // A new bar while that hit is selected finds it again; Find Next goes on.
    bar = openBar();
    // The new bar starts with the text of the bar before it.
    EXPECT_EQ(bar->efSearchText->Text(), "two");
    bar->DoSearch();
    EXPECT_EQ(field.SelStart(), 4);
    field.doSearch();
    EXPECT_EQ(field.SelStart(), 12);
}

TEST_F(FindTextFixture, FromTheBeginningIsKeptForTheNextBar) {
    // Position 10 is behind the start of both "one"s, so a hit at 0 shows that the search began at
    // the top and not at the caret.
    field.setSelStart(10);
    QPointer<wFindText> bar = openBar();
    bar->cbSearchFromStart->setValue(true);
    bar->efSearchText->setText("one");
    bar->DoSearch();
    EXPECT_EQ(field.SelStart(), 0);
    QCoreApplication::processEvents();
    bar = openBar();
    EXPECT_TRUE(bar->cbSearchFromStart->Value());
    bar->efSearchText->setText("zzz");
    EXPECT_FALSE(bar->lHits->isVisibleTo(bar));
    bar->DoSearch(); // not found: a beep, the bar closes all the same
    EXPECT_EQ(Beep::count(), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar);
}

// The bar looks in a text of lines: lines copied there and pasted into the bar keep their breaks,
// unlike a one-line field's, and are found; lines copied from another program, ending in CR LF or
// CR, are found as well, as the area holds its lines with line feeds.
TEST_F(FindTextFixture, LinesPastedIntoTheBarAreFoundWhole) {
    for (const char* copied : {"one\ntwo", "one\r\ntwo", "one\rtwo"}) {
        // Percent encoding makes the line breaks visible in a failure message.
        SCOPED_TRACE(QString(copied).toUtf8().toPercentEncoding().toStdString());
        // The two hits are at 0 and 16. The "one two" in the middle has a space instead of a break
        // and must not count.
        field.setText("one\ntwo one two\none\ntwo");
        QPointer<wFindText> bar = openBar();
        QApplication::clipboard()->setText(copied);
        // Selecting first makes the paste replace whatever text the bar took over from the round
        // before.
        bar->efSearchText->selectAll();
        QTest::keyClick(bar->efSearchText, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(bar->efSearchText->Text(), copied);
        EXPECT_EQ(bar->lHits->Text(), "Hits 2");
        bar->cbSearchFromStart->setValue(true);
        QTest::keyClick(bar->efSearchText, Qt::Key_Return);
        EXPECT_EQ(field.SelStart(), 0);
        // Seven characters are selected even for the CR LF text, which has eight: its break
        // matches the single line feed in the field.
        EXPECT_EQ(field.SelLength(), 7);
        QCoreApplication::processEvents();
        EXPECT_FALSE(bar);
    }
}

TEST(FindInBox, CommandQuotesTheTextForTheReceiverShell) {
    struct {
        QString text;
        // cs selects -name over -iname, and eq leaves out the asterisks around the text.
        bool cs, eq;
        // Inside the double quotes the shell would still act on a quote, dollar sign, backtick or
        // backslash, so each gets a backslash before it. Text with a line break gives the command
        // "false", which searches for nothing.
        QString command;
    } cases[] = {
        {"settings", true, false, R"(find / -name "*settings*")"},
        {"Settings", false, true, R"(find / -iname "Settings")"},
        {"", true, false, R"(find / -name "**")"},
        {R"(a"; rm -rf /; echo ")", true, true, R"(find / -name "a\"; rm -rf /; echo \"")"},
        {"$(reboot)`id`\\", true, true, R"(find / -name "\$(reboot)\`id\`\\")"},
        {"a&amp;b", false, false, R"(find / -iname "*a&amp;b*")"},
        {"two\nlines", true, false, "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wFindInBox::FindCommand(c.text, c.cs, c.eq), c.command) << c.text.toStdString();
}

// A pattern as long as a name may be, of any bytes, or a long typed one is typed in lines the
// receiver's line editor takes whole, and the shell gives find the pattern as typed.
TEST(FindInBox, TheLongestPatternIsTypedInLinesTheShellJoins) {
    QList<LongName> patterns = longNames();
    // Both typed patterns are 990 bytes: the second repeats six characters 165 times. Four of the
    // six need a backslash, so quoting makes it 1650 bytes and it has to be split over several
    // lines.
    patterns << LongName{"typed", QByteArray(990, 'x')}
             << LongName{"typed quotes", QByteArray("\"$\\` x").repeated(165)};
    for (const LongName& name : patterns) {
        SCOPED_TRACE(name.kind);
        const QString pattern = PathBytes::decode(name.bytes);
        for (bool equals : {true, false}) {
            const QString command = wFindInBox::FindCommand(pattern, true, equals);
            ASSERT_TRUE(command.startsWith("find / -name "));
            const QStringList lines = TelnetSocketQNL::TypedLines(command);
            for (const QString& line : lines)
                EXPECT_LE(PathBytes::encode(line).size(), TelnetSocketQNL::kTypedLineBytes);
            // The same words, printed instead of searched for.
            QString script = lines.join('\n');
            // Replaces the 7 characters "find / ". printf repeats its format for every argument,
            // so the brackets show exactly where the shell saw each word begin and end.
            script.replace(0, 7, "printf '<%s>' ");
            QProcess sh;
            sh.start("/bin/sh", {"-c", script});
            ASSERT_TRUE(sh.waitForFinished(-1));
            EXPECT_EQ(sh.readAllStandardOutput(),
                      "<-name><" + (equals ? name.bytes : "*" + name.bytes + "*") + ">");
        }
    }
}

TEST(FindInBox, ResultRowsAreTheLinesThatBeginWithASlash) {
    // The sample mixes two real results with the echoed command, an error message, a path after a
    // space and the prompt. Only lines whose first character is a slash count, and their CR is
    // removed.
    const QString output =
        "find / -name \"*etc*\"\r\n/etc\r\n/usr/lib/etcd\r\nfind: /proc/1: Permission denied\r\n"
        " /not/a/row\r\nroot@box:~# exit\r\n\r\n";
    EXPECT_EQ(wFindInBox::ResultPaths(output), (QStringList{"/etc", "/usr/lib/etcd"}));
}

TEST(FindInBox, ResultsGoToTheListAndTheFtpPane) {
    QuarnPrefs::reset();
    QStringList stored;
    QString shownName, shownFolder;
    int pollRestarts = 0;
    // A reference to the hooks shared by the class. The lambdas capture locals of this test, so
    // the hooks are set back to their defaults at its end.
    auto& h = wFindInBox::hooks();
    h.storeResults = [&](const QStringList& p) { stored = p; };
    h.showInFtp = [&](const QString& n, const QString& f) {
        shownName = n;
        shownFolder = f;
    };
    h.restartFtpPollTimer = [&] { ++pollRestarts; };
    QString sentCommand;
    h.startSearch = [&](wFindInBox*, const QString& c, int timeout) {
        sentCommand = c;
        EXPECT_EQ(timeout, 5);
    };

    QPointer<wFindInBox> w = wFindInBox::instance();
    w->init({"/a", "/b", "/c"});
    EXPECT_EQ(w->gbResult->Caption(), "Search Result: (3)");
    w->efSearch->setText("libc");
    w->pbFind_Action();
    EXPECT_EQ(sentCommand, R"(find / -name "*libc*")"); // case-sensitive and contains by default
    w->myTelnetSocket_LoginSuccess();
    // The first line has no leading slash and is dropped, which leaves two results for the list
    // and the caption.
    w->myTelnetSocket_QueueCompleted("x\n/usr/lib/libc.so\r\n/etc\n", QString());
    EXPECT_EQ(stored, (QStringList{"/usr/lib/libc.so", "/etc"}));
    EXPECT_EQ(w->gbResult->Caption(), "Search Result: (2)");
    EXPECT_FALSE(w->stSearchTime->Text().isEmpty());
    w->lbResult->setListIndex(1);
    w->ShowResult(); // /etc: the folder / and the name etc
    EXPECT_EQ(shownName, "etc");
    EXPECT_EQ(shownFolder, "/");
    // Carries out the delayed deletion now, so that w is null in the next check and the poll timer
    // has been restarted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_EQ(pollRestarts, 1);
    EXPECT_EQ(QuarnPrefs::GetPref(QString("wFindInBox.efSearch"), QString()), "libc");

    w = wFindInBox::instance();
    EXPECT_EQ(w->efSearch->Text(), "libc");
    // Condition 2 is the exact match: it is stored as true and the next window shows "=" for it.
    w->SetCondition(2);
    w->close();
    EXPECT_TRUE(QuarnPrefs::GetPref(QString("SearchInBoxType"), false));
    w = wFindInBox::instance();
    EXPECT_EQ(w->bbSearchTypeFIB->Caption(), "=");
    w->close();
    h = wFindInBox::Hooks();
}

TEST(TextWindow, SaveAsThenSaveAndTheClipboardView) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    QString suggested;
    // Stands in for the file dialog and records the name offered. A later empty suggested proves
    // that no dialog was asked for.
    wEditFieldOnly::chooseSaveFile = [&](QWidget*, const QString& s) {
        suggested = s;
        return path;
    };
    QPointer<wEditFieldOnly> w = new wEditFieldOnly;
    w->AddText("first", "Conversion Log");
    w->_FileSave_Action(); // no file yet: Save As
    EXPECT_EQ(suggested, "Conversion Log.txt");
    EXPECT_EQ(w->myFile, path);
    // AddText replaces the text instead of appending, so the saved file holds "second" alone.
    w->AddText("second", "Conversion Log");
    suggested.clear();
    w->_FileSave_Action();
    EXPECT_TRUE(suggested.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "second");

    int reread = 0;
    wEditFieldOnly::clipboardViewClosed = [&] { ++reread; };
    // With the title "Clipboard" the window is a view of the clipboard, and closing it writes its
    // text back there.
    w->AddText("a\nb\nc", "Clipboard");
    w->show();
    w->DisplayRowNumber(5, 2);
    EXPECT_EQ(w->lRow->Text(), "1");
    w->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::clipboard()->text(), "a\nb\nc");
    EXPECT_EQ(reread, 1);
    // The callback refers to the local counter and must not outlive this test.
    wEditFieldOnly::clipboardViewClosed = nullptr;
}

} // namespace
