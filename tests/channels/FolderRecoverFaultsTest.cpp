// The recovery of a file that a folder replaced, after the save was cut short: the old file put
// back where the swap was cut between its renames, or removed where a swap in one step finished
// before it went. Under a read that fails, a full disk, a second process of the program, names that
// are long or no UTF-8, and a folder the user changed since the cut: the old or the new item stays
// whole, nothing is removed on a read that told nothing, and the refusal says why.
#include "FolderTrees.h"
#include "channels/FolderBuild.h"
#include "channels/FolderLock.h"
#include "channels/FolderSwap.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "support/ChildProcess.h"
#include "support/FullDisk.h"

#include <QMap>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace folder_recover_faults {

using FolderSwap::ReadCall;
using FolderSwap::Step;

using FolderTrees::RawTree;
using FolderTrees::shown;
using FolderTrees::writeBytes;

const QByteArray kOldFile = "the user's own file";
const QByteArray kNewFrame = "new a";

RawTree snapshot(const QString& folder) {
    return FolderTrees::treeOf(folder);
}

QString bareName(const QString& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// How a save over a file was cut: between its two renames where the file system has no swap in one
// step (the name empty, the old file aside, the new folder beside), or once a swap in one step put
// the new folder in place (the old file under the new folder's name, the lock file noting it).
enum class Cut { BetweenRenames, AfterExchange };

// A folder of one frame built over place, under the step hook set: 0 once in place, 2 where it
// was not begun, 3 where it was not finished; before the finish, beforeFinish may answer a code of
// its own (not 0) to end there.
int saveFrameOver(const QString& place, const std::function<int()>& beforeFinish = {}) {
    FolderBuild build;
    QString why;
    if (!build.begin(place, &why) || !writeBytes(PathBytes::encode(build.built()) + "/a.png", kNewFrame)) {
        std::fprintf(stderr, "not begun: %s\n", qPrintable(why));
        return 2;
    }
    if (const int code = beforeFinish ? beforeFinish() : 0; code != 0)
        return code;
    if (!build.finish(&why)) {
        std::fprintf(stderr, "not finished: %s\n", qPrintable(why));
        return 3;
    }
    return 0;
}

// A folder built over the file place, in a child killed at the cut. -1 where it was killed.
int cutSave(const QString& place, Cut cut) {
    return inChild([&] {
        FolderSwap::setStepHook([cut](Step s) {
            if ((cut == Cut::BetweenRenames && s == Step::OldAside) ||
                (cut == Cut::AfterExchange && s == Step::NewInPlace))
                std::raise(SIGKILL);
            return cut == Cut::AfterExchange || s != Step::Exchange;
        });
        return saveFrameOver(place);
    });
}

class FolderRecoverFaults : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override {
        FolderSwap::setStepHook(nullptr);
        FolderSwap::setReadFaultHook(nullptr);
        // QTemporaryDir cannot remove what it cannot name.
        for (const QString& item : PathBytes::list(dir.path()))
            FolderWalk::removeTree(dir.path() + "/" + item);
    }
    // A new folder under the test's own, by its bytes.
    QString folder(const QByteArray& name) const {
        const QString path = PathBytes::decode(PathBytes::encode(dir.path()) + "/" + name);
        FolderWalk::removeTree(path);
        EXPECT_EQ(::mkdir(PathBytes::encode(path).constData(), 0755), 0);
        return FolderSwap::resolve(path);
    }
    // The items the cut left beside the name (the lock file aside), by their bare names.
    static QStringList leftBeside(const QString& parent, const QString& name) {
        QStringList out;
        const QString prefix = "." + FolderSwap::besideStem(name) + ".";
        for (const QString& item : PathBytes::list(parent)) {
            if (item.startsWith(prefix) && !item.endsWith(".veltrano-lock"))
                out << item;
        }
        out.sort();
        return out;
    }
    static QByteArray lockName(const QString& name) {
        return PathBytes::encode("." + FolderSwap::besideStem(name) + ".veltrano-lock");
    }
    // Fails every call `call` on the bare name with error.
    static void failing(ReadCall call, const QByteArray& name, int error) {
        FolderSwap::setReadFaultHook(
            [=](ReadCall c, const QByteArray& n) { return c == call && n == name ? error : 0; });
    }

    QTemporaryDir dir;
};

