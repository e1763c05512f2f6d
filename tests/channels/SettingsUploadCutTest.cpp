// A settings upload cut off or refused at each of its renames: the receiver is left with a set it
// reads whole (no index naming a file that is not there), what the new set still needs is kept,
// the message names the files that are new and those still old, and the next upload finishes it
// and has the receiver reload.
#include "ChannelsTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QThreadPool>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "channels/SettingsUpload.h"
#include "core/GlobalsState.h"
#include "platform/ui/Label.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"
#include "support/HeldChildQuit.h"
#include "support/ToolsTestUtil.h"
#include "ui/wBoxTransfer.h"

namespace {

using namespace BouquetsModule;

QString lastComponent(const QString& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

QString temporaryOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return path.left(slash + 1) + "." + path.mid(slash + 1) + ".veltrano-upload";
}

// What the receiver's indexes and bouquet files name ("FROM BOUQUET \"...\"") that is not there.
QStringList missingNamedFiles(const QString& folder) {
    QStringList missing;
    QStringList files{"bouquets.tv", "bouquets.radio"};
    static const QRegularExpression named("FROM BOUQUET \"([^\"]+)\"");
    for (int i = 0; i < files.size(); ++i) {
        QFile f(folder + "/" + files.at(i));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto it = named.globalMatch(text); it.hasNext();) {
            const QString name = it.next().captured(1);
            if (!QFile::exists(folder + "/" + name))
                missing << files.at(i) + " names " + name;
            else if (!files.contains(name))
                files << name;
        }
    }
    return missing;
}

class SettingsUploadCut : public ChannelsTest {
protected:
    QString local;
    std::unique_ptr<FakeBox> box;
    QTemporaryDir gate;

    void SetUp() override {
        ChannelsTest::SetUp();
        Globals::reset();
        ChannelContext::overrides().urlTextFromBox = {};
        ChannelContext::overrides().useSatXml = true;
        ChannelContext::overrides().deleteBouquetsBeforeUpload = true;
        // The receiver's own set with one bouquet less, a new one and a changed satellites.xml:
        // files to replace, one to add and one to remove.
        ASSERT_NO_FATAL_FAILURE(openSetWithOwnSatellites());
        auto& tv = Dreambox::state().UserTvBouquet;
        tv.removeLast();
        tv.first()->Name = "Renamed Favourites";
        tv.first()->Service.replace(tv.first()->FileName(), "userbouquet.brandnew.tv");
        ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
        local = path("upload");
        ASSERT_TRUE(SaveUserSettings(local));
        // And an alternatives group its new bouquet names.
        const QString bouquet = local + "/userbouquet.brandnew.tv";
        ASSERT_TRUE(QFile::exists(bouquet));
        writeBytes(bouquet, readBytes(bouquet) + "#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET "
                                                 "\"alternatives.cutset.tv\" ORDER BY bouquet\n");
        writeBytes(local + "/alternatives.cutset.tv",
                   "#NAME Cut Set\n#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\n");
    }
    void TearDown() override {
        box.reset();
        ChannelsTest::TearDown();
    }

    void aimAt(const QStringList& args) {
        FakeBox::Options o;
        o.extraArgs = args;
        o.extraArgs << "--ftp-release" << gate.filePath("release");
        box = std::make_unique<FakeBox>(o);
        ASSERT_TRUE(box->started()) << box->errorString().toStdString();
        aimAtFakeBox(*box);
    }
    QString remote(const QString& p) const { return box->rootPath(p); }
    // The held transfer or rename goes on, and those that follow pass; false where the gate
    // cannot be opened.
    bool letGo() const {
        QFile release(gate.filePath("release"));
        return release.open(QIODevice::WriteOnly);
    }
    // The next emulator started holds again.
    void holdAgain() const { QFile::remove(gate.filePath("release")); }

    // Starts an upload; *ended and *result follow once it has ended.
    void startUpload(std::shared_ptr<bool> ended, std::shared_ptr<bool> result) {
        host.sheets.clear();
        UploadUserSettings(local, [ended, result](bool ok) {
            *ended = true;
            *result = ok;
        });
    }
    bool upload() {
        auto ended = std::make_shared<bool>(false);
        auto result = std::make_shared<bool>(false);
        startUpload(ended, result);
        EXPECT_TRUE(QTest::qWaitFor([&] { return *ended; }, 120000));
        return *result;
    }
    int ftpEvents(const QString& event) const {
        int n = 0;
        for (const QJsonObject& e : box->requests("ftp"))
            n += e.value("event").toString() == event;
        return n;
    }
    // The receiver's set files and their bytes: the settings directory and satellites.xml.
    QMap<QString, QByteArray> receiverFiles() const {
        QMap<QString, QByteArray> all;
        const auto settings = filesOf(remote("/etc/enigma2"));
        for (auto it = settings.begin(); it != settings.end(); ++it)
            all.insert("/etc/enigma2/" + it.key(), it.value());
        const auto satellites = filesOf(remote("/etc/tuxbox"));
        for (auto it = satellites.begin(); it != satellites.end(); ++it)
            all.insert("/etc/tuxbox/" + it.key(), it.value());
        return all;
    }
    QByteArray localBytes(const QString& receiverPath) const {
        return readBytes(local + "/" + lastComponent(receiverPath));
    }
    static bool hasLeftovers(const QMap<QString, QByteArray>& files) {
        for (const QString& p : files.keys())
            if (p.endsWith(".veltrano-upload") || p.endsWith(SettingsUpload::recordName()))
                return true;
        return false;
    }
    // The renames of a whole upload, in order (receiver paths).
    QStringList referenceOrder() {
        aimAt({});
        EXPECT_TRUE(upload()) << host.sheets.join("; ").toStdString();
        return box->ftpArguments("RNTO");
    }
};

