// Settings sets cut short, saving a folder in place, and a save interrupted at any point:
// the folder is always either the old one or the new one, whole.
#include "ChannelsTestSupport.h"

#include <csignal>
#include <sys/stat.h>

#include "channels/FolderSwap.h"

namespace {

using namespace BouquetsModule;

using Files = QMap<QString, QByteArray>;

// What an open changes, to see that a refused one changed nothing.
struct Model {
    qsizetype services = 0;
    QStringList tv;
    QString text;
    QString folder;
    bool operator==(const Model&) const = default;
};

Model model() {
    Model m;
    m.services = ServiceModul::state().myServices.size();
    for (const auto& b : Dreambox::state().UserTvBouquet)
        m.tv << b->Name + "/" + QString::number(b->Channels.size());
    m.text = ServiceModul::state().myServicesFileText;
    m.folder = state().mySettingsFolder;
    return m;
}

// The first `lines` lines of text and, with half, half of the next one.
QByteArray cut(const QByteArray& text, int lines, bool half) {
    qsizetype at = 0;
    for (int i = 0; i < lines; ++i)
        at = text.indexOf('\n', at) + 1;
    if (half)
        at += (text.indexOf('\n', at) - at) / 2;
    return text.left(at);
}

int lineOf(const QList<QByteArray>& lines, const QByteArray& line, int from = 0) {
    for (int i = from; i < lines.size(); ++i) {
        if (lines.at(i) == line)
            return i;
    }
    return -1;
}

class SettingsSaveTest : public ChannelsTest {
protected:
    void SetUp() override {
        ChannelsTest::SetUp();
        useRealSatellites();
    }
    void TearDown() override {
        FolderSwap::setStepHook({});
        ChannelsTest::TearDown();
    }
    // Everything in tmp beside the given folders.
    QStringList leftovers(const QStringList& expected) const {
        QStringList items = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& e : expected)
            items.removeAll(e);
        return items;
    }
    // The e2-3360 set opened from "set", its last TV bouquet removed and the text composed;
    // "new" holds what a save of that model over the set writes.
    QString openEditedSet() {
        const QString folder = copySet(fixtures() + "/e2-3360", path("set"));
        OpenSettingsFolder(folder, false);
        Dreambox::state().UserTvBouquet.removeLast();
        EXPECT_TRUE(ServiceModul::ComposeMyServicesFileText());
        EXPECT_TRUE(SaveUserSettings(copySet(fixtures() + "/e2-3360", path("new"))));
        return folder;
    }
};

