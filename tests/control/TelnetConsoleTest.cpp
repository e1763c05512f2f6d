// The console of the Telnet page and of the extra console windows against the emulated
// receiver: login, lines, Control-C, the end of a session, the history, the quick commands
// with their stored form and their editor.
#include "ControlFixture.h"

#include "control/ConsoleSession.h"
#include "control/TelnetConsole.h"
#include "control/wEditTelnetFastMenu.h"
#include "control/wSecretTelnet.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Popup.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/TextField.h"
#include "support/OkClick.h"
#include "support/Focus.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include <sys/stat.h>

namespace {

// Reads the receiver's telnet log as it stands at the moment of the call and does not wait, so a
// test that has just sent something polls it through waitUntil.
bool sawEvent(const FakeBox& box, const QString& event) {
    for (const QJsonObject& e : box.requests("telnet"))
        if (e.value("event").toString() == event)
            return true;
    return false;
}

// Types a line into the console's input and sends it with Return.
void typeLine(TextField* in, const QString& line) {
    // setText replaces what the field held, so text left over from an earlier step, such as one
    // that survived Control-C, never becomes part of the new line.
    in->setText(line);
    QTest::keyClick(in, Qt::Key_Return);
}

// Follows session() without a null check, so the tests ask only after the start button of that
// console has been clicked.
bool loggedIn(TelnetConsole* console) {
    return console->session()->loggedIn();
}

} // namespace

TEST(ConsoleHistory, StopsOneStepPastEachEnd) {
    // Two entries, A the newest: Up A, Up B, Up empty, Up empty, Down B, Down A, Down empty.
    ConsoleHistory h;
    // The oldest entry goes in first: each insert puts its line at the front, which makes "A"
    // entry 0 and "B" entry 1.
    h.insert("B");
    h.insert("A");
    const struct {
        bool up;
        const char* shown;
    } steps[] = {{true, "A"}, {true, "B"}, {true, ""}, {true, ""}, {false, "B"}, {false, "A"}, {false, ""}};
    // The expected texts fit a position that starts at -1 and goes 0, 1, 2, 2, 1, 0, -1. The
    // second empty Up must not move on to 3, or the first Down would show an empty line instead of
    // "B".
    for (const auto& s : steps)
        EXPECT_EQ(s.up ? h.older() : h.newer(), QString::fromUtf8(s.shown));

    // With no entries both directions give an empty text, and after one Up and one Down the cursor
    // has to be back at its resting value of -1.
    ConsoleHistory empty;
    EXPECT_EQ(empty.older(), QString());
    EXPECT_EQ(empty.newer(), QString());
    EXPECT_EQ(empty.cursor, -1);

    h.insert("");
    h.insert("A");
    EXPECT_EQ(h.entries, (QStringList{"A", "A", "B"})) << "empty lines are not kept, repeats are";
    EXPECT_EQ(h.older(), "A") << "after a new entry Up shows the newest";
}