// Every step leaves a set the receiver reads whole: what bouquets name before them, the indexes
// last, the old files removed only after.
TEST_F(SettingsUploadCut, TheFilesGoInPlaceInTheOrderTheReceiverReadsThem) {
    const QStringList order = referenceOrder();
    ASSERT_GE(order.size(), 8);
    auto rank = [](const QString& path) {
        const QString n = lastComponent(path);
        if (n == "satellites.xml" || n == "lamedb")
            return 0;
        if (n == "whitelist" || n == "blacklist" || n.startsWith("alternatives."))
            return 1;
        if (n == "bouquets.tv" || n == "bouquets.radio")
            return 3;
        return 2;
    };
    for (int i = 1; i < order.size(); ++i)
        EXPECT_LE(rank(order.at(i - 1)), rank(order.at(i))) << order.join(" ").toStdString();
    EXPECT_TRUE(std::any_of(order.begin(), order.end(),
                            [](const QString& p) { return p.contains("/alternatives."); }));
    QStringList commands;
    for (const QJsonObject& e : box->requests("ftp"))
        commands << e.value("cmd").toString() + " " + e.value("arg").toString();
    const auto lastRename = std::find_if(commands.rbegin(), commands.rend(),
                                         [](const QString& c) { return c.startsWith("RNTO "); });
    const auto firstRemoval = std::find_if(commands.begin(), commands.end(), [](const QString& c) {
        return c.startsWith("DELE /etc/enigma2/userbouquet.LastScanned.tv");
    });
    ASSERT_NE(firstRemoval, commands.end());
    EXPECT_LT(lastRename.base() - commands.begin(), firstRemoval - commands.begin());
    EXPECT_TRUE(commands.contains("STOR /etc/enigma2/" + SettingsUpload::recordName()));
    EXPECT_FALSE(hasLeftovers(receiverFiles()));
}

// A cut while the files are sent (the connection dropped, or the program's job stopped) puts
// nothing in place and leaves no record: the next upload sends them again and leaves nothing
// behind.
TEST_F(SettingsUploadCut, ACutWhileSendingPutsNothingInPlace) {
    const QString lamedb = "/etc/enigma2/.lamedb.veltrano-upload";
    for (const bool dropped : {true, false}) {
        SCOPED_TRACE(dropped ? "dropped" : "job stopped");
        aimAt({dropped ? "--ftp-cut-stor" : "--ftp-hold", lamedb});
        const QMap<QString, QByteArray> before = receiverFiles();
        if (dropped) {
            EXPECT_FALSE(upload());
            ASSERT_EQ(host.sheets.size(), 1);
            EXPECT_TRUE(
                host.sheets.first().endsWith("Nothing was put in place: the receiver keeps its settings."))
                << host.sheets.first().toStdString();
        } else {
            startUpload(std::make_shared<bool>(), std::make_shared<bool>());
            ASSERT_TRUE(QTest::qWaitFor([&] { return ftpEvents("held") == 1; }, 120000));
            delete qApp->findChild<SettingsUpload*>(QString(), Qt::FindDirectChildrenOnly);
            ASSERT_TRUE(letGo());
        }
        QMap<QString, QByteArray> after = receiverFiles();
        EXPECT_FALSE(after.contains("/etc/enigma2/" + SettingsUpload::recordName()));
        after.removeIf([](const auto& file) { return file.key().endsWith(".veltrano-upload"); });
        EXPECT_EQ(after, before);
        EXPECT_EQ(box->ftpArguments("RNTO"), QStringList());
    }
    // The hold is open now: the next upload goes through.
    ASSERT_TRUE(upload()) << host.sheets.join("; ").toStdString();
    EXPECT_FALSE(hasLeftovers(receiverFiles()));
    EXPECT_EQ(readBytes(remote("/etc/enigma2/lamedb")), readBytes(local + "/lamedb"));
    EXPECT_TRUE(box->httpPaths().contains("/web/servicelistreload?mode=0"));
}

