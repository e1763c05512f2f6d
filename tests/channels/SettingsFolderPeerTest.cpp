// Two programs on one settings folder: an open waits for another program's save of it, a second
// save waits for the first, the clean-up leaves the first save's folder alone, and an open reads
// one folder whole also when a program that takes no lock puts a new one in its place meanwhile.
#include "ChannelsTestSupport.h"

#include <QCoreApplication>
#include <QProcess>

#include <functional>
#include <optional>

#include "channels/FolderSwap.h"
#include "support/Wait.h"

namespace {

using namespace BouquetsModule;

// The other program is this test binary again, told what to do through its environment:
// "save" opens FROM and saves it into TO, holding when its new folder is built until told to go;
// "swap" puts the folder FROM in TO's place when told, as a program that takes no lock.
const char kRole[] = "VELTRANO_PEER_ROLE";
const char kFrom[] = "VELTRANO_PEER_FROM";
const char kTo[] = "VELTRANO_PEER_TO";
const char kMarks[] = "VELTRANO_PEER_MARKS";

// The two programs tell each other where they are by files in a folder of their own.
bool marked(const QString& marks, const char* name) {
    return QFileInfo::exists(marks + "/" + name);
}
void mark(const QString& marks, const char* name) {
    QFile f(marks + "/" + name);
    f.open(QIODevice::WriteOnly);
}

// What an open loads: the services and every bouquet with its channels.
struct Loaded {
    qsizetype services = 0;
    QStringList bouquets;
    bool operator==(const Loaded&) const = default;
};

Loaded loaded() {
    Loaded l;
    l.services = ServiceModul::state().myServices.size();
    for (const auto* list : {&Dreambox::state().UserTvBouquet, &Dreambox::state().UserRadioBouquet}) {
        for (const auto& b : *list)
            l.bouquets << b->Name + "/" + QString::number(b->Channels.size());
    }
    return l;
}

void PrintTo(const Loaded& l, std::ostream* os) {
    *os << l.services << " services; " << l.bouquets.join(", ").toStdString();
}

// Shows waits as the program does, with what the test does when one is shown.
class WaitingHost : public RecordingHost {
public:
    QStringList waits;
    std::function<void(const std::function<void()>& endWait)> onWait;
    std::function<void()> onCloseInfo;

    void showWait(const QString& text, const std::function<void()>& endWait) override {
        waits << text;
        if (onWait)
            onWait(endWait);
    }
    void closeInfo() override {
        RecordingHost::closeInfo();
        if (auto once = std::exchange(onCloseInfo, nullptr))
            once();
    }
};

class SettingsFolderPeer : public ChannelsTest {
protected:
    WaitingHost waiting;
    QProcess peer;
    bool peerStarted = false;
    QString marks;

    void SetUp() override {
        ChannelsTest::SetUp();
        useRealSatellites();
        BouquetsModule::setHost(&waiting);
        marks = path("marks");
        QDir().mkpath(marks);
    }
    void TearDown() override {
        letPeerEnd();
        FolderSwap::setStepHook({});
        ChannelsTest::TearDown();
    }

    // The two sets: the e2-3360 set and the one of another receiver (with that satellites.xml).
    QString setA(const QString& name) { return copySet(fixtures() + "/e2-3360", path(name)); }
    QString setB(const QString& name) {
        const QString folder = copySet(fixtures() + "/e2-4253-crlf", path(name));
        QFile::copy(fixtures() + "/e2-3360/satellites.xml", folder + "/satellites.xml");
        return folder;
    }
    Loaded loadedFrom(const QString& folder) {
        OpenSettingsFolder(folder, false);
        return loaded();
    }

    void startPeer(const char* role, const QString& from, const QString& to) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kRole, role);
        env.insert(kFrom, from);
        env.insert(kTo, to);
        env.insert(kMarks, marks);
        peer.setProcessEnvironment(env);
        peer.setProcessChannelMode(QProcess::MergedChannels);
        peer.start(QCoreApplication::applicationFilePath(),
                   {"--gtest_filter=SettingsFolderPeer.OtherProgram"});
        peerStarted = peer.waitForStarted(kEventWaitMs);
        ASSERT_TRUE(peerStarted);
    }
    // Tells the peer to go on and waits for its end; true when it did all it was told.
    bool letPeerEnd() {
        if (!std::exchange(peerStarted, false))
            return false;
        mark(marks, "go");
        const bool ended = peer.state() == QProcess::NotRunning || peer.waitForFinished(kEventWaitMs);
        const QByteArray output = peer.readAll();
        const bool ok = ended && peer.exitStatus() == QProcess::NormalExit && peer.exitCode() == 0;
        if (!ok)
            ADD_FAILURE() << "the other program:\n" << output.toStdString();
        peer.close();
        return ok;
    }
    QStringList buildFolders() const {
        return QDir(tmp.path()).entryList({".set.saving-*"}, QDir::Dirs | QDir::Hidden);
    }
};

