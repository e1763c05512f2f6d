// Uploading a settings folder to the emulated receiver: new files in place before old ones go,
// every transfer checked, a failure leaves the receiver's settings as they were.
#include "ChannelsTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>

#include <cstdio>
#include <unistd.h>

#include "channels/SettingsUpload.h"
#include "core/GlobalsState.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"
#include "support/ToolsTestUtil.h"

namespace {

using namespace BouquetsModule;

// Runs UploadUserSettings against a FakeBox, whose receiver files lie in local folders that the
// tests read and write directly. SetUp starts the emulator, aims the model at it, takes a bouquet
// out of the opened set and saves the result to the folder local. upload() then sends that folder
// and waits for the outcome. The tests compare the files of both sides, and look in the emulator's
// FTP and HTTP logs where the order or the absence of a request matters.
class SettingsUploadTest : public ChannelsTest {
protected:
    std::unique_ptr<FakeBox> box;
    QString local;

    void SetUp() override {
        ChannelsTest::SetUp();
        Globals::reset();
        box = std::make_unique<FakeBox>();
        ASSERT_TRUE(box->started()) << box->errorString().toStdString();
        aimAtFakeBox(*box);
        ChannelContext::overrides().urlTextFromBox = {};
        ChannelContext::overrides().useSatXml = true;
        ChannelContext::overrides().deleteBouquetsBeforeUpload = false;

        // The receiver's own set, with one bouquet less and a changed satellites.xml.
        ASSERT_NO_FATAL_FAILURE(openSetWithOwnSatellites());
        // Guards the removal below: the tests count on userbouquet.LastScanned.tv being on the
        // receiver but not in the saved set.
        ASSERT_EQ(Dreambox::state().UserTvBouquet.last()->Name, "Last Scanned");
        Dreambox::state().UserTvBouquet.removeLast();
        // Composed after the model is edited and before it is saved; a further edit of the set
        // belongs above this line.
        ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
        local = path("upload");
        ASSERT_TRUE(SaveUserSettings(local));
    }
    void TearDown() override {
        // The emulator goes before the base class tears down, the reverse of the order in SetUp.
        box.reset();
        ChannelsTest::TearDown();
    }

    QString remote(const QString& p) const { return box->rootPath(p); }

    bool upload() {
        bool finished = false;
        bool result = false;
        // The outcome comes by callback, so finished is kept apart from result: a failed upload
        // and one that never ends both return false, but only the second also fails the
        // EXPECT_TRUE below.
        UploadUserSettings(local, [&](bool ok) {
            finished = true;
            result = ok;
        });
        QElapsedTimer t;
        t.start();
        // Pumps this thread's event loop, up to 50 ms a pass, so that queued work can reach the
        // callback. A callback already made skips the loop; after 60000 ms the wait is given up.
        while (!finished && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(finished);
        return result;
    }

    // FTP commands of the emulator's log, "CMD arg".
    QStringList ftpCommands() const {
        QStringList out;
        for (const QJsonObject& e : box->requests("ftp"))
            out << e.value("cmd").toString() + " " + e.value("arg").toString();
        return out;
    }
    // Compares by prefix, so "STOR" finds the first transfer whatever its path. Gives -1 when no
    // command matches, which the failed transfer's test uses to show that no rename was begun.
    static int firstIndex(const QStringList& list, const QString& prefix) {
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i).startsWith(prefix))
                return i;
        }
        return -1;
    }
};