// The next upload's first rename refused as well: the cut one stays half done, the message says
// so, and nothing of the new upload goes; the one after finishes both.
TEST_F(SettingsUploadCut, AFinishThatIsRefusedSendsNothingOfItsOwn) {
    const QStringList order = referenceOrder();
    ASSERT_GE(order.size(), 8);
    // Renames 1 and 2 pass, 3 is refused; the next upload's first (4 in the run) too.
    aimAt({"--ftp-refuse-rename", "3", "--ftp-refuse-rename", "4"});
    EXPECT_FALSE(upload());
    const int firstRun = int(box->requests("ftp").size());
    EXPECT_FALSE(upload());
    ASSERT_EQ(host.sheets.size(), 1);
    const QString message = host.sheets.first();
    EXPECT_TRUE(
        message.startsWith("A Put in Box to this receiver that was cut off before could not be finished.\n"
                           "Could not put the new settings in place: "))
        << message.toStdString();
    EXPECT_TRUE(message.contains("\nNew on the receiver: " + lastComponent(order.at(0)) + ", " +
                                 lastComponent(order.at(1)) + "\n"))
        << message.toStdString();
    EXPECT_TRUE(message.contains("\nNothing of this Put in Box was sent.\n")) << message.toStdString();
    for (const QJsonObject& e : box->requests("ftp").mid(firstRun))
        EXPECT_NE(e.value("cmd").toString(), "STOR");
    EXPECT_EQ(missingNamedFiles(remote("/etc/enigma2")), QStringList());
    for (int i = 2; i < order.size(); ++i)
        EXPECT_EQ(readBytes(remote(temporaryOf(order.at(i)))), localBytes(order.at(i)))
            << order.at(i).toStdString();

    ASSERT_TRUE(upload()) << host.sheets.join("; ").toStdString();
    for (const QString& p : order)
        EXPECT_EQ(readBytes(remote(p)), localBytes(p)) << p.toStdString();
    EXPECT_FALSE(hasLeftovers(receiverFiles()));
    EXPECT_TRUE(box->httpPaths().contains("/web/servicelistreload?mode=0"));
}

// The cut one finished, the new upload's own first rename refused: the message says that the cut
// one was finished first, and which of the new files are new.
TEST_F(SettingsUploadCut, ARefusalAfterAFinishSaysTheCutOneWasFinished) {
    const QStringList order = referenceOrder();
    ASSERT_GE(order.size(), 8);
    // Run 1: renames 1 and 2 pass, 3 is cut. Run 2 finishes with renames 3 to n of the set
    // (4 to n + 1 of the emulator's run), and its own first rename is n + 2.
    aimAt({"--ftp-cut-rename", "3", "--ftp-refuse-rename", QString::number(order.size() + 2)});
    EXPECT_FALSE(upload());
    EXPECT_FALSE(upload());
    ASSERT_EQ(host.sheets.size(), 1);
    const QString message = host.sheets.first();
    EXPECT_TRUE(message.startsWith("A Put in Box that was cut off before was finished first.\n"
                                   "Could not put the new settings in place: "))
        << message.toStdString();
    EXPECT_FALSE(message.contains("\nNew on the receiver: ")) << message.toStdString();
    EXPECT_EQ(missingNamedFiles(remote("/etc/enigma2")), QStringList());
    ASSERT_TRUE(upload()) << host.sheets.join("; ").toStdString();
    EXPECT_FALSE(hasLeftovers(receiverFiles()));
}

// The same on Enigma1: the service file first, the bouquet lists last, the record beside them.
TEST_F(SettingsUploadCut, AnEnigma1UploadCutOffIsFinishedNextTime) {
    setGeneration("enigma1");
    FakeBox::Options o;
    o.generation = FakeBox::Generation::Enigma1;
    o.extraArgs = {"--ftp-cut-rename", "2"};
    box = std::make_unique<FakeBox>(o);
    ASSERT_TRUE(box->started()) << box->errorString().toStdString();
    aimAtFakeBox(*box);
    const QString folder = "/var/tuxbox/config/enigma";
    local = copySet(remote(folder), path("e1"));
    writeBytes(local + "/services", readBytes(local + "/services") + "\n");
    EXPECT_FALSE(upload());
    const QStringList first = box->ftpArguments("RNTO");
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first.first(), folder + "/services");
    EXPECT_TRUE(QFile::exists(remote(folder + "/" + SettingsUpload::recordName())));
    ASSERT_EQ(host.sheets.size(), 1);
    EXPECT_TRUE(host.sheets.first().contains("\nNew on the receiver: services\n"))
        << host.sheets.first().toStdString();

    ASSERT_TRUE(upload()) << host.sheets.join("; ").toStdString();
    const QStringList all = box->ftpArguments("RNTO");
    EXPECT_EQ(all.at(2), first.at(1)) << "the cut one is finished first";
    EXPECT_TRUE(all.last().endsWith(".epl")) << all.join(" ").toStdString();
    EXPECT_EQ(readBytes(remote(folder + "/services")), readBytes(local + "/services"));
    EXPECT_FALSE(hasLeftovers(filesOf(remote(folder))));
    EXPECT_FALSE(QFile::exists(remote(folder + "/" + SettingsUpload::recordName())));
}

// An old file the receiver will not remove is named; every new file is in place by then.
TEST_F(SettingsUploadCut, AnOldFileThatCannotBeRemovedIsNamed) {
    aimAt({"--ftp-refuse-dele", "/etc/enigma2/userbouquet.LastScanned.tv"});
    EXPECT_FALSE(upload());
    ASSERT_EQ(host.sheets.size(), 1);
    const QString message = host.sheets.first();
    EXPECT_TRUE(message.startsWith("Could not remove the old settings: ")) << message.toStdString();
    EXPECT_TRUE(message.contains("All the new files are in place, but not every old file was removed."));
    EXPECT_TRUE(message.contains("\nStill on the receiver: userbouquet.LastScanned.tv\n"))
        << message.toStdString();
    for (const QString& p : box->ftpArguments("RNTO"))
        EXPECT_EQ(readBytes(remote(p)), localBytes(p)) << p.toStdString();
    EXPECT_EQ(missingNamedFiles(remote("/etc/enigma2")), QStringList());
    EXPECT_FALSE(QFile::exists(remote("/etc/enigma2/userbouquet.favourites.tv")));
    EXPECT_FALSE(hasLeftovers(receiverFiles()));
}

