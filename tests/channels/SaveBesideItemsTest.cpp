// What a settings folder holds beside its set that a save neither reads nor writes: a FIFO, a
// socket or a device, and items this user cannot carry into a new folder. File > Save ends, saves
// the set and leaves each such item as it was (its type, mode, owner, inode and bytes), whether the
// folder is replaced whole or saved file by file. A save that cannot tell which bouquet files the
// old set had says which files it left.
#include "ChannelsTestSupport.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "channels/FolderRead.h"
#include "platform/sys/PathBytes.h"
#include "support/ReadFault.h"

namespace save_beside {

using namespace BouquetsModule;

// A child still saving after this long has hung (a save of this small set takes well under a
// second even on a loaded machine): the watchdog only keeps a hang from holding the run for ever.
constexpr unsigned kWatchdogSeconds = 120;
constexpr int kHung = 78;

void onWatchdog(int) {
    static const char text[] = "the save did not end\n";
    (void)!::write(2, text, sizeof text - 1);
    ::_exit(kHung);
}

// Runs body in a child process, ended by the watchdog where it does not come back.
int watched(const std::function<int()>& body) {
    return inChild([&] {
        std::signal(SIGALRM, onWatchdog);
        ::alarm(kWatchdogSeconds);
        return body();
    });
}

constexpr uid_t kNobody = 65534;

// The name of the administrator's account.
QString administrator() {
    const passwd* account = ::getpwuid(0);
    return account ? QString::fromLocal8Bit(account->pw_name) : QStringLiteral("0");
}

// What stays the same of an item a save leaves as it is.
struct Look {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    dev_t special = 0;
    nlink_t links = 0;
    bool operator==(const Look&) const = default;
};

std::optional<Look> lookAt(const QString& path) {
    struct stat st;
    if (::lstat(PathBytes::encode(path).constData(), &st) != 0)
        return std::nullopt;
    return Look{st.st_dev, st.st_ino, st.st_mode, st.st_uid, st.st_gid, st.st_rdev, st.st_nlink};
}

QString describe(const std::optional<Look>& look) {
    if (!look)
        return "missing";
    return QString("inode %1, mode %2, owner %3:%4, device %5, %6 links")
        .arg(look->inode)
        .arg(look->mode, 0, 8)
        .arg(look->owner)
        .arg(look->group)
        .arg(look->special)
        .arg(look->links);
}

enum class Kind { Fifo, Socket, Device, Folder };

// A socket bound at path (relative to the working folder: a socket's path is short); its handle
// stays open, so that a connect tells whether path still names it.
bool bindSocket(const QByteArray& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 4) == 0;
}