TEST(TelnetFastMenuFile, ExportAndImport) {
    // Rows are joined by a single carriage return with none after the last row, and blanks at the
    // ends of a row are written out unchanged.
    EXPECT_EQ(TelnetFastMenu::exportText({"ls -l"}), QByteArray("ls -l"));
    EXPECT_EQ(TelnetFastMenu::exportText({"a", " b ", "c"}), QByteArray("a\r b \rc"));
    // On import a carriage return and a line feed each end a row by themselves. "\r\n" therefore
    // leaves an empty row between its neighbours, and a final "\n" leaves an empty last row. The
    // bytes are read as UTF-8.
    const struct {
        QByteArray file;
        QStringList rows;
    } cases[] = {
        {"a\rb", {"a", "b"}},
        {"a\nb\n", {"a", "b", ""}},
        {"a\r\nb", {"a", "", "b"}},
        {"df -h \xc3\xa4", {QString::fromUtf8("df -h \xc3\xa4")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TelnetFastMenu::importText(c.file), c.rows) << c.file.toStdString();
}

TEST_F(ControlPaneTest, QuickCommandsAreStoredInTheirListFormAndComeBack) {
    QuarnPrefs::SetPref(QStringLiteral("TelnetFastMenuItems"), QStringList{"a", "b", "c"});
    makePane();
    ASSERT_EQ(pane->lbQuickCommands->ListCount(), 3);
    EXPECT_EQ(pane->lbQuickCommands->Cell(2, 0), "c");
    Globals::state().TelnetFastMenuItems = {"a", "b", "c"};
    pane->closePane();
    // Pins the length in UTF-8 bytes of the text stored for three one-letter commands, so a change
    // of the stored form that alters its length fails here.
    EXPECT_EQ(QuarnPrefs::doGetPref("TelnetFastMenuItems").toUtf8().size(), 29);

    QuarnPrefs::SetPref(QStringLiteral("TelnetFastMenuItems"), QString());
    // The list in memory is filled on purpose: the pane can only come up with no rows if the empty
    // stored text replaces "x" rather than being passed over as a missing value.
    Globals::state().TelnetFastMenuItems = {"x"};
    makePane();
    EXPECT_EQ(pane->lbQuickCommands->ListCount(), 0) << "an empty stored text is an empty list";
}

TEST_F(ControlPaneTest, ConsoleLogsInRunsLinesAndEndsWithTheBanner) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    // An ASSERT inside the helper only returns from the helper, so this wrapper is what stops the
    // test when the login did not succeed.
    ASSERT_NO_FATAL_FAILURE(loggedInConsole(box));
    TelnetConsole* console = pane->telnetConsole;
    ASSERT_TRUE(pane->efShellIn->isEnabled());
    typeLine(pane->efShellIn, "echo console-works");
    // Two occurrences are needed because the output holds the word once in the line as typed and
    // once more as the result of echo; a single one would not show that the command had run.
    ASSERT_TRUE(waitUntil([&] { return pane->efShellOut->Text().count("console-works") >= 2; }));
    EXPECT_TRUE(pane->efShellIn->Text().isEmpty());
    EXPECT_TRUE(pane->bbExit->isEnabled());

    // Return on an empty line sends a bare line and keeps the history as it was.
    typeLine(pane->efShellIn, "");
    // Sent after the empty line on the same connection, so once "pwd" has arrived the empty line
    // has been dealt with too, and the check of the history covers both.
    typeLine(pane->efShellIn, "pwd");
    ASSERT_TRUE(waitUntil([&] { return box.telnetCommands().contains("pwd"); }));
    EXPECT_EQ(console->history.entries, (QStringList{"pwd", "echo console-works"}));
    QTest::keyClick(pane->efShellIn, Qt::Key_Up);
    EXPECT_EQ(pane->efShellIn->Text(), "pwd");

    // Control-C drops the typed line on the receiver; the typed text stays here.
    pane->efShellIn->setText("sleep");
    // The event is logged by the receiver, so waiting for it shows that the key went out as an
    // interrupt and was not merely handled as a copy key in the field.
    QTest::keyClick(pane->efShellIn, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return sawEvent(box, "interrupt"); }));
    EXPECT_EQ(pane->efShellIn->Text(), "sleep");

    // The password is written to the receiver only.
    const QString out = pane->efShellOut->Text();
    EXPECT_FALSE(out.contains("dreambox"));
    EXPECT_FALSE(console->history.entries.join("\n").contains("dreambox"));
    // Whatever brings the password back shows asterisks in its place.
    typeLine(pane->efShellIn, "echo dreambox");
    // The password has eight letters, hence eight asterisks. The line breaks on both sides pick
    // out the result of echo, which stands alone on its line, and not the typed command, where the
    // word follows "echo ".
    ASSERT_TRUE(waitUntil([&] { return pane->efShellOut->Text().contains("\n********\n"); }));
    EXPECT_FALSE(pane->efShellOut->Text().contains("dreambox"));

    // The button ends the session by sending "exit" to the receiver, so the end comes some time
    // after the click and has to be waited for.
    pane->bbExit->click();
    ASSERT_TRUE(waitUntil([&] { return !console->isRunning(); }));
    EXPECT_TRUE(box.telnetCommands().contains("exit"));
    // endsWith also requires that nothing is appended after the banner, such as a late prompt or
    // the rest of the receiver's output.
    EXPECT_TRUE(pane->efShellOut->Text().endsWith("*************** SESSION CLOSED **************\n\n"));
    EXPECT_FALSE(pane->efShellIn->isEnabled());
    EXPECT_FALSE(pane->bbExit->isEnabled());
}