// The FTP commands the receiver got from the given request on, as "CMD arg".
QStringList commandsFrom(const FakeBox& box, int first) {
    QStringList out;
    for (const QJsonObject& e : box.requests("ftp").mid(first))
        if (e.contains("cmd") && !e.contains("event"))
            out << e.value("cmd").toString() + " " + e.value("arg").toString();
    return out;
}

bool writesAny(const QStringList& commands) {
    return !commands.filter(QRegularExpression("^(STOR|RNFR|RNTO|DELE|RMD|MKD) ")).isEmpty();
}

// A record that cannot be read (its download refused, a form not known, a line that does not
// read) is not taken for no record: nothing is sent, renamed or removed, and the user is told.
TEST_F(SettingsUploadCut, ARecordThatDoesNotReadStopsTheUploadAndChangesNothing) {
    const QString record = "/etc/enigma2/" + SettingsUpload::recordName();
    const struct {
        const char* what;
        QStringList args;
        QByteArray text; // written over the record; none keeps it
        const char* told;
    } cases[] = {
        {"its download refused", {"--ftp-refuse-once", "RETR:" + record}, {}, "Permission denied"},
        {"a form not known",
         {},
         "veltrano settings upload 9\nsomething else\nend\n",
         "not a record this program knows"},
        {"a name that is no plain name",
         {},
         "veltrano settings upload 2\ndelete all %2Fetc%2Fenigma2%2F\nfile %2Fetc%2Fenigma2 ..%2Fx\nend\n",
         "no plain name"},
        // Made by hand, or damaged: it would rename in, or remove the bouquets of, another folder.
        {"old files in /tmp",
         {},
         "veltrano settings upload 2\ndelete all %2Ftmp%2F\nend\n",
         "does not put settings into: /tmp/"},
        {"a file for /tmp",
         {},
         "veltrano settings upload 2\ndelete all %2Fetc%2Fenigma2%2F\nfile %2Ftmp lamedb\nend\n",
         "does not put settings into: /tmp"},
        {"old files in a folder outside, spelled through the settings folder",
         {},
         "veltrano settings upload 2\ndelete all %2Fetc%2Fenigma2%2F..%2F..%2Ftmp%2F\nend\n",
         "does not put settings into: /etc/enigma2/../../tmp/"},
        {"the other generation's settings folder",
         {},
         "veltrano settings upload 2\ndelete all %2Fvar%2Ftuxbox%2Fconfig%2Fenigma%2F\nend\n",
         "does not put settings into: /var/tuxbox/config/enigma/"},
        {"a cable folder on Enigma2",
         {},
         "veltrano settings upload 2\ndelete all %2Fetc%2Fenigma2%2Fcable%2F\nend\n",
         "does not put settings into: /etc/enigma2/cable/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        aimAt(QStringList{"--ftp-refuse-rename", "3"} + c.args);
        EXPECT_FALSE(upload());
        ASSERT_TRUE(QFile::exists(remote(record)));
        if (!c.text.isEmpty())
            writeBytes(remote(record), c.text);
        // What a record naming another folder would remove or rename there.
        ASSERT_TRUE(QDir().mkpath(remote("/tmp")));
        const QMap<QString, QByteArray> outside{{"/tmp/userbouquet.outside.tv", "#NAME Outside\n"},
                                                {"/tmp/.lamedb.veltrano-upload", "eDVB services /4/\n"}};
        for (auto it = outside.begin(); it != outside.end(); ++it)
            writeBytes(remote(it.key()), it.value());
        const QMap<QString, QByteArray> before = receiverFiles();
        const int firstRun = int(box->requests("ftp").size());
        EXPECT_FALSE(upload());
        ASSERT_EQ(host.sheets.size(), 1);
        const QString message = host.sheets.first();
        EXPECT_TRUE(message.contains("could not be read")) << message.toStdString();
        EXPECT_TRUE(message.contains(c.told)) << message.toStdString();
        EXPECT_TRUE(message.endsWith("Nothing was put in place: the receiver keeps its settings."))
            << message.toStdString();
        EXPECT_EQ(receiverFiles(), before);
        for (auto it = outside.begin(); it != outside.end(); ++it)
            EXPECT_EQ(readBytes(remote(it.key())), it.value()) << it.key().toStdString();
        EXPECT_FALSE(QFile::exists(remote("/tmp/lamedb")));
        EXPECT_FALSE(writesAny(commandsFrom(*box, firstRun)))
            << commandsFrom(*box, firstRun).join("\n").toStdString();
        EXPECT_FALSE(box->httpPaths().contains("/web/servicelistreload?mode=0"));
    }
}

// A Cancel while a cut upload is being finished: the finish runs to its end (the receiver holds
// the cut set whole), nothing of the new set goes, no reload is asked, and the user is told both.
TEST_F(SettingsUploadCut, ACancelDuringAFinishEndsItAndSendsNothingNew) {
    const QStringList order = referenceOrder();
    ASSERT_GE(order.size(), 8);
    // Run 1: renames 1 and 2 pass, 3 is cut. Run 2's finish waits at its first rename (the 4th
    // of the emulator's run).
    aimAt({"--ftp-cut-rename", "3", "--ftp-hold-rename", "4"});
    EXPECT_FALSE(upload());
    const int firstRun = int(box->requests("ftp").size());
    auto ended = std::make_shared<bool>(false);
    auto result = std::make_shared<bool>(true);
    startUpload(ended, result);
    auto* running = qApp->findChild<SettingsUpload*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(running, nullptr);
    QPointer<wBoxTransfer> sheet = wBoxTransfer::showSettingsUpload(running, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ftpEvents("held") == 1; }, 120000));
    sheet->close();
    EXPECT_TRUE(sheet && sheet->isVisible()) << "the sheet stays until the finish has ended";
    EXPECT_EQ(sheet->stProgress->text(), "Cancelling...");
    ASSERT_TRUE(letGo());
    ASSERT_TRUE(QTest::qWaitFor([&] { return *ended; }, 120000));
    EXPECT_FALSE(*result);
    EXPECT_EQ(host.sheets, QStringList{"A Put in Box that was cut off before was finished first.\n"
                                       "This Put in Box was cancelled: nothing of it was sent.\n"
                                       "The receiver was not asked to reload its settings."});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet || !sheet->isVisible(); }, 120000));
    if (sheet) {
        EXPECT_EQ(sheet->outcome(), BoxTransfer::Outcome::Cancelled);
    }
    const QStringList second = commandsFrom(*box, firstRun);
    EXPECT_TRUE(second.filter(QRegularExpression("^STOR ")).isEmpty()) << second.join("\n").toStdString();
    QStringList renames = order;
    renames.insert(3, order.at(2)); // the one cut is asked again
    EXPECT_EQ(box->ftpArguments("RNTO"), renames) << "the cut one's renames, and no more";
    for (const QString& p : order)
        EXPECT_EQ(readBytes(remote(p)), localBytes(p)) << p.toStdString();
    EXPECT_FALSE(hasLeftovers(receiverFiles()));
    EXPECT_EQ(missingNamedFiles(remote("/etc/enigma2")), QStringList());
    EXPECT_FALSE(box->httpPaths().contains("/web/servicelistreload?mode=0"));
    delete sheet;
}