bool connects(const QByteArray& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// Makes the item (path relative to the working folder); false where this machine cannot (a
// device needs an administrator).
bool make(Kind kind, const QByteArray& path) {
    switch (kind) {
    case Kind::Fifo:
        return ::mkfifo(path.constData(), 0640) == 0;
    case Kind::Socket:
        return bindSocket(path);
    case Kind::Device:
        // As /dev/null is.
        return ::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case Kind::Folder:
        return ::mkdir(path.constData(), 0750) == 0 && writeRawFile(path + "/kept", "kept\n");
    }
    return false;
}

class SaveBesideItemsTest : public ChannelsTest {
protected:
    // A copy of the set in where/set that a save run as "nobody" may write (as an administrator,
    // its folder and files are nobody's), opened: replaced whole where the folder above it may be
    // written to, else saved file by file. Empty where it cannot be had.
    QString openedForNobody(const QString& where, bool whole) {
        const QString set = copySet(fixtures() + "/e2-3360", where + "/set");
        if (::chmod(QFile::encodeName(tmp.path()).constData(), 0755) != 0 ||
            ::chmod(QFile::encodeName(where).constData(), whole ? 0777 : 0555) != 0)
            return {};
        if (::geteuid() == 0) {
            for (const QString& name : QDir(set).entryList(QDir::Files))
                ::chown(QFile::encodeName(set + "/" + name).constData(), kNobody, kNobody);
            if (::chown(QFile::encodeName(set).constData(), kNobody, kNobody) != 0)
                return {};
        }
        freshModel();
        OpenSettingsFolder(set, false);
        if (state().mySettingsFolder != set || !edit())
            return {};
        host.sheets.clear();
        return set;
    }
    // In a child that saves as nobody: false where it cannot become that user.
    static bool asNobody() { return ::geteuid() != 0 || becomeUser(kNobody); }
    // Opens set, edits and saves it in a child, as nobody where the test runs as an administrator:
    // 0 where it saved and its one notice starts with told (else what was wrong goes to the error
    // output), kCannotHere where it cannot become that user.
    int savedTelling(const QString& set, const QString& told) {
        return watched([&]() -> int {
            if (!asNobody())
                return kCannotHere;
            OpenSettingsFolder(set, false);
            if (state().mySettingsFolder != set || !edit()) {
                std::fprintf(stderr, "not opened: %s\n", qPrintable(said()));
                return 1;
            }
            host.sheets.clear();
            if (!SaveUserSettings(set)) {
                std::fprintf(stderr, "not saved: %s\n", qPrintable(said()));
                return 2;
            }
            if (host.sheets.size() != 1 || !host.sheets.first().startsWith(told)) {
                std::fprintf(stderr, "said: %s\n", qPrintable(said()));
                return 3;
            }
            return 0;
        });
    }
    // The start of the notice of a save file by file around the one item that stays, and why.
    static QString stayedNotice(const QString& item, const QString& why) {
        return QString(
                   "\"set\" holds \"%1\", which cannot be carried into a new folder (%2). It was left as it "
                   "is, and only the files of the set were written. \"set\" was saved file by file, not in "
                   "one step: ")
            .arg(item, why);
    }
    // A copy of the set in where/set whose folder above may be written to (the set can be replaced
    // whole); as an administrator, its folder and every file but those named in theirs are nobody's.
    QString nobodysSetBeside(const QString& where, const QStringList& theirs) {
        const QString set = copySet(fixtures() + "/e2-3360", where + "/set");
        if (::chmod(QFile::encodeName(where).constData(), 0777) != 0)
            return {};
        if (::geteuid() == 0) {
            for (const QString& name : QDir(set).entryList(QDir::Files))
                if (!theirs.contains(name) &&
                    ::chown(QFile::encodeName(set + "/" + name).constData(), kNobody, kNobody) != 0)
                    return {};
            if (::chown(QFile::encodeName(set).constData(), kNobody, kNobody) != 0)
                return {};
        }
        return set;
    }

    QString said() const { return (host.sheets + host.infos + host.messages).join(" | "); }

    // The items of the folder holding set, but set itself and its lock.
    QStringList besideSet(const QString& set) const {
        QStringList out;
        for (const QString& item :
             QDir(QFileInfo(set).absolutePath())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (item != QFileInfo(set).fileName() && !item.endsWith(".veltrano-lock"))
                out << item;
        }
        return out;
    }

    // The save's edit: a service renamed, the bouquet "Last Scanned" dropped.
    static bool edit() {
        ServiceModul::state().myServices.first()->Name = "Renamed";
        Dreambox::state().UserTvBouquet.removeIf([](const auto& b) { return b->Name == "Last Scanned"; });
        return ServiceModul::ComposeMyServicesFileText();
    }
    // What the edit leaves in the set's folder, or what is wrong.
    QString editSaved(const QString& set) const {
        if (!readBytes(set + "/lamedb").contains("\nRenamed\n"))
            return "the renamed service was not saved";
        if (QFile::exists(set + "/userbouquet.LastScanned.tv"))
            return "the file of the dropped bouquet is still there";
        return {};
    }
};

// A FIFO, a socket or a device beside the set, or in a folder of it, or under the name of a file of
// the set (which an open finds missing), also under a name that is no UTF-8: the save ends, saves
// the set, and the item is the very one it was (the same inode, type and mode, a socket that still
// takes connections), replaced whole or saved file by file (on a mount point). A folder under such
// a name keeps what it holds.
TEST_F(SaveBesideItemsTest, ASaveEndsAndLeavesWhatIsNoFileAsItWas) {
    const struct {
        const char* what;
        Kind kind;
        const char* item;
        // The TV list names it.
        bool listed = false;
    } items[] = {
        {"a FIFO", Kind::Fifo, "control.fifo"},
        {"a FIFO in a folder", Kind::Fifo, "timers/control.fifo"},
        {"a socket", Kind::Socket, "control.sock"},
        {"a device", Kind::Device, "null"},
        {"a FIFO that the TV list names", Kind::Fifo, "userbouquet.pipe.tv", true},
        {"a socket named as the parental whitelist", Kind::Socket, "whitelist"},
        {"a folder named as an alternatives file", Kind::Folder, "alternatives.kept.tv"},
        {"a FIFO whose name is no UTF-8", Kind::Fifo, "contr\xf4le.fifo"},
        {"a socket whose name is no UTF-8", Kind::Socket, "pr\xe9s\xff.sock"},
        {"a FIFO whose name is no UTF-8 in a folder", Kind::Fifo, "timers/\xe9t\xe9.fifo"},
    };
    QStringList cannot;
    for (const bool inPlace : {false, true}) {
        for (const auto& c : items) {
            const QString where = QString("%1-%2").arg(inPlace ? "in-place" : "swap").arg(&c - items);
            SCOPED_TRACE(std::string(c.what) + (inPlace ? ", saved file by file" : ", replaced whole"));
            const QString set = path(where + "/set");
            ASSERT_TRUE(QDir().mkpath(set));
            const int result = watched([&]() -> int {
                if (inPlace && !mountPrivateTmpfs(set))
                    return kCannotHere;
                copySet(fixtures() + "/e2-3360", set);
                QDir().mkpath(set + "/timers");
                writeBytes(set + "/timers/timer.xml", "<timers/>\n");
                // Relative to the folder above the set, which a swap does not replace.
                if (::chdir(QFile::encodeName(path(where)).constData()) != 0)
                    return 10;
                const QByteArray item = QByteArray("set/") + c.item;
                if (!make(c.kind, item))
                    return kCannotHere;
                if (c.listed) {
                    const QByteArray line = QByteArray("#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"") +
                                            c.item + "\" ORDER BY bouquet\n";
                    if (!writeRawFile(QFile::encodeName(set) + "/bouquets.tv", line, true))
                        return 18;
                }
                // As the disk spells it: a name that is no UTF-8 keeps its bytes.
                const QString itemPath = PathBytes::decode(QFile::encodeName(set) + "/" + c.item);
                const std::optional<Look> before = lookAt(itemPath);
                OpenSettingsFolder(set, false);
                if (state().mySettingsFolder != set || !edit()) {
                    std::fprintf(stderr, "not opened: %s\n", qPrintable(said()));
                    return 11;
                }
                host.sheets.clear();
                if (!SaveUserSettings(set)) {
                    std::fprintf(stderr, "not saved: %s\n", qPrintable(said()));
                    return 12;
                }
                const QStringList expected =
                    inPlace
                        ? QStringList{"\"set\" is a mount point. \"set\" was saved file by file, not in one "
                                      "step: every file was written first and then put in place, and the "
                                      "next open finishes a save cut short while they were put in place."}
                        : QStringList{};
                if (host.sheets != expected) {
                    std::fprintf(stderr, "said: %s\n", qPrintable(said()));
                    return 13;
                }
                const std::optional<Look> after = lookAt(itemPath);
                // A folder carried into a new one is a copy of it.
                if (c.kind == Kind::Folder ? !after || !S_ISDIR(after->mode) || after->mode != before->mode ||
                                                 readBytes(itemPath + "/kept") != "kept\n"
                                           : after != before) {
                    std::fprintf(stderr, "before: %s\nafter: %s\n", qPrintable(describe(before)),
                                 qPrintable(describe(after)));
                    return 14;
                }
                if (c.kind == Kind::Socket && !connects(item)) {
                    std::fprintf(stderr, "the socket takes no connection: %s\n", std::strerror(errno));
                    return 15;
                }
                if (const QString wrong = editSaved(set); !wrong.isEmpty()) {
                    std::fprintf(stderr, "%s\n", qPrintable(wrong));
                    return 16;
                }
                if (readBytes(set + "/timers/timer.xml") != "<timers/>\n" || !besideSet(set).isEmpty()) {
                    std::fprintf(stderr, "beside the set: %s\n", qPrintable(besideSet(set).join(", ")));
                    return 17;
                }
                return 0;
            });
            if (result == kCannotHere) {
                cannot << QString("%1 %2").arg(c.what, inPlace ? "on a mount point" : "");
                continue;
            }
            EXPECT_EQ(result, 0) << (result == kHung ? "the save did not end" : "what was wrong is above");
        }
    }
    if (!cannot.isEmpty())
        GTEST_SKIP() << "could not be made here (no mount namespace, or no right to make a device): "
                     << cannot.join("; ").toStdString();
}

// Items this user cannot carry into a new folder whole: a file only its owner (an administrator)
// may read, a folder it cannot list, one it cannot enter, a FIFO no second name of which can be
// made (a disk or rules that refuse hard links). A folder replaced whole would lose them with the
// old one, so the set is saved file by file around them: the item is left as it was, and the
// notice names it and says how the set was saved. As an administrator, the save runs as "nobody".
TEST_F(SaveBesideItemsTest, AnItemTheSwapCannotCarryIsLeftAndTheSetSavedFileByFile) {
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        const char* item;
        const char* inside;
        mode_t mode;
        int why;
    } cases[] = {
        {"a file only its owner may read", "secret.conf", nullptr, 0, EACCES},
        {"a folder this user cannot list", "locked", "inside.conf", 0, EACCES},
        {"a folder this user cannot enter", "closed", "inside.conf", 0444, EACCES},
        {"a FIFO of which no second name can be made", "control.fifo", nullptr, S_IFIFO | 0600, EPERM},
    };
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    FileAttributes::setLinkHook([](const char*, const char*) {
        errno = EPERM;
        return -1;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString where = path(QString("case-%1").arg(&c - cases));
        const QString set = copySet(fixtures() + "/e2-3360", where + "/set");
        // The folder above the set may be written to: the set can be replaced whole.
        ASSERT_EQ(::chmod(QFile::encodeName(where).constData(), 0777), 0);
        const QString item = set + "/" + c.item;
        const QByteArray raw = QFile::encodeName(item);
        if (S_ISFIFO(c.mode)) {
            ASSERT_EQ(::mkfifo(raw.constData(), c.mode & 07777), 0);
        } else if (c.inside) {
            ASSERT_TRUE(QDir().mkpath(item));
            writeBytes(item + "/" + c.inside, "kept\n");
            ASSERT_EQ(::chmod(raw.constData(), c.mode), 0);
        } else {
            writeBytes(item, "kept\n");
            ASSERT_EQ(::chmod(raw.constData(), c.mode), 0);
        }
        if (root) {
            for (const QString& name : QDir(set).entryList(QDir::Files)) {
                if (name != c.item) {
                    ASSERT_EQ(::chown(QFile::encodeName(set + "/" + name).constData(), kNobody, kNobody), 0);
                }
            }
            ASSERT_EQ(::chown(QFile::encodeName(set).constData(), kNobody, kNobody), 0);
        }
        const std::optional<Look> before = lookAt(item);
        const int result =
            savedTelling(set, stayedNotice(c.item, QString::fromLocal8Bit(std::strerror(c.why))));
        if (result == kCannotHere)
            GTEST_SKIP() << "root cannot run the save as the user \"nobody\" here";
        EXPECT_EQ(result, 0) << (result == kHung ? "the save did not end" : "what was wrong is above");
        EXPECT_EQ(lookAt(item), before) << describe(lookAt(item)).toStdString();
        if (!S_ISFIFO(c.mode)) {
            ::chmod(raw.constData(), 0700);
            EXPECT_EQ(readBytes(c.inside ? item + "/" + c.inside : item), "kept\n");
        }
        EXPECT_EQ(editSaved(set), "");
        EXPECT_EQ(besideSet(set), QStringList{});
    }
}

// Items beside the set of another user (an administrator's here), which a copy this user makes
// cannot keep: a link that leads nowhere, a link loop, a link to a file of the set, a file and a
// folder that others may read, and a folder of this user's holding a file of the other's. Replaced
// whole, the folder would hold this user's copies in their place, so the set is saved file by file
// around each: it is left as it was (its owner, inode and mode), and the notice names it and why.
// The save runs as "nobody".
TEST_F(SaveBesideItemsTest, AnItemOfAnotherUserIsLeftAndTheSetSavedFileByFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator makes an item of another user here";
    const QString other = administrator();
    const struct {
        const char* what;
        const char* item;
        std::function<bool(const QByteArray& path)> make;
        QString why;
    } cases[] = {
        {"a link that leads nowhere", "gone.conf",
         [](const QByteArray& p) { return ::symlink("missing.conf", p.constData()) == 0; },
         "it belongs to the user \"" + other + "\""},
        {"a link loop", "loop", [](const QByteArray& p) { return ::symlink("loop", p.constData()) == 0; },
         "it belongs to the user \"" + other + "\""},
        {"a link to a file of the set", "lamedb.link",
         [](const QByteArray& p) { return ::symlink("lamedb", p.constData()) == 0; },
         "it belongs to the user \"" + other + "\""},
        {"a file others may read", "notes.conf",
         [](const QByteArray& p) { return writeRawFile(p, "kept\n") && ::chmod(p.constData(), 0644) == 0; },
         "it belongs to the user \"" + other + "\""},
        {"a folder others may read, holding a file of this user's", "picons",
         [](const QByteArray& p) {
             return ::mkdir(p.constData(), 0755) == 0 && writeRawFile(p + "/kept.png", "kept\n") &&
                    ::chown(p + "/kept.png", kNobody, kNobody) == 0;
         },
         "it belongs to the user \"" + other + "\""},
        {"a folder of this user's holding a file of the other's", "timers",
         [](const QByteArray& p) {
             return ::mkdir(p.constData(), 0755) == 0 && writeRawFile(p + "/timer.xml", "<timers/>\n") &&
                    ::chmod(p + "/timer.xml", 0644) == 0 && ::chown(p.constData(), kNobody, kNobody) == 0;
         },
         "\"timers/timer.xml\" belongs to the user \"" + other + "\""},
    };
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString set = nobodysSetBeside(path(QString("case-%1").arg(&c - cases)), {});
        ASSERT_FALSE(set.isEmpty());
        const QString item = set + "/" + c.item;
        ASSERT_TRUE(c.make(QFile::encodeName(item)));
        const std::optional<Look> before = lookAt(item);
        const int result = savedTelling(set, stayedNotice(c.item, c.why));
        if (result == kCannotHere)
            GTEST_SKIP() << "root cannot run the save as the user \"nobody\" here";
        EXPECT_EQ(result, 0) << (result == kHung ? "the save did not end" : "what was wrong is above");
        EXPECT_EQ(lookAt(item), before) << describe(lookAt(item)).toStdString();
        EXPECT_EQ(editSaved(set), "");
        EXPECT_EQ(besideSet(set), QStringList{});
    }
}

// Several items that the swap cannot carry, each for a reason of its own: the notice names every
// one, with why, in the order of their names, and each is left as it was.
TEST_F(SaveBesideItemsTest, EveryItemTheSwapCannotCarryIsNamed) {
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    // No second name of any item can be made.
    FileAttributes::setLinkHook([](const char*, const char*) {
        errno = EPERM;
        return -1;
    });
    const QString set = nobodysSetBeside(path("case"), {"secret.conf"});
    ASSERT_FALSE(set.isEmpty());
    writeBytes(set + "/secret.conf", "kept\n");
    ASSERT_EQ(::chmod(QFile::encodeName(set + "/secret.conf").constData(), 0), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(set + "/control.fifo").constData(), 0600), 0);
    QStringList items{"control.fifo", "secret.conf"};
    QStringList named{QString("\"control.fifo\" (%1)").arg(QString::fromLocal8Bit(std::strerror(EPERM))),
                      QString("\"secret.conf\" (%1)").arg(QString::fromLocal8Bit(std::strerror(EACCES)))};
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(set + "/control.fifo").constData(), kNobody, kNobody), 0);
        ASSERT_EQ(::symlink("missing.conf", QFile::encodeName(set + "/gone.conf").constData()), 0);
        items.insert(1, "gone.conf");
        named.insert(1, "\"gone.conf\" (it belongs to the user \"" + administrator() + "\")");
    }
    QMap<QString, std::optional<Look>> before;
    for (const QString& item : items)
        before[item] = lookAt(set + "/" + item);
    const int result = savedTelling(
        set, "\"set\" holds " + named.join(", ") +
                 ", which cannot be carried into a new folder. They were left as they are, and only "
                 "the files of the set were written. \"set\" was saved file by file, not in one step: ");
    if (result == kCannotHere)
        GTEST_SKIP() << "root cannot run the save as the user \"nobody\" here";
    EXPECT_EQ(result, 0) << (result == kHung ? "the save did not end" : "what was wrong is above");
    for (const QString& item : items)
        EXPECT_EQ(lookAt(set + "/" + item), before[item]) << item.toStdString();
    EXPECT_EQ(editSaved(set), "");
    EXPECT_EQ(besideSet(set), QStringList{});
}