// A set cut short anywhere before its last line is refused whole, with file and line: the
// model stays as it was and a later save cannot make the loss permanent.
TEST_F(SettingsSaveTest, CutOffSetsAreRefusedWhole) {
    const QString good = copySet(fixtures() + "/e2-3360", path("good"));
    OpenSettingsFolder(good, false);
    const Model loaded = model();
    ASSERT_GT(loaded.services, 3000);

    const QByteArray lamedb = readBytes(fixtures() + "/e2-3360/lamedb");
    const QList<QByteArray> lines = lamedb.split('\n');
    const int transponders = lineOf(lines, "transponders");
    const int transpondersEnd = lineOf(lines, "end");
    const int services = lineOf(lines, "services");
    const int servicesEnd = lineOf(lines, "end", services + 1);
    ASSERT_TRUE(transponders > 0 && transpondersEnd > transponders && services > transpondersEnd &&
                servicesEnd > services);
    // Section boundaries and a few lines inside each section.
    const QList<int> cuts = {transponders,     transponders + 1,   transponders + 4,
                             transpondersEnd,  transpondersEnd + 1, services + 1,
                             services + 3,     services + 5,        (services + servicesEnd) / 2,
                             servicesEnd - 1,  servicesEnd};
    struct Case {
        QString label;
        QByteArray lamedb;
    };
    QList<Case> cases;
    for (const bool crlf : {false, true}) {
        for (const bool half : {false, true}) {
            for (const int n : cuts) {
                QByteArray text = cut(lamedb, n, half);
                if (crlf)
                    text.replace("\n", "\r\n");
                cases.append({QStringLiteral("lamedb %1 lines%2%3").arg(n).arg(half ? " and a half" : "",
                                                                               crlf ? " CRLF" : ""),
                              text});
            }
        }
    }
    for (const Case& c : cases) {
        const QString folder = copySet(good, path("cut"));
        writeBytes(folder + "/lamedb", c.lamedb);
        host.sheets.clear();
        OpenSettingsFolder(folder, false);
        ASSERT_EQ(host.sheets.size(), 1) << c.label.toStdString();
        EXPECT_TRUE(host.sheets.first().contains("/cut/lamedb, line ")) << host.sheets.first().toStdString();
        EXPECT_EQ(model(), loaded) << c.label.toStdString();
        EXPECT_EQ(readBytes(folder + "/lamedb"), c.lamedb) << "nothing written";
    }

    // Bouquet, index and alternatives files cut inside a line, LF and CRLF.
    const struct {
        const char* set;
        const char* file;
    } bouquetCuts[] = {{"e2-3360", "userbouquet.favourites.tv"},
                       {"e2-3360", "bouquets.tv"},
                       {"e2-4253-crlf", "userbouquet.orf.tv"},
                       {"e2-4253-crlf", "bouquets.radio"}};
    for (const auto& c : bouquetCuts) {
        const QString folder = copySet(fixtures() + "/" + c.set, path(QString("cut-") + c.file));
        QByteArray bytes = readBytes(folder + "/" + c.file);
        bytes.chop(bytes.size() - bytes.lastIndexOf('\n', bytes.size() - 3) - 10);
        writeBytes(folder + "/" + c.file, bytes);
        host.sheets.clear();
        OpenSettingsFolder(folder, false);
        ASSERT_EQ(host.sheets.size(), 1) << c.file;
        EXPECT_TRUE(host.sheets.first().contains(QString(c.file) + ", line "))
            << host.sheets.first().toStdString();
        EXPECT_EQ(model(), loaded) << c.file;
    }
    const QString alternatives = copySet(good, path("cut-alternatives"));
    writeBytes(alternatives + "/alternatives.x.tv", "#NAME x\n#SERVICE 1:0:1:2:3");
    OpenSettingsFolder(alternatives, false);
    EXPECT_TRUE(host.sheets.last().contains("alternatives.x.tv, line 2")) << host.sheets.last().toStdString();
    EXPECT_EQ(model(), loaded);

    // Whole files still read, CRLF included.
    const QString whole = copySet(good, path("whole"));
    writeBytes(whole + "/lamedb", QByteArray(lamedb).replace("\n", "\r\n"));
    host.sheets.clear();
    OpenSettingsFolder(whole, false);
    EXPECT_TRUE(host.sheets.isEmpty()) << host.sheets.join("; ").toStdString();
    EXPECT_EQ(model().services, loaded.services);
    EXPECT_EQ(model().tv, loaded.tv);
}

TEST_F(SettingsSaveTest, AFolderWithOnlyLamedb5SaysWhy) {
    OpenSettingsFolder(makeFolder("five", {{"lamedb5", "eDVB services /5/\n"}}), false);
    ASSERT_EQ(host.sheets.size(), 1);
    EXPECT_TRUE(host.sheets.first().startsWith("Missing file: \"lamedb\" or \"services\" !"));
    EXPECT_TRUE(host.sheets.first().contains("\"lamedb5\", which is not read")) << host.sheets.first().toStdString();
}

