// This computer's NFS exports: reading lines, building receiver-only export lines and
// replacing the file through the privileged steps (here on a scratch file, never /etc/exports).
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "receiver/NfsExports.h"
#include "support/LineEnds.h"
#include "support/QtPrinting.h"
#include "support/Wait.h"

TEST(AutofsExports, ExportPathOfLines) {
    // The path ends at the first blank outside quotes. A backslash with three octal digits is one
    // byte, so \040 is 32, a space; 9 is no octal digit, so \9zz stays as written. A comment has
    // no path.
    struct Case {
        const char* line;
        const char* path;
    } cases[] = {
        {"/srv/movies 192.168.1.5(rw,sync)", "/srv/movies"},
        {"  /srv/movies\t*(ro)", "/srv/movies"},
        {"\"/srv/my movies\" host(rw)", "/srv/my movies"},
        {"/srv/my\\040movies host(rw)", "/srv/my movies"},
        {"/srv/a\\9zz host", "/srv/a\\9zz"},
        {"/srv/only", "/srv/only"},
        {"# /srv/comment host", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NfsExports::ExportPath(c.line), QString::fromUtf8(c.path)) << c.line;
}

TEST(AutofsExports, ParseKeepsEveryNonBlankLineAsItIs) {
    // Five lines go in and three entries come out: the empty line and the one of blanks are
    // dropped, the comment is kept without its \r, and the last line counts though no line break
    // ends it.
    const auto entries = NfsExports::Parse("# comment\r\n\n/srv/a h(rw)\n   \n\"/srv/b c\" h(ro)");
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].line, "# comment");
    EXPECT_EQ(entries[1].path, "/srv/a");
    EXPECT_EQ(entries[2].line, "\"/srv/b c\" h(ro)");
    EXPECT_EQ(entries[2].path, "/srv/b c");
}

TEST(AutofsExports, ExportLineGivesOnlyTheReceiverTheUsersRights) {
    const QString line = NfsExports::ExportLine("/home/u/Movies", "192.168.1.9", 1000, 1000);
    EXPECT_EQ(line,
              "/home/u/Movies 192.168.1.9(rw,sync,no_subtree_check,all_squash,anonuid=1000,anongid=1000)");
    // A star as the client would open the folder to every host.
    EXPECT_FALSE(line.contains('*'));
    // Characters the exports file would read otherwise are written as octal escapes, and
    // read back to the same folder.
    const QString odd = "/home/u/a b\"c#d\\e";
    const QString oddLine = NfsExports::ExportLine(odd, "box", 1, 2);
    // The first word is the whole path only because its space is escaped. In octal the space is
    // 40, the quote 42, the hash 43 and the backslash 134.
    EXPECT_EQ(oddLine.section(' ', 0, 0), "/home/u/a\\040b\\042c\\043d\\134e");
    EXPECT_EQ(NfsExports::ExportPath(oddLine), odd);
    // Spaces and separators beyond ASCII go as their UTF-8 bytes, as exportfs reads escapes.
    const QString wide = QString::fromUtf8("/home/u/\u3000film\u2028s\u00e4");
    const QString wideLine = NfsExports::ExportLine(wide, "box", 1, 2);
    // One escape for each UTF-8 byte: U+3000 is E3 80 80, hence \343\200\200. The letter ä is no
    // separator and stays as it is.
    EXPECT_EQ(wideLine.section(' ', 0, 0), QString::fromUtf8("/home/u/\\343\\200\\200film\\342\\200\\250s\u00e4"));
    EXPECT_EQ(NfsExports::ExportPath(wideLine), wide);
}

TEST(AutofsExports, OnlyPlainHostsAreClients) {
    for (const char* ok : {"192.168.1.9", "dm7080.local", "fe80::1", "box-1"})
        EXPECT_TRUE(NfsExports::ValidClient(ok)) << ok;
    // A blank would end the client's word, a bracket would begin its options, and a star would
    // match every host.
    for (const char* bad : {"", "*", "host(rw)", "a b", "-o", "192.168.1.0/24 *", "h\n/etc x"})
        EXPECT_FALSE(NfsExports::ValidClient(bad)) << bad;
}

// The client becomes a word of an exports line: a line break would start a line of its own.
TEST(AutofsExports, ALineBreakMakesNoClient) {
    for (const char* plain : {"192.168.1.9", "dm7080.local", "fe80::1", "box-1"}) {
        // Accepted by itself first, so that a refusal below can only come from what was put around
        // the name.
        EXPECT_TRUE(NfsExports::ValidClient(plain)) << plain;
        for (const QString& client : LineEnds::around(plain))
            EXPECT_FALSE(NfsExports::ValidClient(client)) << LineEnds::shown(client);
    }
}

namespace {

// Writes an executable shell script into the test's folder and returns its full path. Its exit
// status is that of the last command in the body, so a script that is to fail ends with exit 1.
QString script(const QTemporaryDir& dir, const QString& name, const QString& body) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    // Closing writes out the buffer, and Linux refuses to run a file that is still open for
    // writing.
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    return path;
}

