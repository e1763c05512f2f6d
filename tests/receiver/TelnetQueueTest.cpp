// Command lines of the telnet queue: quoting, labels, one line per command.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "receiver/TelnetQueue.h"
#include "support/QtPrinting.h"
#include "support/Wait.h"

namespace {

// One call of a builder and the entry it must leave in the queue. The call is stored as a function
// because the builders differ in name and arguments.
struct BuilderCase {
    const char* what;
    std::function<void(TelnetQueue&)> build;
    // Expected values at the same index of the queue's four lists. A builder without a path of its
    // own leaves either empty strings or "/", depending on the builder.
    QString command, action, path, destination;
};

} // namespace

TEST(TelnetQueue, BuildersWriteTheirCommandLineLabelAndPaths) {
    // This label comes from the language constants, so the expectation is put together from the
    // same source instead of being spelled out.
    const QString rm = LanguageConstants::kRemove() + ": ";
    // Paths and names go into single quotes, but doCommand() passes its text on unchanged, so "&&"
    // keeps its meaning there and quoting is up to the caller. Find() with both flags false
    // ignores case and puts stars around the name; with both true it looks for exactly that name.
    // MoveFile() with true as its last argument copies, and its label says so.
    const std::vector<BuilderCase> cases = {
        {"copy", [](TelnetQueue& q) { q.CopyFile("/media/hdd/movie/a.ts", "/media/usb/movie/a.ts"); },
         "cp -f -R '/media/hdd/movie/a.ts' '/media/usb/movie/a.ts'", "Copy: ", "/media/hdd/movie/a.ts",
         "/media/usb/movie/a.ts"},
        {"move", [](TelnetQueue& q) { q.MoveFile("/a/x.ts", "/b/x.ts", false); }, "mv -f '/a/x.ts' '/b/x.ts'",
         "Move: ", "/a/x.ts", "/b/x.ts"},
        {"move as copy", [](TelnetQueue& q) { q.MoveFile("/a/x.ts", "/b/x.ts", true); },
         "cp -f -R '/a/x.ts' '/b/x.ts'", "Copy: ", "/a/x.ts", "/b/x.ts"},
        {"mkdir", [](TelnetQueue& q) { q.CreateDirectory("/media/hdd/new"); }, "mkdir '/media/hdd/new'",
         "Create Directory: ", "/media/hdd/new", ""},
        {"network", [](TelnetQueue& q) { q.RestartEnigma2autoNetwork(); }, "/etc/init.d/networking restart",
         "Restart Network", "/", "/"},
        {"find anywhere", [](TelnetQueue& q) { q.Find("Tom &amp; Jerry", false, false); },
         "find / -iname '*Tom &amp; Jerry*'", "find", "", ""},
        {"find exact", [](TelnetQueue& q) { q.Find("a.ts", true, true); }, "find / -name 'a.ts'", "find", "",
         ""},
        {"df", [](TelnetQueue& q) { q.getDriveInfo("/media/hdd"); }, "df '/media/hdd'", "Drive Info", "", ""},
        {"opkg remove", [](TelnetQueue& q) { q.RemoveIPKG("enigma2-plugin-x"); },
         "opkg remove 'enigma2-plugin-x'", rm, "enigma2-plugin-x", ""},
        {"check path", [](TelnetQueue& q) { q.CheckPathExists("/etc/a b"); },
         R"(if [ -f '/etc/a b' ]; then echo "<true>"; else echo "<false>"; fi)", "Check Path ", "/etc/a b",
         ""},
        {"logging", [](TelnetQueue& q) { q.StartE2logging(); }, "init 5 | enigma2", "enigma2 logging", "/",
         "/"},
        {"opkg update", [](TelnetQueue& q) { q.opkgUpdate(); }, "opkg update", "opkg update", "/", "/"},
        {"upgradable", [](TelnetQueue& q) { q.opkg_list_upgradable(); }, "opkg list-upgradable",
         "opkg_list-upgradable", "/", "/"},
        {"command", [](TelnetQueue& q) { q.doCommand("ls /hdd && df -h"); }, "ls /hdd && df -h", "", "", ""},
        // Names arrive decoded: what reads like an entity is part of the name, "&&" too.
        {"entities", [](TelnetQueue& q) { q.CopyFile("/m/Tom &amp; Jerry<1>.ts", "/n/a&&b.ts"); },
         "cp -f -R '/m/Tom &amp; Jerry<1>.ts' '/n/a&&b.ts'", "Copy: ", "/m/Tom &amp; Jerry<1>.ts",
         "/n/a&&b.ts"},
        {"specials", [](TelnetQueue& q) { q.CreateDirectory(R"(/m/"$HOME" `id` \x)"); },
         R"(mkdir '/m/"$HOME" `id` \x')", "Create Directory: ", R"(/m/"$HOME" `id` \x)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TelnetQueue q;
        c.build(q);
        // Stops here on an empty queue, as the index 0 below would be out of range.
        ASSERT_EQ(q.QueueCount(), 1);
        EXPECT_EQ(q.myCommands[0], c.command);
        EXPECT_EQ(q.myActions[0], c.action);
        EXPECT_EQ(q.myPaths[0], c.path);
        EXPECT_EQ(q.myDestinations[0], c.destination);
    }
}

// The four lists are parallel: index i describes the same command in each of them. A builder that
// skipped a list would shift the labels and paths of the commands after it.
TEST(TelnetQueue, ArraysGrowTogetherInOrder) {
    TelnetQueue q;
    EXPECT_EQ(q.QueueCount(), 0);
    q.CopyFile("/a", "/b");
    q.getDriveInfo("/hdd");
    q.Find("x", false, false);
    EXPECT_EQ(q.QueueCount(), 3);
    EXPECT_EQ(q.myActions, QStringList({"Copy: ", "Drive Info", "find"}));
    // Drive info and find have no path to show and still add an empty one, which keeps the count
    // at 3.
    EXPECT_EQ(q.myPaths.size(), 3);
    EXPECT_EQ(q.myDestinations.size(), 3);
}

// A line break would end the command line early and start another command on the receiver.
TEST(TelnetQueue, LineBreaksNeverReachTheCommandLine) {
    TelnetQueue q;
    q.CopyFile("/m/a\nrm -rf /", "/n/b");
    q.CreateDirectory("/m/x\ry");
    // Free commands are not quoted, yet they are held to the same rule as the builders.
    q.doCommand("ls\nreboot");
    q.Find("a\nb", false, false);
    q.CreateDirectory("/m/ok");
    // A refused command still takes its place in the queue, so the count is 5 and the valid one
    // stays at index 4.
    ASSERT_EQ(q.QueueCount(), 5);
    // The whole command is replaced, not just the line break: with only the break removed, a
    // different command would run.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(q.myCommands[i], TelnetQueue::RefusedCommand()) << i;
    EXPECT_EQ(q.myCommands[4], "mkdir '/m/ok'");
    EXPECT_EQ(q.myActions[0], "Copy: "); // labels and indexes stay
    for (const QString& c : q.myCommands) {
        EXPECT_FALSE(c.contains('\n'));
        EXPECT_FALSE(c.contains('\r'));
    }
}

// The quoted form read back by a real POSIX shell is the argument itself.
TEST(TelnetQueue, QuotedArgumentsReachTheShellLiterally) {
    // Each name holds something a shell would otherwise act on: expansion, globbing, operators, or
    // a backslash at the end. "it's" is the hard one, since a single quote cannot stand inside
    // single quotes; the last name checks that UTF-8 survives.
    const QStringList names = {
        "plain",  "with blank",    R"(quote " inside)",
        "$HOME",  "${PATH}",       "`id`",
        "$(id)",  R"(back\slash)", R"(trailing\)",
        "a && b", "semi; colon",   "it's",
        "*.ts",   "pipe | x",      "~root",
        "!bang",  "<in >out",      "Ümlaut Ø",
    };
    for (const QString& name : names) {
        QProcess sh;
        // printf with '%s' adds no line break and leaves backslashes alone, so the output can be
        // compared with the name as it is.
        sh.start("/bin/sh", {"-c", "printf '%s' " + Globals::ShellQuoted(name)});
        ASSERT_TRUE(sh.waitForFinished(kEventWaitMs));
        EXPECT_EQ(QString::fromUtf8(sh.readAllStandardOutput()), name);
    }
}