// The other program, when a test starts it; in a plain run it does nothing.
TEST_F(SettingsFolderPeer, OtherProgram) {
    const QString role = qEnvironmentVariable(kRole);
    const QString from = qEnvironmentVariable(kFrom);
    const QString to = qEnvironmentVariable(kTo);
    marks = qEnvironmentVariable(kMarks);
    if (role == "save") {
        OpenSettingsFolder(from, false);
        ASSERT_EQ(state().mySettingsFolder, from);
        ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
        FolderSwap::setStepHook([this](FolderSwap::Step step) {
            if (step == FolderSwap::Step::Built) {
                mark(marks, "holding");
                EXPECT_TRUE(waitUntil([this] { return marked(marks, "go"); }));
            }
            return true;
        });
        EXPECT_TRUE(SaveUserSettings(to)) << waiting.sheets.join("; ").toStdString();
    } else if (role == "swap") {
        ASSERT_TRUE(waitUntil([this] { return marked(marks, "go"); }));
        QString why;
        EXPECT_TRUE(FolderSwap::swapIn(from, to, &why)) << why.toStdString();
        mark(marks, "done");
    }
}

// While another program saves the folder (its new folder built, not yet in place): an open
// waits, says so, and reads the folder that save leaves; a second save waits and its set is
// the one kept; the clean-up that the folder dialog runs leaves the first save's folder alone.
TEST_F(SettingsFolderPeer, WhatComesDuringASaveWaitsForIt) {
    const Loaded a = loadedFrom(setA("a"));
    const Loaded b = loadedFrom(setB("b"));
    OpenSettingsFolder(setA("c"), false);
    Dreambox::state().UserTvBouquet.removeLast();
    const Loaded c = loaded();
    ASSERT_NE(a, b);
    ASSERT_NE(a, c);
    auto open = [](const QString& folder) { OpenSettingsFolder(folder, false); };

    const struct {
        const char* what;
        std::function<void(const QString& folder)> run;
        bool waits;
        bool userEndsWait;
        std::optional<Loaded> loadedNow; // what the model holds right after
        Loaded kept;                     // what the folder holds once both are done
    } cases[] = {
        {"an open", open, true, false, b, b},
        {"an open the user stops waiting for", open, true, true, c, b},
        {"a save",
         [](const QString& folder) {
             ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
             EXPECT_TRUE(SaveUserSettings(folder));
         },
         true, false, std::nullopt, c},
        {"the clean-up", [](const QString& folder) { EXPECT_TRUE(RecoverSettingsFolder(folder)); }, false,
         false, std::nullopt, b},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        QDir(path("set")).removeRecursively();
        QFile::remove(marks + "/holding");
        QFile::remove(marks + "/go");
        const QString folder = setA("set");
        OpenSettingsFolder(path("c"), false);
        Dreambox::state().UserTvBouquet.removeLast();
        waiting.waits.clear();

        startPeer("save", path("b"), folder);
        ASSERT_TRUE(
            waitUntil([&] { return marked(marks, "holding") || peer.state() == QProcess::NotRunning; }));
        ASSERT_TRUE(marked(marks, "holding"));
        waiting.onWait = [this, &t](const std::function<void()>& endWait) {
            if (t.userEndsWait)
                endWait();
            else
                mark(marks, "go");
        };
        t.run(folder);
        waiting.onWait = nullptr;
        if (!t.waits || t.userEndsWait) {
            EXPECT_EQ(buildFolders().size(), 1) << "the other program's new folder is gone";
        }
        if (t.loadedNow) {
            EXPECT_EQ(loaded(), *t.loadedNow) << "the open read the folder before the other program's save";
        }

        EXPECT_TRUE(letPeerEnd());
        EXPECT_EQ(waiting.waits.size(), t.waits ? 1 : 0) << waiting.waits.join("; ").toStdString();
        if (t.waits && !waiting.waits.isEmpty()) {
            EXPECT_TRUE(
                waiting.waits.first().startsWith("\"set\" is being opened or saved by another program"))
                << waiting.waits.first().toStdString();
        }
        EXPECT_EQ(loadedFrom(folder), t.kept);
        EXPECT_EQ(buildFolders(), QStringList());
    }
}

// A program that takes no lock puts a new folder in place while an open reads the old one (its
// services read, its bouquets not yet): the open does not load the services of one set with the
// bouquets of the other, it reads the new folder whole.
TEST_F(SettingsFolderPeer, AFolderReplacedAsItIsReadIsReadAgainWhole) {
    waiting.sheets.clear();
    const Loaded b = loadedFrom(setB("b"));
    const QStringList bSheets = waiting.sheets;
    ASSERT_NE(loadedFrom(setA("a")), b);
    const QString folder = setA("set");
    startPeer("swap", setB("incoming"), folder);
    // The first closeInfo of an open follows the read of its services file.
    waiting.onCloseInfo = [this] {
        mark(marks, "go");
        EXPECT_TRUE(
            waitUntil([this] { return marked(marks, "done") || peer.state() == QProcess::NotRunning; }));
    };
    waiting.sheets.clear();
    OpenSettingsFolder(folder, false);
    ASSERT_TRUE(marked(marks, "done")) << "the other program did not replace the folder";
    EXPECT_EQ(loaded(), b);
    EXPECT_EQ(state().mySettingsFolder, folder);
    EXPECT_EQ(waiting.sheets, bSheets) << "what the open of the other set tells, and nothing else";
    EXPECT_TRUE(letPeerEnd());
}

} // namespace