TEST_F(ControlPaneTest, ConsoleStartRulesAndARefusedLogin) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    receiver(box);
    TelnetConsole* console = pane->telnetConsole;

    // OFFLINE belongs to state shared beyond this pane, so it is put back before the next start is
    // tried.
    Dreambox::state().OFFLINE = true;
    pane->bbStartTelnet->click();
    EXPECT_FALSE(console->isRunning()) << "an offline receiver starts nothing";
    Dreambox::state().OFFLINE = false;

    pane->bbStartTelnet->click();
    ASSERT_TRUE(waitUntil([&] { return loggedIn(console); }));
    const QString before = pane->efShellOut->Text();
    answerYes = false;
    pane->bbStartTelnet->click();
    // Exactly one question in all: neither the click while offline nor the first real start asked
    // anything, since no session was running then.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(loggedIn(console)) << "No keeps the running session";
    EXPECT_EQ(pane->efShellOut->Text(), before);

    // Yes ends it and starts again; a refused login shows the receiver's word and ends.
    answerYes = true;
    // Changed only now, while the first session is already logged in: that session is unaffected,
    // and the restart is the first login to use the new value.
    Dreambox::state().BoxPassword = "wrong";
    pane->bbStartTelnet->click();
    ASSERT_TRUE(waitUntil([&] { return !console->isRunning(); }));
    EXPECT_TRUE(pane->efShellOut->Text().contains("Login incorrect"));
    EXPECT_FALSE(pane->efShellOut->Text().contains("wrong"));
    EXPECT_TRUE(pane->efShellOut->Text().contains("SESSION CLOSED"));
    // Two sessions have ended by now, the replaced one and the refused one, but only the refused
    // one may write its banner.
    EXPECT_EQ(pane->efShellOut->Text().count("SESSION CLOSED"), 1) << "the ended session leaves no banner";
}

TEST_F(ControlPaneTest, InputLineWithoutSessionRunsAProgramHereWithoutAShell) {
    makePane();
    TelnetConsole* console = pane->telnetConsole;
    // Enables the input line although no session runs; a line sent in this state is started as a
    // program on this computer.
    console->openInputLine();
    ASSERT_TRUE(pane->efShellIn->isEnabled());
    // No shell reads the line: ";" and "$(...)" reach echo as they stand.
    typeLine(pane->efShellIn, "echo one; $(touch /tmp/never) \"two words\"");
    ASSERT_TRUE(waitUntil([&] { return pane->efShellOut->Text().contains("SESSION CLOSED"); }));
    // The quotes are missing from the expected text: they group "two words" into one argument and
    // are then dropped. The line as typed still has them, so only the program's own output can
    // match.
    EXPECT_TRUE(pane->efShellOut->Text().contains("one; $(touch /tmp/never) two words"))
        << pane->efShellOut->Text().toStdString();
    // Lines run without a session stay out of the history, unlike those sent to the receiver.
    EXPECT_TRUE(console->history.entries.isEmpty());
    EXPECT_FALSE(pane->efShellIn->isEnabled());

    // The input was switched off when the first program ended, so it has to be opened again for
    // each further line.
    console->openInputLine();
    typeLine(pane->efShellIn, "no-such-program-here");
    ASSERT_TRUE(waitUntil([&] { return pane->efShellOut->Text().contains("command not found"); }));
}

