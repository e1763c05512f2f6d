#include "receiver/GlobalsTelnet.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsState.h"
#include "platform/sys/PathBytes.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/PatientTelnet.h"
#include "receiver/TerminalShells.h"
#include "support/FakeBox.h"
#include "support/QtPrinting.h"
#include "support/ReceiverStateTest.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Globals;

namespace {
const QString ESC = QString(QChar(27));

// The colour of the character at position.
QColor colourAt(QTextEdit& area, int position) {
    QTextCursor c(area.document());
    c.setPosition(position);
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    return c.charFormat().foreground().color();
}
} // namespace

class GlobalsTelnet : public ::testing::Test {
protected:
    void SetUp() override {
        colored = true;
        hooks().prefsControl = [this](const QString& name) -> QVariant {
            if (name == "cbTelnetColored")
                return colored;
            return {};
        };
        area.setPlainText("");
    }
    void TearDown() override { hooks().prefsControl = nullptr; }
    QTextEdit area;
    bool colored = true;
};

TEST_F(GlobalsTelnet, ColourCodesColourTheirRunAndDisappear) {
    area.setPlainText("ls\n");
    const int start = area.document()->characterCount() - 1;
    PutTextInTelnetOutField(ESC + "[01;34mbin " + ESC + "[0m", &area);
    EXPECT_EQ(area.toPlainText(), "ls\n" + ESC + "bin " + ESC);
    EXPECT_EQ(colourAt(area, start + 1), QColor(0x00, 0x00, 0xBB));
    EXPECT_EQ(colourAt(area, start + 4), QColor(0x00, 0x00, 0xBB));
    EXPECT_EQ(colourAt(area, start + 5), area.palette().color(QPalette::Text));
}

TEST_F(GlobalsTelnet, ColouringOffStillRemovesCodes) {
    colored = false;
    PutTextInTelnetOutField(ESC + "[01;34mbin " + ESC + "[0m", &area);
    EXPECT_EQ(area.toPlainText(), ESC + "bin " + ESC);
    EXPECT_EQ(colourAt(area, 1), area.palette().color(QPalette::Text));
}

TEST_F(GlobalsTelnet, CodeColours) {
    struct {
        const char* code;
        QColor colour;
    } cases[] = {{"[01;31m", QColor(0xBB, 0, 0)},
                 {"[00;32m", QColor(0, 0xBB, 0)},
                 {"[1;36m", QColor(0, 0xBB, 0xBB)},
                 {"[01;37m", QColor(0xFF, 0xFF, 0xFF)},
                 {"[34m", area.palette().color(QPalette::Text)},
                 {"[01;99m", area.palette().color(QPalette::Text)},
                 {"[1;5e55m", area.palette().color(QPalette::Text)}, // far beyond any int
                 {"[1;-1e300m", area.palette().color(QPalette::Text)},
                 {"[1;37.5m", QColor(0xFF, 0xFF, 0xFF)}};
    for (const auto& c : cases)
        EXPECT_EQ(getShellTextColor(c.code, &area), c.colour) << c.code;
}

TEST_F(GlobalsTelnet, ClearScreenAndOtherSequences) {
    area.setPlainText("old output");
    PutTextInTelnetOutField(ESC + "[H" + ESC + "[Jnew" + ESC + "[K line", &area);
    EXPECT_EQ(area.toPlainText(), "new line");
    PutTextInTelnetOutField(" [6nx", &area);
    EXPECT_EQ(area.toPlainText(), "new line x");
}

TEST_F(GlobalsTelnet, UnmatchedCodesStayAndBracketsInOutputAreTakenAsCodes) {
    PutTextInTelnetOutField(ESC + "[01;34mdir", &area);
    EXPECT_EQ(area.toPlainText(), ESC + "[01;34mdir"); // no reset in this chunk
    area.clear();
    PutTextInTelnetOutField("array[idx] = 1 and m" + ESC + "[0m", &area);
    EXPECT_EQ(area.toPlainText(), "array" + ESC); // from "[" to the next "m"
}