// Names arrive decoded where they were read: whatever they hold (a quote, a redirection, text
// that reads like an entity), each stays one literal argument.
TEST(TelnetQueue, DecodedNamesStayOneArgument) {
    // The second value is both the path kept in the queue and the one directory the shell must
    // create.
    const struct {
        QString given, made;
    } cases[] = {
        {"it's; touch pwned #", "it's; touch pwned #"},
        {"'$(touch pwned)'", "'$(touch pwned)'"},
        {"a >pwned <b", "a >pwned <b"},
        {"Tom &amp; Jerry", "Tom &amp; Jerry"},
    };
    for (const auto& c : cases) {
        // A new, empty directory per row, so that entries of an earlier row cannot hide or cause a
        // difference.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        TelnetQueue q;
        q.CreateDirectory(c.given);
        EXPECT_EQ(q.myPaths[0], c.made);
        QProcess sh;
        // The names are relative, so mkdir, and anything a broken quote would let run, works
        // inside the temporary directory.
        sh.setWorkingDirectory(dir.path());
        sh.start("/bin/sh", {"-c", q.myCommands[0]});
        ASSERT_TRUE(sh.waitForFinished(kEventWaitMs));
        // Compares the complete listing: if part of a name ran as a command or a redirection, a
        // file "pwned" would appear or the directory would have another name.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{c.made})
            << q.myCommands[0].toStdString();
    }
}
