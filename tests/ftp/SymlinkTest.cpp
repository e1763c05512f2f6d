// Symbolic links over the emulator's telnet: odd names, removal, refused logins and shell errors.
#include "movies/MoviesTestUtil.h"

#include "ftp/wTelnetSymlink.h"

#include <QFileInfo>

namespace {

// Fixture whose tests drive telnet sessions against the emulated box and then check its folder
// tree on disk.
class SymlinkTest : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        // A fatal failure here ends SetUp and keeps the test body from running, so no session is
        // tried against a box that did not start.
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box);
    }
    // Runs one session and waits for its end; false when it reported a failure.
    bool session(const std::function<void(wTelnetSymlink*)>& start) {
        auto* w = new wTelnetSymlink;
        // The hook and the spy are in place before start runs, so an early message or finish is
        // not missed. Messages add up over all sessions of a test.
        w->showMessage = [this](const QString& m) { messages << m; };
        QSignalSpy finished(w, &wTelnetSymlink::finished);
        w->show();
        start(w);
        EXPECT_TRUE(waitFor(finished));
        // Without a finished signal both value(0) calls give empty defaults, so a timeout also
        // returns false.
        return finished.value(0).value(0).toBool();
    }
    FakeBox box;
    QStringList messages;
};

TEST(SymlinkPaths, LinkPathJoinsFolderAndName) {
    EXPECT_EQ(wNewSymLink::linkPath("/", "x"), "/x");
    EXPECT_EQ(wNewSymLink::linkPath("/media/hdd/", "x"), "/media/hdd/x");
    // Only the first doubled slash is collapsed: the folder's own goes, the one made at the join
    // stays.
    EXPECT_EQ(wNewSymLink::linkPath("/media//hdd/", "x"), "/media/hdd//x");
    EXPECT_EQ(wNewSymLink::linkPath("/etc", "a b"), "/etc/a b");
}

TEST_F(SymlinkTest, CreatesLinksWithOddNamesLiterallyAndRemovesThem) {
    // Unquoted, a shell would split the first name, drop the quotes of the second, expand $HOME
    // and run id.
    for (const char* name : {"my link", "say \"hi\"", "cost $HOME", "tick `id`"}) {
        const QString link = QStringLiteral("/home/root/") + name;
        ASSERT_TRUE(session([&](wTelnetSymlink* w) { w->CreateSymlink(link, "/media/hdd"); }))
            << name << messages.join("|").toStdString();
        const QFileInfo info(box.rootPath(link));
        EXPECT_TRUE(info.isSymLink()) << name;
        EXPECT_EQ(QFile::symLinkTarget(box.rootPath(link)), "/media/hdd") << name;
        ASSERT_TRUE(session([&](wTelnetSymlink* w) { w->RemoveSymlink(link); })) << name;
        EXPECT_FALSE(QFileInfo(box.rootPath(link)).isSymLink()) << name;
        // Removing the link must leave the folder it points to.
        EXPECT_TRUE(QFileInfo(box.rootPath("/media/hdd")).isDir());
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    for (const QString& line : box.telnetLines())
        EXPECT_FALSE(line.contains(box.options().password)) << line.toStdString();
}

TEST_F(SymlinkTest, AnExistingNameIsReported) {
    ASSERT_FALSE(
        session([](wTelnetSymlink* w) { w->CreateSymlink("/home/root/special/folder/one.txt", "/tmp"); }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("File exists")) << messages.first().toStdString();
}

TEST_F(SymlinkTest, AWrongPasswordIsReportedAndNothingIsSentAfterIt) {
    Dreambox::state().BoxPassword = "wrong";
    EXPECT_FALSE(session([](wTelnetSymlink* w) { w->CreateSymlink("/home/root/x", "/tmp"); }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(QFileInfo(box.rootPath("/home/root/x")).isSymLink());
    for (const QString& line : box.telnetLines()) {
        // The refused login must end the session before the link command is sent.
        EXPECT_FALSE(line.contains("ln -s")) << line.toStdString();
        EXPECT_FALSE(line.contains("wrong")) << line.toStdString();
    }
}

} // namespace