TEST_F(ControlPaneTest, QuickCommandsRunFromTheListAndReachEveryConsole) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    receiver(box);
    TelnetConsole* console = pane->telnetConsole;
    // Two equal commands on purpose: the list has to work by row, and code that dropped or merged
    // repeats would show up in the counts below.
    Globals::state().TelnetFastMenuItems = {"uptime", "uptime"};
    // Assigning the shared list does not change the rows on display; the refresh has to be called
    // after it.
    pane->UpdateTelnetQuickCommands();

    // Without a session a click only beeps.
    pane->lbQuickCommands->setListIndex(0);
    // The selection is cleared after each click. Without that, choosing the same row twice in a
    // row would be no change the second time, and the two identical calls further down would send
    // one command.
    EXPECT_EQ(pane->lbQuickCommands->ListIndex(), -1);
    EXPECT_FALSE(box.telnetCommands().contains("uptime"));

    pane->bbStartTelnet->click();
    ASSERT_TRUE(waitUntil([&] { return loggedIn(console); }));
    pane->lbQuickCommands->setListIndex(1);
    pane->lbQuickCommands->setListIndex(1);
    ASSERT_TRUE(waitUntil([&] { return box.telnetCommands().count("uptime") == 2; }));
    // The page's console keeps quick commands in its history, repeats included; a console window
    // does not.
    EXPECT_EQ(console->history.entries, (QStringList{"uptime", "uptime"}));

    // A command added on the page goes into the page's own list; open console windows show
    // it at their next refresh. One added in a window refreshes the page and every window.
    wSecretTelnet* w1 = wSecretTelnet::openNew();
    wSecretTelnet* w2 = wSecretTelnet::openNew();
    pane->efShellIn->setText("df -h");
    pane->bbAddTelnetFastmenu->click();
    EXPECT_EQ(pane->lbQuickCommands->ListCount(), 3);
    EXPECT_EQ(pane->lbQuickCommands->Cell(2, 0), "df -h");
    EXPECT_EQ(w2->lbQuickCommands->ListCount(), 2) << "a window shows the new command at its next refresh";
    pane->efShellIn->setText("ls");
    QTest::keyClick(pane->efShellIn, Qt::Key_Left, Qt::AltModifier); // Option+Left adds in the same way
    EXPECT_EQ(Globals::state().TelnetFastMenuItems.size(), 4);
    EXPECT_EQ(pane->lbQuickCommands->Cell(3, 0), "ls");
    EXPECT_EQ(w1->lbQuickCommands->ListCount(), 2);
    // The window has no session, so its input line is off; it is enabled by hand to let a command
    // be typed and added.
    w1->efShellIn->setEnabled(true);
    w1->efShellIn->setText("free");
    w1->bbAddTelnetFastmenu->click();
    // The add in the first window refreshes all three lists from the shared one, so the windows
    // catch up on "df -h" and "ls" as well: 2 rows at the start, 2 added on the page and 1 added
    // here make 5.
    for (DropOnRowListbox* list : {pane->lbQuickCommands, w1->lbQuickCommands, w2->lbQuickCommands}) {
        ASSERT_EQ(list->ListCount(), 5);
        EXPECT_EQ(list->Cell(2, 0), "df -h");
        EXPECT_EQ(list->Cell(4, 0), "free");
    }
    w1->close();
    w2->close();
}

TEST_F(ControlPaneTest, ConsoleWindowsAreIndependent) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    receiver(box);
    // The hooks are shared by all console windows. Answering Yes here keeps a question from
    // holding up the test, and the defaults are put back at its end.
    wSecretTelnet::hooks().askYesNo = [](const QString&, QWidget*) { return true; };
    wSecretTelnet* w1 = wSecretTelnet::openNew();
    wSecretTelnet* w2 = wSecretTelnet::openNew();
    EXPECT_EQ(w1->windowTitle(), "Telnet Window");
    EXPECT_FALSE(w1->efShellIn->isEnabled());
    EXPECT_TRUE(w1->bbExit->isEnabled());

    w1->bbStartTelnet->click();
    ASSERT_TRUE(waitUntil([&] { return loggedIn(w1->console()); }));
    EXPECT_TRUE(w1->windowTitle().startsWith("Telnet: "));
    typeLine(w1->efShellIn, "echo first-window");
    ASSERT_TRUE(waitUntil([&] { return w1->efShellOut->Text().contains("first-window\n"); }));
    EXPECT_TRUE(w2->efShellOut->Text().isEmpty());
    EXPECT_TRUE(w2->console()->history.entries.isEmpty());
    EXPECT_FALSE(w2->console()->isRunning());
    EXPECT_FALSE(pane->telnetConsole->isRunning());

    // A window's session ended by the receiver leaves Close Session on; a click then beeps.
    typeLine(w1->efShellIn, "exit");
    ASSERT_TRUE(waitUntil([&] { return !w1->console()->isRunning(); }));
    EXPECT_TRUE(w1->efShellOut->Text().contains("SESSION CLOSED"));
    EXPECT_TRUE(w1->bbExit->isEnabled());

    // Closing a window with a running session ends that session only.
    w2->bbStartTelnet->click();
    ASSERT_TRUE(waitUntil([&] { return loggedIn(w2->console()); }));
    const auto closes = [&box] {
        const QList<QJsonObject> r = box.requests("telnet");
        return std::count_if(r.begin(), r.end(), [](const QJsonObject& e) { return e.value("event") == "close"; });
    };
    // The first window's session has ended already and may have logged its own "close", so the
    // test looks for a rise over this count and not for a fixed number.
    const auto before = closes();
    w2->close();
    ASSERT_TRUE(waitUntil([&] { return closes() > before; }));
    w1->close();
    wSecretTelnet::hooks() = wSecretTelnet::Hooks();
}

