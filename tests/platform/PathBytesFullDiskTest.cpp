// Writes on a disk that runs out of room (a small tmpfs of a child process's own): a file written
// whole in place of another keeps the old one whole and says why, and a log that cannot take a
// record keeps only whole records.
#include "platform/sys/PathBytes.h"
#include "support/ChildProcess.h"
#include "support/FullDisk.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNoNamespace = 77;

// Room left on the disk once it is filled.
enum class Room { None, ForPart };

class PathBytesFullDisk : public ::testing::Test {
protected:
    // Runs body in a child process with a disk of 1 MiB of its own at disk: what body found
    // wrong, empty for nothing.
    void onASmallDisk(const std::function<QString()>& body) {
        const int result = inChild([&]() -> int {
            if (!mountPrivateTmpfs(disk, "size=1m"))
                return kNoNamespace;
            endTelling(body);
        });
        if (result == kNoNamespace)
            GTEST_SKIP() << "no mount namespace of its own can be had here (an administrator can)";
        EXPECT_EQ(result, 0) << "what was wrong is in the child's error output";
    }
    bool fill(qint64 room) const { return FullDisk::fill(disk, room); }
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList names() const {
        QStringList out = PathBytes::list(disk);
        out.sort();
        return out;
    }

    QTemporaryDir dir;
    const QString disk = dir.filePath("disk");
    const QString file = disk + "/settings";
};

} // namespace

// A file written whole (a temporary renamed over the old one) that runs out of room, at once or
// part of the way: the write fails saying why, the old file stays whole with its mode, and no
// temporary is left.
TEST_F(PathBytesFullDisk, AFileThatDoesNotFitLeavesTheOldOneWhole) {
    const struct {
        const char* what;
        PathBytes::Access access;
        Room room;
    } cases[] = {
        {"shared, no room", PathBytes::Access::Shared, Room::None},
        {"shared, room for part", PathBytes::Access::Shared, Room::ForPart},
        {"private, no room", PathBytes::Access::Private, Room::None},
        {"private, room for part", PathBytes::Access::Private, Room::ForPart},
    };
    const QByteArray old = "the old settings\n";
    const QByteArray bigger(256 * 1024, 'n');
    onASmallDisk([&]() -> QString {
        for (const auto& c : cases) {
            const QString what = QString::fromLatin1(c.what) + ": ";
            if (!PathBytes::writeFile(file, old) || ::chmod(QFile::encodeName(file).constData(), 0640) != 0)
                return what + "the old file cannot be written";
            if (!fill(c.room == Room::ForPart ? 64 * 1024 : 0))
                return what + "the disk cannot be filled";
            QString why;
            if (PathBytes::writeFile(file, bigger, &why, c.access))
                return what + "written on a full disk";
            if (why != PathBytes::errorText(ENOSPC))
                return what + "said: " + why;
            if (contents(file) != old)
                return what + "the old file holds " + QString::fromUtf8(contents(file).left(100));
            struct stat st;
            if (::stat(QFile::encodeName(file).constData(), &st) != 0 || (st.st_mode & 07777) != 0640)
                return what + "the old file's mode changed";
            if (names() != QStringList({".filler", "settings"}))
                return what + "the disk holds " + names().join(", ");
            if (!QFile::remove(disk + "/.filler"))
                return what + "the filler cannot be removed";
        }
        return {};
    });
}

// A record appended to a log on a disk that runs out of room: the append fails saying why, and
// the log holds the records it held, whole; none cut off part of the way. With room, the record is
// appended whole.
TEST_F(PathBytesFullDisk, ALogOnAFullDiskHoldsOnlyWholeRecords) {
    // 4000 bytes leave the last 96 of the log's first page free; 4096 fill it.
    const struct {
        const char* what;
        qint64 logged;
        qint64 room;
        bool appended;
    } cases[] = {
        {"the disk full, room left in the log's last page", 4000, 0, false},
        {"the disk full, the log's last page full", 4096, 0, false},
        {"room for the record", 4000, 16 * 1024, true},
    };
    const QString log = disk + "/debug.log";
    const QByteArray record = QByteArray(999, 'r') + '\n';
    onASmallDisk([&]() -> QString {
        for (const auto& c : cases) {
            const QString what = QString::fromLatin1(c.what) + ": ";
            const QByteArray before(c.logged, 'o');
            if (!PathBytes::writeFile(log, before, nullptr, PathBytes::Access::Private))
                return what + "the log cannot be written";
            if (!fill(c.room))
                return what + "the disk cannot be filled";
            errno = 0;
            const bool appended = PathBytes::appendPrivate(log, record, false);
            const int error = errno;
            if (appended != c.appended)
                return what + (appended ? "appended" : "not appended: " + PathBytes::errorText(error));
            if (!appended && error != ENOSPC)
                return what + "said: " + PathBytes::errorText(error);
            const QByteArray now = contents(log);
            if (now != (c.appended ? before + record : before))
                return what + "the log holds " + QString::number(now.size()) + " bytes, " +
                       QString::number(now.count('r')) + " of the record";
            if (!QFile::remove(disk + "/.filler") || !QFile::remove(log))
                return what + "the disk cannot be emptied";
        }
        return {};
    });
}