// The old bouquets.tv cannot be read as the save looks for the files the old set had (its first
// read fails, or every read is interrupted): the bouquet files it named are not known, so the file
// of the bouquet the user dropped stays as it was, and the save says so, naming it and why. A save
// file by file that cannot read the file at all to record what it replaces saves nothing, and says
// why.
TEST_F(SaveBesideItemsTest, ASaveThatCannotReadTheOldIndexSaysWhichFilesStayed) {
    SKIP_WITHOUT_READ_FAULTS();
    const struct {
        bool whole;
        const char* error;
        int code;
        bool firstOnly;
        bool saved;
    } cases[] = {
        {true, "EINTR", EINTR, false, true},   {true, "EIO", EIO, true, true},
        {true, "EINVAL", EINVAL, true, true},  {false, "EIO", EIO, true, true},
        {false, "EINTR", EINTR, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.whole ? "replaced whole, " : "saved file by file, ") + c.error +
                     (c.firstOnly ? " at the first read" : " at every read"));
        const QString where = path(QString("case-%1").arg(&c - cases));
        ASSERT_TRUE(QDir().mkpath(where));
        const QString set = openedForNobody(where, c.whole);
        ASSERT_FALSE(set.isEmpty()) << said().toStdString();
        const auto before = filesOf(set);
        const QString why =
            "Could not read \"" + set + "/bouquets.tv\": " + QString::fromLocal8Bit(std::strerror(c.code));
        const int result =
            ReadFault::runFailing(set + "/bouquets.tv", "read,pread64,readv", c.error, c.firstOnly, [&] {
                if (!asNobody())
                    return kCannotHere;
                if (SaveUserSettings(set) != c.saved || !said().contains(why)) {
                    std::fprintf(stderr, "said: %s\n", qPrintable(said()));
                    return 1;
                }
                const QString told =
                    "\"set\" was saved, but these bouquet files were left as they were: "
                    "userbouquet.LastScanned.tv.\nThey may be bouquets of the old set that the "
                    "saved one no longer has: which files the old set had could not be told, as "
                    "its list could not be read (" +
                    why + ").";
                if (c.saved && !said().contains(told)) {
                    std::fprintf(stderr, "said: %s\n", qPrintable(said()));
                    return 2;
                }
                return 0;
            });
        if (result == kCannotHere)
            GTEST_SKIP() << "root cannot run the save as the user \"nobody\" here";
        EXPECT_RAN_WITH_READ_FAULT(result);
        const auto after = filesOf(set);
        EXPECT_EQ(after.value("userbouquet.LastScanned.tv"), before.value("userbouquet.LastScanned.tv"))
            << "nothing is lost";
        if (c.saved) {
            EXPECT_TRUE(after.value("lamedb").contains("\nRenamed\n"));
            EXPECT_FALSE(after.value("bouquets.tv").contains("LastScanned"));
        } else {
            EXPECT_TRUE(after == before) << "a save refused changed the folder";
        }
    }
}