TEST_F(ControlPaneTest, ConsoleWindowSavesItsSessionAsUtf8) {
    makePane();
    wSecretTelnet* w = wSecretTelnet::openNew();
    // The literal is split before "e" because a hex escape takes in every hex digit that follows;
    // written in one piece, "\x9fe" would be read as a single escape.
    w->efShellOut->setText(QString::fromUtf8("gr\xc3\xbc\xc3\x9f" "e\n*** SESSION CLOSED ***"));
    QTemporaryDir dir;
    const QString path = dir.filePath("Telnet Session.txt");
    ASSERT_TRUE(w->saveSessionTo(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("gr\xc3\xbc\xc3\x9f" "e\n*** SESSION CLOSED ***"));
    // The missing folder is not created; the failure comes back as false.
    EXPECT_FALSE(w->saveSessionTo(dir.filePath("missing/x.txt")));
    w->close();
}

TEST_F(ControlPaneTest, EditorKeepsBlanksInsideDropsBlankRowsAndCancelChangesNothing) {
    makePane();
    Globals::state().TelnetFastMenuItems = {"ls"};
    auto* editor = new wEditTelnetFastMenu(window.get());
    ASSERT_EQ(editor->rows(), QStringList{"ls"});
    // Blanks decide only whether a row is kept: a row of nothing but blanks is dropped, while any
    // other row is stored untrimmed. The second "ls" shows that repeats stay.
    editor->lbTelnetCommands->AddRow("  top -n 1 ");
    editor->lbTelnetCommands->AddRow("   ");
    editor->lbTelnetCommands->AddRow("");
    editor->lbTelnetCommands->AddRow("ls");
    bool okSeen = false;
    editor->done = [&](bool ok) { okSeen = ok; };
    clickOk(editor->ccOkCancel1);
    EXPECT_TRUE(okSeen);
    EXPECT_EQ(Globals::state().TelnetFastMenuItems, (QStringList{"ls", "  top -n 1 ", "ls"}));

    editor = new wEditTelnetFastMenu(window.get());
    // The editor works on its own rows. Even with all of them deleted and a new one begun, the
    // shared list keeps its three commands until OK.
    editor->lbTelnetCommands->DeleteAllRows();
    editor->AddNewTelnetCommand();
    editor->ccOkCancel1_CancelAction();
    EXPECT_EQ(Globals::state().TelnetFastMenuItems, (QStringList{"ls", "  top -n 1 ", "ls"}));
}

// "-", Backspace and Delete remove exactly the selected rows; in a cell being edited the keys
// edit the text.
TEST_F(ControlPaneTest, EditorRemovesTheSelectedRowsWhereverTheyAre) {
    makePane();
    Globals::state().TelnetFastMenuItems = {"a", "b", "c", "d", "e", "f"};
    auto* editor = new wEditTelnetFastMenu(window.get());
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    Listbox* list = editor->lbTelnetCommands;
    // Rows with gaps between them catch a removal that runs from the top with the old numbers:
    // taking out row 0 moves "d" to row 2, so "d" would go instead of "c", and row 5 would no
    // longer exist, leaving b, c, e, f.
    for (int row : {0, 2, 5})
        list->setSelected(row, true);
    QTest::mouseClick(editor->bbRemoveCommand, Qt::LeftButton);
    EXPECT_EQ(editor->rows(), (QStringList{"b", "d", "e"}));

    // Both keys act on row 1 of what is left: Backspace takes "d" from b, d, e, and Delete then
    // takes "e" from b, e. Row 0 is deselected each time so that "b" cannot go with them.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        list->setFocus();
        list->setSelected(0, false);
        list->setSelected(1, true);
        QTest::keyClick(list, key);
    }
    EXPECT_EQ(editor->rows(), QStringList{"b"});

    editor->EditTelnetCommand(0);
    QLineEdit* cell = list->ActiveCell();
    ASSERT_NE(cell, nullptr);
    cell->setFocus();
    // With the caret after "b", Backspace empties the cell, "ls" is typed, and Delete at the end
    // of the text has nothing to remove. If the list took either key as its own, the only row
    // would be gone.
    cell->setCursorPosition(1);
    QTest::keyClick(cell, Qt::Key_Backspace);
    QTest::keyClicks(cell, "ls");
    QTest::keyClick(cell, Qt::Key_Delete);
    EXPECT_EQ(list->ListCount(), 1);
    // The cell is still open for editing when OK is clicked, so its text has to be taken over into
    // the row before the rows are stored.
    clickOk(editor->ccOkCancel1);
    EXPECT_EQ(Globals::state().TelnetFastMenuItems, QStringList{"ls"});
}

