// Files that hold a secret or a log: the owner's alone from the moment each file, the temporary of
// a save included, is made, under a umask that takes nothing away.
#include "PathBytesFolder.h"
#include "support/ChildProcess.h"
#include "support/MadeFiles.h"
#include "support/ReadFault.h"

#include <functional>

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// What a child answers where this machine cannot make the item.
constexpr int kSkipped = 77;

class PathBytesPrivate : public PathBytesFolder {
public:
    void put(const QByteArray& name, const QByteArray& bytes, mode_t mode) const {
        ASSERT_TRUE(PathBytes::writeFile(at(name), bytes));
        ASSERT_EQ(::chmod(PathBytes::encode(at(name)).constData(), mode), 0);
    }
};

TEST_F(PathBytesPrivate, EveryFileIsTheOwnersAloneFromItsMaking) {
    struct Case {
        const char* what;
        // What is in the folder before, and the write.
        std::function<void(PathBytesPrivate&)> before;
        std::function<bool(PathBytesPrivate&)> write;
        QByteArray file;
        QByteArray expected;
        int mode;
        // How many files the write makes (the temporary of a save, or the file itself).
        int made;
    };
    const Case cases[] = {
        {"a new file",
         {},
         [](PathBytesPrivate& t) {
             return PathBytes::writeFile(t.at("secret\xe9"), "pw\n", nullptr, PathBytes::Access::Private);
         },
         "secret\xe9",
         "pw\n",
         0600,
         1},
        {"in place of one that all could read", [](PathBytesPrivate& t) { t.put("secret", "old", 0644); },
         [](PathBytesPrivate& t) {
             return PathBytes::writeFile(t.at("secret"), "new", nullptr, PathBytes::Access::Private);
         },
         "secret", "new", 0600, 1},
        {"a log begun",
         {},
         [](PathBytesPrivate& t) { return PathBytes::appendPrivate(t.at("log"), "a\n", true); },
         "log",
         "a\n",
         0600,
         1},
        {"a log gone on with", [](PathBytesPrivate& t) { t.put("log", "a\n", 0600); },
         [](PathBytesPrivate& t) { return PathBytes::appendPrivate(t.at("log"), "b\n", false); }, "log",
         "a\nb\n", 0600, 0},
        {"a file opened to be made",
         {},
         [](PathBytesPrivate& t) {
             const int fd = PathBytes::openPrivate(t.at("new"), O_CREAT | O_EXCL | O_NOFOLLOW);
             const bool written = fd >= 0 && PathBytes::writeAll(fd, "x", 1);
             return ::close(fd) == 0 && written;
         },
         "new",
         "x",
         0600,
         1},
        // A shared save: made for the owner, then given the old file's rights.
        {"shared, in place of one that all could read",
         [](PathBytesPrivate& t) { t.put("shared", "old", 0644); },
         [](PathBytesPrivate& t) { return PathBytes::writeFile(t.at("shared"), "new"); }, "shared", "new",
         0644, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderWalk::removeTree(dir.path());
        ASSERT_TRUE(PathBytes::makePath(dir.path()));
        if (c.before)
            c.before(*this);
        MadeFiles made(dir.path());
        ASSERT_TRUE(made.watching());
        ASSERT_TRUE(c.write(*this));
        const QList<MadeFiles::File> files = made.take();
        EXPECT_EQ(files.size(), c.made);
        for (const MadeFiles::File& f : files) {
            SCOPED_TRACE(f.name.toStdString());
            EXPECT_EQ(MadeFiles::octal(f.asked), "600");
            EXPECT_EQ(MadeFiles::octal(f.atMaking), "600");
        }
        EXPECT_EQ(content(at(c.file)), c.expected);
        EXPECT_EQ(modeOf(at(c.file)), c.mode);
        EXPECT_EQ(PathBytes::list(dir.path()).size(), 1) << "a temporary was left";
    }
}

// Through a link the file it names is written, and the temporary made beside that file.
TEST_F(PathBytesPrivate, ALinkIsFollowedToItsFile) {
    ASSERT_TRUE(PathBytes::makePath(at("real")));
    put("real/key.pem", "old", 0644);
    ASSERT_EQ(::symlink("real/key.pem", PathBytes::encode(at("key.pem")).constData()), 0);
    MadeFiles made(at("real"));
    ASSERT_TRUE(PathBytes::writeFile(at("key.pem"), "new key", nullptr, PathBytes::Access::Private));
    const QList<MadeFiles::File> files = made.take();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(MadeFiles::octal(files[0].atMaking), "600");
    struct stat st {};
    ASSERT_TRUE(PathBytes::linkStat(at("key.pem"), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(content(at("real/key.pem")), "new key");
    EXPECT_EQ(modeOf(at("real/key.pem")), 0600);
}

// A write that fails or is given up loses nothing: the old file stays as it was, and no
// temporary is left; a log that went is not made again.
TEST_F(PathBytesPrivate, AFailedWriteLosesNothing) {
    put("secret", "old", 0640);
    {
        PathBytes::SaveFile out(at("secret"), PathBytes::Access::Private);
        ASSERT_TRUE(out.open());
        ASSERT_TRUE(out.write("half"));
    }
    EXPECT_EQ(content(at("secret")), "old");
    EXPECT_EQ(modeOf(at("secret")), 0640);
    EXPECT_EQ(PathBytes::list(dir.path()), QStringList{"secret"});

    QString why;
    EXPECT_FALSE(PathBytes::writeFile(at("missing/secret"), "x", &why, PathBytes::Access::Private));
    EXPECT_EQ(why, PathBytes::errorText(ENOENT));

    const bool appended = PathBytes::appendPrivate(at("gone.log"), "lost\n", false);
    const int error = errno;
    EXPECT_FALSE(appended);
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(PathBytes::exists(at("gone.log")));
}

// A log whose name something else took while it was being written (a FIFO, which an open for
// writing waits on until a reader comes, a socket, a device): the next record neither waits nor
// opens it (a reader of the FIFO would be told of a writer that came and went), fails as a file
// that is no regular file, and leaves the item as it was. (A watchdog ends a child that waits.)
TEST_F(PathBytesPrivate, ALogReplacedByWhatIsNoFileIsNeitherWaitedOnNorOpened) {
    enum class Kind { Fifo, FifoWithReader, Socket, Device };
    const struct {
        const char* what;
        Kind kind;
    } cases[] = {{"a FIFO", Kind::Fifo},
                 {"a FIFO that a program reads", Kind::FifoWithReader},
                 {"a socket", Kind::Socket},
                 {"a device", Kind::Device}};
    QStringList cannot;
    for (const auto& c : cases) {
        for (const bool create : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (create ? ", made where missing" : ""));
            FolderWalk::removeTree(dir.path());
            ASSERT_TRUE(PathBytes::makePath(dir.path()));
            const QByteArray log = PathBytes::encode(at("channels.log"));
            const int result = inChild([&]() -> int {
                ::alarm(60);
                int reader = -1;
                switch (c.kind) {
                case Kind::Fifo:
                case Kind::FifoWithReader:
                    if (::mkfifo(log.constData(), 0600) != 0)
                        return 10;
                    // Opened before: a writer's open and close after it is told.
                    if (c.kind == Kind::FifoWithReader &&
                        (reader = ::open(log.constData(), O_RDONLY | O_NONBLOCK)) < 0)
                        return 11;
                    break;
                case Kind::Socket: {
                    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                    sockaddr_un address{};
                    address.sun_family = AF_UNIX;
                    if (fd < 0 || size_t(log.size()) >= sizeof address.sun_path)
                        return kSkipped;
                    std::memcpy(address.sun_path, log.constData(), size_t(log.size()));
                    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                        return 12;
                    break;
                }
                case Kind::Device:
                    // As /dev/null is; only an administrator makes one.
                    if (::mknod(log.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                        return kSkipped;
                    break;
                }
                struct stat before, after;
                if (::lstat(log.constData(), &before) != 0)
                    return 13;
                const bool appended = PathBytes::appendPrivate(at("channels.log"), "record\n", create);
                const int error = errno;
                if (appended || error != PathBytes::kNotRegular) {
                    std::fprintf(stderr, "appended %d: %s\n", int(appended),
                                 qPrintable(PathBytes::errorText(error)));
                    return 1;
                }
                pollfd hungUp{reader, POLLIN, 0};
                if (reader >= 0 && ::poll(&hungUp, 1, 0) > 0 && (hungUp.revents & POLLHUP)) {
                    std::fprintf(stderr, "the FIFO was opened\n");
                    return 2;
                }
                if (::lstat(log.constData(), &after) != 0 || after.st_ino != before.st_ino ||
                    after.st_mode != before.st_mode) {
                    std::fprintf(stderr, "the item changed\n");
                    return 3;
                }
                return 0;
            });
            if (result == kSkipped) {
                cannot << c.what;
                continue;
            }
            EXPECT_EQ(result, 0) << (result < 0 ? "the append did not come back" : "what was wrong is above");
        }
    }
    if (!cannot.isEmpty())
        GTEST_SKIP() << "could not be made here: " << cannot.join("; ").toStdString();
}

// A whole file read for a decision (a log added to, a store of pins): only a missing name is
// "nothing there". What is there and cannot be read whole (a folder, a FIFO, which would hold the
// reader for ever, a read error part-way) proves nothing about what it holds.
TEST_F(PathBytesPrivate, AFileReadWholeIsEmptyOnlyWhereNothingHasTheName) {
    const QString file = at("pins\xe9");
    EXPECT_EQ(PathBytes::readIfThere(file), std::optional<QByteArray>(QByteArray()));
    ASSERT_TRUE(PathBytes::writeFile(file, "box 21 AAA=\n"));
    EXPECT_EQ(PathBytes::readIfThere(file), std::optional<QByteArray>("box 21 AAA=\n"));
    ASSERT_TRUE(PathBytes::makePath(at("folder")));
    EXPECT_EQ(PathBytes::readIfThere(at("folder")), std::nullopt);
    ASSERT_EQ(::mkfifo(PathBytes::encode(at("fifo")).constData(), 0600), 0);
    const int result = inChild([&] {
        ::alarm(60);
        return PathBytes::readIfThere(at("fifo")) == std::nullopt ? 0 : 1;
    });
    EXPECT_EQ(result, 0) << (result < 0 ? "the read waited on the FIFO" : "a FIFO read as a file");
    // A link to nothing names no file yet (a save through it makes one); a loop of links is
    // there and cannot be read.
    ASSERT_EQ(::symlink("gone", PathBytes::encode(at("link")).constData()), 0);
    EXPECT_EQ(PathBytes::readIfThere(at("link")), std::optional<QByteArray>(QByteArray()));
    ASSERT_EQ(::symlink("loop", PathBytes::encode(at("loop")).constData()), 0);
    EXPECT_EQ(PathBytes::readIfThere(at("loop")), std::nullopt);

    SKIP_WITHOUT_READ_FAULTS();
    const int faulted = ReadFault::run(file, false, [&] { return PathBytes::readIfThere(file) == std::nullopt ? 0 : 1; });
    EXPECT_RAN_WITH_READ_FAULT(faulted);
}

} // namespace