// One listing of the folder failing once (a read error of the disk at getdents64), whichever
// listing of the save it is: the save either leaves nothing of the old set it knows of, or tells
// which files it left, or saves nothing and says why. Never a save that says it succeeded while an
// old bouquet file the new set dropped stays.
TEST_F(SaveBesideItemsTest, AListingCutShortNeverLeavesAnOldFileUnsaid) {
    SKIP_WITHOUT_READ_FAULTS();
    // More listings of the folder than a save makes.
    constexpr int kListings = 24;
    int failedOnes = 0;
    for (const bool whole : {true, false}) {
        for (int k = 1; k <= kListings; ++k) {
            SCOPED_TRACE(std::string(whole ? "replaced whole" : "saved file by file") + ", listing " +
                         std::to_string(k) + " failed");
            const QString where = path(QString("%1-%2").arg(whole ? "whole" : "in-place").arg(k));
            ASSERT_TRUE(QDir().mkpath(where));
            const QString set = openedForNobody(where, whole);
            ASSERT_FALSE(set.isEmpty()) << said().toStdString();
            const auto before = filesOf(set);
            const QString why = QString::fromLocal8Bit(std::strerror(EIO));
            const int result =
                ReadFault::runFailingWhen({set}, "getdents64", "EIO", QByteArray::number(k), [&] {
                    if (!asNobody())
                        return kCannotHere;
                    if (!SaveUserSettings(set)) {
                        if (!said().contains("\"set\"") || !said().contains(why)) {
                            std::fprintf(stderr, "not saved: %s\n", qPrintable(said()));
                            return 20;
                        }
                        return 1;
                    }
                    if (QFile::exists(set + "/userbouquet.LastScanned.tv") &&
                        !(said().contains("userbouquet.LastScanned.tv") && said().contains(why))) {
                        std::fprintf(stderr, "left unsaid: %s\n", qPrintable(said()));
                        return 21;
                    }
                    return said().contains(why) ? 2 : 0;
                });
            if (result == kCannotHere)
                GTEST_SKIP() << "root cannot run the save as the user \"nobody\" here";
            if (result == ReadFault::kNoTracer)
                GTEST_SKIP() << "strace could not trace a child process here";
            EXPECT_TRUE(result == 0 || result == 1 || result == 2) << result;
            if (result == 1)
                EXPECT_TRUE(filesOf(set) == before) << "a save refused changed the folder";
            else
                EXPECT_TRUE(readBytes(set + "/lamedb").contains("\nRenamed\n"));
            failedOnes += result == 1 || result == 2;
        }
    }
    EXPECT_GT(failedOnes, 0) << "no listing of the save failed";
}