// The folder's open or listing, a look at an item beside the name or at the name, or the read of
// the lock file's note that fails with EINVAL, EFBIG, EIO or EACCES: the next build is refused, naming the
// item and the system's words, and nothing of the old file or the new folder is moved or removed; once the
// read works, the old file is back (a cut between the renames) or gone beside the new folder (a cut after the
// one-step swap). For a plain name, one too long to carry its leftovers' names in full, and one that is no
// UTF-8 in a folder whose name is none either.
TEST_F(FolderRecoverFaults, EachFailedReadLeavesTheOldOrTheNewWholeAndSaysWhy) {
    const struct {
        const char* what;
        QByteArray parent;
        QByteArray name;
    } names[] = {
        {"a plain name", "plain", "spinner"},
        {"a name of 250 bytes", "long", QByteArray(250, 'L')},
        {"byte names", "sticks \xff\xfe 'q\"", "Spinner \xe9\xff"},
    };
    const struct {
        const char* name;
        int code;
    } errors[] = {{"EINVAL", EINVAL}, {"EFBIG", EFBIG}, {"EIO", EIO}, {"EACCES", EACCES}};
    int n = 0;
    for (const auto& nm : names) {
        for (const Cut cut : {Cut::BetweenRenames, Cut::AfterExchange}) {
            const bool aside = cut == Cut::BetweenRenames;
            for (const auto& e : errors) {
                for (int r = 0;; ++r) {
                    const QString parent = folder(nm.parent + QByteArray::number(++n));
                    const QString name = PathBytes::decode(nm.name);
                    const QString place = parent + "/" + name;
                    ASSERT_TRUE(writeBytes(PathBytes::encode(place), kOldFile));
                    ASSERT_EQ(cutSave(place, cut), -1) << "killed at the cut";
                    const QStringList left = leftBeside(parent, name);
                    ASSERT_EQ(left.size(), aside ? 2 : 1) << left.join(", ").toStdString();
                    // The reads the recovery rests on, each failed in a cut of its own: the folder's
                    // open and listing, the name, each item beside it and (after the one-step swap)
                    // the note. By the call, the bare name it reads and the path the refusal names.
                    QList<std::tuple<ReadCall, QByteArray, QString>> all{
                        {ReadCall::Open, PathBytes::encode(bareName(parent)), parent},
                        {ReadCall::List, PathBytes::encode(bareName(parent)), parent},
                        {ReadCall::Look, nm.name, place}};
                    for (const QString& item : left)
                        all.append({ReadCall::Look, PathBytes::encode(item), parent + "/" + item});
                    if (!aside)
                        all.append({ReadCall::Read, lockName(name),
                                    parent + "/" + PathBytes::decode(lockName(name))});
                    if (r == all.size())
                        break;
                    const auto& [call, bare, told] = all.at(r);
                    SCOPED_TRACE(std::string(nm.what) +
                                 (aside ? ", cut between the renames" : ", cut after the exchange") + ", " +
                                 e.name + " at read " + std::to_string(r) + " of " + bare.toStdString());
                    const RawTree before = snapshot(parent);
                    failing(call, bare, e.code);
                    FolderBuild build;
                    QString why;
                    EXPECT_FALSE(build.begin(place, &why));
                    FolderSwap::setReadFaultHook(nullptr);
                    EXPECT_TRUE(why.contains("\"" + told + "\"")) << why.toStdString();
                    EXPECT_TRUE(why.endsWith(PathBytes::errorText(e.code))) << why.toStdString();
                    EXPECT_EQ(snapshot(parent), before) << shown(snapshot(parent));

                    FolderSwap::Failure unfinished;
                    EXPECT_EQ(FolderSwap::recover(place, &unfinished), QStringList());
                    EXPECT_FALSE(unfinished.failed()) << unfinished.text().toStdString();
                    const RawTree after = snapshot(parent);
                    const RawTree expected =
                        aside ? RawTree{{nm.name, kOldFile}}
                              : RawTree{{nm.name + "/", QByteArray()}, {nm.name + "/a.png", kNewFrame}};
                    EXPECT_EQ(after, expected) << shown(after);
                    EXPECT_EQ(PathBytes::list(parent), QStringList{name}) << "the lock file went too";
                }
            }
        }
    }
}