TEST_F(SettingsUploadTest, NewFilesGoInPlaceThenOnlyOldAlternativesGo) {
    // Named by nothing in the saved set. It has to go even though SetUp turned
    // deleteBouquetsBeforeUpload off.
    writeBytes(remote("/etc/enigma2/alternatives.old.tv"), "#NAME old\n#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\n");
    ASSERT_TRUE(upload()) << host.sheets.join("; ").toStdString();

    const auto sent = filesOf(local);
    const auto there = filesOf(remote("/etc/enigma2"));
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        // This file's place on the receiver is /etc/tuxbox, so it is compared there below.
        if (it.key() == "satellites.xml")
            continue;
        EXPECT_EQ(there.value(it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_FALSE(there.contains("alternatives.old.tv"));
    EXPECT_TRUE(there.contains("userbouquet.LastScanned.tv"))
        << "without the preference other old files stay";
    EXPECT_EQ(readBytes(remote("/etc/tuxbox/satellites.xml")), sent.value("satellites.xml"));
    // Files travel under a temporary name with this ending; one still there would mean a rename or
    // a clean-up was missed.
    for (const QString& name : there.keys())
        EXPECT_FALSE(name.endsWith(".veltrano-upload")) << name.toStdString();

    const QStringList ftp = ftpCommands();
    // RNTO gives a file its final name and DELE removes one, so the new lamedb is in place before
    // the old file goes.
    EXPECT_LT(firstIndex(ftp, "RNTO /etc/enigma2/lamedb"),
              firstIndex(ftp, "DELE /etc/enigma2/alternatives.old.tv"));
    EXPECT_LT(firstIndex(ftp, "STOR"), firstIndex(ftp, "RNFR"));
    EXPECT_TRUE(box->httpPaths().contains("/web/servicelistreload?mode=0"));
    EXPECT_TRUE(host.calls.contains("closeInfo"));
    EXPECT_TRUE(host.infos.contains("Reloading Settings...\n(this can take a while)"));
}

TEST_F(SettingsUploadTest, WithThePreferenceEveryOldBouquetFileGoes) {
    ChannelContext::overrides().deleteBouquetsBeforeUpload = true;
    writeBytes(remote("/etc/enigma2/userbouquet.old.radio"), "#NAME old\n");
    writeBytes(remote("/etc/enigma2/subbouquet.sport.tv"), "#NAME another tool's name\n");
    // Ends in .del, not .tv, so the clean-up must pass it over.
    writeBytes(remote("/etc/enigma2/userbouquet.gone.tv.del"), "#NAME deleted\n");
    writeBytes(remote("/etc/enigma2/settings"), "receiver's own\n");
    // Files beside the set in the local folder stay at home.
    writeBytes(local + "/settings", "stale copy\n");
    // Lies in the folder sent, but no index line names it, so it is not part of the set.
    writeBytes(local + "/userbouquet.orphan.tv", "#NAME in no index\n");
    ASSERT_TRUE(upload()) << host.sheets.join("; ").toStdString();
    const auto there = filesOf(remote("/etc/enigma2"));
    EXPECT_FALSE(there.contains("userbouquet.old.radio"));
    EXPECT_FALSE(there.contains("subbouquet.sport.tv")) << "every *.tv goes, whatever its name";
    EXPECT_FALSE(there.contains("userbouquet.LastScanned.tv"));
    EXPECT_TRUE(there.contains("userbouquet.favourites.tv"));
    EXPECT_EQ(there.value("userbouquet.gone.tv.del"), "#NAME deleted\n");
    EXPECT_EQ(there.value("settings"), "receiver's own\n");
    EXPECT_FALSE(there.contains("userbouquet.orphan.tv"));
    EXPECT_EQ(there.value("bouquets.tv"), readBytes(local + "/bouquets.tv"));
    // bouquets.tv ends in .tv too, but belongs to the set: it is replaced by the rename and never
    // deleted first.
    EXPECT_FALSE(ftpCommands().contains("DELE /etc/enigma2/bouquets.tv"));
}

// A bouquet file named in Latin-1 (an older PC tool's name) arrives under its own bytes, and one
// the set no longer has is removed, also so named; a second upload keeps the first one's.
TEST_F(SettingsUploadTest, NamesThatAreNotUtf8ArriveAsTheyAre) {
    ChannelContext::overrides().deleteBouquetsBeforeUpload = true;
    // In Latin-1 the byte E9 is an accented e; alone before a dot it is not valid UTF-8.
    const QByteArray cafe = "userbouquet.caf\xe9.tv";
    // Paths are joined as bytes, and used through the C calls below, because a QString may not
    // carry such a name unchanged.
    auto raw = [](const QString& folder, const QByteArray& name) { return QFile::encodeName(folder) + "/" + name; };
    auto writeRaw = [](const QByteArray& path, const QByteArray& bytes) {
        ASSERT_TRUE(writeRawFile(path, bytes, true)) << path.constData();
    };
    auto exists = [](const QByteArray& path) { return ::access(path.constData(), F_OK) == 0; };
    writeRaw(raw(local, cafe), "#NAME Caf\xe9\n#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\n");
    // Replaces the whole index, so the set's only TV bouquet is the one spelled with the E9 byte.
    writeRaw(raw(local, "bouquets.tv"), "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + cafe + "\" ORDER BY bouquet\n");
    const QByteArray gone = raw(remote("/etc/enigma2"), "userbouquet.alt\xe9.tv");
    writeRaw(gone, "#NAME old\n");
    // In round 2 the file is already on the receiver, and the clean-up must recognise it as the
    // set's own instead of removing it.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(upload()) << host.sheets.join("; ").toStdString();
        FILE* f = std::fopen(raw(remote("/etc/enigma2"), cafe).constData(), "rb");
        ASSERT_NE(f, nullptr) << "the file did not arrive under its own name";
        // Zeroed and filled with at most 255 bytes, so the text stays null-terminated for the
        // QByteArray made from it.
        char buffer[256] = {};
        std::fread(buffer, 1, sizeof buffer - 1, f);
        std::fclose(f);
        EXPECT_EQ(QByteArray(buffer), "#NAME Caf\xe9\n#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\n");
        EXPECT_FALSE(exists(gone));
    }
    // A name Qt cannot spell: the emulator's clean-up would leave it behind.
    ::unlink(raw(remote("/etc/enigma2"), cafe).constData());
}

// The receiver opens each file by one name: the set's fixed names, a bouquet file as its index
// line spells it, an alternatives file as a bouquet refers to it. The folder's file goes under that
// name whatever its letter case; where the folder holds the exact name too, that one is the set's
// and the other stays at home.
TEST_F(SettingsUploadTest, EachFileGoesUnderTheNameTheReceiverReads) {
    const QByteArray twin = "#NAME Twin\n#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\n";
    const QByteArray reference =
        "#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.twin.tv\" ORDER BY bouquet\n";
    // The reference makes the alternatives file part of the set; without it nothing would name
    // alternatives.twin.tv.
    writeBytes(local + "/userbouquet.favourites.tv",
               readBytes(local + "/userbouquet.favourites.tv") + reference);
    writeBytes(local + "/alternatives.twin.tv", twin);
    const QStringList names{"lamedb", "bouquets.tv", "userbouquet.favourites.tv", "alternatives.twin.tv"};
    const QStringList others{"LAMEDB", "Bouquets.tv", "USERBOUQUET.FAVOURITES.TV", "ALTERNATIVES.TWIN.TV"};
    QMap<QString, QByteArray> expected;
    // Read after the reference was appended, so the expected bytes include it.
    for (const QString& name : names)
        expected.insert(name, readBytes(local + "/" + name));
    ASSERT_TRUE(expected.value("bouquets.tv").contains("FROM BOUQUET \"userbouquet.favourites.tv\""));

    // OnlyOther leaves just the other letter case in the folder; BothBeside has both spellings,
    // the other one with stray content.
    enum Spelling { OnlyOther, BothBeside };
    for (const Spelling spelling : {OnlyOther, BothBeside}) {
        SCOPED_TRACE(int(spelling));
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (spelling == OnlyOther)
                ASSERT_TRUE(QFile::rename(local + "/" + names.at(i), local + "/" + others.at(i)));
            else
                writeBytes(local + "/" + others.at(i), "#NAME stray copy\n");
        }
        // The first pass renamed the exact names away, so the second must write them back from
        // expected.
        if (spelling == BothBeside) {
            for (const QString& name : names)
                writeBytes(local + "/" + name, expected.value(name));
        }
        ASSERT_TRUE(upload()) << host.sheets.join("; ").toStdString();
        const auto there = filesOf(remote("/etc/enigma2"));
        for (const QString& name : names)
            EXPECT_EQ(there.value(name), expected.value(name)) << name.toStdString();
        for (const QString& other : others)
            EXPECT_FALSE(there.contains(other)) << other.toStdString();
        // Looks at every file's content, so a stray copy that arrived under an unforeseen name is
        // caught too.
        for (auto it = there.begin(); it != there.end(); ++it)
            EXPECT_NE(it.value(), "#NAME stray copy\n") << it.key().toStdString();
    }
}

