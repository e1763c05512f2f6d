// Names with bytes that a terminal acts on (DEL erases, ^U kills the line, ^V takes the next byte,
// Tab completes, ...) or that a UTF-8 line editor drops, on their way to the receiver's shell: the
// quoted words hold only printable text, long lines are typed in pieces the shell joins, and
// through a real shell on a pseudo-terminal each name moves exactly its own file.
#include "TerminalShells.h"

#include "core/GlobalsStrings.h"
#include "platform/sys/PathBytes.h"
#include "receiver/Dreambox.h"
#include "receiver/TelnetQueue.h"
#include "receiver/TelnetSocketQNL.h"
#include "support/ByteNames.h"
#include "support/QtPrinting.h"
#include "support/ToolsTestUtil.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// What a shell makes of a script (/bin/sh, or busybox's): the output of its printf, as bytes.
QByteArray shellOutput(const QString& script, const QStringList& shell = {"/bin/sh"}) {
    QProcess sh;
    sh.start(shell.first(), shell.mid(1) + QStringList{"-c", script});
    if (!sh.waitForFinished(-1))
        return "<sh did not run>";
    return sh.readAllStandardOutput();
}

bool typable(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if ((c < 0x20 && c != '\n' && c != '\r') || c == 0x7F || PathBytes::isKeptByteAt(text, i))
            return false;
    }
    return true;
}

// Names of every kind the quoting must carry: each terminal byte alone, runs of them, quotes
// around them, and bytes that are no UTF-8 (a Latin-1 name) beside valid UTF-8.
QStringList awkwardNames() {
    QStringList names;
    for (char b : terminalBytes())
        names << PathBytes::decode(bytesName(b));
    names << PathBytes::decode("\x01\x02\x03 \x7f\x7f'\x1b[A'\t\x15") << PathBytes::decode("'\x7f'")
          << PathBytes::decode("caf\xe9 \xff\xfe\x80 \xc3\xa9\xe2\x82\xac \xf0\x9f\x98\x80")
          << PathBytes::decode("\xe9\x7f\xe9") << QStringLiteral("plain") << QString();
    return names;
}

TEST(TerminalQuoting, WordsHoldOnlyPrintableTextAndGiveTheShellTheBytes) {
    for (const QString& name : awkwardNames()) {
        const QByteArray bytes = PathBytes::encode(name);
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        for (const QString& word : {Globals::ShellQuoted(name), Globals::ShellDoubleQuoted(name)}) {
            EXPECT_TRUE(typable(word)) << word.toStdString();
            EXPECT_EQ(shellOutput("printf '%s' " + word), bytes) << word.toStdString();
        }
    }
    // Line breaks stay as they are, so that the one-line checks of the command builders see them.
    EXPECT_TRUE(Globals::ShellQuoted("a\nb").contains('\n'));
    EXPECT_TRUE(Globals::ShellQuoted("a\rb").contains('\r'));
    EXPECT_EQ(Globals::ShellQuoted("del\x7fname.ts"), R"x('del'"$(printf '\177')"'name.ts')x");
}

// Each line at most maxBytes, and the shell reads the lines as the command: the same words, the
// same output.
void expectTypedAsOne(const QString& command, qsizetype maxBytes, int cutsAtLeast) {
    SCOPED_TRACE(command.toStdString());
    const QStringList lines = TelnetSocketQNL::TypedLines(command, maxBytes);
    EXPECT_GE(lines.size(), cutsAtLeast + 1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        EXPECT_LE(PathBytes::encode(lines[i]).size(), maxBytes);
        EXPECT_EQ(lines[i].endsWith('\\'), i + 1 < lines.size());
        EXPECT_EQ(PathBytes::decode(PathBytes::encode(lines[i])), lines[i]); // no character cut in two
    }
    EXPECT_EQ(shellOutput(lines.join('\n')), shellOutput(command));
}

