// Files of a settings set that cannot be read, with real permissions: the open names each one
// and why, a save never deletes, empties or rewrites one, and a file the set cannot do without
// refuses the open.
#include "ChannelsTestSupport.h"

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "channels/FileAttributes.h"

namespace {

using namespace BouquetsModule;

const QByteArray kLamedb = "eDVB services /4/\ntransponders\nend\nservices\nend\n";
const QByteArray kServices = "eDVB services /3/\ntransponders\nend\nservices\nend\n";
const QByteArray kSatellites = "<?xml version=\"1.0\" ?>\n<satellites>\n</satellites>\n";
const QByteArray kNova = "#NAME Nova\n#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\n";

QByteArray indexLine(const char* file) {
    return QByteArray("#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"") + file + "\" ORDER BY bouquet\n";
}
QByteArray eplLine(const char* id) {
    return QByteArray("#SERVICE: 4097:7:0:") + id + ":0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet." +
           id + ".tv\n#TYPE 16385\n/var/tuxbox/config/enigma/userbouquet." + id + ".tv\n";
}

// An Enigma2 set whose TV list names a, nova and b, in that order.
QList<QPair<QString, QByteArray>> e2Set() {
    return {{"lamedb", kLamedb},
            {"satellites.xml", kSatellites},
            {"bouquets.tv", "#NAME User - bouquets (TV)\n" + indexLine("userbouquet.a.tv") +
                                indexLine("userbouquet.nova.tv") + indexLine("userbouquet.b.tv")},
            {"bouquets.radio", "#NAME User - bouquets (Radio)\n"},
            {"userbouquet.a.tv", "#NAME A\n"},
            {"userbouquet.nova.tv", kNova},
            {"userbouquet.b.tv", "#NAME B\n"},
            {"alternatives.nova.tv", "#NAME Nova\n#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\n"},
            {"blacklist", "1:0:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet\n"},
            {"whitelist", "1:0:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.b.tv\" ORDER BY bouquet\n"}};
}

// The same for Enigma1: lists a and nova (abc and 5a5a).
QList<QPair<QString, QByteArray>> e1Set() {
    return {{"services", kServices},
            {"satellites.xml", kSatellites},
            {"userbouquets.tv.epl", "#NAME User - bouquets (TV)\n" + eplLine("abc") + eplLine("5a5a")},
            {"userbouquets.radio.epl", "#NAME User - bouquets (Radio)\n"},
            {"userbouquet.abc.tv", "#NAME A\n"},
            {"userbouquet.5a5a.tv", kNova}};
}

QByteArray contentOf(const QList<QPair<QString, QByteArray>>& set, const QString& item) {
    for (const auto& [name, bytes] : set) {
        if (name == item)
            return bytes;
    }
    return {};
}

// What a file is on disk, told without reading it: a file rewritten, replaced or removed differs.
QString identity(const QString& path) {
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "missing";
    return QString("inode %1, %2 bytes, %3:%4, mode %5, changed %6.%7")
        .arg(st.st_ino)
        .arg(st.st_size)
        .arg(st.st_uid)
        .arg(st.st_gid)
        .arg(st.st_mode, 0, 8)
        .arg(st.st_mtim.tv_sec)
        .arg(st.st_mtim.tv_nsec);
}

QStringList tvNames() {
    QStringList names;
    for (const auto& b : Dreambox::state().UserTvBouquet)
        names << b->Name;
    return names;
}

// Who cannot read the file: its owner, the reader, took its read permission away; or it is
// another user's with mode 0600, as a file copied with sudo or taken from a receiver image is.
enum class Owner { Reader, Other };

constexpr uid_t kNobodyUid = 65534;
constexpr int kNoOtherUser = 77;

class UnreadSetFilesTest : public ChannelsTest {
protected:
    void SetUp() override {
        ChannelsTest::SetUp();
        // satellites.xml is a file of the set that is read.
        useRealSatellites();
    }

    // Makes items of folder unreadable for the reader that asReader() runs. Root reads every
    // file: there the reader is "nobody", who owns the folder (an Owner::Other file stays
    // root's). Elsewhere the reader is this user, and an Owner::Other file is this user's with
    // no read permission whose hard links are refused, as the kernel refuses them for a file of
    // another user that one cannot read.
    void makeUnreadable(const QString& folder, const QStringList& items, Owner owner) {
        owner_ = owner;
        const bool root = ::geteuid() == 0;
        if (root) {
            // Others may enter tmp and make folders beside the set, as a user's home allows.
            ::chmod(QFile::encodeName(tmp.path()).constData(), 0777);
            ::chown(QFile::encodeName(folder).constData(), kNobodyUid, kNobodyUid);
            for (const QString& item : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                ::chown(QFile::encodeName(folder + "/" + item).constData(), kNobodyUid, kNobodyUid);
        }
        for (const QString& item : items) {
            const QByteArray file = QFile::encodeName(folder + "/" + item);
            if (root && owner == Owner::Other) {
                ASSERT_EQ(::chown(file.constData(), 0, 0), 0);
                ASSERT_EQ(::chmod(file.constData(), 0600), 0);
            } else {
                ASSERT_EQ(::chmod(file.constData(), 0), 0);
            }
        }
    }

    // Runs body in a process of the reader; body answers what it found wrong, empty for
    // nothing. kNoOtherUser where root cannot become another user here.
    int asReader(const std::function<QString()>& body) {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (owner_ == Owner::Other) {
                FileAttributes::setLinkHook([](const char*, const char*) {
                    errno = EPERM;
                    return -1;
                });
            }
            if (::geteuid() == 0 && !becomeUser(kNobodyUid))
                ::_exit(kNoOtherUser);
            endTelling(body);
        }
        return exitCodeOf(pid);
    }

    // The one sheet shown, when it holds every part; else what was shown.
    QString sheetHolding(const QStringList& parts) const {
        bool all = host.sheets.size() == 1;
        for (const QString& part : parts)
            all = all && host.sheets.first().contains(part);
        return all ? QString() : "shown: [" + host.sheets.join("] [") + "]";
    }

private:
    Owner owner_ = Owner::Reader;
};

#define RUN_AS_READER(body)                                                                                  \
    do {                                                                                                     \
        const int result_ = asReader(body);                                                                  \
        if (result_ == kNoOtherUser)                                                                         \
            GTEST_SKIP() << "root cannot run the reader as the user \"nobody\" here";                        \
        ASSERT_EQ(result_, 0) << "the reader found something wrong (its error output tells what)";           \
    } while (false)

// A file that cannot be read, of any kind the set keeps without it, is named at the open and
// left as it is by every save in place: unedited, and with an edit that has the set's other
// files written (its index line stays where it was). A file of another user cannot be given a
// second name in a new folder either: the save is made file by file around it and says so.
TEST_F(UnreadSetFilesTest, AFileThatCannotBeReadIsKeptAsItIs) {
    const struct {
        const char* generation;
        const char* item;
        // The bouquets shown after the open, and after the bouquet added.
        QStringList shown;
        QStringList added;
        // The list file whose line for it stays, and that line.
        const char* list;
        QByteArray line;
    } cases[] = {
        {"enigma2",
         "userbouquet.nova.tv",
         {"A", "B"},
         {"A", "B", "New"},
         "bouquets.tv",
         indexLine("userbouquet.nova.tv")},
        {"enigma2", "alternatives.nova.tv", {"A", "Nova", "B"}, {"A", "Nova", "B", "New"}, nullptr, {}},
        {"enigma2", "blacklist", {"A", "Nova", "B"}, {"A", "Nova", "B", "New"}, nullptr, {}},
        {"enigma2", "whitelist", {"A", "Nova", "B"}, {"A", "Nova", "B", "New"}, nullptr, {}},
        {"enigma1", "userbouquet.5a5a.tv", {"A"}, {"A", "New"}, "userbouquets.tv.epl", eplLine("5a5a")},
    };
    int n = 0;
    for (const auto& c : cases) {
        for (const Owner owner : {Owner::Reader, Owner::Other}) {
            SCOPED_TRACE(std::string(c.generation) + " " + c.item +
                         (owner == Owner::Reader ? ", own" : ", other's"));
            const bool e1 = QByteArray(c.generation) == "enigma1";
            const QString folder = makeFolder(QString("set%1").arg(++n), e1 ? e1Set() : e2Set());
            const QString item = c.item;
            makeUnreadable(folder, {item}, owner);
            const QString before = identity(folder + "/" + item);
            RUN_AS_READER([&]() -> QString {
                setGeneration(c.generation);
                const QString named = item + " (Permission denied)";
                OpenSettingsFolder(folder, false);
                if (const QString wrong = sheetHolding({"could not be read", named}); !wrong.isEmpty())
                    return "open: " + wrong;
                if (tvNames() != c.shown)
                    return "open: bouquets " + tvNames().join(", ");
                // Unedited, then with a new bouquet and parental lists to write.
                for (const bool edit : {false, true}) {
                    if (edit) {
                        auto added = std::make_shared<Bouquet>();
                        added->Service = GetNewBouquetServiceName("tv");
                        added->Name = "New";
                        Dreambox::state().UserTvBouquet.append(added);
                        Dreambox::state().ParentalBlacklist = "1:0:1:0:0:0:0:0:0:0:edited\n";
                        Dreambox::state().ParentalWhitelist = "1:0:1:0:0:0:0:0:0:0:edited\n";
                    }
                    host.sheets.clear();
                    if (!ServiceModul::ComposeMyServicesFileText() || !SaveUserSettings(folder))
                        return "the save failed: " + host.sheets.join("; ") + host.messages.join("; ");
                    const QString told =
                        owner == Owner::Reader
                            ? (host.sheets.isEmpty() ? QString() : "shown: " + host.sheets.join("; "))
                            : sheetHolding({"\"" + item + "\", which could not be read",
                                            "saved file by file, not in one step"});
                    if (!told.isEmpty())
                        return "save: " + told;
                    if (identity(folder + "/" + item) != before)
                        return "save: the file is now " + identity(folder + "/" + item);
                    if (c.list && !readBytes(folder + "/" + c.list).contains(c.line))
                        return QString("save: %1 holds %2").arg(c.list, readBytes(folder + "/" + c.list));
                }
                host.sheets.clear();
                OpenSettingsFolder(folder, false);
                if (const QString wrong = sheetHolding({named}); !wrong.isEmpty())
                    return "open again: " + wrong;
                if (tvNames() != c.added)
                    return "open again: bouquets " + tvNames().join(", ");
                return QString();
            });
            // Where it stood: between the bouquets it stood between.
            if (c.list && !e1) {
                EXPECT_TRUE(
                    readBytes(folder + "/" + c.list)
                        .contains(indexLine("userbouquet.a.tv") + c.line + indexLine("userbouquet.b.tv")))
                    << readBytes(folder + "/" + c.list).toStdString();
            }
            // What it holds, read now that it may be.
            ASSERT_EQ(::chmod(QFile::encodeName(folder + "/" + item).constData(), 0600), 0);
            EXPECT_EQ(readBytes(folder + "/" + item), contentOf(e1 ? e1Set() : e2Set(), item));
        }
    }
}

// A save into another folder cannot copy a file that cannot be read: it says which it left out,
// and the folder opened keeps it.
TEST_F(UnreadSetFilesTest, ASaveElsewhereSaysWhatItCouldNotCarry) {
    const QString folder = makeFolder("set", e2Set());
    makeUnreadable(folder, {"userbouquet.nova.tv", "blacklist"}, Owner::Other);
    const QString copy = path("copy");
    const QString before = identity(folder + "/userbouquet.nova.tv");
    RUN_AS_READER([&]() -> QString {
        OpenSettingsFolder(folder, false);
        host.sheets.clear();
        if (!ServiceModul::ComposeMyServicesFileText() || !SaveUserSettings(copy))
            return "the save failed: " + host.sheets.join("; ");
        return sheetHolding({"\"copy\" was saved without these files, which could not be read:\n" + folder +
                             "/userbouquet.nova.tv (Permission denied)\n" + folder +
                             "/blacklist (Permission denied)"});
    });
    EXPECT_FALSE(QFile::exists(copy + "/userbouquet.nova.tv"));
    EXPECT_FALSE(QFile::exists(copy + "/blacklist"));
    EXPECT_TRUE(readBytes(copy + "/bouquets.tv").contains(indexLine("userbouquet.nova.tv")));
    EXPECT_EQ(readBytes(copy + "/userbouquet.a.tv"), "#NAME A\n");
    EXPECT_EQ(identity(folder + "/userbouquet.nova.tv"), before);
}

// A folder whose bouquets are added names the files of its own it could not read; the loaded
// set's file that could not be read stays one that its save keeps.
TEST_F(UnreadSetFilesTest, AnAddedFolderNamesWhatItCouldNotAdd) {
    const QString folder = makeFolder("set", e2Set());
    const QString added = makeFolder("added", e2Set());
    makeUnreadable(folder, {"userbouquet.nova.tv"}, Owner::Reader);
    makeUnreadable(added, {"userbouquet.b.tv"}, Owner::Reader);
    const QString before = identity(folder + "/userbouquet.nova.tv");
    RUN_AS_READER([&]() -> QString {
        OpenSettingsFolder(folder, false);
        host.sheets.clear();
        OpenSettingsFolder(added, true);
        if (host.sheets !=
            QStringList{"These files could not be read; what they hold was not added:\nuserbouquet.b.tv "
                        "(Permission denied)"})
            return "add: shown: " + host.sheets.join("; ");
        if (tvNames() != QStringList{"A", "B", "A", "Nova"})
            return "add: bouquets " + tvNames().join(", ");
        host.sheets.clear();
        if (!ServiceModul::ComposeMyServicesFileText() || !SaveUserSettings(folder) || !host.sheets.isEmpty())
            return "save: " + host.sheets.join("; ");
        return QString();
    });
    EXPECT_EQ(identity(folder + "/userbouquet.nova.tv"), before);
    EXPECT_TRUE(readBytes(folder + "/bouquets.tv").contains(indexLine("userbouquet.nova.tv")));
}

// A file the set cannot do without (the service database, satellites.xml, a bouquet list) that
// cannot be read refuses the open, naming it and why: the model stays as it was.
TEST_F(UnreadSetFilesTest, AFileTheSetCannotDoWithoutRefusesTheOpen) {
    const struct {
        const char* generation;
        const char* item;
    } cases[] = {
        {"enigma2", "lamedb"},
        {"enigma2", "satellites.xml"},
        {"enigma2", "bouquets.tv"},
        {"enigma2", "bouquets.radio"},
        {"enigma1", "services"},
        {"enigma1", "userbouquets.tv.epl"},
        {"enigma1", "userbouquets.radio.epl"},
    };
    const QString good = makeFolder("good", e2Set());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const bool e1 = QByteArray(c.generation) == "enigma1";
        const QString folder = makeFolder(QString("set%1").arg(++n), e1 ? e1Set() : e2Set());
        makeUnreadable(good, {}, Owner::Reader);
        makeUnreadable(folder, {c.item}, Owner::Reader);
        RUN_AS_READER([&]() -> QString {
            OpenSettingsFolder(good, false);
            const QStringList loaded = tvNames();
            setGeneration(c.generation);
            host.sheets.clear();
            OpenSettingsFolder(folder, false);
            const QString expected =
                QString("\"%1\" could not be read (Permission denied): the folder was not opened.")
                    .arg(c.item);
            if (host.sheets != QStringList{expected})
                return "shown: " + host.sheets.join("; ");
            if (tvNames() != loaded || state().mySettingsFolder != good)
                return "the model changed: " + tvNames().join(", ") + " from " + state().mySettingsFolder;
            return QString();
        });
    }
}

} // namespace