TEST_F(SettingsUploadTest, SatellitesXmlOnlyAfterAFolderWasOpened) {
    // SetUp opened a folder; clearing its path gives the state in which none was opened.
    state().LastOpenedSettingFolder.clear();
    const QByteArray before = readBytes(remote("/etc/tuxbox/satellites.xml"));
    ASSERT_TRUE(upload());
    EXPECT_EQ(readBytes(remote("/etc/tuxbox/satellites.xml")), before);
    // A satellites.xml of the receiver's own may lie here; only one equal to the local copy fails.
    EXPECT_FALSE(QFile::exists(remote("/etc/enigma2/satellites.xml")) &&
                 readBytes(remote("/etc/enigma2/satellites.xml")) == readBytes(local + "/satellites.xml"));
}

TEST_F(SettingsUploadTest, AFailedTransferLeavesTheReceiversSettings) {
    ChannelContext::overrides().deleteBouquetsBeforeUpload = true;
    // Taken before the obstacle is made. With the preference on, a clean-up that ran despite the
    // failure would show as missing files.
    const auto before = filesOf(remote("/etc/enigma2"));
    // Something in the way of one file's upload.
    QDir().mkpath(remote("/etc/enigma2/.userbouquet.favourites.tv.veltrano-upload"));
    EXPECT_FALSE(upload());
    ASSERT_FALSE(host.sheets.isEmpty());
    EXPECT_TRUE(host.sheets.last().startsWith("Upload failed")) << host.sheets.last().toStdString();
    EXPECT_EQ(filesOf(remote("/etc/enigma2")), before)
        << "nothing replaced, nothing removed, no upload left over";
    EXPECT_FALSE(box->httpPaths().contains("/web/servicelistreload?mode=0"));
    // Not even the files that arrived whole may be renamed: the first rename waits until every
    // transfer has succeeded.
    EXPECT_EQ(firstIndex(ftpCommands(), "RNFR"), -1);
}

TEST_F(SettingsUploadTest, AnUnreachableReceiverIsAFailure) {
    // Set after SetUp aimed the model at the emulator, so only the FTP port is wrong.
    Dreambox::state().BoxServerFtpPort = "1";
    EXPECT_FALSE(upload());
    ASSERT_FALSE(host.sheets.isEmpty());
    EXPECT_TRUE(host.sheets.last().contains("FTP")) << host.sheets.last().toStdString();
}

} // namespace