// The user changed the folder between the cut and the next build: a backup put back under the
// name, the old file beside it deleted or replaced, the new folder deleted. The build keeps what
// the user put there, puts the one old file back where nothing stands under the name, keeps an old
// file whose swap was cut short as "NAME (old copy)", and removes no file the note does not name.
// Then the same with one read failing for each item beside the name and for the note: where the
// recovery needs that read, the build is refused and nothing changes; where it does not, the outcome
// is the same.
TEST_F(FolderRecoverFaults, AFolderTheUserChangedSinceTheCutKeepsWhatTheUserPutThere) {
    const QByteArray name = "spinner";
    const QByteArray copy = "spinner (old copy)";
    const RawTree newFolder{{name + "/", QByteArray()}, {name + "/a.png", kNewFrame}};
    // What the user did, given the parent and the items the cut left; and what stands after.
    using Change = std::function<bool(const QByteArray& parent, const QStringList& left)>;
    using Expect = std::function<RawTree(const QStringList& left)>;
    const auto item = [](const QStringList& left, const char* kind) {
        for (const QString& i : left) {
            if (i.contains(kind))
                return PathBytes::encode(i);
        }
        return QByteArray();
    };
    const struct {
        const char* what;
        Cut cut;
        Change change;
        Expect expect;
        bool keptCopy;
        bool toldOther = false; // a file under the new folder's name that no note names
    } cases[] = {
        {"cut between the renames, nothing changed", Cut::BetweenRenames,
         [](const QByteArray&, const QStringList&) { return true; },
         [&](const QStringList&) {
             return RawTree{{name, kOldFile}};
         },
         false},
        {"cut between the renames, a backup put under the name", Cut::BetweenRenames,
         [&](const QByteArray& p, const QStringList&) { return writeBytes(p + "/" + name, "backup"); },
         [&](const QStringList&) {
             return RawTree{{name, "backup"}, {copy, kOldFile}};
         },
         true},
        {"cut between the renames, the old file aside deleted", Cut::BetweenRenames,
         [&](const QByteArray& p, const QStringList& left) {
             return ::unlink((p + "/" + item(left, ".old-")).constData()) == 0;
         },
         [&](const QStringList&) { return RawTree(); }, false},
        {"cut after the exchange, nothing changed", Cut::AfterExchange,
         [](const QByteArray&, const QStringList&) { return true; },
         [&](const QStringList&) { return newFolder; }, false},
        {"cut after the exchange, a backup put over the new folder", Cut::AfterExchange,
         [&](const QByteArray& p, const QStringList&) {
             return FolderWalk::removeTree(PathBytes::decode(p + "/" + name)) &&
                    writeBytes(p + "/" + name, "backup");
         },
         [&](const QStringList&) {
             return RawTree{{name, "backup"}};
         },
         false},
        {"cut after the exchange, the old file beside deleted", Cut::AfterExchange,
         [&](const QByteArray& p, const QStringList& left) {
             return ::unlink((p + "/" + item(left, ".saving-")).constData()) == 0;
         },
         [&](const QStringList&) { return newFolder; }, false},
        {"cut after the exchange, the new folder deleted", Cut::AfterExchange,
         [&](const QByteArray& p, const QStringList&) {
             return FolderWalk::removeTree(PathBytes::decode(p + "/" + name));
         },
         [&](const QStringList&) {
             return RawTree{{name, kOldFile}};
         },
         false},
        {"cut after the exchange, another file put under the old file's name", Cut::AfterExchange,
         [&](const QByteArray& p, const QStringList& left) {
             const QByteArray at = p + "/" + item(left, ".saving-");
             return writeBytes(at + ".new", "another") &&
                    ::rename((at + ".new").constData(), at.constData()) == 0;
         },
         [&](const QStringList& left) {
             RawTree t = newFolder;
             t.insert(item(left, ".saving-"), "another");
             return t;
         },
         false, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        // -1: no read fails; then each item beside the name, the name, and the note in turn.
        for (int r = -1;; ++r) {
            const QString parent = folder("p" + QByteArray::number(++n));
            const QByteArray p = PathBytes::encode(parent);
            const QString place = parent + "/" + PathBytes::decode(name);
            ASSERT_TRUE(writeBytes(p + "/" + name, kOldFile));
            ASSERT_EQ(cutSave(place, c.cut), -1) << "killed at the cut";
            const QStringList cutLeft = leftBeside(parent, PathBytes::decode(name));
            ASSERT_TRUE(c.change(p, cutLeft)) << c.what;
            const QStringList left = leftBeside(parent, PathBytes::decode(name));
            QList<QPair<ReadCall, QByteArray>> reads{{ReadCall::Look, name},
                                                     {ReadCall::Read, lockName(PathBytes::decode(name))}};
            for (const QString& i : left)
                reads.append({ReadCall::Look, PathBytes::encode(i)});
            if (r == reads.size())
                break;
            SCOPED_TRACE(std::string(c.what) +
                         (r < 0 ? "" : ", a failed read of " + reads.at(r).second.toStdString()));
            const RawTree before = snapshot(parent);
            if (r >= 0)
                failing(reads.at(r).first, reads.at(r).second, EIO);
            FolderBuild build;
            QString why;
            const bool begun = build.begin(place, &why);
            FolderSwap::setReadFaultHook(nullptr);
            // Every item beside the name is looked at; the name and the note only where they decide.
            if (r >= 0 && reads.at(r).first == ReadCall::Look && reads.at(r).second != name) {
                EXPECT_FALSE(begun);
            }
            if (!begun) {
                ASSERT_GE(r, 0) << why.toStdString();
                EXPECT_TRUE(why.endsWith(PathBytes::errorText(EIO))) << why.toStdString();
                EXPECT_EQ(snapshot(parent), before);
                continue;
            }
            build.abandon();
            const RawTree after = snapshot(parent);
            EXPECT_EQ(after, c.expect(cutLeft)) << shown(after);
            QStringList kept;
            if (c.keptCopy)
                kept << parent + "/" + PathBytes::decode(copy);
            if (c.toldOther)
                kept << parent + "/" + PathBytes::decode(item(cutLeft, ".saving-"));
            EXPECT_EQ(build.kept(), kept);
            // A note that could not be read is not known to be one: it stays.
            if (r < 0 || reads.at(r).first != ReadCall::Read) {
                EXPECT_FALSE(
                    PathBytes::exists(parent + "/" + PathBytes::decode(lockName(PathBytes::decode(name)))))
                    << "the note is cleared once its swap is over";
            }
        }
    }
}

// Files under a new folder's name that the program cannot show are its own (no note names them)
// stay as they are, and are named for the user to be told: one of the user's, and a temporary that a
// save of a file of the name is writing. A folder under such a name is a build of the program's, and
// goes.
TEST_F(FolderRecoverFaults, OnlyTheNotedFileUnderABuildsNameIsRemoved) {
    const QString parent = folder("beside");
    const QString place = parent + "/spinner";
    ASSERT_EQ(::mkdir(PathBytes::encode(place).constData(), 0755), 0);
    const QByteArray p = PathBytes::encode(parent);
    ASSERT_TRUE(writeBytes(p + "/.spinner.saving-Ab12Cd", "the user's"));
    ASSERT_EQ(::mkdir((p + "/.spinner.saving-Zz99Yy").constData(), 0755), 0);
    ASSERT_TRUE(writeBytes(p + "/.spinner.saving-Zz99Yy/a.png", "cut build"));
    QString why;
    // A save of a file of the name writes its temporary beside it.
    const QString temp = FolderSwap::makeTempBeside(place, &why);
    ASSERT_FALSE(temp.isEmpty()) << why.toStdString();
    ASSERT_TRUE(writeBytes(PathBytes::encode(temp), "half a save"));
    FolderSwap::Failure unfinished;
    QStringList told = FolderSwap::recover(place, &unfinished);
    told.sort();
    QStringList expectedTold{parent + "/.spinner.saving-Ab12Cd", temp};
    expectedTold.sort();
    EXPECT_EQ(told, expectedTold);
    EXPECT_FALSE(unfinished.failed()) << unfinished.text().toStdString();
    const RawTree expected{{"spinner/", QByteArray()},
                           {".spinner.saving-Ab12Cd", "the user's"},
                           {PathBytes::encode(bareName(temp)), "half a save"}};
    EXPECT_EQ(snapshot(parent), expected) << shown(snapshot(parent));
}

// Where the note of an exchange cannot be written, the file goes aside in two renames (a name only
// the swap gives): on a full disk, and with a lock file of another user (locked through a descriptor
// that only reads it). A kill at any step leaves the old file or the new folder under the name; the
// next build puts the file back or clears it, nothing left beside and no lock file. Where no lock
// file can be held at all (something that is no file has its name), a save over a file is refused
// before it begins, and a save over a folder without the swap in one step before its renames (in
// between, nothing under the name could be locked for the recovery): the old item stays, nothing
// beside it. Between the kill and the next build the disk may be remounted read-only: that build
// is refused with the system's words and nothing changes, and the build once it is writable again
// finishes it. For a byte name and one of 255 bytes, the most a folder's entry takes.
TEST_F(FolderRecoverFaults, EachWayWithoutANoteIsCutAtEachStepAndFinished) {
    enum class NoNote { FullDisk, OthersLockFile, FolderLockOnly };
    const struct {
        const char* what;
        NoNote why;
        bool overFolder; // the old item is a folder, on a disk without the swap in one step
        int answer;      // what the save answers where it is not killed (saveFrameOver)
    } ways[] = {
        {"a full disk", NoNote::FullDisk, false, 0},
        {"a read-only lock file of another user", NoNote::OthersLockFile, false, 0},
        {"no lock file, over a file", NoNote::FolderLockOnly, false, 2},
        {"only the folder locked, without the swap in one step", NoNote::FolderLockOnly, true, 3},
    };
    const struct {
        const char* what;
        QByteArray name;
    } names[] = {
        {"a byte name", "Picons \xfe"},
        {"a name of 255 bytes", QByteArray("\xc3\xa9").repeated(127) + "x"},
    };
    // The test's folder is passed through by the save of another user.
    ASSERT_EQ(::chmod(PathBytes::encode(dir.path()).constData(), 0755), 0);
    const QString mount = dir.path() + "/disk";
    const QByteArray m = PathBytes::encode(mount);
    const int code = inChild([&]() -> int {
        if (!mountPrivateTmpfs(mount, "size=1m,mode=0777"))
            return 77;
        const auto remount = [&](bool readOnly) {
            const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
            return ::mount(nullptr, m.constData(), nullptr, flags, nullptr) == 0;
        };
        int wrong = 0;
        for (const auto& way : ways) {
            for (const auto& nm : names) {
                for (const bool readOnly : {false, true}) {
                    const QString name = PathBytes::decode(nm.name);
                    const QString place = mount + "/" + name;
                    const QByteArray lock = m + "/" + lockName(name);
                    const RawTree oldOnly =
                        way.overFolder ? RawTree{{nm.name + "/", QByteArray()}, {nm.name + "/old", kOldFile}}
                                       : RawTree{{nm.name, kOldFile}};
                    const RawTree newOnly{{nm.name + "/", QByteArray()}, {nm.name + "/a.png", kNewFrame}};
                    bool ended = false;
                    for (int killAt = 1; !ended; ++killAt) {
                        auto fail = [&](const std::string& why) {
                            std::fprintf(stderr, "%s, %s%s, killed at step %d: %s\n", way.what, nm.what,
                                         readOnly ? ", remounted read-only" : "", killAt, why.c_str());
                            ++wrong;
                        };
                        if (killAt > 20) {
                            fail("the save never ended");
                            break;
                        }
                        for (const QString& item : PathBytes::list(mount))
                            FolderWalk::removeTree(mount + "/" + item);
                        if ((way.overFolder && ::mkdir(PathBytes::encode(place).constData(), 0755) != 0) ||
                            !writeBytes(PathBytes::encode(way.overFolder ? place + "/old" : place), kOldFile))
                            return 10;
                        if ((way.why == NoNote::OthersLockFile &&
                             (!writeBytes(lock, QByteArray()) || ::chmod(lock.constData(), 0444) != 0)) ||
                            (way.why == NoNote::FolderLockOnly && ::mkdir(lock.constData(), 0755) != 0))
                            return 11;
                        const int result = inChild([&] {
                            // Root writes any file: the save runs as another user.
                            if (way.why == NoNote::OthersLockFile && ::geteuid() == 0 &&
                                ::setresuid(65534, 65534, 65534) != 0)
                                return 12;
                            int steps = 0;
                            bool aside = false;
                            FolderSwap::setStepHook([&](Step s) {
                                aside = aside || s == Step::OldAside;
                                if (++steps == killAt)
                                    std::raise(SIGKILL);
                                return !way.overFolder || s != Step::Exchange;
                            });
                            const int saved = saveFrameOver(place, [&] {
                                return way.why != NoNote::FullDisk || FullDisk::fill(mount) ? 0 : 4;
                            });
                            return saved != 0 ? saved : aside ? 0 : 5;
                        });
                        if (result != way.answer && result != -1) {
                            fail("the save answered " + std::to_string(result));
                            break;
                        }
                        ended = result != -1;
                        const auto standingNow = [&] {
                            RawTree t = snapshot(mount);
                            t.remove(FullDisk::kFiller);
                            return t;
                        };
                        const RawTree standing = standingNow();
                        const bool oldThere =
                            standing.value(way.overFolder ? nm.name + "/old" : nm.name) == kOldFile;
                        const bool newThere = standing.value(nm.name + "/a.png") == kNewFrame;
                        if (PathBytes::exists(place) && !oldThere && !newThere)
                            fail("under the name: " + shown(standing));
                        QString why;
                        if (readOnly) {
                            if (!remount(true))
                                return 13;
                            FolderBuild refused;
                            if (refused.begin(place, &why))
                                fail("begun on a read-only disk");
                            else if (!why.endsWith(PathBytes::errorText(EROFS)) && way.answer != 2)
                                fail("refused with: " + why.toStdString());
                            if (standingNow() != standing)
                                fail("changed while read-only: " + shown(standingNow()));
                            if (!remount(false))
                                return 14;
                        }
                        FolderBuild next;
                        const bool begun = next.begin(place, &why);
                        next.abandon();
                        if (way.answer == 2) {
                            if (begun || !why.contains("\"" + PathBytes::decode(lock) + "\""))
                                fail("not refused for its lock: " + why.toStdString());
                        } else if (!begun) {
                            fail("not begun: " + why.toStdString());
                            continue;
                        }
                        const RawTree after = standingNow();
                        if (after != oldOnly && (after != newOnly || way.answer != 0))
                            fail("after the next build: " + shown(after));
                        if (!next.kept().isEmpty())
                            fail("kept: " + next.kept().join(", ").toStdString());
                        QStringList beside = PathBytes::list(mount);
                        beside.removeAll(QString::fromLatin1(FullDisk::kFiller));
                        if (way.why == NoNote::FolderLockOnly)
                            beside.removeAll(PathBytes::decode(lockName(name)));
                        if (beside != QStringList{name})
                            fail("left beside: " + beside.join(", ").toStdString());
                    }
                }
            }
        }
        return wrong;
    });
    if (code == 77)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(code, 0) << "what was wrong is in the error output";
}

// A second process of the program cut after the exchange, still holding the lock (stopped at the
// step where the old file is about to go): this one's build is refused as the other's save, and its
// recovery moves nothing. Once that process is gone (killed), the next recovery removes the old file
// its note names. Byte names.
TEST_F(FolderRecoverFaults, ASecondProcessHoldingTheLockKeepsItsOldFileUntilItIsGone) {
    const QString parent = folder("other \xff");
    const QString place = parent + PathBytes::decode("/Spinner \xe9");
    ASSERT_TRUE(writeBytes(PathBytes::encode(place), kOldFile));
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    std::fflush(nullptr);
    QThreadPool::globalInstance()->waitForDone();
    const pid_t other = ::fork();
    if (other == 0) {
        ::close(toParent[0]);
        ::close(toChild[1]);
        FolderSwap::setStepHook([&](Step s) {
            if (s == Step::NewInPlace) {
                // Held here until this test ends it.
                if (::write(toParent[1], "h", 1) != 1)
                    ::_exit(2);
                char ignored;
                while (::read(toChild[0], &ignored, 1) > 0) {
                }
                ::_exit(3);
            }
            return true;
        });
        ::_exit(saveFrameOver(place) == 2 ? 4 : 5);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    char held = 0;
    ASSERT_EQ(::read(toParent[0], &held, 1), 1) << "the other process reached the step";
    ::close(toParent[0]);
    const RawTree during = snapshot(parent);
    EXPECT_EQ(during.size(), 3) << shown(during); // the new folder, its frame, the old file beside
    {
        FolderBuild build;
        QString why;
        EXPECT_FALSE(build.begin(place, &why));
        EXPECT_EQ(why, "\"" + place + "\" is being saved by another program");
        FolderSwap::Failure unfinished;
        EXPECT_EQ(FolderSwap::recover(place, &unfinished), QStringList());
        EXPECT_FALSE(unfinished.failed());
        EXPECT_EQ(snapshot(parent), during);
    }
    ::kill(other, SIGKILL);
    ::close(toChild[1]);
    EXPECT_EQ(exitCodeOf(other), -1);
    FolderSwap::Failure unfinished;
    EXPECT_EQ(FolderSwap::recover(place, &unfinished), QStringList());
    EXPECT_FALSE(unfinished.failed()) << unfinished.text().toStdString();
    const QByteArray n = PathBytes::encode(bareName(place));
    EXPECT_EQ(snapshot(parent), (RawTree{{n + "/", QByteArray()}, {n + "/a.png", kNewFrame}}))
        << shown(snapshot(parent));
    EXPECT_EQ(PathBytes::list(parent), QStringList{bareName(place)});
}

// The lock file removed, replaced or emptied by someone else while a save over a file holds it,
// the save then killed once its new folder is in place. A note written into a lock file that no
// longer has its name is found by no recovery, so the swap takes the two renames and the next build
// leaves the new folder alone (or puts the old file back, where the new one was deleted since). A
// note emptied, removed or replaced once it was written (before the
// exchange or after it) leaves the old file under its hidden name, which nothing shows to be the
// old file: it stays as it is, and the next build names it for the user to be told, with the new
// folder under the name and with nothing there (the new folder deleted since). Byte names.
TEST_F(FolderRecoverFaults, ALockFileTakenAwayUnderTheSaveLeavesNothingHiddenWithoutAWord) {
    const QByteArray name = "Spinner \xe9\xff";
    const auto replaced = [](const QByteArray& text) {
        return [text](const QByteArray& lock) {
            return writeBytes(lock + ".other", text) &&
                   ::rename((lock + ".other").constData(), lock.constData()) == 0;
        };
    };
    const auto removed = [](const QByteArray& lock) { return ::unlink(lock.constData()) == 0; };
    const auto emptied = [](const QByteArray& lock) { return ::truncate(lock.constData(), 0) == 0; };
    // Another save's note, of a swap over another file.
    const QByteArray otherNote =
        "veltrano lock note 1\nexchange " + QByteArray(".Spinner.saving-Qq11Rr").toHex() + " 1 2\nend\n";
    const struct {
        const char* what;
        Step at; // the step at which the lock file is changed
        std::function<bool(const QByteArray& lock)> change;
        bool oldFileHidden;
    } cases[] = {
        {"removed before the note", Step::Exchange, removed, false},
        {"replaced before the note", Step::Exchange, replaced("someone else's"), false},
        {"emptied once noted", Step::Noted, emptied, true},
        {"removed once noted", Step::Noted, removed, true},
        {"replaced once noted", Step::Noted, replaced("someone else's"), true},
        {"emptied after the exchange", Step::FolderFlush, emptied, true},
        {"removed after the exchange", Step::FolderFlush, removed, true},
        {"replaced after the exchange", Step::FolderFlush, replaced("someone else's"), true},
        {"replaced by another save's note", Step::FolderFlush, replaced(otherNote), true},
    };
    int n = 0;
    for (const auto& c : cases) {
        for (const bool newDeleted : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (newDeleted ? ", the new folder deleted since" : ""));
            const QString parent = folder("taken \xfe" + QByteArray::number(++n));
            const QString place = parent + "/" + PathBytes::decode(name);
            const QByteArray lock = PathBytes::encode(parent) + "/" + lockName(PathBytes::decode(name));
            ASSERT_TRUE(writeBytes(PathBytes::encode(place), kOldFile));
            const int result = inChild([&] {
                bool changed = false;
                FolderSwap::setStepHook([&](Step s) {
                    if (s == c.at && !changed) {
                        changed = true;
                        if (!c.change(lock))
                            ::_exit(6);
                    }
                    if (s == Step::NewInPlace)
                        std::raise(SIGKILL);
                    return true;
                });
                return saveFrameOver(place);
            });
            ASSERT_EQ(result, -1) << "killed once the new folder was in place";
            if (newDeleted) {
                ASSERT_TRUE(FolderWalk::removeTree(place));
            }
            const QStringList left = leftBeside(parent, PathBytes::decode(name)).filter(".saving-");
            ASSERT_EQ(left.size(), c.oldFileHidden ? 1 : 0) << left.join(", ").toStdString();
            FolderBuild next;
            QString why;
            ASSERT_TRUE(next.begin(place, &why)) << why.toStdString();
            next.abandon();
            // The two renames leave the old file aside: put back where nothing stands under the name.
            RawTree expected{{name, kOldFile}};
            if (!newDeleted)
                expected = RawTree{{name + "/", QByteArray()}, {name + "/a.png", kNewFrame}};
            else if (c.oldFileHidden)
                expected.clear();
            QStringList told;
            if (c.oldFileHidden) {
                expected.insert(PathBytes::encode(left.first()), kOldFile);
                told << parent + "/" + left.first();
            }
            EXPECT_EQ(snapshot(parent), expected) << shown(snapshot(parent));
            EXPECT_EQ(next.kept(), told);
            for (const QString& path : told) {
                EXPECT_TRUE(next.keptNotice().contains("\"" + path + "\""))
                    << next.keptNotice().toStdString();
                EXPECT_TRUE(next.keptNotice().contains("left as it is")) << next.keptNotice().toStdString();
            }
            // Told again by the next recovery: nothing of it changed.
            EXPECT_EQ(FolderSwap::recover(place), told);
        }
    }
}

// A folder remounted read-only between the cut and the next build (a stick's lock switch): where
// the old file waits beside the name to be put back (the swap cut between its renames, or cut after
// the exchange and its new folder deleted since), the build and the recovery refuse, naming that
// file and the system's words; where the new folder stands, the build is refused as on any
// read-only disk. Nothing moves; once writable again, the next build puts the old file back or
// clears it.
TEST_F(FolderRecoverFaults, AFolderRemountedReadOnlyAfterTheCutIsRefusedAndFinishedOnceWritable) {
    const QString mount = dir.path() + "/stick";
    const QByteArray name = "Picons \xfe";
    const QString place = mount + "/" + PathBytes::decode(name);
    const RawTree oldOnly{{name, kOldFile}};
    const RawTree newOnly{{name + "/", QByteArray()}, {name + "/a.png", kNewFrame}};
    const struct {
        const char* what;
        Cut cut;
        bool newFolderDeleted;
        const char* waiting; // the item the refusal names, beside the name
        RawTree expected;
    } cases[] = {
        {"cut between the renames", Cut::BetweenRenames, false, ".old-", oldOnly},
        {"cut after the exchange, the new folder deleted since", Cut::AfterExchange, true, ".saving-",
         oldOnly},
        {"cut after the exchange", Cut::AfterExchange, false, nullptr, newOnly},
    };
    const int code = inChild([&]() -> int {
        if (!mountPrivateTmpfs(mount, "size=4m"))
            return 77;
        const QByteArray m = PathBytes::encode(mount);
        const auto remount = [&](bool readOnly) {
            const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
            return ::mount(nullptr, m.constData(), nullptr, flags, nullptr) == 0;
        };
        int wrong = 0;
        for (const auto& c : cases) {
            auto fail = [&](const QString& why) {
                std::fprintf(stderr, "%s: %s\n", c.what, qPrintable(why));
                ++wrong;
            };
            for (const QString& item : PathBytes::list(mount))
                FolderWalk::removeTree(mount + "/" + item);
            if (!writeBytes(PathBytes::encode(place), kOldFile) || cutSave(place, c.cut) != -1)
                return 10;
            if (c.newFolderDeleted && !FolderWalk::removeTree(place))
                return 11;
            QString waiting;
            for (const QString& item : leftBeside(mount, PathBytes::decode(name))) {
                if (c.waiting && item.contains(c.waiting))
                    waiting = mount + "/" + item;
            }
            if (c.waiting && waiting.isEmpty())
                return 12;
            if (!remount(true))
                return 13;
            const RawTree before = snapshot(mount);
            FolderBuild build;
            QString why;
            if (build.begin(place, &why))
                fail("begun on a read-only disk");
            if (!why.endsWith(PathBytes::errorText(EROFS)) ||
                (c.waiting && !why.contains("\"" + waiting + "\"")))
                fail("refused with: " + why);
            FolderSwap::Failure unfinished;
            FolderSwap::recover(place, &unfinished);
            if (c.waiting &&
                (!unfinished.failed() || unfinished.error != EROFS || unfinished.path != waiting))
                fail("the recovery said: " + unfinished.text());
            if (snapshot(mount) != before)
                fail("changed: " + QString::fromStdString(shown(snapshot(mount))));
            if (!remount(false))
                return 14;
            FolderBuild next;
            if (!next.begin(place, &why))
                fail("not begun once writable: " + why);
            next.abandon();
            if (snapshot(mount) != c.expected)
                fail("once writable: " + QString::fromStdString(shown(snapshot(mount))));
            if (PathBytes::list(mount) != QStringList{PathBytes::decode(name)})
                fail("left beside: " + PathBytes::list(mount).join(", "));
        }
        return wrong;
    });
    if (code == 77)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(code, 0) << "what was wrong is in the error output";
}

// A save over a file killed at each of its steps, the way it goes where the lock file notes the
// exchange, and where that note is refused (the two renames): under the name stands the old file or
// the new folder, whole, and the next build leaves that one alone, nothing beside it and no lock
// file. For a plain name, one too long to carry its leftovers' names in full, and byte names.
TEST_F(FolderRecoverFaults, AKillAtEachStepOverAFileLeavesTheOldOrTheNewAlone) {
    const struct {
        const char* what;
        QByteArray name;
    } names[] = {
        {"a plain name", "spinner"},
        {"a name of 250 bytes", QByteArray(250, 'L')},
        {"byte names", "Spinner \xe9\xff 'q\""},
    };
    int n = 0;
    for (const auto& nm : names) {
        for (const bool noted : {true, false}) {
            SCOPED_TRACE(std::string(nm.what) + (noted ? ", the exchange noted" : ", the note refused"));
            const QByteArray old = nm.name;
            const RawTree oldOnly{{old, kOldFile}};
            const RawTree newOnly{{old + "/", QByteArray()}, {old + "/a.png", kNewFrame}};
            bool sawExchanged = false; // a kill left the old file under the new folder's name
            bool ended = false;
            for (int killAt = 1; !ended; ++killAt) {
                ASSERT_LE(killAt, 20) << "the save never ended";
                SCOPED_TRACE("killed at step " + std::to_string(killAt));
                const QString parent = folder("each \xfe" + QByteArray::number(++n));
                const QString place = parent + "/" + PathBytes::decode(old);
                ASSERT_TRUE(writeBytes(PathBytes::encode(place), kOldFile));
                const int result = inChild([&] {
                    int steps = 0;
                    FolderSwap::setStepHook([&](Step s) {
                        if (++steps == killAt)
                            std::raise(SIGKILL);
                        return noted || s != Step::Noted;
                    });
                    return saveFrameOver(place);
                });
                ASSERT_TRUE(result == 0 || result == -1) << result;
                ended = result == 0;
                RawTree standing = snapshot(parent);
                for (const QString& item : leftBeside(parent, PathBytes::decode(old))) {
                    const QByteArray bare = PathBytes::encode(item);
                    sawExchanged =
                        sawExchanged || (item.contains(".saving-") && standing.value(bare) == kOldFile);
                    for (auto it = standing.begin(); it != standing.end();)
                        it = it.key().startsWith(bare) ? standing.erase(it) : std::next(it);
                }
                EXPECT_TRUE(standing == oldOnly || standing == newOnly || standing.isEmpty())
                    << shown(standing);
                EXPECT_TRUE(!noted || !standing.isEmpty()) << "an exchange never leaves the name empty";
                FolderBuild next;
                QString why;
                ASSERT_TRUE(next.begin(place, &why)) << why.toStdString();
                next.abandon();
                const RawTree after = snapshot(parent);
                EXPECT_EQ(after, ended || standing == newOnly ? newOnly : oldOnly) << shown(after);
                EXPECT_EQ(PathBytes::list(parent).size(), 1)
                    << PathBytes::list(parent).join(", ").toStdString();
            }
            EXPECT_EQ(sawExchanged, noted);
        }
    }
}

} // namespace folder_recover_faults
} // namespace