TEST_F(ControlPaneTest, EditorExportsAndImportsTheRows) {
    makePane();
    QTemporaryDir dir;
    Globals::state().TelnetFastMenuItems = {"ls", "df -h", "free"};
    auto* editor = new wEditTelnetFastMenu(window.get());
    // The file choosers are shared functions that the test replaces with lambdas referring to its
    // local variables, so the originals are kept and put back before those variables go away.
    const auto savedSave = wEditTelnetFastMenu::chooseSaveFile();
    const auto savedOpen = wEditTelnetFastMenu::chooseOpenFile();
    wEditTelnetFastMenu::chooseSaveFile() = [&](QWidget*, const QString& name) {
        EXPECT_EQ(name, "Telnet Fast Menu.txt");
        return dir.filePath(name);
    };
    editor->_FileExport_Action();
    QFile f(dir.filePath("Telnet Fast Menu.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ls\rdf -h\rfree"));

    editor->lbTelnetCommands->DeleteAllRows();
    wEditTelnetFastMenu::chooseOpenFile() = [&](QWidget*) { return dir.filePath("Telnet Fast Menu.txt"); };
    editor->_FileImport_Action();
    // The second import shows that imported rows are added after the existing ones and that
    // repeats are not filtered: 3 rows become 6.
    editor->_FileImport_Action();
    EXPECT_EQ(editor->rows(), (QStringList{"ls", "df -h", "free", "ls", "df -h", "free"}));
    // A FIFO chosen adds nothing and is never read (it would wait for a writer).
    const QString fifo = dir.filePath("Fast Menu FIFO.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(editor->importFrom(fifo));
    EXPECT_EQ(editor->rows().size(), 6);
    editor->ccOkCancel1_CancelAction();
    wEditTelnetFastMenu::chooseSaveFile() = savedSave;
    wEditTelnetFastMenu::chooseOpenFile() = savedOpen;
}

// A click on the quick-command heading opens the editor, on the page and in a console window;
// the commands keep their order.
TEST_F(ControlPaneTest, AClickOnTheQuickCommandHeadingOpensTheEditor) {
    makePane();
    Globals::state().TelnetFastMenuItems = {"uptime", "free"};
    pane->UpdateTelnetQuickCommands();
    wSecretTelnet* w = wSecretTelnet::openNew();
    for (DropOnRowListbox* list : {pane->lbQuickCommands, w->lbQuickCommands}) {
        QHeaderView* heading = list->header();
        // A header gets its mouse events through its viewport, so the click is sent there, a few
        // pixels inside the first section and halfway down.
        QTest::mouseClick(heading->viewport(), Qt::LeftButton, {},
                          QPoint(heading->sectionViewportPosition(0) + 5, heading->height() / 2));
        // The editor is a window of its own, so it is looked for among the top-level widgets.
        // Hidden ones are passed over, since the editor cancelled in the first round may still
        // exist.
        wEditTelnetFastMenu* editor = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<wEditTelnetFastMenu*>(top); e && e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr) << list->window()->objectName().toStdString();
        EXPECT_EQ(editor->rows(), (QStringList{"uptime", "free"}));
        // The heading click must not sort as well: sorted, "free" would come before "uptime".
        EXPECT_EQ(list->SortedColumn(), -1);
        EXPECT_EQ(list->Cell(0, 0), "uptime");
        // Closes this editor before the next round, so that the search there can find only the one
        // opened by the second list.
        editor->ccOkCancel1_CancelAction();
    }
    w->close();
}