TEST(TerminalQuoting, LongLinesAreTypedInPiecesTheShellJoins) {
    const QString path = PathBytes::decode("/media/hdd/movie/It's a \x7f\x15 name \xe9 \xf0\x9f\x98\x80 "
                                           "with $HOME and `id` and \"quotes\" in it.ts");
    const QString printArgs = "printf '<%s>\\n' ";
    // Cut inside the quoted words and after blanks, never inside a character or a printf piece.
    expectTypedAsOne(printArgs + Globals::ShellQuoted(path) + " " + Globals::ShellQuoted(path + ".meta"), 40,
                     6);
    expectTypedAsOne(printArgs + Globals::ShellDoubleQuoted(path) + " a b c d e f g h i j k l m n o p", 30,
                     6);
    // Double quotes are cut inside, but never inside a parameter nor right after a bare "$".
    expectTypedAsOne(printArgs + "\"$HOME/${HOME}x$1y$?z$ \\$HOME\" a$HOME'b'$\"c\"", 8, 4);
    expectTypedAsOne("if [ -e " + Globals::ShellQuoted(path) + " ]; then echo \"<\"\"exists>\" " +
                         Globals::ShellQuoted(path) + "; else echo moved; fi",
                     48, 4);
    // A short line stays as it is.
    EXPECT_EQ(TelnetSocketQNL::TypedLines("mv -f 'a' 'b'"), QStringList{"mv -f 'a' 'b'"});
    const QString longName = QString(300, 'x');
    EXPECT_EQ(TelnetSocketQNL::TypedLines(printArgs + Globals::ShellQuoted(longName)).size(), 1);
    // In a comment a backslash joins nothing, and quoting it does not follow is left whole.
    for (const QString& whole : {QString("# " + longName + " " + longName),
                                 QString("$(printf '%s' " + longName + ") " + longName)}) {
        const QString uncut = "echo a b c d e f g " + whole;
        const QStringList lines = TelnetSocketQNL::TypedLines(uncut, 10);
        EXPECT_GT(lines.size(), 1);
        EXPECT_TRUE(lines.last().endsWith(whole)) << lines.last().toStdString();
        EXPECT_EQ(shellOutput(lines.join('\n')), shellOutput(uncut));
    }
}

// No word is too long to type: every line of a command with 255-byte names, whatever bytes they
// hold, fits a line of the receiver's line editor, and dash and busybox read the lines as the
// command.
TEST(TerminalQuoting, CommandsOfTheLongestNamesFitTheLineEditor) {
    const bool haveBusybox = QFile::exists("/bin/busybox");
    for (const LongName& name : longNames()) {
        SCOPED_TRACE(name.kind);
        const QString text = PathBytes::decode(name.bytes);
        const QByteArray printed = ("<" + name.bytes + ">\n<" + name.bytes + ".meta>\n").repeated(2);
        for (const QString& word : {Globals::ShellQuoted(text), Globals::ShellDoubleQuoted(text)}) {
            const QString meta = word.left(word.size() - 1) + ".meta" + word.right(1);
            const QString command = "printf '<%s>\\n' " + word + " " + meta + " " + word + " " + meta;
            ASSERT_GT(PathBytes::encode(command).size(), TelnetSocketQNL::kTypedLineBytes);
            const QStringList lines = TelnetSocketQNL::TypedLines(command);
            for (const QString& line : lines) {
                EXPECT_LE(PathBytes::encode(line).size(), TelnetSocketQNL::kTypedLineBytes)
                    << line.toStdString();
            }
            EXPECT_EQ(shellOutput(lines.join('\n')), printed);
            if (haveBusybox) {
                EXPECT_EQ(shellOutput(lines.join('\n'), {"/bin/busybox", "sh"}), printed);
            }
        }
    }
}

// The program's own commands through its telnet client, against a real shell on a
// pseudo-terminal (dash; busybox sh with its line editor, in a UTF-8 locale and in bytes).
class TerminalBytesTest : public ::testing::TestWithParam<TerminalShell> {
protected:
    TerminalBytesTest() : box(terminalBoxOptions(GetParam())) {}
    void SetUp() override {
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        Dreambox::reset();
        aimAtFakeBox(box, QStringLiteral("Emulated"), QStringLiteral("enigma2"));
    }
    void TearDown() override { Dreambox::reset(); }