// Only the files of the set are replaced or removed; the rest of the folder stays byte for byte.
TEST_F(SettingsSaveTest, SavingInPlaceReplacesOnlyTheSet) {
    const QString folder = copySet(fixtures() + "/e2-4253-crlf", path("set"));
    const Files kept = {{"userbouquet.abc.tv.del", "#NAME deleted\r\n"},
                        {"userbouquet.orphan.tv", "#NAME not in the index\n"},
                        {"settings", "config.misc.firstrun=false\n"},
                        {"timers.xml", "<timers>\n</timers>\n"},
                        {"lamedb5", readBytes(folder + "/lamedb5")}};
    for (auto it = kept.begin(); it != kept.end(); ++it)
        writeBytes(folder + "/" + it.key(), it.value());
    OpenSettingsFolder(folder, false);
    ASSERT_EQ(host.sheets.size(), 1) << "the missing bouquet file is named";
    auto& tv = Dreambox::state().UserTvBouquet;
    const QString removed = tv.first()->FileName();
    tv.removeFirst();
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    ASSERT_TRUE(SaveUserSettings(folder));

    const Files after = filesOf(folder);
    for (auto it = kept.begin(); it != kept.end(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_FALSE(after.contains(removed)) << removed.toStdString();
    EXPECT_TRUE(after.contains("userbouquet.orf.tv"));
    EXPECT_EQ(leftovers({"set"}), QStringList());

    // Enigma1: the parental lists are read but not written, so they stay as they were.
    setGeneration("enigma1");
    const QString e1 = makeFolder(
        "e1", {{"services", "eDVB services /3/\ntransponders\nend\nservices\nend\n"},
               {"userbouquets.tv.epl",
                "#NAME User - bouquets (TV)\n"
                "#SERVICE: 4097:7:0:1:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.1.tv\n"
                "#SERVICE: 4097:7:0:2:0:0:0:0:0:0:/var/tuxbox/config/enigma/services\n"},
               {"userbouquet.1.tv", "#NAME one\n"},
               {"whitelist", "white\n"},
               {"blacklist", "black\n"}});
    OpenSettingsFolder(e1, false);
    ASSERT_EQ(Dreambox::state().UserTvBouquet.size(), 1) << "\"services\" is no bouquet file";
    EXPECT_TRUE(host.infos.last().contains("Refused bouquet file name \"services\""))
        << host.infos.last().toStdString();
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    ASSERT_TRUE(SaveUserSettings(e1));
    EXPECT_EQ(readBytes(e1 + "/whitelist"), "white\n");
    EXPECT_EQ(readBytes(e1 + "/blacklist"), "black\n");
    EXPECT_TRUE(readBytes(e1 + "/services").startsWith("eDVB services /3/\n"));
}

// What a save writes reads back as it was read.
TEST_F(SettingsSaveTest, WhatWasReadReadsBackTheSame) {
    const QString reference =
        "1:7:1:0:0:0:0:0:0:0:#SERVICE FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet";
    const QString folder = makeFolder(
        "set", {{"lamedb", "eDVB services /4/\ntransponders\nend\nservices\n"
                           "0082:00c00000:0401:0001:1:0\nOne\rTwo\np:ARD\nend\n"},
                {"bouquets.tv", "#NAME User - bouquets (TV)\n#SERVICE: " + reference.toUtf8() + "\n"},
                {"userbouquet.a.tv", "#NAME A\r1\n#SERVICE 1:0:1:82:401:1:C00000:0:0:0:\n"}});
    OpenSettingsFolder(folder, false);
    ASSERT_EQ(ServiceModul::state().myServices.size(), 1);
    ASSERT_EQ(Dreambox::state().UserTvBouquet.size(), 1);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(ServiceModul::state().myServices.first()->Name, "One\rTwo");
        EXPECT_EQ(Dreambox::state().UserTvBouquet.first()->Service, reference);
        EXPECT_EQ(Dreambox::state().UserTvBouquet.first()->Name, "A\r1");
        ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
        ASSERT_TRUE(SaveUserSettings(folder));
        host.sheets.clear();
        OpenSettingsFolder(folder, false);
        ASSERT_TRUE(host.sheets.isEmpty()) << host.sheets.join("; ").toStdString();
    }
}

// Every file that cannot be written is named; the folder stays as it was.
TEST_F(SettingsSaveTest, AFailedWriteNamesTheFile) {
    const QString folder = openEditedSet();
    const Files old = filesOf(folder);
    const QString tooLong = "userbouquet." + QString(300, 'x') + ".tv";
    auto b = std::make_shared<Bouquet>();
    b->Name = "Long";
    b->Service = "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + tooLong + "\" ORDER BY bouquet";
    Dreambox::state().UserTvBouquet.append(b);
    EXPECT_FALSE(SaveUserSettings(folder));
    EXPECT_EQ(host.messages.value(0), "Error writing " + tooLong);
    EXPECT_EQ(filesOf(folder), old);
    EXPECT_EQ(leftovers({"set", "new"}), QStringList());
}

TEST_F(SettingsSaveTest, AFailedSwapKeepsTheOldFolder) {
    const QString folder = openEditedSet();
    const Files old = filesOf(folder);
    // Without the one-step swap, the second rename fails.
    FolderSwap::setStepHook([](FolderSwap::Step step) {
        return step != FolderSwap::Step::Exchange && step != FolderSwap::Step::OldAside;
    });
    host.sheets.clear();
    EXPECT_FALSE(SaveUserSettings(folder));
    ASSERT_EQ(host.sheets.size(), 1);
    EXPECT_TRUE(host.sheets.first().startsWith("Could not save \"set\" !")) << host.sheets.first().toStdString();
    EXPECT_EQ(filesOf(folder), old);
    EXPECT_EQ(leftovers({"set", "new"}), QStringList());
}

// A save killed at any step leaves the old or the new folder whole under its name: the two
// folders swap names in one step.
TEST_F(SettingsSaveTest, KilledAtEachStepOfTheSwap) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString folder = openEditedSet();
    const Files old = filesOf(folder);
    const Files fresh = filesOf(path("new"));
    ASSERT_NE(old, fresh);

    // This file system swaps in one step: the old folder is never aside.
    QList<FolderSwap::Step> seen;
    FolderSwap::setStepHook([&seen](FolderSwap::Step step) {
        seen << step;
        return true;
    });
    ASSERT_TRUE(SaveUserSettings(path("new")));
    EXPECT_EQ(seen, (QList<FolderSwap::Step>{FolderSwap::Step::Built, FolderSwap::Step::Exchange,
                                            FolderSwap::Step::NewInPlace}));
    FolderSwap::setStepHook({});

    for (const auto& [at, newInPlace] :
         {std::pair{FolderSwap::Step::Built, false}, std::pair{FolderSwap::Step::NewInPlace, true}}) {
        EXPECT_EXIT(
            {
                FolderSwap::setStepHook([at](FolderSwap::Step step) {
                    if (step == at)
                        std::raise(SIGKILL);
                    return true;
                });
                SaveUserSettings(folder);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        EXPECT_EQ(filesOf(folder), newInPlace ? fresh : old) << "before any clean-up";
        EXPECT_FALSE(leftovers({"set", "new"}).isEmpty()) << "the kill left something behind";
        FolderSwap::recover(folder);
        EXPECT_EQ(filesOf(folder), newInPlace ? fresh : old) << int(at);
        EXPECT_EQ(leftovers({"set", "new"}), QStringList()) << int(at);
        if (newInPlace) {
            QDir(folder).removeRecursively();
            copySet(fixtures() + "/e2-3360", folder);
        }
    }
}

// Where the file system cannot swap in one step, a kill between the two renames leaves no
// folder under the name; every way of reaching the folder puts the old one back.
TEST_F(SettingsSaveTest, AFolderLeftAsideIsFoundEveryWay) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString folder = openEditedSet();
    const Files old = filesOf(folder);
    ASSERT_TRUE(QFile::link(folder, path("link")));
    auto killBetweenTheRenames = [&](const QString& saveAt) {
        EXPECT_EXIT(
            {
                FolderSwap::setStepHook([](FolderSwap::Step step) {
                    if (step == FolderSwap::Step::OldAside)
                        std::raise(SIGKILL);
                    return step != FolderSwap::Step::Exchange;
                });
                SaveUserSettings(saveAt);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        ASSERT_FALSE(QFileInfo::exists(folder));
    };
    auto asideFolder = [this] {
        const QStringList found = QDir(tmp.path()).entryList({".set.old-*"}, QDir::Dirs | QDir::Hidden);
        return found.size() == 1 ? path(found.first()) : QString();
    };

    const struct {
        const char* way;
        std::function<void()> open;
    } ways[] = {
        {"opening the folder", [&] { OpenSettingsFolder(folder, false); }},
        {"opening it through a link", [&] { OpenSettingsFolder(path("link"), false); }},
        {"saving it through a link", [&] { EXPECT_TRUE(SaveUserSettings(path("link"))); }},
        {"start-up's last settings", [&] { EXPECT_TRUE(RecoverSettingsFolder(folder)); }},
        {"start-up through a link", [&] { EXPECT_TRUE(RecoverSettingsFolder(path("link"))); }},
        {"choosing the folder left aside", [&] {
             OpenSettingsFolder(asideFolder(), false);
             EXPECT_EQ(state().mySettingsFolder, folder);
         }},
    };
    for (const auto& w : ways) {
        killBetweenTheRenames(folder);
        host.sheets.clear();
        w.open();
        EXPECT_TRUE(host.sheets.isEmpty()) << w.way << ": " << host.sheets.join("; ").toStdString();
        if (QString(w.way).startsWith("saving"))
            EXPECT_NE(filesOf(folder), old) << w.way;
        else
            EXPECT_EQ(filesOf(folder), old) << w.way;
        EXPECT_EQ(leftovers({"set", "new", "link"}), QStringList()) << w.way;
        QDir(folder).removeRecursively();
        copySet(fixtures() + "/e2-3360", folder);
        OpenSettingsFolder(folder, false);
        Dreambox::state().UserTvBouquet.removeLast();
        ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    }
}

TEST_F(SettingsSaveTest, AReadOnlyFolderIsNotReplaced) {
    const QString folder = openEditedSet();
    const Files old = filesOf(folder);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    host.sheets.clear();
    EXPECT_FALSE(SaveUserSettings(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ASSERT_EQ(host.sheets.size(), 1);
    EXPECT_TRUE(host.sheets.first().contains("read-only")) << host.sheets.first().toStdString();
    EXPECT_EQ(filesOf(folder), old);
    EXPECT_EQ(leftovers({"set", "new"}), QStringList());
}

} // namespace
