// Settings sets cut short, saving a folder in place, and a save interrupted at any point:
// the folder is always either the old one or the new one, whole.
#include "ChannelsTestSupport.h"

#include <csignal>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "channels/FileAttributes.h"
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
    m.text = ServiceModul::state().myServicesFileText.text();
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

// What a file or folder has besides its bytes, as text to compare: owner, group, mode, the
// extended attributes this user can see, the text of a link; with times, the modification time.
QString rightsOf(const QString& path, bool times) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st;
    if (::lstat(p.constData(), &st) != 0)
        return "missing";
    QString out = QString("%1:%2 %3").arg(st.st_uid).arg(st.st_gid).arg(st.st_mode, 0, 8);
    char names[4096];
    const ssize_t n = ::llistxattr(p.constData(), names, sizeof names);
    QStringList attributes;
    for (ssize_t at = 0; at < n; at += ssize_t(std::strlen(names + at)) + 1) {
        char value[1024];
        const ssize_t size = ::lgetxattr(p.constData(), names + at, value, sizeof value);
        attributes << QString("%1=%2").arg(names + at, QByteArray(value, std::max<ssize_t>(size, 0)).toHex());
    }
    attributes.sort();
    out += " [" + attributes.join(' ') + "]";
    if (S_ISLNK(st.st_mode))
        out += " -> " + FileAttributes::linkText(path);
    if (times && !S_ISDIR(st.st_mode))
        out += QString(" @%1.%2").arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
    return out;
}