// Each way a file a listing found is read or copied (a set file read, a file copied into a new
// folder or elsewhere, a file of a folder being read) comes back at once from what is no regular
// file, failing as a file that cannot be read, and leaves the item as it was.
TEST_F(SaveBesideItemsTest, NoReaderOfAListedFileWaitsOnWhatIsNoFile) {
    const QString folder = path("folder");
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    const struct {
        const char* what;
        std::function<bool(const QString&)> read;
    } readers[] = {
        {"PathBytes::openForReading",
         [](const QString& p) {
             QFile f;
             return PathBytes::openForReading(f, p);
         }},
        {"ChannelFiles::readText",
         [](const QString& p) {
             QString text;
             return ChannelFiles::readText(p, text);
         }},
        {"FolderWalk::copyFile", [&](const QString& p) { return FolderWalk::copyFile(p, path("copy")); }},
        {"FileAttributes::copy",
         [&](const QString& p) { return FileAttributes::copy(p, path("copy"), nullptr); }},
        {"FolderRead::open",
         [&](const QString& p) {
             const FolderRead read(folder, true);
             QFile f;
             return FolderRead::open(p, f) != FolderRead::Opened::Missing;
         }},
    };
    const struct {
        const char* what;
        Kind kind;
        const char* name;
    } items[] = {{"a FIFO", Kind::Fifo, "lamedb"},
                 {"a socket", Kind::Socket, "bouquets.tv"},
                 {"a device", Kind::Device, "userbouquet.a.tv"}};
    const int result = watched([&]() -> int {
        if (::chdir(QFile::encodeName(folder).constData()) != 0)
            return 10;
        QStringList wrong;
        for (const auto& item : items) {
            if (!make(item.kind, item.name)) {
                // Only an administrator makes a device.
                if (item.kind != Kind::Device)
                    wrong << QString("could not make %1").arg(item.what);
                continue;
            }
            const QString p = folder + "/" + item.name;
            const std::optional<Look> before = lookAt(p);
            for (const auto& reader : readers) {
                if (reader.read(p))
                    wrong << QString("%1 read %2").arg(reader.what, item.what);
                if (lookAt(p) != before || QFile::exists(path("copy")))
                    wrong << QString("%1 changed %2 or made a copy").arg(reader.what, item.what);
            }
        }
        for (const QString& w : wrong)
            std::fprintf(stderr, "%s\n", qPrintable(w));
        return wrong.isEmpty() ? 0 : 1;
    });
    EXPECT_EQ(result, 0) << (result == kHung ? "a reader did not come back" : "what was wrong is above");
}

} // namespace save_beside