// After a finished cut the new set is cancelled while it is sent, or refused: the user is told
// that the cut one was finished, that none of the new files is in place, and that no reload was
// asked.
TEST_F(SettingsUploadCut, ACancelOrFailureAfterAFinishTellsOfTheFinish) {
    const QString big = "alternatives.big.tv";
    const QString waiting = "/etc/enigma2/." + big + ".veltrano-upload";
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "refused");
        holdAgain();
        QFile::remove(local + "/" + big);
        aimAt({"--ftp-cut-rename", "3", cancel ? "--ftp-hold" : "--ftp-refuse-stor", waiting});
        EXPECT_FALSE(upload());
        // Only the next set holds the file the emulator stops at (large enough to be held).
        QByteArray text = "#NAME Big\n";
        while (text.size() < 200 * 1024)
            text += "#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\n";
        writeBytes(local + "/" + big, text);
        auto ended = std::make_shared<bool>(false);
        auto result = std::make_shared<bool>(true);
        startUpload(ended, result);
        if (cancel) {
            auto* running = qApp->findChild<SettingsUpload*>(QString(), Qt::FindDirectChildrenOnly);
            ASSERT_NE(running, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return ftpEvents("held") == 1; }, 120000));
            EXPECT_TRUE(running->cancel());
            ASSERT_TRUE(letGo());
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return *ended; }, 120000));
        EXPECT_FALSE(*result);
        ASSERT_EQ(host.sheets.size(), 1);
        const QString message = host.sheets.first();
        EXPECT_TRUE(message.startsWith(cancel ? "This Put in Box was cancelled.\n" : "Upload failed: "))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith("A Put in Box that was cut off before was finished first: the receiver "
                                     "holds its settings whole. None of the new files was put in place.\n"
                                     "The receiver was not asked to reload its settings."))
            << message.toStdString();
        EXPECT_FALSE(QFile::exists(remote("/etc/enigma2/" + SettingsUpload::recordName())));
        EXPECT_FALSE(QFile::exists(remote("/etc/enigma2/" + big)));
        EXPECT_EQ(missingNamedFiles(remote("/etc/enigma2")), QStringList());
        EXPECT_FALSE(box->httpPaths().contains("/web/servicelistreload?mode=0"));
    }
}