// rightsOf() of a folder and every item in it.
QMap<QString, QString> rightsIn(const QString& folder, bool times) {
    QMap<QString, QString> out{{".", rightsOf(folder, false)}};
    for (const QString& item :
         QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        out.insert(item, rightsOf(folder + "/" + item, times));
    return out;
}

// A group to share a folder through that is not this process's own: as an administrator any,
// else one of this user's other groups; 0 when there is none.
gid_t otherGroup() {
    if (::geteuid() == 0)
        return ::getegid() == 100 ? 101 : 100;
    gid_t groups[256];
    const int n = ::getgroups(256, groups);
    for (int i = 0; i < n; ++i) {
        if (groups[i] != ::getegid())
            return groups[i];
    }
    return 0;
}

// Sets an extended attribute that plain users may set where the file system allows, else one
// only an administrator may set; false where the file system holds none.
bool setAttribute(const QString& path, const QByteArray& value) {
    const QByteArray p = QFile::encodeName(path);
    for (const char* name : {"user.veltrano.share", "trusted.veltrano.share"}) {
        if (::lsetxattr(p.constData(), name, value.constData(), size_t(value.size()), 0) == 0)
            return true;
    }
    return false;
}

// A default ACL that gives group `group` all rights in a folder (the form the kernel keeps in
// "system.posix_acl_default"), as a folder shared between two accounts has.
QByteArray defaultAclFor(gid_t group) {
    QByteArray acl;
    auto add32 = [&acl](quint32 v) {
        for (int i = 0; i < 4; ++i)
            acl += char((v >> (8 * i)) & 0xFF);
    };
    auto entry = [&](quint16 tag, quint16 permissions, quint32 id) {
        acl += char(tag & 0xFF);
        acl += char(tag >> 8);
        acl += char(permissions & 0xFF);
        acl += char(permissions >> 8);
        add32(id);
    };
    add32(2);
    constexpr quint32 kNone = 0xFFFFFFFF;
    entry(0x01, 7, kNone); // the owner
    entry(0x04, 7, kNone); // the owning group
    entry(0x08, 7, group); // the group shared with
    entry(0x10, 7, kNone); // the mask
    entry(0x20, 0, kNone); // others
    return acl;
}

class SettingsSaveTest : public ChannelsTest {
protected:
    void SetUp() override {
        ChannelsTest::SetUp();
        useRealSatellites();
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

// A save keeps every file it has nothing new for byte for byte, and writes a changed one in
// the form it had: line ends, byte-order mark, the "#SERVICE" form of its lines, the list's
// heading, the file's mode. A bouquet whose file is missing stays in the list.
TEST_F(SettingsSaveTest, EachFileKeepsItsForm) {
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray ref = "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.%1.tv\" ORDER BY bouquet";
    auto index = [&](QList<const char*> ids) {
        QByteArray text = "#NAME Bouquets (TV)\r\n";
        for (const char* id : ids)
            text += "#SERVICE " + QByteArray(ref).replace("%1", id) + "\r\n";
        return text;
    };
    const QString folder = makeFolder(
        "set", {{"lamedb", bom + "eDVB services /4/\r\ntransponders\r\nend\r\nservices\r\n"
                                 "0082:00c00000:0401:0001:1:0\r\nDas Erste\r\np:ARD\r\nend\r\nHave a lot of bugs!\r\n"},
                {"lamedb5", "eDVB services /5/\n"},
                {"satellites.xml", bom + "<satellites>\n<sat name=\"Astra\" flags=\"0\" position=\"192\"/>\n</satellites>\n"},
                {"bouquets.tv", index({"a", "missing", "b"})},
                {"bouquets.radio", "#NAME Bouquets (Radio)\n"},
                {"userbouquet.a.tv", bom + "#NAME A\r\n#SERVICE: 1:0:1:82:401:1:C00000:0:0:0:\r\n"},
                {"userbouquet.b.tv", "#NAME B\n#SERVICE 1:0:1:82:401:1:C00000:0:0:0:\n"}});
    for (const char* name : {"satellites.xml", "userbouquet.a.tv"})
        QFile::setPermissions(folder + "/" + name, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const Files read = filesOf(folder);
    auto modes = [&folder] {
        QMap<QString, QFileDevice::Permissions> m;
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            m.insert(name, QFile::permissions(folder + "/" + name));
        return m;
    };
    const auto readModes = modes();

    OpenSettingsFolder(folder, false);
    ASSERT_EQ(host.sheets.size(), 1);
    EXPECT_EQ(host.sheets.first(), "The bouquet lists name files that are missing; the lists keep them as they are:\n"
                                   "userbouquet.missing.tv");
    host.sheets.clear();
    ASSERT_EQ(Dreambox::state().UserTvBouquet.size(), 2);
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    ASSERT_TRUE(SaveUserSettings(folder));
    EXPECT_EQ(filesOf(folder), read) << "no edit: nothing changed, no empty list made";
    EXPECT_EQ(modes(), readModes);
    EXPECT_TRUE(host.sheets.isEmpty()) << host.sheets.join("; ").toStdString();

    // An entry added, a bouquet removed, a service renamed.
    auto a = Dreambox::state().UserTvBouquet.first();
    a->Channels.append(std::make_shared<Bouquet>(*a->Channels.first()));
    Dreambox::state().UserTvBouquet.removeLast();
    ServiceModul::state().myServices.first()->Name = "ARD";
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    ASSERT_TRUE(SaveUserSettings(folder));
    Files expected = read;
    expected.remove("userbouquet.b.tv");
    expected["bouquets.tv"] = index({"a", "missing"});
    expected["userbouquet.a.tv"] = bom + "#NAME A\r\n#SERVICE: 1:0:1:82:401:1:C00000:0:0:0:\r\n"
                                         "#SERVICE: 1:0:1:82:401:1:C00000:0:0:0:\r\n";
    expected["lamedb"] = bom +
                         "eDVB services /4/\r\ntransponders\r\nend\r\nservices\r\n"
                         "0082:00c00000:0401:0001:1:0\r\nARD\r\np:ARD\r\nend\r\n" +
                         ChannelFiles::encode("Created with >>Veltrano v" + ChannelContext::shortVersion() +
                                              "<< - " + ChannelContext::makerWebAddress()) +
                         "\r\n";
    EXPECT_EQ(filesOf(folder), expected);
    auto expectedModes = readModes;
    expectedModes.remove("userbouquet.b.tv");
    EXPECT_EQ(modes(), expectedModes);
    ASSERT_EQ(host.sheets.size(), 1);
    EXPECT_TRUE(host.sheets.first().startsWith("\"lamedb5\" was kept as it was and no longer holds the services"))
        << host.sheets.first().toStdString();

    // What was written reads back as the model it was written from.
    OpenSettingsFolder(folder, false);
    EXPECT_EQ(Dreambox::state().UserTvBouquet.first()->Channels.size(), 2);
    EXPECT_EQ(ServiceModul::state().myServices.first()->Name, "ARD");
}

// Lists written without their "#NAME" heading (by hand or by other tools) name a bouquet on
// their first line: it is read, and a save after an edit puts a heading before it.
TEST_F(SettingsSaveTest, AListWithoutItsHeadingKeepsItsFirstBouquet) {
    const QByteArray ref = "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.%1.tv\" ORDER BY bouquet\n";
    auto line = [&](const char* id) { return QByteArray(ref).replace("%1", id); };
    const QString folder = makeFolder(
        "set", {{"lamedb", "eDVB services /4/\ntransponders\nend\nservices\n"
                           "0082:00c00000:0401:0001:1:0\nDas Erste\np:ARD\nend\n"},
                {"bouquets.tv", line("a") + line("b")},
                {"bouquets.radio", "#NAME Bouquets (Radio)\n"},
                {"userbouquet.a.tv", "#NAME A\n#SERVICE 1:0:1:82:401:1:C00000:0:0:0:\n"},
                {"userbouquet.b.tv", "#NAME B\n#SERVICE 1:0:1:82:401:1:C00000:0:0:0:\n"}});
    const Files read = filesOf(folder);
    OpenSettingsFolder(folder, false);
    ASSERT_EQ(Dreambox::state().UserTvBouquet.size(), 2);
    EXPECT_EQ(Dreambox::state().UserTvBouquet.first()->Name, "A");
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    ASSERT_TRUE(SaveUserSettings(folder));
    Files saved = filesOf(folder);
    for (const char* name : {"bouquets.tv", "userbouquet.a.tv", "userbouquet.b.tv"})
        EXPECT_EQ(saved.value(name), read.value(name)) << name;

    Dreambox::state().UserTvBouquet.removeLast();
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    ASSERT_TRUE(SaveUserSettings(folder));
    saved = filesOf(folder);
    EXPECT_EQ(saved.value("bouquets.tv"), "#NAME User - bouquets (TV)\n" + line("a"));
    EXPECT_EQ(saved.value("userbouquet.a.tv"), read.value("userbouquet.a.tv"));
    EXPECT_FALSE(saved.contains("userbouquet.b.tv"));
}

// A save into another folder (the copy an upload sends) does not make that folder the set's:
// the folder opened still has its files kept when saved later, whatever became of the copy.
TEST_F(SettingsSaveTest, ASaveElsewhereLeavesTheOpenedFolderTheOneToKeep) {
    const QString folder = copySet(fixtures() + "/e2-4253-crlf", path("set"));
    const Files read = filesOf(folder);
    OpenSettingsFolder(folder, false);
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    ASSERT_TRUE(SaveUserSettings(path("upload")));
    QDir(path("upload")).removeRecursively();
    ASSERT_TRUE(SaveUserSettings(folder));
    Files expected = read;
    expected.insert("satellites.xml", ChannelFiles::encode(ServiceModul::state().mySatellitesXML));
    EXPECT_EQ(filesOf(folder), expected);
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
    // With the system's reason.
    EXPECT_EQ(host.messages.value(0), "Error writing " + tooLong + "\nFile name too long");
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
                                            FolderSwap::Step::FolderFlush, FolderSwap::Step::NewInPlace}));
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

// A folder that cannot be replaced whole (a mount point, a folder whose parent cannot be
// written to) is saved file by file, and the save says that it was not done in one step.
TEST_F(SettingsSaveTest, AFolderThatCannotBeReplacedIsSavedFileByFile) {
    const QString set = fixtures() + "/e2-3360";
    // Read here: the child that runs as another user may not reach the source tree (a clone in
    // a folder only its owner may enter).
    const QByteArray cables = readBytes(set + "/cables.xml");
    const QByteArray favourites = readBytes(set + "/userbouquet.favourites.tv");
    ASSERT_FALSE(cables.isEmpty() || favourites.isEmpty());
    // Checked in the child: what the save wrote, and what it said.
    auto saveAndCheck = [this, &cables, &favourites](const QString& folder, const char* said) {
        host.sheets.clear();
        OpenSettingsFolder(folder, false);
        const QString removed = Dreambox::state().UserTvBouquet.last()->FileName();
        Dreambox::state().UserTvBouquet.removeLast();
        ServiceModul::state().myServices.first()->Name = "Renamed";
        if (!ServiceModul::ComposeMyServicesFileText() || !SaveUserSettings(folder)) {
            std::fprintf(stderr, "the save failed: %s\n", qPrintable(host.sheets.join("; ")));
            return 1;
        }
        if (host.sheets.size() != 1 || !host.sheets.first().contains(said) ||
            !host.sheets.first().contains("saved file by file, not in one step")) {
            std::fprintf(stderr, "said: %s\n", qPrintable(host.sheets.join("; ")));
            return 2;
        }
        const Files after = filesOf(folder);
        if (after.contains(removed) || after.value("cables.xml") != cables ||
            !after.value("lamedb").contains("\nRenamed\n") || after.value("userbouquet.favourites.tv") != favourites) {
            std::fprintf(stderr, "files: %s\n", qPrintable(QStringList(after.keys()).join(", ")));
            return 3;
        }
        const QStringList beside = QDir(QFileInfo(folder).absolutePath())
                                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (beside != QStringList{QFileInfo(folder).fileName()} ||
            QDir(folder).entryList(QDir::Hidden | QDir::Files).size() != after.size()) {
            std::fprintf(stderr, "left behind: %s\n", qPrintable(beside.join(", ")));
            return 4;
        }
        return 0;
    };

    const QString mounted = path("mount/set");
    QDir().mkpath(mounted);
    const int mountPoint = inChild([&] {
        if (!mountPrivateTmpfs(mounted))
            return kCannotHere;
        copySet(set, mounted);
        return saveAndCheck(mounted, "\"set\" is a mount point.");
    });
    EXPECT_TRUE(mountPoint == 0 || mountPoint == kCannotHere) << mountPoint;

    const QString locked = path("locked/set");
    copySet(set, locked);
    const int parentLocked = inChild([&] {
        constexpr uid_t kNobody = 65534;
        ::chmod(QFile::encodeName(tmp.path()).constData(), 0755);
        ::chmod(QFile::encodeName(path("locked")).constData(), 0555);
        for (const QString& item : QDir(locked).entryList(QDir::Files))
            ::chown(QFile::encodeName(locked + "/" + item).constData(), kNobody, kNobody);
        if (::chown(QFile::encodeName(locked).constData(), kNobody, kNobody) != 0 ||
            ::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0)
            return kCannotHere;
        return saveAndCheck(locked, "The folder holding \"set\" cannot be written to.");
    });
    EXPECT_TRUE(parentLocked == 0 || parentLocked == kCannotHere) << parentLocked;
    if (mountPoint == kCannotHere && parentLocked == kCannotHere)
        GTEST_SKIP() << "neither a mount namespace nor another user here";
}

// A save file by file gives each file it writes anew the rights of the one it replaces, whatever a
// new file gets there: a mode wider or narrower than the umask gives, the same mode, an extended
// attribute, and where the folder has a default ACL none of what a new file inherits from it.
TEST_F(SettingsSaveTest, ASaveFileByFileKeepsEachFilesRights) {
    const QString set = fixtures() + "/e2-3360";
    const struct {
        const char* what;
        mode_t umask;
        bool defaultAcl;
    } cases[] = {
        {"umask 022", 022, false},
        {"umask 077", 077, false},
        {"a default ACL on the folder", 002, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString mounted = path(QString("mount%1/set").arg(n++));
        QDir().mkpath(mounted);
        const int result = inChild([&] {
            if (!mountPrivateTmpfs(mounted))
                return kCannotHere;
            copySet(set, mounted);
            const struct {
                const char* item;
                mode_t mode;
            } modes[] = {{"lamedb", 0600},
                         {"bouquets.tv", 0640},
                         {"userbouquet.favourites.tv", 0664},
                         {"userbouquet.dbe01.tv", 0644},
                         {"userbouquet.polsat__tv_.tv", 0604}};
            for (const auto& m : modes) {
                if (::chmod(QFile::encodeName(mounted + "/" + m.item).constData(), m.mode) != 0) {
                    std::fprintf(stderr, "cannot set the mode of %s\n", m.item);
                    return 1;
                }
            }
            setAttribute(mounted + "/userbouquet.dbe01.tv", "a bouquet");
            if (c.defaultAcl) {
                const QByteArray acl = defaultAclFor(::getegid());
                if (::setxattr(QFile::encodeName(mounted).constData(), "system.posix_acl_default",
                               acl.constData(), size_t(acl.size()), 0) != 0)
                    return kCannotHere;
            }
            const QMap<QString, QString> before = rightsIn(mounted, false);
            ::umask(c.umask);
            OpenSettingsFolder(mounted, false);
            // Every bouquet and a service renamed: each of those files is written anew.
            for (const auto& b : Dreambox::state().UserTvBouquet)
                b->Name += " *";
            ServiceModul::state().myServices.first()->Name = "Renamed";
            if (!ServiceModul::ComposeMyServicesFileText() || !SaveUserSettings(mounted) ||
                !readBytes(mounted + "/lamedb").contains("\nRenamed\n") ||
                !readBytes(mounted + "/userbouquet.polsat__tv_.tv").contains(" *\n")) {
                std::fprintf(stderr, "the save failed: %s\n", qPrintable(host.sheets.join("; ")));
                return 2;
            }
            const QMap<QString, QString> after = rightsIn(mounted, false);
            if (after != before) {
                for (auto it = before.begin(); it != before.end(); ++it) {
                    if (after.value(it.key()) != *it)
                        std::fprintf(stderr, "%s: %s, was %s\n", qPrintable(it.key()),
                                     qPrintable(after.value(it.key())), qPrintable(*it));
                }
                return 3;
            }
            return 0;
        });
        if (result == kCannotHere)
            GTEST_SKIP() << "no tmpfs of its own, or no ACL on it, here";
        EXPECT_EQ(result, 0);
    }
}

// A save in place of a folder shared through a group keeps what the folder and its files have
// besides their bytes: owner, group, set-group-id bit, extended attributes (a default ACL too),
// mode. A bouquet
// shared through a link (to another folder, or to one inside the set folder) stays a link and
// its edit reaches the file it names. Where no hard link can be made, the files kept are copies
// with their mode and times.
TEST_F(SettingsSaveTest, ASaveInPlaceKeepsRightsAndLinks) {
    const QString folder = copySet(fixtures() + "/e2-3360", path("set"));
    const QString shared = path("shared/userbouquet.favourites.tv");
    QDir().mkpath(path("shared"));
    ASSERT_TRUE(QFile::rename(folder + "/userbouquet.favourites.tv", shared));
    ASSERT_TRUE(QFile::link("../shared/userbouquet.favourites.tv", folder + "/userbouquet.favourites.tv"));
    // A link into a folder of the set folder itself.
    const QString inner = folder + "/inner/userbouquet.polsat__tv_.tv";
    QDir().mkpath(folder + "/inner");
    ASSERT_TRUE(QFile::rename(folder + "/userbouquet.polsat__tv_.tv", inner));
    ASSERT_TRUE(QFile::link("inner/userbouquet.polsat__tv_.tv", folder + "/userbouquet.polsat__tv_.tv"));
    const gid_t group = otherGroup();
    bool grouped = group != 0;
    for (const QString& item : QDir(folder).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        grouped =
            grouped && ::lchown(QFile::encodeName(folder + "/" + item).constData(), uid_t(-1), group) == 0;
    grouped = grouped && ::chown(QFile::encodeName(folder).constData(), uid_t(-1), group) == 0;
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), grouped ? 02770 : 0770), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder + "/satellites.xml").constData(), 0444), 0);
    const bool attributes = setAttribute(folder, "shared folder") &&
                            setAttribute(folder + "/lamedb", "services") &&
                            setAttribute(folder + "/userbouquet.dbe01.tv", "a bouquet");
    // Files made in the folder from now on get the group's rights; the files there have none.
    const QByteArray acl = defaultAclFor(grouped ? group : ::getegid());
    const bool acls = ::setxattr(QFile::encodeName(folder).constData(), "system.posix_acl_default",
                                 acl.constData(), size_t(acl.size()), 0) == 0;
    const timespec past[2] = {{1577836800, 0}, {1577836800, 0}};
    for (const char* item : {"satellites.xml", "cables.xml"})
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder + "/" + item).constData(), past, 0), 0);
    const QMap<QString, QString> before = rightsIn(folder, true);
    if (grouped) {
        EXPECT_TRUE(before.value(".").contains(QString(":%1 4").arg(group)))
            << before.value(".").toStdString();
    }

    // No edit: nothing about the folder or a file changes.
    OpenSettingsFolder(folder, false);
    ASSERT_TRUE(host.sheets.isEmpty()) << host.sheets.join("; ").toStdString();
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    ASSERT_TRUE(SaveUserSettings(folder));
    EXPECT_EQ(rightsIn(folder, true), before);

    // The shared bouquet renamed, a service renamed: those files are new, with the old rights;
    // the link is a link still, its file took the edit, and nothing is left beside it.
    auto& favourites = *Dreambox::state().UserTvBouquet.first();
    ASSERT_EQ(favourites.FileName(), "userbouquet.favourites.tv");
    favourites.Name = "Shared";
    for (const auto& b : Dreambox::state().UserTvBouquet) {
        if (b->FileName() == "userbouquet.polsat__tv_.tv")
            b->Name = "Inner";
    }
    ServiceModul::state().myServices.first()->Name = "Renamed";
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    ASSERT_TRUE(SaveUserSettings(folder));
    EXPECT_TRUE(host.sheets.isEmpty()) << host.sheets.join("; ").toStdString();
    QMap<QString, QString> untimed = before;
    for (QString& rights : untimed)
        rights = rights.section(" @", 0, 0);
    EXPECT_EQ(rightsIn(folder, false), untimed);
    EXPECT_TRUE(readBytes(folder + "/lamedb").contains("\nRenamed\n"));
    EXPECT_TRUE(readBytes(shared).startsWith("#NAME Shared\n"));
    EXPECT_EQ(QDir(path("shared")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"userbouquet.favourites.tv"});
    EXPECT_TRUE(readBytes(inner).startsWith("#NAME Inner\n"));
    EXPECT_EQ(QDir(folder + "/inner").entryList(QDir::Files | QDir::Hidden),
              QStringList{"userbouquet.polsat__tv_.tv"});
    EXPECT_EQ(rightsOf(folder + "/satellites.xml", true), before.value("satellites.xml")) << "kept as it was";
    // A save into another folder (what an upload sends) gets what the links name.
    ASSERT_TRUE(SaveUserSettings(path("copy")));
    EXPECT_FALSE(FileAttributes::isLink(path("copy/userbouquet.favourites.tv")));
    EXPECT_EQ(readBytes(path("copy/userbouquet.favourites.tv")), readBytes(shared));

    // Where hard links cannot be made, the files kept are copies with their mode and times.
    FileAttributes::setLinkHook([](const char*, const char*) {
        errno = EPERM;
        return -1;
    });
    ServiceModul::state().myServices.first()->Name = "Renamed again";
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    ASSERT_TRUE(SaveUserSettings(folder));
    EXPECT_TRUE(host.sheets.isEmpty()) << host.sheets.join("; ").toStdString();
    const QMap<QString, QString> copied = rightsIn(folder, true);
    for (const char* item :
         {"satellites.xml", "cables.xml", "userbouquet.dbe01.tv", "userbouquet.favourites.tv"})
        EXPECT_EQ(copied.value(item), before.value(item)) << item;
    EXPECT_EQ(copied.value("."), before.value("."));
    if (!grouped || !attributes || !acls)
        GTEST_SKIP() << "no other group, extended attributes or ACLs here: only what there is was checked";
}