TEST_F(GlobalsTelnet, ThreeLineEndsBecomeOne) {
    PutTextInTelnetOutField("a\n\n\nb\n\n\nc", &area);
    EXPECT_EQ(area.toPlainText(), "a\nb\n\n\nc");
    // The first run of the whole area goes, also when it is older output or spans chunks.
    PutTextInTelnetOutField("d\n", &area);
    EXPECT_EQ(area.toPlainText(), "a\nb\nc" "d\n");
    PutTextInTelnetOutField("\n", &area);
    PutTextInTelnetOutField("\ne", &area);
    EXPECT_EQ(area.toPlainText(), "a\nb\ncd\ne");
    // Text put in by others is searched too.
    area.clear();
    PutTextInTelnetOutField("x", &area);
    QTextCursor(area.document()).insertText("\n\n\n");
    PutTextInTelnetOutField("y", &area);
    EXPECT_EQ(area.toPlainText(), "\nxy");
    area.setPlainText("a longer text than the one before\n\n\nb");
    PutTextInTelnetOutField("z", &area);
    EXPECT_EQ(area.toPlainText(), "a longer text than the one before\nbz");
}

// Blank lines arriving in pieces of their own pile up at the end of the area, one run
// shortened per piece. The run is shortened at the area's end, where the piece went: the area
// changes (and lays out again) only its last lines, however many blank lines come before.
TEST_F(GlobalsTelnet, BlankLinesInPiecesAreShortenedAtTheEnd) {
    PutTextInTelnetOutField("x", &area);
    for (int i = 0; i < 40; ++i)
        PutTextInTelnetOutField("\n\n\n", &area);
    EXPECT_EQ(area.toPlainText(), "x" + QString(40, '\n'));
    int changedFrom = -1;
    const auto watch = QObject::connect(area.document(), &QTextDocument::contentsChange,
                                        [&changedFrom](int position, int, int) { changedFrom = position; });
    const int end = area.document()->characterCount() - 1;
    PutTextInTelnetOutField("\n\n\n", &area);
    EXPECT_EQ(area.toPlainText(), "x" + QString(41, '\n'));
    EXPECT_GE(changedFrom, end - 2);
    QObject::disconnect(watch);
    // Text after the run: it is shortened where it stands.
    PutTextInTelnetOutField("y", &area);
    EXPECT_EQ(area.toPlainText(), "x" + QString(39, '\n') + "y");
    PutTextInTelnetOutField("\n\n\n", &area);
    EXPECT_EQ(area.toPlainText(), "x" + QString(37, '\n') + "y\n\n\n");
    // A run put in by others before it comes first.
    QTextCursor(area.document()).insertText("\n\n\n");
    PutTextInTelnetOutField("\n\n\n", &area);
    EXPECT_EQ(area.toPlainText(), "\nx" + QString(37, '\n') + "y" + QString(6, '\n'));
    area.clear();
    PutTextInTelnetOutField("\n\n\n\n", &area);
    PutTextInTelnetOutField("\n\n", &area);
    EXPECT_EQ(area.toPlainText(), QString(2, '\n'));
}

TEST_F(GlobalsTelnet, ALineOfManyCodesIsOneEditOfTheArea) {
    // A coloured listing of 1,600 names on one line.
    QString line;
    QString expected;
    for (int i = 0; i < 1600; ++i) {
        const QString name = "f" + QString::number(i) + " ";
        line += ESC + "[01;3" + QString::number(1 + i % 7) + "m" + name + ESC + "[0m";
        expected += ESC + name + ESC;
    }
    area.setPlainText("$ ls\n");
    const int start = area.document()->characterCount() - 1;
    int edits = 0;
    QObject::connect(area.document(), &QTextDocument::contentsChange, [&edits] { ++edits; });
    PutTextInTelnetOutField(line + "\n", &area);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(area.toPlainText(), "$ ls\n" + expected + "\n");
    EXPECT_EQ(colourAt(area, start + 1), QColor(0xBB, 0x00, 0x00)); // "[01;31m"
    EXPECT_EQ(colourAt(area, start + 4), area.palette().color(QPalette::Text)); // the ESC of its reset
    EXPECT_EQ(colourAt(area, start + 6), QColor(0x00, 0xBB, 0x00)); // the next name: "[01;32m"
    const int last = area.document()->characterCount() - 4; // " " before the last ESC
    EXPECT_EQ(colourAt(area, last), QColor(0x00, 0x00, 0xBB)); // 1599 % 7 == 3: "[01;34m"
    EXPECT_EQ(colourAt(area, last + 1), area.palette().color(QPalette::Text)); // the ESC
}

