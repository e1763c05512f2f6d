// Two programs on one settings folder: an open waits for another program's save of it, a second
// save waits for the first, the clean-up leaves the first save's folder alone, and an open reads
// one folder whole also when a program that takes no lock puts a new one in its place meanwhile;
// also where no lock file can be made beside the folder.
#include "ChannelsTestSupport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <functional>
#include <optional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "channels/FolderSwap.h"
#include "support/OtherProgramLock.h"
#include "support/Wait.h"

namespace {

using namespace BouquetsModule;

// The other program is this test binary again, told what to do through its environment:
// "save" opens FROM and saves it into TO, holding when its new folder is built until told to go;
// "swap" puts the folder FROM in TO's place when told, as a program that takes no lock;
// "save in place" is "save" into a folder saved file by file, holding when one file is in place
// and the next is written beside its old copy; "open" opens TO, "save during" opens FROM, takes a
// bouquet away and saves it into TO, each writing what came of it to the file "result". A wait
// of theirs is marked "waiting"; with VELTRANO_PEER_WAIT=end the user ends it at once.
const char kRole[] = "VELTRANO_PEER_ROLE";
const char kFrom[] = "VELTRANO_PEER_FROM";
const char kTo[] = "VELTRANO_PEER_TO";
const char kMarks[] = "VELTRANO_PEER_MARKS";
const char kWait[] = "VELTRANO_PEER_WAIT";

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

QString describe(const Loaded& l) {
    std::ostringstream os;
    PrintTo(l, &os);
    return QString::fromStdString(os.str());
}

void writeResult(const QString& marks, const QJsonObject& result) {
    QFile f(marks + "/result");
    if (f.open(QIODevice::WriteOnly))
        f.write(QJsonDocument(result).toJson());
}
QJsonObject readResult(const QString& marks) {
    QFile f(marks + "/result");
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

// The temporary files of a save file by file in folder.
QStringList tempsIn(const QString& folder) {
    return QDir(folder).entryList({".*.saving-*"}, QDir::Files | QDir::Hidden, QDir::Name);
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
    QProcess second;
    bool secondStarted = false;
    QString marks;
    // How the other programs are run: this binary, or a copy the user may run, and as whom.
    QString binary = QCoreApplication::applicationFilePath();
    QStringList asUser;
    QProcessEnvironment userEnvironment = QProcessEnvironment::systemEnvironment();

    void SetUp() override {
        ChannelsTest::SetUp();
        useRealSatellites();
        BouquetsModule::setHost(&waiting);
        marks = path("marks");
        QDir().mkpath(marks);
    }
    void TearDown() override {
        letPeerEnd();
        endProgram(second, secondStarted);
        ::chmod(QFile::encodeName(tmp.path()).constData(), 0700);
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

    void startProgram(QProcess& p, bool& started, const char* role, const QString& from, const QString& to,
                      const QString& wait = {}) {
        QProcessEnvironment env = userEnvironment;
        env.insert(kRole, role);
        env.insert(kFrom, from);
        env.insert(kTo, to);
        env.insert(kMarks, marks);
        env.insert(kWait, wait);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        const QStringList arguments{binary, "--gtest_filter=SettingsFolderPeer.OtherProgram"};
        if (asUser.isEmpty())
            p.start(binary, arguments.mid(1));
        else
            p.start("setpriv", asUser + QStringList{"--"} + arguments);
        started = p.waitForStarted(kEventWaitMs);
        ASSERT_TRUE(started);
    }
    void startPeer(const char* role, const QString& from, const QString& to) {
        startProgram(peer, peerStarted, role, from, to);
    }
    // Waits for a program's end; true when it did all it was told.
    static bool endProgram(QProcess& p, bool& started) {
        if (!std::exchange(started, false))
            return false;
        const bool ended = p.state() == QProcess::NotRunning || p.waitForFinished(kEventWaitMs);
        const QByteArray output = p.readAll();
        const bool ok = ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok)
            ADD_FAILURE() << "the other program:\n" << output.toStdString();
        p.close();
        return ok;
    }
    // Tells the peer to go on and waits for its end; true when it did all it was told.
    bool letPeerEnd() {
        if (peerStarted)
            mark(marks, "go");
        return endProgram(peer, peerStarted);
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
    } else if (role == "save in place") {
        OpenSettingsFolder(from, false);
        ASSERT_EQ(state().mySettingsFolder, from);
        ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
        int files = 0;
        FolderSwap::setStepHook([this, &files](FolderSwap::Step step) {
            if (step == FolderSwap::Step::FileInPlace && ++files == 2) {
                mark(marks, "holding");
                EXPECT_TRUE(waitUntil([this] { return marked(marks, "go"); }));
            }
            return true;
        });
        waiting.sheets.clear();
        EXPECT_TRUE(SaveUserSettings(to)) << waiting.sheets.join("; ").toStdString();
        EXPECT_GT(files, 2) << "saved file by file";
    } else if (role == "open" || role == "save during") {
        const bool endWait = qEnvironmentVariable(kWait) == "end";
        QJsonObject result;
        if (role == "save during") {
            OpenSettingsFolder(from, false);
            ASSERT_EQ(state().mySettingsFolder, from);
            Dreambox::state().UserTvBouquet.removeLast();
            ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
        }
        waiting.onWait = [this, endWait](const std::function<void()>& end) {
            mark(marks, "waiting");
            if (endWait)
                end();
        };
        waiting.sheets.clear();
        if (role == "open") {
            OpenSettingsFolder(to, false);
            result["opened"] = state().mySettingsFolder;
            result["loaded"] = describe(loaded());
        } else {
            const bool saved = SaveUserSettings(to);
            result["saved"] = saved;
            result["waitCancelled"] = state().SaveWaitCancelled;
        }
        result["waits"] = int(waiting.waits.size());
        result["sheets"] = waiting.sheets.join(" | ");
        writeResult(marks, result);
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

// Where the folder's parent cannot be written to (it is root's, the folder the user's, as a USB
// stick at the top of a root-owned media folder), no lock file can be made beside the folder;
// the two programs are the user's. While one saves the folder file by file (one file new, the
// next written beside its old copy): an open waits and then reads the saved set whole, a second
// save waits and its set is the one kept, a wait the user ends reads or saves nothing (a save
// says that the wait was cancelled, and nothing of a disk), and none of them removes the saving
// program's temporary file.
TEST_F(SettingsFolderPeer, WhereNoLockFileCanBeMadeTheFolderItselfIsLocked) {
    const bool root = ::geteuid() == 0;
    if (root) {
        asUser = {"--reuid=nobody", "--regid=nogroup", "--clear-groups"};
        if (QProcess::execute("setpriv", asUser + QStringList{"--", "true"}) != 0)
            GTEST_SKIP() << "root cannot run programs as the user \"nobody\" here";
    }
    const Loaded b = loadedFrom(setB("b"));
    OpenSettingsFolder(setA("c"), false);
    Dreambox::state().UserTvBouquet.removeLast();
    const Loaded c = loaded();
    ASSERT_NE(b, c);
    const Loaded nothing;

    // The user's own folders for what its programs keep; the test's is root's.
    const QString home = path("home");
    QDir().mkpath(home + "/tmp");
    userEnvironment.remove("VELTRANO_CONFIG_DIR");
    userEnvironment.remove("VELTRANO_TEMP_ROOT");
    userEnvironment.remove("VELTRANO_SKIP_LOG");
    userEnvironment.remove("FONTCONFIG_FILE");
    userEnvironment.remove("XDG_RUNTIME_DIR");
    userEnvironment.insert("HOME", home);
    userEnvironment.insert("TMPDIR", home + "/tmp");
    if (root) {
        // A checkout the user cannot enter: a copy of this binary where the user may run it.
        if (QProcess::execute("setpriv", asUser + QStringList{"--", "test", "-x", binary}) != 0) {
            const QString copy = path("tests");
            ASSERT_TRUE(QFile::copy(binary, copy));
            ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), 0755), 0);
            binary = copy;
        }
    }
    const QString folder = path("set");
    auto prepare = [&] {
        ::chmod(QFile::encodeName(tmp.path()).constData(), 0700);
        QDir(folder).removeRecursively();
        setA("set");
        QDir(marks).removeRecursively();
        QDir().mkpath(marks);
        if (root) {
            for (const QString& item : {folder, marks, path("b"), path("c"), home})
                ASSERT_EQ(QProcess::execute("chown", {"-R", "nobody:nogroup", item}), 0);
        }
        // The parent: root's and open to all but for writing; the user's own, read-only.
        ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), root ? 0755 : 0555), 0);
        const QStringList mayWrite{"test", "-w", tmp.path()};
        ASSERT_NE(root ? QProcess::execute("setpriv", asUser + QStringList{"--"} + mayWrite)
                       : QProcess::execute(mayWrite.first(), mayWrite.mid(1)),
                  0)
            << "the user can write to the folder's parent";
    };

    const struct {
        const char* what;
        const char* role;
        bool userEndsWait;
        QJsonObject told; // what the second program tells of itself
        Loaded kept;      // what the folder holds once both are done
    } cases[] = {
        {"an open", "open", false, {{"opened", folder}, {"loaded", describe(b)}, {"waits", 1}}, b},
        {"an open the user stops waiting for",
         "open",
         true,
         {{"opened", ""}, {"loaded", describe(nothing)}, {"waits", 1}},
         b},
        {"a save", "save during", false, {{"saved", true}, {"waitCancelled", false}, {"waits", 1}}, c},
        {"a save the user stops waiting for",
         "save during",
         true,
         {{"saved", false},
          {"waitCancelled", true},
          {"waits", 1},
          {"sheets", "\"set\" was not saved: the wait for the other program was cancelled."}},
         b},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        prepare();
        if (HasFatalFailure())
            return;
        startPeer("save in place", path("b"), folder);
        ASSERT_TRUE(
            waitUntil([&] { return marked(marks, "holding") || peer.state() == QProcess::NotRunning; }));
        ASSERT_TRUE(marked(marks, "holding"));
        const QStringList temps = tempsIn(folder);
        ASSERT_FALSE(temps.isEmpty()) << "the other program writes a file beside its old copy";

        startProgram(second, secondStarted, t.role, path("c"), folder, t.userEndsWait ? "end" : "");
        ASSERT_TRUE(waitUntil([&] {
            return (!t.userEndsWait && marked(marks, "waiting")) || second.state() == QProcess::NotRunning;
        }));
        EXPECT_EQ(tempsIn(folder), temps) << "the saving program's temporary file was removed";
        EXPECT_TRUE(letPeerEnd());
        EXPECT_TRUE(endProgram(second, secondStarted));

        const QJsonObject told = readResult(marks);
        auto json = [](const QJsonValue& v) {
            return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
        };
        for (auto it = t.told.begin(); it != t.told.end(); ++it)
            EXPECT_EQ(json(told.value(it.key())), json(it.value())) << it.key().toStdString();
        if (t.told.contains("saved") && !t.told.contains("sheets")) {
            EXPECT_FALSE(told.value("sheets").toString().contains("not saved"))
                << told.value("sheets").toString().toStdString();
        }
        ::chmod(QFile::encodeName(tmp.path()).constData(), 0700);
        EXPECT_EQ(loadedFrom(folder), t.kept);
        EXPECT_EQ(tempsIn(folder), QStringList());
        EXPECT_EQ(QDir(tmp.path()).entryList({".set*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }
}

// A program that holds the folder itself (one that could make no lock file beside it): a save by
// a program that can make the lock file waits for it too, and saves once it has let go.
TEST_F(SettingsFolderPeer, AProgramThatMakesTheLockFileWaitsForOneHoldingTheFolder) {
    const Loaded b = loadedFrom(setB("b"));
    const QString folder = setA("set");
    OtherProgramLock other(folder, OtherProgramLock::On::Folder);
    ASSERT_TRUE(other.holding());
    waiting.onWait = [&other](const std::function<void()>&) { other.letGo(); };
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    EXPECT_TRUE(SaveUserSettings(folder)) << waiting.sheets.join("; ").toStdString();
    EXPECT_EQ(waiting.waits.size(), 1);
    waiting.onWait = nullptr;
    EXPECT_EQ(loadedFrom(folder), b);
    EXPECT_EQ(QDir(tmp.path()).entryList({".set*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

} // namespace