    QByteArray onBox(const QString& receiverPath) const {
        return QFile::encodeName(box.rootPath(receiverPath));
    }
    void makeFile(const QString& folder, const QByteArray& name) {
        ASSERT_TRUE(QDir().mkpath(box.rootPath(folder)));
        ASSERT_TRUE(ByteNames::writeFile(onBox(folder) + '/' + name, name));
    }
    QList<QByteArray> namesIn(const QString& folder) const {
        return ByteNames::sortedNames(box.rootPath(folder));
    }
    static QString path(const QString& folder, const QByteArray& name) {
        return folder + '/' + PathBytes::decode(name);
    }
    // Runs the queue in one session; true when every command was written and the shell ended it.
    bool run(const TelnetQueuePtr& queue) {
        TelnetSocketQNL socket;
        socket.TimeoutSec = 600; // the login's own limit: none that load could reach
        QObject::connect(&socket, &TelnetSocketQNL::LoginSuccess, &socket,
                         [&socket, queue] { socket.PerformQueue(queue); });
        QSignalSpy done(&socket, &TelnetSocketQNL::QueueCompleted);
        QSignalSpy failed(&socket, &TelnetSocketQNL::Error);
        socket.Login();
        while (done.isEmpty() && failed.isEmpty())
            done.wait(600000);
        EXPECT_TRUE(failed.isEmpty()) << failed.value(0).value(1).toString().toStdString();
        return !done.isEmpty() && socket.QueueCount == queue->QueueCount();
    }

    FakeBox box;
};

TEST_P(TerminalBytesTest, EachTerminalByteNamesItsOwnFile) {
    auto queue = std::make_shared<TelnetQueue>();
    for (char b : terminalBytes()) {
        const QString hex = byteFolder(b);
        for (const QByteArray& other : lookAlikes()) {
            makeFile("/home/root/moves/" + hex, other);
            makeFile("/home/root/copies/" + hex, other);
        }
        makeFile("/home/root/moves/" + hex, bytesName(b));
        makeFile("/home/root/copies/" + hex, bytesName(b));
        ASSERT_TRUE(QDir().mkpath(box.rootPath("/home/root/moved/" + hex)));
        ASSERT_TRUE(QDir().mkpath(box.rootPath("/home/root/copied/" + hex)));
        ASSERT_TRUE(QDir().mkpath(box.rootPath("/home/root/made/" + hex)));
        queue->MoveFile(path("/home/root/moves/" + hex, bytesName(b)),
                        path("/home/root/moved/" + hex, bytesName(b)), false);
        queue->CopyFile(path("/home/root/copies/" + hex, bytesName(b)),
                        path("/home/root/copied/" + hex, bytesName(b)));
        queue->CreateDirectory(path("/home/root/made/" + hex, bytesName(b, " dir")));
    }
    ASSERT_TRUE(run(queue));
    for (char b : terminalBytes()) {
        const QString hex = byteFolder(b);
        SCOPED_TRACE("byte 0x" + hex.toStdString());
        EXPECT_EQ(namesIn("/home/root/moved/" + hex), QList<QByteArray>{bytesName(b)});
        EXPECT_EQ(ByteNames::readFile(onBox("/home/root/moved/" + hex) + '/' + bytesName(b)), bytesName(b));
        EXPECT_EQ(namesIn("/home/root/moves/" + hex), lookAlikes());
        EXPECT_EQ(namesIn("/home/root/copied/" + hex), QList<QByteArray>{bytesName(b)});
        EXPECT_EQ(namesIn("/home/root/copies/" + hex).size(), 4);
        EXPECT_EQ(namesIn("/home/root/made/" + hex), QList<QByteArray>{bytesName(b, " dir")});
    }
}

// Bytes of names that are no UTF-8 (Latin-1) and characters beyond ASCII reach the receiver as
// their bytes, the C1 range included, where a UTF-8 line editor would turn a stray byte into "?".
TEST_P(TerminalBytesTest, BytesBeyondAsciiReachTheShellAsTheirs) {
    QList<QByteArray> names;
    for (int b = 0x80; b <= 0xFF; ++b)
        names << QByteArray("L") + char(b) + "z.ts";
    for (char32_t c : {U'\u0080', U'\u0085', U'\u009B', U'\u009F', U'\u00A0', U'\u00E9', U'\u00FF', U'\u20AC',
                       U'\uFEFF', U'\U0001F600'})
        names << "U" + QString::fromUcs4(&c, 1).toUtf8() + "z.ts";
    names << "mixed \xe9\xc3\xa9\x85\xc2\x85.ts";
    auto queue = std::make_shared<TelnetQueue>();
    for (const QByteArray& name : names) {
        makeFile("/home/root/high", name);
        queue->MoveFile(path("/home/root/high", name), path("/home/root/high-moved", name), false);
    }
    ASSERT_TRUE(QDir().mkpath(box.rootPath("/home/root/high-moved")));
    ASSERT_TRUE(run(queue));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(namesIn("/home/root/high-moved"), names);
    EXPECT_TRUE(namesIn("/home/root/high").isEmpty());
}