class GlobalsPathExists : public ReceiverStateTest {
protected:
    void SetUp() override {
        ReceiverStateTest::SetUp();
        // However loaded the machine, a receiver that answers is waited for.
        pathCheckLimits() = PathCheckLimits{kPatientTelnetLoginSec, kPatientTelnetLoginSec};
    }
    void TearDown() override {
        pathCheckLimits() = PathCheckLimits();
        ReceiverStateTest::TearDown();
    }
    void useBox(const FakeBox& box, const QString& password) {
        Dreambox::State& s = Dreambox::state();
        s.BoxIP = "127.0.0.1";
        s.BoxIsInternet = true; // so that the emulator's telnet port is used
        s.BoxServerTelnetPort = QString::number(box.telnetPort());
        s.BoxUserName = "root";
        s.BoxPassword = password;
    }
    // The answer the receiver work queue hands over.
    static PathCheck pathExists(const QString& path, bool directory) {
        std::optional<PathCheck> answer;
        PathExists(nullptr, path, directory, [&](PathCheck a) { answer = a; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(PathCheck::Unchecked);
    }
};

TEST_F(GlobalsPathExists, AsksTheReceiversShell) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    useBox(box, "dreambox");
    QDir().mkpath(box.rootPath("/usr/lib/opkg/info"));
    QFile f(box.rootPath("/etc/hostname"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    QTemporaryDir logDir;
    const QString log = logDir.path() + "/log.txt";
    QFile l(log);
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    l.close();
    SetDebugLogFile(log);

    EXPECT_EQ(pathExists("/usr/lib/opkg/info", true), PathCheck::There);
    EXPECT_EQ(pathExists("/usr/lib/opkg/info", false), PathCheck::Absent); // a directory is no regular file
    EXPECT_EQ(pathExists("/etc/hostname", false), PathCheck::There);
    EXPECT_EQ(pathExists("/no/such/dir", true), PathCheck::Absent);
    // A path cannot run anything in the receiver's shell.
    EXPECT_EQ(pathExists("/x ]; then echo \"<TRUE>\"; fi; [ -d /", true), PathCheck::Absent);

    QFile in(log);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(in.readAll());
    EXPECT_TRUE(written.contains("Checking path exists: /usr/lib/opkg/info directory= True"));
    EXPECT_TRUE(written.contains("sh.WriteLine root"));
    EXPECT_FALSE(written.contains("dreambox")); // the password never reaches the log
}

// A folder an older PC tool named in Latin-1 is asked for by its own bytes; the same letter in
// UTF-8 is another name.
TEST_F(GlobalsPathExists, AsksForANameInItsOwnBytes) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    useBox(box, "dreambox");
    ASSERT_EQ(::mkdir((QFile::encodeName(box.rootPath("/tmp")) + "/M\xfcll").constData(), 0755), 0);
    EXPECT_EQ(pathExists(PathBytes::decode("/tmp/M\xfcll"), true), PathCheck::There);
    EXPECT_EQ(pathExists(QString::fromUtf8("/tmp/M\xc3\xbcll"), true), PathCheck::Absent);
}

// A slow receiver is waited for, step by step: the answer is the shell's, not what came before a
// pause ran out.
TEST_F(GlobalsPathExists, AReceiverThatAnswersInSecondsIsWaitedFor) {
    FakeBox::Options slow;
    slow.extraArgs = {"--telnet-delay", "3"};
    FakeBox box(slow);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    useBox(box, "dreambox");
    ASSERT_TRUE(QDir().mkpath(box.rootPath("/usr/lib/opkg/info")));
    EXPECT_EQ(pathExists("/usr/lib/opkg/info", true), PathCheck::There);
    EXPECT_EQ(pathExists("/usr/lib/opkg/none", true), PathCheck::Absent);
}

// Where the receiver says nothing of the path in time, the path is unchecked, never absent: a
// refused login, no login prompt, a shell that never answers, no receiver. Each ends by the
// check's own limits (shortened here for the waits that run out).
TEST_F(GlobalsPathExists, AReceiverThatSaysNothingInTimeLeavesThePathUnchecked) {
    const struct {
        const char* name;
        QStringList args;
        QString password;
        bool stopped;
        PathCheckLimits limits;
        bool lineTyped; // the check got as far as typing its test
    } cases[] = {
        {"wrong password", {}, "wrong", false, {kPatientTelnetLoginSec, 1}, false},
        {"no login prompt", {"--telnet-mute", "login"}, "dreambox", false, {1, 1}, false},
        {"a shell that never answers",
         {"--telnet-mute", "shell"},
         "dreambox",
         false,
         {kPatientTelnetLoginSec, 1},
         true},
        {"no receiver", {}, "dreambox", true, {1, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBox::Options o;
        o.extraArgs = c.args;
        FakeBox box(o);
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        ASSERT_TRUE(QDir().mkpath(box.rootPath("/usr/lib/opkg/info")));
        useBox(box, c.password);
        if (c.stopped)
            box.stop();
        pathCheckLimits() = c.limits;
        EXPECT_EQ(pathExists("/usr/lib/opkg/info", true), PathCheck::Unchecked);
        const auto typed = [&] {
            return !box.telnetCommands().filter("if [ -d '/usr/lib/opkg/info' ]").isEmpty();
        };
        if (c.lineTyped) {
            EXPECT_TRUE(waitUntil(typed)); // the answer's wait ran out, not the login's
        } else if (!c.stopped) {
            EXPECT_FALSE(typed()); // the check never types it: nothing to wait for
        }
    }
}

// Through a real shell behind a terminal (busybox with its line editor), a name with bytes the
// terminal acts on is asked for by its bytes. A line break cannot be typed inside a name: such
// a path cannot be asked for, and no session starts for it.
TEST_F(GlobalsPathExists, AsksForANameWithTerminalBytesThroughATerminal) {
    FakeBox box(terminalBoxOptions(kTerminalShells[1]));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    useBox(box, "dreambox");
    // Only the names themselves are there: what a terminal would make of one is not.
    for (char b : {'\x7f', '\x03', '\x09', '\x15', '\x17'}) {
        SCOPED_TRACE(int(b));
        const QByteArray name = bytesName(b, "");
        ASSERT_EQ(::mkdir((QFile::encodeName(box.rootPath("/tmp")) + '/' + name).constData(), 0755), 0);
        EXPECT_EQ(pathExists(PathBytes::decode("/tmp/" + name), true), PathCheck::There);
    }
    ASSERT_TRUE(QDir().mkpath(box.rootPath("/tmp/two\nlines")));
    const qsizetype sessions = box.requests("telnet").size();
    EXPECT_EQ(pathExists("/tmp/two\nlines", true), PathCheck::Unchecked);
    EXPECT_EQ(box.requests("telnet").size(), sessions);
}

// Wherever the typed line is cut, an answer in the terminal's echo of it is never taken for the
// shell's: paths of every length about the cut, and names that hold the answers themselves.
TEST_F(GlobalsPathExists, TheEchoOfTheLineIsNeverTakenForTheAnswer) {
    FakeBox box(terminalBoxOptions(kTerminalShells[1]));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    useBox(box, "dreambox");
    // The line is cut about its 1,000th byte: inside the answers' text for these.
    for (int length = 967; length <= 974; ++length) {
        SCOPED_TRACE(length);
        QString path = QString("/tmp/%1").arg(length);
        while (path.size() < length)
            path += "/" + QString(std::min<qsizetype>(200, length - path.size() - 1), QChar('a'));
        ASSERT_TRUE(QDir().mkpath(box.rootPath(path)));
        EXPECT_EQ(pathExists(path, true), PathCheck::There);
        if (length == 971) {
            EXPECT_EQ(pathExists(path + "x", true), PathCheck::Absent);
        }
    }
    for (const char* name : {"/tmp/<FALSE>", "/tmp/a <FALSE> b"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QDir().mkpath(box.rootPath(name)));
        EXPECT_EQ(pathExists(name, true), PathCheck::There);
    }
    EXPECT_EQ(pathExists("/tmp/<TRUE>x", true), PathCheck::Absent);
}

// A path of the longest names there are, of any bytes, is typed in lines the receiver's line
// editor takes whole: the check finds it, and not a path one name deeper.
TEST_F(GlobalsPathExists, AsksForThePathOfTheLongestNamesOfEveryKind) {
    FakeBox box(terminalBoxOptions(kTerminalShells[1]));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    useBox(box, "dreambox");
    for (const LongName& name : longNames()) {
        SCOPED_TRACE(name.kind);
        const QByteArray folder = QFile::encodeName(box.rootPath("/tmp/")) + name.kind;
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        ASSERT_EQ(::mkdir((folder + '/' + name.bytes).constData(), 0755), 0);
        ASSERT_EQ(::mkdir((folder + '/' + name.bytes + '/' + name.bytes).constData(), 0755), 0);
        const QString path =
            PathBytes::decode("/tmp/" + QByteArray(name.kind) + '/' + name.bytes + '/' + name.bytes);
        EXPECT_EQ(pathExists(path, true), PathCheck::There);
        if (name.bytes == longNames().last().bytes) {
            EXPECT_EQ(pathExists(path + "/" + PathBytes::decode(name.bytes), true), PathCheck::Absent);
        }
    }
}