namespace save_beside {

// Whether a writer opened the FIFO that reader reads since reader was opened, and closed it again
// (the system then tells the reader that the other end hung up).
bool wasOpenedForWriting(int reader) {
    pollfd fd{reader, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLHUP);
}

// What is no regular file under the name of the lock beside the set (".set.veltrano-lock"): the
// open and the save neither wait on it nor open it (a FIFO that was opened tells its reader), they
// open and save the set as they would without it, and leave it as it was.
TEST_F(SaveBesideItemsTest, NoFileUnderTheNameOfTheSetsLockIsOpened) {
    const struct {
        const char* what;
        Kind kind;
    } items[] = {{"a FIFO", Kind::Fifo}, {"a socket", Kind::Socket}, {"a device", Kind::Device}};
    QStringList cannot;
    for (const auto& c : items) {
        SCOPED_TRACE(c.what);
        const QString where = path(QString("case-%1").arg(&c - items));
        const QString set = copySet(fixtures() + "/e2-3360", where + "/set");
        const int result = watched([&]() -> int {
            if (::chdir(QFile::encodeName(where).constData()) != 0)
                return 10;
            const QByteArray lock = ".set.veltrano-lock";
            if (!make(c.kind, lock))
                return kCannotHere;
            // Opened before: a writer's open and close after it is told.
            const int reader = c.kind == Kind::Fifo ? ::open(lock.constData(), O_RDONLY | O_NONBLOCK) : -1;
            if (c.kind == Kind::Fifo && reader < 0)
                return 11;
            const std::optional<Look> before = lookAt(where + "/" + lock);
            // Told nothing but the open's progress.
            const auto told = [&] { return (host.sheets + host.messages).join(" | "); };
            OpenSettingsFolder(set, false);
            if (state().mySettingsFolder != set || !edit() || !told().isEmpty()) {
                std::fprintf(stderr, "opened: %s, said: %s\n", qPrintable(state().mySettingsFolder),
                             qPrintable(said()));
                return 12;
            }
            if (!SaveUserSettings(set) || !told().isEmpty()) {
                std::fprintf(stderr, "saved: said: %s\n", qPrintable(said()));
                return 13;
            }
            if (const QString wrong = editSaved(set); !wrong.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(wrong));
                return 14;
            }
            if (reader >= 0 && wasOpenedForWriting(reader)) {
                std::fprintf(stderr, "the FIFO was opened\n");
                return 15;
            }
            if (lookAt(where + "/" + lock) != before) {
                std::fprintf(stderr, "before: %s\nafter: %s\n", qPrintable(describe(before)),
                             qPrintable(describe(lookAt(where + "/" + lock))));
                return 16;
            }
            return 0;
        });
        if (result == kCannotHere) {
            cannot << c.what;
            continue;
        }
        EXPECT_EQ(result, 0) << (result == kHung ? "the open or save did not end"
                                                 : "what was wrong is above");
    }
    if (!cannot.isEmpty())
        GTEST_SKIP() << "could not be made here (a device needs an administrator): "
                     << cannot.join("; ").toStdString();
}

} // namespace save_beside

