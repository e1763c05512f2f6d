// Calls that the system interrupts (EINTR), once or every time (as a broken FUSE or network file
// system does): each loop that makes an interrupted call again makes it again after one, and gives
// up after as many in a row as it allows, failing as a file that cannot be read or written. File >
// Open and File > Save then end, saying which file could not be read. strace interrupts the calls
// of a child process on one path.
#include "ChannelsTestSupport.h"

#include "channels/FolderLock.h"
#include "channels/SetFileForm.h"
#include "platform/sys/PathBytes.h"
#include "support/ReadFault.h"

#include <cstring>

#include <fcntl.h>

namespace interrupted_calls {

using namespace BouquetsModule;

class InterruptedCallsTest : public ChannelsTest {
protected:
    static QString interrupted() { return QString::fromLocal8Bit(std::strerror(EINTR)); }
    QString said() const { return (host.sheets + host.infos + host.messages).join(" | "); }
};

// Each loop, with its call interrupted once (it does its work) and every time (it comes back,
// having failed with EINTR).
TEST_F(InterruptedCallsTest, EachLoopTriesAgainAndGivesUpInTheEnd) {
    SKIP_WITHOUT_READ_FAULTS();
    // More than one read or write takes.
    QByteArray bytes;
    for (int i = 0; bytes.size() < 300 * 1024; ++i)
        bytes += "#SERVICE 1:0:1:" + QByteArray::number(i, 16) + ":437:1:C00000:0:0:0:\n";
    const QString file = path("file");
    const QString copy = path("copy");
    const QString folder = path("folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* item : {"a", "b", "c"})
        writeBytes(folder + "/" + item, item);
    const QString lockFile = path(".folder.veltrano-lock");
    auto copied = [&] { return readBytes(copy) == bytes; };
    const struct {
        const char* what;
        QString path;
        QByteArray syscalls;
        std::function<bool()> call;
    } cases[] = {
        {"PathBytes::readAll", file, "read",
         [&] {
             QFile f;
             QByteArray got;
             return PathBytes::openForReading(f, file) && PathBytes::readAll(f.handle(), &got) &&
                    got == bytes;
         }},
        {"PathBytes::writeAll", file, "write",
         [&] {
             const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
             const bool ok = fd >= 0 && PathBytes::writeAll(fd, bytes.constData(), bytes.size());
             const int e = errno;
             ::close(fd);
             errno = e;
             return ok && readBytes(file) == bytes;
         }},
        {"FolderWalk::copyFile", file, "read",
         [&] {
             QString why;
             QFile::remove(copy);
             const bool ok = FolderWalk::copyFile(file, copy, &why);
             if (!ok && why != interrupted())
                 std::fprintf(stderr, "FolderWalk::copyFile said %s\n", qPrintable(why));
             return ok && copied();
         }},
        {"FileAttributes::copy", file, "read",
         [&] {
             QFile::remove(copy);
             return FileAttributes::copy(file, copy, nullptr) && copied();
         }},
        {"ChannelFiles::readText", file, "read",
         [&] {
             QString text;
             return ChannelFiles::readText(file, text) && text.toUtf8() == bytes;
         }},
        {"PathBytes::list", folder, "getdents64",
         [&] {
             QStringList items = PathBytes::list(folder);
             items.sort();
             return items == QStringList{"a", "b", "c"};
         }},
        {"SetFileForm::contentOf", file, "read",
         [&] {
             const std::optional<SetFileForm::Content> content = SetFileForm::contentOf(file);
             return content && content->hash == SetFileForm::hashOfBytes(bytes);
         }},
        // Interrupted every time, the lock may be another program's: busy, and not taken.
        {"the lock of a folder", lockFile, "flock",
         [&] {
             const FolderLock lock = FolderLock::tryTake(folder);
             errno = lock.busy() ? EINTR : 0;
             return lock.held();
         }},
    };
    for (const auto& c : cases) {
        for (const bool everyTime : {false, true}) {
            SCOPED_TRACE(std::string(c.what) +
                         (everyTime ? ", every call interrupted" : ", one call interrupted"));
            writeBytes(file, bytes);
            const int result = ReadFault::runFailing(c.path, c.syscalls, "EINTR", !everyTime, [&]() -> int {
                errno = 0;
                const bool done = c.call();
                if (!everyTime && !done) {
                    std::fprintf(stderr, "%s: did not do its work after one interruption\n", c.what);
                    return 1;
                }
                if (everyTime && (done || errno != EINTR)) {
                    std::fprintf(stderr, "%s: answered %d, %s\n", c.what, done, std::strerror(errno));
                    return 2;
                }
                return 0;
            });
            EXPECT_RAN_WITH_READ_FAULT(result);
        }
    }
}

// Every read of one file of the set interrupted: the open ends, saying which file could not be
// read and why.
TEST_F(InterruptedCallsTest, AnOpenSaysWhichFileCouldNotBeRead) {
    SKIP_WITHOUT_READ_FAULTS();
    useRealSatellites();
    const QString set = copySet(fixtures() + "/e2-3360", path("set"));
    for (const char* file : {"lamedb", "bouquets.tv", "userbouquet.dbe01.tv", "satellites.xml"}) {
        SCOPED_TRACE(file);
        const int result =
            ReadFault::runFailing(set + "/" + file, "read,pread64,readv", "EINTR", false, [&]() -> int {
                freshModel();
                OpenSettingsFolder(set, false);
                if (!said().contains(file) || !said().contains(interrupted())) {
                    std::fprintf(stderr, "%s: said %s\n", file, qPrintable(said().replace("\n", " / ")));
                    return 1;
                }
                return 0;
            });
        EXPECT_RAN_WITH_READ_FAULT(result);
    }
}

// Every read of a file of the folder interrupted, in a save that copies what it keeps (no second
// name of a file can be made): another file of the folder, which the save copies into the new
// folder, ends the save, which says which file, and the folder is as it was. A file of the set is
// written anew from what is open instead.
TEST_F(InterruptedCallsTest, ASaveSaysWhichFileCouldNotBeRead) {
    SKIP_WITHOUT_READ_FAULTS();
    useRealSatellites();
    const QString set = copySet(fixtures() + "/e2-3360", path("set"));
    OpenSettingsFolder(set, false);
    ASSERT_EQ(state().mySettingsFolder, set);
    Dreambox::state().UserTvBouquet.first()->Name += " renamed";
    FileAttributes::setLinkHook([](const char*, const char*) {
        errno = EPERM;
        return -1;
    });
    const auto before = filesOf(set);
    const int refused =
        ReadFault::runFailing(set + "/terrestrial.xml", "read,pread64,readv", "EINTR", false, [&]() -> int {
            if (SaveUserSettings(set) ||
                !said().contains("Could not copy \"terrestrial.xml\": " + interrupted())) {
                std::fprintf(stderr, "said %s\n", qPrintable(said().replace("\n", " / ")));
                return 1;
            }
            return 0;
        });
    EXPECT_RAN_WITH_READ_FAULT(refused);
    EXPECT_TRUE(filesOf(set) == before) << "the folder changed";
    EXPECT_EQ(QDir(path("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"set"});

    const int saved =
        ReadFault::runFailing(set + "/lamedb", "read,pread64,readv", "EINTR", false, [&]() -> int {
            if (!SaveUserSettings(set)) {
                std::fprintf(stderr, "not saved: said %s\n", qPrintable(said().replace("\n", " / ")));
                return 1;
            }
            return 0;
        });
    EXPECT_RAN_WITH_READ_FAULT(saved);
    EXPECT_TRUE(readBytes(set + "/lamedb").startsWith("eDVB services /4/\n"));
    EXPECT_TRUE(readBytes(set + "/userbouquet.favourites.tv").contains(" renamed\n"));
}

// A listing failing every time (interrupted, or a read error of the disk), of the folder or of a
// folder in it, in a save that replaces the folder whole: what the save could not list it cannot
// carry into the new folder, so it writes nothing, says why, and every file of the folder, of the
// set or not, is there as it was.
TEST_F(InterruptedCallsTest, ASaveOfAFolderThatCannotBeListedLosesNothing) {
    SKIP_WITHOUT_READ_FAULTS();
    useRealSatellites();
    const struct {
        const char* error;
        int code;
        const char* listed;
    } cases[] = {
        {"EINTR", EINTR, ""},
        {"EIO", EIO, ""},
        {"EIO", EIO, "/timers"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.error) + " listing the set's folder" + c.listed);
        const QString set = copySet(fixtures() + "/e2-3360", path(QString("set%1").arg(++n)));
        writeBytes(set + "/receiver.conf", "kept by the receiver\n");
        ASSERT_TRUE(QDir().mkpath(set + "/timers"));
        writeBytes(set + "/timers/timer.xml", "<timers/>\n");
        freshModel();
        OpenSettingsFolder(set, false);
        ASSERT_EQ(state().mySettingsFolder, set);
        Dreambox::state().UserTvBouquet.first()->Name += " renamed";
        const auto before = filesOf(set);
        const QString why = QString::fromLocal8Bit(std::strerror(c.code));
        const int result = ReadFault::runFailing(set + c.listed, "getdents64", c.error, false, [&]() -> int {
            if (SaveUserSettings(set)) {
                std::fprintf(stderr, "saved\n");
                return 1;
            }
            if (!said().contains(QFileInfo(set).fileName()) || !said().contains(why)) {
                std::fprintf(stderr, "said %s\n", qPrintable(said()));
                return 2;
            }
            return 0;
        });
        EXPECT_RAN_WITH_READ_FAULT(result);
        EXPECT_TRUE(filesOf(set) == before) << "the folder changed";
        EXPECT_EQ(readBytes(set + "/timers/timer.xml"), "<timers/>\n");
    }
}

} // namespace interrupted_calls