// A console window sends a quick command without keeping it in its history; the row a
// context menu is about stays marked while the menu is open, and a removal there reaches
// every list.
TEST_F(ControlPaneTest, ConsoleWindowQuickCommandsAndTheirContextMenu) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    receiver(box);
    Globals::state().TelnetFastMenuItems = {"uptime", "free"};
    pane->UpdateTelnetQuickCommands();
    wSecretTelnet* w = wSecretTelnet::openNew();
    w->bbStartTelnet->click();
    ASSERT_TRUE(waitUntil([&] { return loggedIn(w->console()); }));
    w->lbQuickCommands->setListIndex(0);
    ASSERT_TRUE(waitUntil([&] { return box.telnetCommands().contains("uptime"); }));
    EXPECT_TRUE(w->console()->history.entries.isEmpty());

    // Starts at a value that is neither a row nor the -1 of "no row marked", so a menu that never
    // opened cannot pass for a result.
    int marked = -2;
    QStringList entries;
    // Stands in for showing the menu and returns the entry to be chosen. It runs while the menu
    // counts as open, which is the only time the marked row can be seen.
    Popup::setRunnerForTest([&](QMenu* menu) -> QAction* {
        marked = w->lbQuickCommands->DisabledDragRow;
        QAction* remove = nullptr;
        for (QAction* a : menu->actions()) {
            entries << a->text();
            if (a->text().startsWith("Remove"))
                remove = a;
        }
        return remove;
    });
    const QRect row1 = w->lbQuickCommands->visualRect(w->lbQuickCommands->model()->index(1, 0));
    QTest::mouseClick(w->lbQuickCommands->viewport(), Qt::RightButton, {}, row1.center());
    Popup::setRunnerForTest(nullptr);
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(w->lbQuickCommands->DisabledDragRow, -1);
    // The empty text in the middle is the separator, which is an action without text in the menu's
    // list.
    EXPECT_EQ(entries, (QStringList{"Edit: free", "", "Remove: free"}));
    EXPECT_EQ(Globals::state().TelnetFastMenuItems, QStringList{"uptime"});
    EXPECT_EQ(pane->lbQuickCommands->ListCount(), 1);
    EXPECT_EQ(w->lbQuickCommands->ListCount(), 1);
    w->close();
}

// Tab in the quick-command list folds the list away and hands the focus to the input line as
// it was: the command typed so far stays, the caret after it, so the next key adds to it.
TEST_F(ControlPaneTest, TabInTheQuickCommandsKeepsTheTypedCommand) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    receiver(box);
    Globals::state().TelnetFastMenuItems = {"uptime", "free"};
    pane->UpdateTelnetQuickCommands();
    wSecretTelnet* w = wSecretTelnet::openNew();
    w->bbStartTelnet->click();
    ASSERT_TRUE(waitUntil([&] { return loggedIn(w->console()); }));
    // Keyboard focus needs an active window, which some platforms do not grant to tests; the rest
    // of the test would then say nothing about the console.
    if (!focusAsByClick(w->efShellIn))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    QTest::keyClicks(w->efShellIn, "abc");
    ASSERT_TRUE(focusAsByClick(w->lbQuickCommands));
    ASSERT_TRUE(w->lbQuickCommands->isVisible());

    QTest::keyClick(w->lbQuickCommands, Qt::Key_Tab);
    EXPECT_FALSE(w->lbQuickCommands->isVisible());
    ASSERT_TRUE(w->efShellIn->hasFocus());
    // A Qt line edit normally selects all its text when Tab brings the focus, and the next key
    // would then replace "abc" and leave just "z".
    EXPECT_FALSE(w->efShellIn->hasSelectedText());
    EXPECT_EQ(w->efShellIn->cursorPosition(), 3);
    QTest::keyClick(w->efShellIn, Qt::Key_Z);
    EXPECT_EQ(w->efShellIn->text(), "abcz");
    w->close();
}