namespace save_beside {

// A file beside the set that the swap must copy into the new folder (no second name of it can be
// made: too many links) and whose read fails part-way (the disk's EIO after its first read): the
// save refuses, naming the file and why, and the folder is as it was, the file with it. Nothing of
// the new folder is left beside the set.
TEST_F(SaveBesideItemsTest, ACopyOfAnItemBesideTheSetThatFailsPartWayRefusesTheSave) {
    SKIP_WITHOUT_READ_FAULTS();
    const struct {
        const char* what;
        const char* item;
    } cases[] = {{"a file beside the set", "notes.conf"},
                 {"a file in a folder of the set", "timers/timer.xml"}};
    FileAttributes::setLinkHook([](const char*, const char*) {
        errno = EMLINK;
        return -1;
    });
    QByteArray bytes;
    for (int i = 0; bytes.size() < 200 * 1024; ++i)
        bytes += "line " + QByteArray::number(i) + " of what the user keeps beside the set\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString where = path(QString("case-%1").arg(&c - cases));
        const QString set = copySet(fixtures() + "/e2-3360", where + "/set");
        const QString item = set + "/" + c.item;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(item).absolutePath()));
        writeBytes(item, bytes);
        freshModel();
        OpenSettingsFolder(set, false);
        ASSERT_EQ(state().mySettingsFolder, set) << said().toStdString();
        ASSERT_TRUE(edit());
        host.sheets.clear();
        const auto before = filesOf(set);
        const std::optional<Look> itemBefore = lookAt(item);
        const QString told =
            QString("Could not copy \"%1\": %2")
                .arg(QString(c.item).section('/', 0, 0), QString::fromLocal8Bit(std::strerror(EIO)));
        const int result = ReadFault::runFailingWhen({item}, "read,pread64,readv", "EIO", "2", [&] {
            if (SaveUserSettings(set) || !said().contains(told)) {
                std::fprintf(stderr, "said: %s\n", qPrintable(said()));
                return 1;
            }
            return 0;
        });
        EXPECT_RAN_WITH_READ_FAULT(result);
        EXPECT_TRUE(filesOf(set) == before) << "a save refused changed the folder";
        EXPECT_EQ(readBytes(item), bytes);
        EXPECT_EQ(lookAt(item), itemBefore) << describe(lookAt(item)).toStdString();
        EXPECT_EQ(besideSet(set), QStringList{});
    }
}

} // namespace save_beside