// Between the cut and the finish the user changed the settings folder by hand: a bouquet and an
// alternatives file added, an old file that was to go renamed, and files named like the program's
// beside it and outside. The finish removes only the old files the cut upload found there.
TEST_F(SettingsUploadCut, AFinishRemovesNothingPutThereByHandSinceTheCut) {
    const QStringList order = referenceOrder();
    ASSERT_GE(order.size(), 8);
    const int n = int(order.size());
    // Run 1 is cut at its last rename (the index); run 2 finishes it and its own first rename is
    // refused, so that only the finish has removed anything.
    aimAt({"--ftp-cut-rename", QString::number(n), "--ftp-refuse-rename", QString::number(n + 2)});
    EXPECT_FALSE(upload());
    const QMap<QString, QByteArray> byHand{
        {"/etc/enigma2/userbouquet.byhand.tv", "#NAME By Hand\n"},
        {"/etc/enigma2/alternatives.byhand.tv", "#NAME By Hand Alternatives\n"},
        {"/etc/enigma2/userbouquet.renamed.tv", readBytes(remote("/etc/enigma2/userbouquet.LastScanned.tv"))},
    };
    ASSERT_FALSE(byHand.last().isEmpty());
    ASSERT_TRUE(QFile::remove(remote("/etc/enigma2/userbouquet.LastScanned.tv")));
    const QMap<QString, QByteArray> canaries{
        {"/etc/userbouquet.outside.tv", "outside"},
        {"/etc/enigma2/.veltrano-settings-upload-notes", "notes"},
        {"/etc/enigma2/.notes.veltrano-upload-old", "old notes"},
        {"/etc/enigma2/userbouquet.mine.tv.veltrano-upload", "mine"},
    };
    for (auto it = byHand.begin(); it != byHand.end(); ++it)
        writeBytes(remote(it.key()), it.value());
    for (auto it = canaries.begin(); it != canaries.end(); ++it)
        writeBytes(remote(it.key()), it.value());

    EXPECT_FALSE(upload());
    ASSERT_EQ(host.sheets.size(), 1);
    EXPECT_TRUE(host.sheets.first().startsWith("A Put in Box that was cut off before was finished first.\n"))
        << host.sheets.first().toStdString();
    for (auto it = byHand.begin(); it != byHand.end(); ++it)
        EXPECT_EQ(readBytes(remote(it.key())), it.value()) << it.key().toStdString();
    EXPECT_EQ(readBytes(remote(order.last())), localBytes(order.last())) << "the cut one was finished";
    EXPECT_EQ(missingNamedFiles(remote("/etc/enigma2")), QStringList());

    // A whole upload afterwards: what is named like the program's files, or lies outside, stays.
    ASSERT_TRUE(upload()) << host.sheets.join("; ").toStdString();
    for (auto it = canaries.begin(); it != canaries.end(); ++it)
        EXPECT_EQ(readBytes(remote(it.key())), it.value()) << it.key().toStdString();
    EXPECT_EQ(missingNamedFiles(remote("/etc/enigma2")), QStringList());
}

// A waiting file of the cut upload removed by hand: finished now, the index would name a file that
// is not there. Nothing is renamed or removed, and the message says what to do; with the record
// removed as it says, the next upload sends the settings whole.
TEST_F(SettingsUploadCut, AFinishWhoseWaitingFileWentByHandChangesNothing) {
    const QStringList order = referenceOrder();
    const qsizetype at = order.indexOf("/etc/enigma2/userbouquet.brandnew.tv");
    ASSERT_GE(at, 0);
    aimAt({"--ftp-refuse-rename", QString::number(at + 1)});
    EXPECT_FALSE(upload());
    ASSERT_TRUE(QFile::remove(remote(temporaryOf(order.at(at)))));
    const QMap<QString, QByteArray> before = receiverFiles();
    const int firstRun = int(box->requests("ftp").size());
    EXPECT_FALSE(upload());
    ASSERT_EQ(host.sheets.size(), 1);
    const QString message = host.sheets.first();
    EXPECT_TRUE(
        message.startsWith("A Put in Box to this receiver that was cut off before could not be finished: "
                           "/etc/enigma2/userbouquet.brandnew.tv is on the receiver neither"))
        << message.toStdString();
    EXPECT_TRUE(
        message.contains("once the record \"/etc/enigma2/" + SettingsUpload::recordName() + "\" is removed"))
        << message.toStdString();
    EXPECT_EQ(receiverFiles(), before);
    EXPECT_FALSE(writesAny(commandsFrom(*box, firstRun)))
        << commandsFrom(*box, firstRun).join("\n").toStdString();
    EXPECT_EQ(missingNamedFiles(remote("/etc/enigma2")), QStringList());

    ASSERT_TRUE(QFile::remove(remote("/etc/enigma2/" + SettingsUpload::recordName())));
    ASSERT_TRUE(upload()) << host.sheets.join("; ").toStdString();
    for (const QString& p : order)
        EXPECT_EQ(readBytes(remote(p)), localBytes(p)) << p.toStdString();
    EXPECT_FALSE(hasLeftovers(receiverFiles()));
}