// A Save As into a folder that holds a set of its own gives each file it puts there what the file
// it replaces had, whether the folder is replaced whole or (at a mount point) file by file: a
// mode narrower than the file read has, a mode and group of the folder's own, a link that stays a
// link while the file it names takes the text. So do copies of files kept as they were read.
TEST_F(SettingsSaveTest, ASaveAsIntoAFolderWithASetKeepsWhatEachReplacedFileHad) {
    const QString set = fixtures() + "/e2-3360";
    const gid_t group = otherGroup();
    const struct {
        const char* how;
        bool mountPoint;
    } cases[] = {{"by swap", false}, {"file by file", true}};
    bool mounted = true;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const QString base = path(QString("case%1").arg(n++));
        const QString opened = base + "/opened";
        const QString target = base + "/target/set";
        const QString linked = base + "/shared/userbouquet.dbe01.tv";
        const int result = inChild([&] {
            if (c.mountPoint && !mountPrivateTmpfs(target))
                return kCannotHere;
            copySet(set, opened);
            copySet(set, target);
            // What was read is open to all: none of it may come over.
            for (const QString& item : QDir(opened).entryList(QDir::Files))
                ::chmod(QFile::encodeName(opened + "/" + item).constData(), 0644);
            const struct {
                const char* item;
                mode_t mode;
            } modes[] = {{"userbouquet.favourites.tv", 0600}, {"lamedb", 0640}, {"bouquets.tv", 0660}};
            for (const auto& m : modes)
                ::chmod(QFile::encodeName(target + "/" + m.item).constData(), m.mode);
            if (group != 0)
                ::chown(QFile::encodeName(target + "/lamedb").constData(), uid_t(-1), group);
            QDir().mkpath(base + "/shared");
            if (!QFile::rename(target + "/userbouquet.dbe01.tv", linked) ||
                !QFile::link("../../shared/userbouquet.dbe01.tv", target + "/userbouquet.dbe01.tv") ||
                ::chmod(QFile::encodeName(linked).constData(), 0604) != 0)
                return 10;
            const QMap<QString, QString> before = rightsIn(target, false);
            const QString linkedRights = rightsOf(linked, false);
            QStringList wrong;
            auto saveAndCompare = [&](const char* round) {
                host.sheets.clear();
                if (!ServiceModul::ComposeMyServicesFileText() || !SaveUserSettings(target)) {
                    wrong << QString("%1: the save failed: %2").arg(round, host.sheets.join("; "));
                    return;
                }
                const bool told = c.mountPoint ? host.sheets.size() == 1 &&
                                                     host.sheets.first().contains("\"set\" is a mount point.")
                                               : host.sheets.isEmpty();
                if (!told)
                    wrong << QString("%1: said %2").arg(round, host.sheets.join("; "));
                const QMap<QString, QString> after = rightsIn(target, false);
                for (auto it = before.begin(); it != before.end(); ++it) {
                    if (after.value(it.key()) != *it)
                        wrong << QString("%1: %2 is %3, was %4")
                                     .arg(round, it.key(), after.value(it.key()), *it);
                }
                if (rightsOf(linked, false) != linkedRights)
                    wrong << QString("%1: the linked file is %2, was %3")
                                 .arg(round, rightsOf(linked, false), linkedRights);
                const QStringList beside =
                    QDir(base + "/shared").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
                if (beside != QStringList{"userbouquet.dbe01.tv"})
                    wrong << QString("%1: beside the linked file: %2").arg(round, beside.join(", "));
            };
            OpenSettingsFolder(opened, false);
            if (!host.sheets.isEmpty())
                return 11;
            // Nothing edited: each file is a copy of the one read.
            saveAndCompare("kept");
            // Every bouquet and a service renamed: each of those files is written anew.
            for (const auto& b : Dreambox::state().UserTvBouquet)
                b->Name += " *";
            ServiceModul::state().myServices.first()->Name = "Renamed";
            saveAndCompare("written anew");
            if (!readBytes(target + "/lamedb").contains("\nRenamed\n"))
                wrong << "the services were not written";
            if (!readBytes(linked).startsWith("#NAME [ES] Moviestar+ *\n"))
                wrong << "the linked file holds " + QString::fromUtf8(readBytes(linked).left(40));
            if (!readBytes(opened + "/userbouquet.dbe01.tv").startsWith("#NAME [ES] Moviestar+\n"))
                wrong << "the set opened was changed";
            for (const QString& w : std::as_const(wrong))
                std::fprintf(stderr, "%s\n", qPrintable(w));
            return wrong.isEmpty() ? 0 : 1;
        });
        if (result == kCannotHere) {
            mounted = false;
            continue;
        }
        EXPECT_EQ(result, 0) << "what was wrong is above";
    }
    if (!mounted || group == 0)
        GTEST_SKIP() << "no mount namespace or no other group here: only what there is was checked";
}