struct Outcome {
    bool ok = false;
    QString message;
};

Outcome runWriter(NfsExports::Writer& w, const QString& prepared, const QStringList& expected) {
    // Must be connected before start(), or an answer given within that call would be lost.
    QSignalSpy spy(&w, &NfsExports::Writer::finished);
    w.start(prepared, expected);
    // Waits only if no answer has come yet: wait() looks for a further signal and would sit out
    // its whole time after the only one.
    if (spy.isEmpty())
        spy.wait(kEventWaitMs);
    if (spy.isEmpty())
        return {false, "no answer"};
    return {spy[0][0].toBool(), spy[0][1].toString()};
}

} // namespace

class AutofsExportsWriter : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test's body from running.
        ASSERT_TRUE(dir.isValid());
        target = dir.filePath("exports");
        prepared = dir.filePath("prepared");
        QFile f(prepared);
        f.open(QIODevice::WriteOnly);
        f.write("/srv/a 127.0.0.1(rw)");
        f.close();
        w.config.target = target;
        w.config.autoElevate = false; // the test runs the steps itself, without rights
        // Records its arguments in a file, where a test can read how it was called.
        w.config.exportfsProgram = script(dir, "exportfs", "echo \"$@\" > " + dir.filePath("exportfs.args"));
        w.config.showmountProgram =
            script(dir, "showmount", "echo 'Export list for 127.0.0.1:'; echo '/srv/a 127.0.0.1'");
    }
    // Declared before the writer and so destroyed after it: the folder with the scripts outlasts
    // the object that runs them.
    QTemporaryDir dir;
    QString target, prepared;
    NfsExports::Writer w;
};

TEST_F(AutofsExportsWriter, CopiesTheFileAndReloadsTheServer) {
    const Outcome o = runWriter(w, prepared, {"/srv/a"});
    EXPECT_TRUE(o.ok) << o.message.toStdString();
    // An empty message means no warning either: /srv/a was found in the list showmount printed.
    EXPECT_EQ(o.message, "");
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), "/srv/a 127.0.0.1(rw)");
    QFile args(dir.filePath("exportfs.args"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll().trimmed(), "-ra");
}

TEST_F(AutofsExportsWriter, RunsTheStepsThroughTheElevationCommand) {
    // A stand-in for pkexec that records what it was asked to run and runs it.
    const QString log = dir.filePath("elevated");
    // Appends, since it is run once for each step. With exec the command takes the script's place,
    // so its output and exit status reach the writer unchanged.
    w.config.elevate = {script(dir, "elevate", "echo \"$@\" >> " + log + "; exec \"$@\"")};
    EXPECT_TRUE(runWriter(w, prepared, {"/srv/a"}).ok);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).trimmed().split('\n');
    // Only the copy and the reload go through the elevation command; asking showmount does not.
    ASSERT_EQ(lines.size(), 2);
    // The -- ends cp's options, so a path could not be taken for one.
    EXPECT_TRUE(lines[0].endsWith("cp -- " + prepared + " " + target));
    EXPECT_TRUE(lines[1].endsWith("exportfs -ra"));
}

TEST_F(AutofsExportsWriter, RefusedStepsFailWithTheirReason) {
    w.config.exportfsProgram = script(dir, "exportfs2", "echo 'exportfs: no NFS server' >&2; exit 1");
    Outcome o = runWriter(w, prepared, {});
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.message.contains("no NFS server"));

    // The copy cannot succeed in a folder that does not exist. The exportfs script would still
    // fail as well, so the reason checked below shows that the copy's failure is the one reported.
    w.config.target = dir.filePath("missing-folder/exports");
    o = runWriter(w, prepared, {});
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.message.contains("missing-folder"));
}

TEST_F(AutofsExportsWriter, MissingExportAndMissingServerAreWarnings) {
    // The showmount script lists /srv/a only, so the warning must name /srv/b alone. The result
    // stays true, since the file was copied and the server reloaded.
    Outcome o = runWriter(w, prepared, {"/srv/a", "/srv/b"});
    EXPECT_TRUE(o.ok);
    EXPECT_TRUE(o.message.contains("/srv/b"));
    EXPECT_FALSE(o.message.contains("/srv/a"));

    w.config.showmountProgram =
        script(dir, "showmount2", "echo 'clnt_create: RPC: Program not registered'; exit 1");
    o = runWriter(w, prepared, {"/srv/a"});
    EXPECT_TRUE(o.ok);
    EXPECT_TRUE(o.message.contains("does not answer"));
}

TEST_F(AutofsExportsWriter, WithoutExportfsItSaysWhyAndTouchesNothing) {
    w.config.exportfsProgram = dir.filePath("no-such-exportfs");
    // The reason is there before any start().
    EXPECT_FALSE(w.CannotRunReason().isEmpty());
    const Outcome o = runWriter(w, prepared, {});
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.message.contains("nfs-kernel-server"));
    // The check for exportfs must come before the copy, or a file would be left here that nothing
    // had loaded.
    EXPECT_FALSE(QFile::exists(target));
}