// A rename the receiver refuses for good (a folder of the user's stands under the name): each
// upload stops there, names it and says what to do, sends nothing more of its own, and keeps the
// folder; once the user removed it, the next upload finishes and reloads.
TEST_F(SettingsUploadCut, ARenameRefusedForGoodIsNamedUntilItsObstacleGoes) {
    const QString blocked = "/etc/enigma2/userbouquet.brandnew.tv";
    aimAt({});
    ASSERT_TRUE(QDir().mkpath(remote(blocked)));
    writeBytes(remote(blocked + "/keep"), "the user's");
    const QString advice = "The receiver refused to put \"" + blocked + "\" in place.";
    EXPECT_FALSE(upload());
    ASSERT_EQ(host.sheets.size(), 1);
    EXPECT_TRUE(host.sheets.first().contains(advice)) << host.sheets.first().toStdString();
    EXPECT_TRUE(host.sheets.first().contains("Put in Box again.")) << host.sheets.first().toStdString();
    EXPECT_EQ(missingNamedFiles(remote("/etc/enigma2")), QStringList());
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const int firstRun = int(box->requests("ftp").size());
        EXPECT_FALSE(upload());
        ASSERT_EQ(host.sheets.size(), 1);
        const QString message = host.sheets.first();
        EXPECT_TRUE(message.startsWith("A Put in Box to this receiver that was cut off before could not be "
                                       "finished.\n"))
            << message.toStdString();
        EXPECT_TRUE(message.contains(advice)) << message.toStdString();
        EXPECT_TRUE(message.contains("until then each Put in Box stops here and sends nothing of its own."))
            << message.toStdString();
        EXPECT_TRUE(commandsFrom(*box, firstRun).filter(QRegularExpression("^STOR ")).isEmpty());
        EXPECT_EQ(readBytes(remote(blocked + "/keep")), "the user's");
        EXPECT_EQ(missingNamedFiles(remote("/etc/enigma2")), QStringList());
        EXPECT_FALSE(box->httpPaths().contains("/web/servicelistreload?mode=0"));
    }
    ASSERT_TRUE(QDir(remote(blocked)).removeRecursively());
    ASSERT_TRUE(upload()) << host.sheets.join("; ").toStdString();
    EXPECT_EQ(readBytes(remote(blocked)), readBytes(local + "/userbouquet.brandnew.tv"));
    EXPECT_FALSE(hasLeftovers(receiverFiles()));
    EXPECT_TRUE(box->httpPaths().contains("/web/servicelistreload?mode=0"));
}

// The program ended while a file is sent or at each rename, then started again: killed (SIGKILL),
// or told to quit (SIGTERM, which the program takes as a quit: its loop ends and its objects go).
// The receiver holds a set it reads whole, and the next run finishes the cut upload and reloads.
TEST_F(SettingsUploadCut, AProgramEndedAtEachStepLeavesAWholeSetThatTheNextRunFinishes) {
    const QStringList order = referenceOrder();
    ASSERT_GE(order.size(), 8);
    QList<QPair<QString, QStringList>> steps{
        {"sending lamedb", {"--ftp-hold", "/etc/enigma2/.lamedb.veltrano-upload"}}};
    for (int k = 1; k <= order.size(); ++k)
        steps.append({QString("rename %1 (%2)").arg(k).arg(order.at(k - 1)),
                      {"--ftp-hold-rename", QString::number(k)}});
    for (const int signal : {SIGKILL, SIGTERM}) {
        for (const auto& [what, args] : steps) {
            SCOPED_TRACE(
                QString("%1 at %2").arg(signal == SIGKILL ? "SIGKILL" : "SIGTERM", what).toStdString());
            holdAgain();
            aimAt(args);
            ASSERT_NO_FATAL_FAILURE(endChildOnceHeld(
                signal, [&] { UploadUserSettings(local, [](bool) { ::_exit(3); }); },
                [] { qDeleteAll(qApp->findChildren<SettingsUpload*>(QString(), Qt::FindDirectChildrenOnly)); },
                [&] { return ftpEvents("held") > 0; }));
            ASSERT_TRUE(letGo());

            EXPECT_EQ(missingNamedFiles(remote("/etc/enigma2")), QStringList());
            EXPECT_TRUE(QFile::exists(remote("/etc/enigma2/userbouquet.LastScanned.tv")))
                << "old files go only after every rename";
            ASSERT_TRUE(upload()) << host.sheets.join("; ").toStdString();
            for (const QString& p : order)
                EXPECT_EQ(readBytes(remote(p)), localBytes(p)) << p.toStdString();
            EXPECT_FALSE(hasLeftovers(receiverFiles()));
            EXPECT_FALSE(QFile::exists(remote("/etc/enigma2/userbouquet.LastScanned.tv")));
            EXPECT_EQ(missingNamedFiles(remote("/etc/enigma2")), QStringList());
            EXPECT_TRUE(box->httpPaths().contains("/web/servicelistreload?mode=0"));
            if (HasFailure())
                return;
        }
    }
}

// Each rename k refused, cut by a dropped connection, or the program's job stopped while it waits:
// the receiver keeps a set it reads whole and everything the new set needs; the message names
// exactly what is new and what still old; the next upload finishes the cut one first, sends its
// own and has the receiver reload.
enum class Fault { Refused, Dropped, Stopped };

void PrintTo(Fault fault, std::ostream* os) {
    *os << (fault == Fault::Refused ? "refused" : fault == Fault::Dropped ? "dropped" : "job stopped");
}

class SettingsUploadCutAt : public SettingsUploadCut, public ::testing::WithParamInterface<Fault> {};