// A right the new folder cannot get (a group this user is not in; only an administrator makes
// such a folder) is told once in the save's notice, not dropped silently. What that group could
// do goes to no group: the new folder and files are no more open than the old ones were.
TEST_F(SettingsSaveTest, ARightThatCannotBeKeptIsTold) {
    const QString folder = copySet(fixtures() + "/e2-3360", path("set"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder + "/lamedb").constData(), 0640), 0);
    const int result = inChild([&] {
        constexpr uid_t kNobody = 65534;
        constexpr gid_t kForeign = 4242;
        // The folder can be replaced whole: its parent is writable.
        ::chmod(QFile::encodeName(tmp.path()).constData(), 0777);
        for (const QString& item : QDir(folder).entryList(QDir::Files))
            ::chown(QFile::encodeName(folder + "/" + item).constData(), kNobody, kForeign);
        if (::chown(QFile::encodeName(folder).constData(), kNobody, kForeign) != 0 ||
            ::chmod(QFile::encodeName(folder).constData(), 0775) != 0 || ::setgroups(0, nullptr) != 0 ||
            ::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0)
            return kCannotHere;
        OpenSettingsFolder(folder, false);
        ServiceModul::state().myServices.first()->Name = "Renamed";
        if (!ServiceModul::ComposeMyServicesFileText() || !SaveUserSettings(folder))
            return 1;
        const QString expected = "\"set\" was saved, but not everything it had could be kept: the group \"" +
                                 QString::number(kForeign) + "\" (this user is not a member of it).";
        if (host.sheets != QStringList{expected}) {
            std::fprintf(stderr, "said: %s\n", qPrintable(host.sheets.join("; ")));
            return 2;
        }
        for (const auto& [item, mode] : {std::pair{".", 0755}, std::pair{"lamedb", 0600}}) {
            struct stat st;
            if (::stat(QFile::encodeName(folder + "/" + item).constData(), &st) != 0 ||
                int(st.st_mode & 07777) != mode) {
                std::fprintf(stderr, "%s: %o\n", item, unsigned(st.st_mode & 07777));
                return 3;
            }
        }
        return 0;
    });
    if (result == kCannotHere)
        GTEST_SKIP() << "no other user here";
    EXPECT_EQ(result, 0);
}