// Invert: white on black (green with Option), back to black on light grey; the pointer over
// the output is white on black; the colours and the box come back with the next start.
TEST_F(ControlPaneTest, InvertColoursAndThePointerComeBackAtTheNextStart) {
    makePane();
    // Looks the pane up at each call instead of keeping a pointer to the output field, because
    // remakePane() below replaces the pane.
    const auto colours = [this] {
        const QPalette p = pane->efShellOut->palette();
        return std::pair{p.color(QPalette::Base), p.color(QPalette::Text)};
    };
    pane->cbInvert->setValue(true);
    EXPECT_EQ(colours(), (std::pair{QColor(Qt::black), QColor(Qt::white)}));
    // The mouse pointer of a scrolling text field is set on its viewport, so the shape is read
    // there and not from the field itself.
    EXPECT_NE(pane->efShellOut->viewport()->cursor().shape(), Qt::IBeamCursor);
    remakePane();
    EXPECT_TRUE(pane->cbInvert->Value());
    EXPECT_EQ(colours(), (std::pair{QColor(Qt::black), QColor(Qt::white)}));
    EXPECT_NE(pane->efShellOut->viewport()->cursor().shape(), Qt::IBeamCursor);
    pane->cbInvert->setValue(false);
    EXPECT_EQ(colours(), (std::pair{QColor(0xF0, 0xF0, 0xF0), QColor(Qt::black)}));
    EXPECT_EQ(pane->efShellOut->viewport()->cursor().shape(), Qt::IBeamCursor);
    wSecretTelnet* w = wSecretTelnet::openNew();
    EXPECT_EQ(w->efShellOut->palette().color(QPalette::Base), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(w->efShellOut->viewport()->cursor().shape(), Qt::IBeamCursor);
    w->close();
}

// The start button's menu: off while the receiver is offline; its terminal entry is the main
// window's telnet in a terminal, its window entry opens one more console window.
TEST_F(ControlPaneTest, StartMenuEntriesFollowTheReceiverAndReachTheirTargets) {
    makePane();
    int terminals = 0;
    wControl::hooks().telnetInTerminal = [&terminals] { ++terminals; };
    QStringList enabled;
    QString choose;
    // The runner refers to the local variables, so setting "choose" before a click picks the entry
    // for that click. Entries are told apart by their data, not by their visible text.
    Popup::setRunnerForTest([&](QMenu* menu) -> QAction* {
        enabled.clear();
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            if (a->isEnabled())
                enabled << a->data().toString();
            if (a->data().toString() == choose)
                chosen = a;
        }
        return chosen;
    });
    const auto contextClick = [this] {
        QTest::mouseClick(pane->bbStartTelnet, Qt::RightButton, {}, QPoint(5, 5));
    };

    Dreambox::state().OFFLINE = true;
    contextClick();
    EXPECT_TRUE(enabled.isEmpty());
    Dreambox::state().OFFLINE = false;
    choose = "TelnetTerminal";
    contextClick();
    EXPECT_EQ(enabled, (QStringList{"Telnet", "TelnetTerminal", "NewWindow", "FTP"}));
    EXPECT_EQ(terminals, 1);
    EXPECT_FALSE(pane->telnetConsole->isRunning());
    choose = "NewWindow";
    // The count is compared with the one just before the click, so console windows that are
    // already open do not matter.
    const qsizetype windows = wSecretTelnet::openWindows().size();
    contextClick();
    ASSERT_EQ(wSecretTelnet::openWindows().size(), windows + 1);
    wSecretTelnet::openWindows().last()->close();
    // Removed before the test ends, because the runner refers to local variables that go away with
    // it.
    Popup::setRunnerForTest(nullptr);
}