TEST_P(SettingsUploadCutAt, EveryRenameLeavesAWholeSetThatTheNextUploadFinishes) {
    const QStringList order = referenceOrder();
    ASSERT_GE(order.size(), 8);
    const Fault fault = GetParam();
    const char* option = fault == Fault::Refused   ? "--ftp-refuse-rename"
                         : fault == Fault::Dropped ? "--ftp-cut-rename"
                                                   : "--ftp-hold-rename";
    for (int k = 1; k <= order.size(); ++k) {
        SCOPED_TRACE(QString("%1 %2 (%3)").arg(option).arg(k).arg(order.at(k - 1)).toStdString());
        aimAt({option, QString::number(k)});
        const QMap<QString, QByteArray> before = receiverFiles();

        auto ended = std::make_shared<bool>(false);
        auto result = std::make_shared<bool>(false);
        startUpload(ended, result);
        if (fault == Fault::Stopped) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return ftpEvents("held") == 1; }, 120000));
            QPointer<SettingsUpload> job =
                qApp->findChild<SettingsUpload*>(QString(), Qt::FindDirectChildrenOnly);
            ASSERT_TRUE(job);
            delete job.data();
            QCoreApplication::processEvents();
            EXPECT_FALSE(*ended);
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return *ended; }, 120000));
            EXPECT_FALSE(*result);
        }

        // A set the receiver reads whole, and what the new one needs kept.
        const QMap<QString, QByteArray> after = receiverFiles();
        EXPECT_EQ(missingNamedFiles(remote("/etc/enigma2")), QStringList());
        QStringList fresh, old, absent;
        for (int i = 0; i < order.size(); ++i) {
            const QString& p = order.at(i);
            if (i < k - 1) {
                EXPECT_EQ(after.value(p), localBytes(p)) << p.toStdString();
                EXPECT_FALSE(after.contains(temporaryOf(p))) << p.toStdString();
                fresh << lastComponent(p);
                continue;
            }
            EXPECT_EQ(after.contains(p), before.contains(p)) << p.toStdString();
            EXPECT_EQ(after.value(p), before.value(p)) << p.toStdString();
            EXPECT_EQ(after.value(temporaryOf(p)), localBytes(p))
                << "kept for the new set: " << p.toStdString();
            if (i > k - 1 || fault == Fault::Refused)
                (before.contains(p) ? old : absent) << lastComponent(p);
        }
        EXPECT_TRUE(after.contains("/etc/enigma2/" + SettingsUpload::recordName()));
        EXPECT_TRUE(after.contains("/etc/enigma2/userbouquet.LastScanned.tv"))
            << "old files go only after every rename";
        EXPECT_FALSE(box->httpPaths().contains("/web/servicelistreload?mode=0"));

        if (fault != Fault::Stopped) {
            ASSERT_EQ(host.sheets.size(), 1);
            const QStringList lines = host.sheets.first().split('\n');
            auto line = [&](const QString& head) {
                for (const QString& l : lines)
                    if (l.startsWith(head))
                        return l.mid(head.size());
                return QString();
            };
            EXPECT_EQ(line("New on the receiver: "), fresh.join(", "));
            EXPECT_EQ(line("Still old on the receiver: "), old.join(", "));
            EXPECT_EQ(line("Not yet on the receiver: "), absent.join(", "));
            EXPECT_EQ(line("New or still old (the connection broke while it was renamed): "),
                      fault == Fault::Dropped ? lastComponent(order.at(k - 1)) : QString());
            EXPECT_TRUE(line("Could not put the new settings in place: ").isEmpty() ==
                        (fault != Fault::Refused));
            EXPECT_TRUE(host.sheets.first().contains("the next Put in Box puts them in place"));
            EXPECT_TRUE(host.sheets.first().contains("The receiver was not asked to reload its settings."));
        }

        // The next upload puts the waiting files in place before it sends anything, then its own.
        const int firstRun = int(box->requests("ftp").size());
        ASSERT_TRUE(upload()) << host.sheets.join("; ").toStdString();
        QStringList second;
        for (const QJsonObject& e : box->requests("ftp").mid(firstRun))
            second << e.value("cmd").toString() + " " + e.value("arg").toString();
        const qsizetype firstStor = second.indexOf(QRegularExpression("STOR .*"));
        const qsizetype finishing = second.indexOf("RNFR " + temporaryOf(order.at(k - 1)));
        EXPECT_GE(finishing, 0);
        EXPECT_LT(finishing, firstStor) << second.join("\n").toStdString();
        const QMap<QString, QByteArray> done = receiverFiles();
        for (const QString& p : order)
            EXPECT_EQ(done.value(p), localBytes(p)) << p.toStdString();
        EXPECT_FALSE(hasLeftovers(done));
        EXPECT_FALSE(done.contains("/etc/enigma2/userbouquet.LastScanned.tv"));
        EXPECT_EQ(missingNamedFiles(remote("/etc/enigma2")), QStringList());
        EXPECT_TRUE(box->httpPaths().contains("/web/servicelistreload?mode=0"));
        if (HasFatalFailure() || HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsUploadCutAt,
                         ::testing::Values(Fault::Refused, Fault::Dropped, Fault::Stopped),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             return info.param == Fault::Refused   ? std::string("Refused")
                                    : info.param == Fault::Dropped ? std::string("Dropped")
                                                                   : std::string("JobStopped");
                         });

} // namespace