// A file written beside its old copy and renamed over it, cut short before the rename, leaves
// a temporary that the next open removes: in the folder, and beside the file a link names.
TEST_F(SettingsSaveTest, AWriteCutShortLeavesNothingTheNextOpenKeeps) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const QByteArray index =
        "#NAME User - bouquets (TV)\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.b.tv\" ORDER BY bouquet\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet\n";
    const QString folder =
        makeFolder("set", {{"lamedb", "eDVB services /4/\ntransponders\nend\nservices\nend\n"},
                           {"bouquets.tv", index},
                           {"bouquets.radio", "#NAME User - bouquets (Radio)\n"},
                           {"userbouquet.a.tv", "#NAME A\n"}});
    makeFolder("shared", {{"userbouquet.b.tv", "#NAME B\n"}});
    ASSERT_TRUE(QFile::link("../shared/userbouquet.b.tv", folder + "/userbouquet.b.tv"));
    const Files set = filesOf(folder);
    const Files shared = filesOf(path("shared"));
    // The linked bouquet is written first, then the other one.
    for (const int killedAt : {1, 2}) {
        OpenSettingsFolder(folder, false);
        for (const auto& b : Dreambox::state().UserTvBouquet)
            b->Name += " edited";
        EXPECT_EXIT(
            {
                int steps = 0;
                FolderSwap::setStepHook([&steps, killedAt](FolderSwap::Step step) {
                    if (step == FolderSwap::Step::FileInPlace && ++steps == killedAt)
                        std::raise(SIGKILL);
                    return true;
                });
                CreateUserbouquetFiles(folder);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        const QStringList temporaries =
            QDir(killedAt == 1 ? path("shared") : folder)
                .entryList({".userbouquet.*.saving-*"}, QDir::Files | QDir::Hidden);
        EXPECT_EQ(temporaries.size(), 1) << killedAt;
        OpenSettingsFolder(folder, false);
        EXPECT_TRUE(host.sheets.isEmpty()) << host.sheets.join("; ").toStdString();
        EXPECT_EQ(filesOf(folder).keys(), set.keys()) << killedAt;
        EXPECT_EQ(filesOf(path("shared")).keys(), shared.keys()) << killedAt;
        EXPECT_EQ(Dreambox::state().UserTvBouquet.size(), 2);
    }
    // Written whole, nothing is left of it either: no temporary, and no note of one made elsewhere.
    OpenSettingsFolder(folder, false);
    for (const auto& b : Dreambox::state().UserTvBouquet)
        b->Name += " again";
    ASSERT_TRUE(CreateUserbouquetFiles(folder));
    EXPECT_EQ(filesOf(folder).keys(), set.keys());
    EXPECT_EQ(filesOf(path("shared")).keys(), shared.keys());
    EXPECT_TRUE(filesOf(path("shared")).value("userbouquet.b.tv").contains("again"));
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
