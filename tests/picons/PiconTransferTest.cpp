// Picon transfers against the emulator's FTP server: what the receiver is sent and in which
// order, what a failure keeps, and which picon folders are refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "support/FakeBox.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"
#include "picons/PiconTransfer.h"
#include "receiver/Dreambox.h"

namespace {

const QString kBoxFolder = QStringLiteral("/usr/share/enigma2/picon/");

struct Outcome {
    bool ok = false;
    QString message;
    QStringList failed;
};

class PiconTransferBox : public ::testing::Test {
protected:
    void TearDown() override { Dreambox::reset(); }

    void startBox(const QStringList& extra = {}) {
        FakeBox::Options o;
        o.extraArgs = extra;
        box = std::make_unique<FakeBox>(o);
        ASSERT_TRUE(box->started()) << box->errorString().toStdString();
        aimAtFakeBox(*box, QStringLiteral("Test box"), QStringLiteral("enigma2"));
        Dreambox::state().BoxPiconPath = kBoxFolder;
    }
    QString local(const QString& name, const QByteArray& bytes = "new") {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QStringList boxPicons() const { return QDir(box->rootPath(kBoxFolder)).entryList(QDir::Files); }
    Outcome run(PiconTransfer& t, const FTPQueuePtr& queue, const QString& action = {}, bool deleteOld = false) {
        Outcome o;
        bool done = false;
        const auto c = QObject::connect(&t, &PiconTransfer::finished, [&](bool ok, const QString& m, const QStringList& f) {
            o = {ok, m, f};
            done = true;
        });
        t.start(queue, action, deleteOld);
        EXPECT_TRUE(waitUntil([&] { return done; }));
        QObject::disconnect(c);
        return o;
    }
    // The FTP commands of the session that changed something on the receiver.
    QStringList changes() const {
        QStringList cmds;
        for (const QJsonObject& e : box->requests(QStringLiteral("ftp"))) {
            const QString cmd = e.value("cmd").toString();
            if (cmd == "STOR" || cmd == "DELE" || cmd == "RMD" || cmd == "MKD")
                cmds << cmd + " " + e.value("arg").toString().section('/', -1);
        }
        return cmds;
    }

    // How many times the session listed a folder.
    int listings() const {
        int n = 0;
        for (const QJsonObject& e : box->requests(QStringLiteral("ftp")))
            n += e.value("cmd").toString() == "LIST" ? 1 : 0;
        return n;
    }
    QByteArray boxBytes(const QString& name) const {
        QFile f(box->rootPath(kBoxFolder + name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList partFiles() const {
        return QDir(box->rootPath(kBoxFolder)).entryList({"*.part"}, QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir;
    std::unique_ptr<FakeBox> box;
};

QByteArray pictureBytes(int size, char seed) {
    QByteArray d(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        d[i] = char((i * 7 + seed + i / 313) & 0xff);
    return d;
}

} // namespace

TEST(PiconTransferPaths, SystemAndRelativeFoldersAreRefused) {
    const struct {
        const char* path;
        bool refused;
    } cases[] = {
        {"/usr/share/enigma2/picon/", false}, {"/media/hdd/picon/", false}, {"/picon/", false},
        {"/", true},                          {"/etc/", true},              {"/etc/enigma2/", true},
        {"/usr/share/enigma2/", true},        {"/USR/", true},              {"picon/", true},
        {"/usr/share/enigma2/picon/../", true}, {"/media/hdd/", true},      {"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!PiconTransfer::boxPathRefusal(c.path).isEmpty(), c.refused) << c.path;
}

// Each upload form sends its files first; old picons go only afterwards, one DELE each, never
// the folder.
TEST_F(PiconTransferBox, UploadSendsFirstAndDeletesOnlyWhatWasNotReplaced) {
    startBox({"--picons", "4"});
    const QStringList before = boxPicons();
    ASSERT_EQ(before.size(), 4);
    const QString replaced = before.first(); // in whatever case the receiver holds it
    const QStringList files{local(replaced.toLower()), local("News 2.png")};

    PiconTransfer t;
    int asked = 0;
    QString askedFolder;
    t.askDeleteOld = [&](int n, const QString& folder) {
        asked = n;
        askedFolder = folder;
        return true;
    };
    const Outcome o = run(t, PiconTransfer::uploadQueue(files, kBoxFolder), {}, true);
    EXPECT_TRUE(o.ok) << o.message.toStdString();
    // The receiver's file systems tell letter case apart: an old name other than the one sent
    // is an old picon.
    const int replacedExactly = before.contains(PiconTransfer::remoteName(files[0])) ? 1 : 0;
    EXPECT_EQ(asked, 4 - replacedExactly);
    EXPECT_EQ(askedFolder, kBoxFolder);
    const QStringList cmds = changes();
    ASSERT_GE(cmds.size(), 6) << cmds.join(" | ").toStdString();
    EXPECT_TRUE(cmds[1].startsWith("STOR") && cmds[2].startsWith("STOR")) << cmds.join(" | ").toStdString();
    EXPECT_EQ(cmds.filter("DELE").size(), 4 - replacedExactly);
    EXPECT_TRUE(cmds.filter("RMD").isEmpty());
    EXPECT_EQ(cmds.filter("STOR").size(), 2);
    EXPECT_EQ(cmds.lastIndexOf(QRegularExpression("STOR .*")), 2) << "every STOR before the first DELE";
    const QStringList after = boxPicons();
    EXPECT_EQ(after.size(), 2) << after.join(", ").toStdString();
    EXPECT_TRUE(after.contains("News 2.png"));
}

// No question answered yes, no deletion; plain uploads never list or delete.
TEST_F(PiconTransferBox, DeclinedOrPlainUploadDeletesNothing) {
    startBox({"--picons", "3"});
    PiconTransfer t;
    t.askDeleteOld = [](int, const QString&) { return false; };
    EXPECT_TRUE(run(t, PiconTransfer::uploadQueue({local("a.png")}, kBoxFolder), {}, true).ok);
    EXPECT_EQ(boxPicons().size(), 4);
    PiconTransfer plain;
    EXPECT_TRUE(run(plain, PiconTransfer::uploadQueue({local("b.png")}, kBoxFolder)).ok);
    EXPECT_TRUE(changes().filter("DELE").isEmpty());
    EXPECT_EQ(boxPicons().size(), 5);
}

// A refused upload: the receiver's old picons stay, and the refused file is named.
TEST_F(PiconTransferBox, RefusedUploadKeepsTheOldPicons) {
    // Each picon goes to a part file of its own name first.
    startBox({"--picons", "3", "--ftp-refuse-stor", "*/.refused.png.*"});
    PiconTransfer t;
    bool asked = false;
    t.askDeleteOld = [&](int, const QString&) { return asked = true; };
    const Outcome o = run(t, PiconTransfer::uploadQueue({local("refused.png"), local("fine.png")}, kBoxFolder), {}, true);
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(asked);
    EXPECT_EQ(o.failed, QStringList{kBoxFolder + "refused.png"});
    EXPECT_TRUE(o.message.contains("refused.png"));
    // Only the refused part file goes.
    for (const QString& dele : changes().filter("DELE"))
        EXPECT_TRUE(dele.endsWith(".part")) << dele.toStdString();
    EXPECT_EQ(boxPicons().size(), 4) << "the three old ones and the one that went through";
}

// An old picon the receiver refuses to delete is named; the others go.
TEST_F(PiconTransferBox, RefusedDeletionIsNamed) {
    startBox({"--picons", "3", "--ftp-refuse-dele", "*/News 24.png"});
    PiconTransfer t;
    t.askDeleteOld = [](int, const QString&) { return true; };
    const Outcome o = run(t, PiconTransfer::uploadQueue({local("a.png")}, kBoxFolder), {}, true);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.failed, QStringList{kBoxFolder + "News 24.png"});
    EXPECT_TRUE(o.message.contains("News 24.png"));
    EXPECT_EQ(boxPicons(), (QStringList{"a.png", "News 24.png"}));
}

// A picon the receiver lacks keeps the local one; the others arrive.
TEST_F(PiconTransferBox, DownloadOfAMissingPiconKeepsTheLocalOne) {
    startBox({"--picons", "2"});
    const QString there = boxPicons().first();
    const QString kept = local("1_0_1_ABC_1_1_C00000_0_0_0.png", "mine");
    auto queue = std::make_shared<FTPQueue>();
    queue->DownloadFile(kBoxFolder + "1_0_1_ABC_1_1_C00000_0_0_0.png", kept);
    queue->DownloadFile(kBoxFolder + there, dir.filePath(there));
    PiconTransfer t;
    const Outcome o = run(t, queue, QStringLiteral("DownlodPiconFolder"));
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.failed, QStringList{kBoxFolder + "1_0_1_ABC_1_1_C00000_0_0_0.png"});
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "mine");
    EXPECT_TRUE(QFile::exists(dir.filePath(there)));
    EXPECT_EQ(t.action(), "DownlodPiconFolder");
}

// A refused login ends the transfer with a message; Cancel ends it without one.
TEST_F(PiconTransferBox, CancelAndLoginFailureEndTheTransfer) {
    startBox();
    PiconTransfer t;
    Dreambox::state().BoxPassword = "wrong";
    const Outcome o = run(t, PiconTransfer::uploadQueue({local("a.png")}, kBoxFolder));
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, "Login Failed");
    Dreambox::state().BoxPassword = box->options().password;
    bool ended = false;
    QString message;
    QObject::connect(&t, &PiconTransfer::finished, [&](bool, const QString& m, const QStringList&) {
        ended = true;
        message = m;
    });
    t.start(PiconTransfer::uploadQueue({local("b.png")}, kBoxFolder), {});
    t.cancel();
    // The end comes once the FTP worker has confirmed it stopped: at once, or after the last
    // connection's worker has closed.
    EXPECT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_FALSE(t.running());
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
}

// Each picon goes to a part file renamed over it once whole, the folder listed once for the whole
// upload: a connection cut half-way leaves every picon whole under its name (the new ones that
// arrived, the old ones of the rest), and the end says how many were sent.
TEST_F(PiconTransferBox, AnUploadCutHalfWayLeavesEveryPiconWholeUnderItsName) {
    // The third picon's part file is cut after its first 64 KiB.
    startBox({"--ftp-cut-stor", "*/.c.png.*"});
    const QStringList names{"a.png", "b.png", "c.png", "d.png"};
    QStringList files;
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        if (i != 0) {
            QFile old(box->rootPath(kBoxFolder + name));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(pictureBytes(90 * 1024, char('o' + i)));
        }
        files << local(name, pictureBytes(100 * 1024, char('n' + i)));
    }
    PiconTransfer t;
    const Outcome o = run(t, PiconTransfer::uploadQueue(files, kBoxFolder));
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.message.contains("2 of 4 picons were sent; the others on the receiver are as they were."))
        << o.message.toStdString();
    EXPECT_EQ(boxBytes("a.png"), pictureBytes(100 * 1024, 'n'));
    EXPECT_EQ(boxBytes("b.png"), pictureBytes(100 * 1024, char('n' + 1)));
    EXPECT_EQ(boxBytes("c.png"), pictureBytes(90 * 1024, char('o' + 2)));
    EXPECT_EQ(boxBytes("d.png"), pictureBytes(90 * 1024, char('o' + 3)));
    EXPECT_EQ(listings(), 1);
    for (const QString& stored : box->ftpArguments("STOR"))
        EXPECT_TRUE(stored.endsWith(".part")) << stored.toStdString();
    EXPECT_TRUE(waitUntil([&] { return partFiles().isEmpty(); })) << partFiles().join(" ").toStdString();

    // Whole, the same upload lists the folder once for all of its picons.
    startBox();
    PiconTransfer whole;
    EXPECT_TRUE(run(whole, PiconTransfer::uploadQueue(files, kBoxFolder)).ok);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(boxBytes(names[i]), pictureBytes(100 * 1024, char('n' + i))) << names[i].toStdString();
    EXPECT_EQ(listings(), 1);
    EXPECT_TRUE(partFiles().isEmpty());
}

// A connection cut while the old picons are deleted says how many of them went.
TEST_F(PiconTransferBox, ADeletionCutHalfWaySaysHowManyWereDeleted) {
    startBox({"--picons", "5", "--ftp-cut-dele", "*/News 24.png"});
    const QStringList before = boxPicons();
    ASSERT_EQ(before.size(), 5);
    PiconTransfer t;
    t.askDeleteOld = [](int, const QString&) { return true; };
    const Outcome o = run(t, PiconTransfer::uploadQueue({local("new.png")}, kBoxFolder), {}, true);
    EXPECT_FALSE(o.ok);
    const QStringList after = boxPicons();
    ASSERT_TRUE(after.contains("new.png"));
    ASSERT_TRUE(after.contains("News 24.png"));
    const int deleted = int(before.size() - (after.size() - 1));
    EXPECT_EQ(o.message, QStringLiteral("The connection to the receiver broke off while the old picons were "
                                        "deleted: %1 of 5 were deleted.")
                             .arg(deleted));
}

// The menus' deletion on the receiver ("Delete corresponding Picons on Box"), cut half-way: the end
// says how many of the chosen picons went, not that none did.
TEST_F(PiconTransferBox, ADeletionOfChosenPiconsCutHalfWaySaysHowManyWereDeleted) {
    startBox({"--picons", "5", "--ftp-cut-dele", "*/News 24.png"});
    const QStringList before = boxPicons();
    ASSERT_EQ(before.size(), 5);
    auto queue = std::make_shared<FTPQueue>();
    queue->StopOnError = false;
    for (const QString& name : before)
        queue->Delete(kBoxFolder + name, false);
    PiconTransfer t;
    const Outcome o = run(t, queue);
    EXPECT_FALSE(o.ok);
    const QStringList after = boxPicons();
    ASSERT_TRUE(after.contains("News 24.png"));
    EXPECT_EQ(o.message,
              QStringLiteral("The connection to the receiver broke off while picons were deleted on the "
                             "receiver: %1 of 5 were deleted.")
                  .arg(before.size() - after.size()));
}