// A command longer than the terminal or the line editor takes (busybox: 1022 bytes) is typed in
// lines the shell joins: the move names its files whole.
TEST_P(TerminalBytesTest, ACommandLongerThanALineMovesItsFilesWhole) {
    QByteArray name;
    for (char b : terminalBytes())
        name += QByteArray("n") + b;
    name += QByteArray(250 - name.size() - 3, 'x') + ".ts";
    makeFile("/home/root/long", name);
    makeFile("/home/root/long", "n.ts");
    ASSERT_TRUE(QDir().mkpath(box.rootPath("/home/root/long-moved")));
    auto queue = std::make_shared<TelnetQueue>();
    queue->MoveRecording(
        path("/home/root/long", name), path("/home/root/long-moved", name), false,
        {{path("/home/root/long", name + ".meta"), path("/home/root/long-moved", name + ".meta")}});
    ASSERT_GT(PathBytes::encode(queue->myCommands[0]).size(), 2 * TelnetSocketQNL::kTypedLineBytes);
    makeFile("/home/root/long", name + ".meta");
    ASSERT_TRUE(run(queue));
    EXPECT_EQ(namesIn("/home/root/long-moved"), (QList<QByteArray>{name, name + ".meta"}));
    EXPECT_EQ(namesIn("/home/root/long"), QList<QByteArray>{"n.ts"});
    for (const QString& line : box.telnetCommands())
        EXPECT_LE(PathBytes::encode(line).size(), TelnetSocketQNL::kTypedLineBytes) << line.toStdString();
}

// Names of 255 bytes of every kind, single-quoted (a move, a new folder) and double-quoted, reach
// the shell whole through its terminal: each command makes exactly the name it was given.
TEST_P(TerminalBytesTest, TheLongestNamesOfEveryKindReachTheShellWhole) {
    auto queue = std::make_shared<TelnetQueue>();
    for (const LongName& name : longNames()) {
        const QString kind = QString::fromLatin1(name.kind);
        makeFile("/home/root/n255/" + kind, name.bytes);
        for (const char* folder :
             {"/home/root/n255-moved/", "/home/root/n255-made/", "/home/root/n255-touched/"})
            ASSERT_TRUE(QDir().mkpath(box.rootPath(folder + kind)));
        queue->MoveFile(path("/home/root/n255/" + kind, name.bytes),
                        path("/home/root/n255-moved/" + kind, name.bytes), false);
        queue->CreateDirectory(path("/home/root/n255-made/" + kind, name.bytes));
        queue->doCommand("touch " +
                         Globals::ShellDoubleQuoted(path("/home/root/n255-touched/" + kind, name.bytes)));
    }
    ASSERT_TRUE(run(queue));
    for (const LongName& name : longNames()) {
        const QString kind = QString::fromLatin1(name.kind);
        SCOPED_TRACE(name.kind);
        EXPECT_EQ(namesIn("/home/root/n255-moved/" + kind), QList<QByteArray>{name.bytes});
        EXPECT_TRUE(namesIn("/home/root/n255/" + kind).isEmpty());
        EXPECT_EQ(namesIn("/home/root/n255-made/" + kind), QList<QByteArray>{name.bytes});
        EXPECT_EQ(namesIn("/home/root/n255-touched/" + kind), QList<QByteArray>{name.bytes});
    }
    for (const QString& line : box.telnetCommands())
        EXPECT_LE(PathBytes::encode(line).size(), TelnetSocketQNL::kTypedLineBytes) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Shells, TerminalBytesTest, ::testing::ValuesIn(kTerminalShells),
                         [](const ::testing::TestParamInfo<TerminalShell>& info) { return info.param.name; });

} // namespace
