// What the next open does with a save file by file that was cut short, where the folder is not
// simply as that save left it: a backup copied over it, a record or a temporary that cannot be
// read, records and notes made by hand to reach outside the folder, a record of a save that
// removed many files, a folder reached at another place than when it was saved.
#include "SaveCutFixture.h"

#include <sys/stat.h>

#include "support/CaseBlindDisk.h"
#include "support/ReadFault.h"

namespace {
namespace save_cut {

class CutSaveDecisionTest : public SaveCutTest {
protected:
    // The temporaries and records a save left in dir.
    static QStringList leftoversIn(const QString& dir) {
        QStringList out;
        for (const QString& item : PathBytes::list(dir)) {
            if (item.contains(".saving-"))
                out << item;
        }
        return out;
    }
};

// A file's modification time set to when, in seconds.
bool setTime(const QByteArray& path, qint64 when) {
    const struct timespec times[2] = {{time_t(when), 0}, {time_t(when), 0}};
    return ::utimensat(AT_FDCWD, path.constData(), times, 0) == 0;
}

qint64 timeOf(const QByteArray& path) {
    struct stat st;
    return ::stat(path.constData(), &st) == 0 ? qint64(st.st_mtim.tv_sec) : -1;
}

// Every time on the disk of folder moved by seconds, as a stick that keeps local time shows them
// read under another time offset: the temporaries and the record too.
bool moveEveryTime(const QString& folder, qint64 seconds) {
    for (const QByteArray& name : rawFilesOf(folder).keys()) {
        const QByteArray file = QFile::encodeName(folder) + "/" + name;
        const qint64 was = timeOf(file);
        if (was < 0 || !setTime(file, was + seconds))
            return false;
    }
    return true;
}

// The files a save had put in place, as the open says them, or -1 where it says none of that.
int placedAsSaid(const QString& said) {
    if (said.contains("That save had put none of its files in place yet."))
        return 0;
    const QString before = "That save had already put these files in place: ";
    const qsizetype at = said.indexOf(before);
    if (at < 0)
        return -1;
    const qsizetype end = said.indexOf(QLatin1Char('\n'), at);
    return int(said.mid(at + before.size(), end < 0 ? -1 : end - at - before.size()).count(", ")) + 1;
}

// A save onto a stick's root cut short, then a backup of the set copied onto the stick from
// another computer: the next open does nothing of that save, whether the backup holds the very
// bytes the save found (copied anew, so with a later time, or a whole hour later), came with its
// times kept over files the save had already replaced (also when the stick is read under another
// time offset after), or lacks a bouquet deleted by hand. The stick holds the backup as it was
// copied, with nothing beside it, the open says which files changed since and how many files that
// save had put in place, and the next save writes what was read.
TEST_F(CutSaveDecisionTest, ABackupCopiedOverACutSaveGetsNothingOfIt) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    const struct Angle {
        const char* what;
        int killAtRename;
        // The backup (the set as it was before the save) is copied over the stick with each file's
        // time moved by copiedLater seconds, but for lacks (a bouquet deleted by hand); then every
        // time on the stick moves by readLater seconds (read under another time offset).
        qint64 copiedLater;
        qint64 readLater;
        const char* lacks;
        // The files the save had put in place.
        int placed;
    } angles[] = {
        {"the same bytes copied anew", 1, 60, 0, nullptr, 0},
        {"the same bytes copied anew, a whole hour later", 1, 3600, 0, nullptr, 0},
        {"its times kept, after three renames, and the stick read an hour later", 4, 0, 3600, nullptr, 3},
        {"its times kept, after three renames", 4, 0, 0, nullptr, 3},
        {"a bouquet deleted by hand, the rest with its times kept", 1, 0, 0, "userbouquet.favourites.tv", 0},
    };
    const auto copyBackup = [](const Angle& angle, const QString& stick, const RawFiles& backup,
                               const QMap<QByteArray, qint64>& times) {
        for (auto it = backup.cbegin(); it != backup.cend(); ++it) {
            const QByteArray file = QFile::encodeName(stick) + "/" + it.key();
            if (angle.lacks && it.key() == angle.lacks) {
                if (::unlink(file.constData()) != 0)
                    return false;
                continue;
            }
            if (!writeRawFile(file, it.value()) || !setTime(file, times.value(it.key()) + angle.copiedLater))
                return false;
        }
        return angle.readLater == 0 || moveEveryTime(stick, angle.readLater);
    };
    int n = 0;
    for (const Angle& angle : angles) {
        SCOPED_TRACE(angle.what);
        const QString stick = path(QString("stick%1").arg(n));
        QString why;
        const int result = CaseBlindDisk::run(
            stick, path(QString("stick%1.img").arg(n++)),
            [&]() -> int {
                freshModel();
                copySet(fixtures() + "/e2-3360", stick);
                const RawFiles backup = rawFilesOf(stick);
                // The times the files had, as another computer's copy keeps them.
                QMap<QByteArray, qint64> times;
                for (auto it = backup.cbegin(); it != backup.cend(); ++it)
                    times.insert(it.key(), timeOf(QFile::encodeName(stick) + "/" + it.key()));
                OpenSettingsFolder(stick, false);
                editEveryBouquet();
                ServiceModul::ComposeMyServicesFileText();
                if (saveKilledAfterRecord(stick, FolderSwap::Step::FileInPlace, angle.killAtRename) != -1) {
                    std::fprintf(stderr, "the save was not cut short\n");
                    return 1;
                }
                if (!copyBackup(angle, stick, backup, times))
                    return 2;
                const RawFiles expected = withoutLeftovers(rawFilesOf(stick));
                freshModel();
                OpenSettingsFolder(stick, false);
                const QString said = host.sheets.join(" | ");
                if (withoutLeftovers(rawFilesOf(stick)) != expected || !leftoversIn(stick).isEmpty()) {
                    std::fprintf(stderr, "after the open: the backup %d, left %s; said %s\n",
                                 withoutLeftovers(rawFilesOf(stick)) == expected,
                                 qPrintable(leftoversIn(stick).join(", ")), qPrintable(said));
                    return 3;
                }
                if (!said.contains("the folder was changed since: nothing of that save was done") ||
                    !said.contains("Changed since: ") || said.contains("was finished now") ||
                    placedAsSaid(said) != angle.placed) {
                    std::fprintf(stderr, "said %s\n", qPrintable(said));
                    return 4;
                }
                if (angle.lacks && rawFilesOf(stick).contains(angle.lacks)) {
                    std::fprintf(stderr, "%s came back\n", angle.lacks);
                    return 5;
                }
                // What was read is saved as it was read.
                host.sheets.clear();
                if (!SaveUserSettings(stick) || !leftoversIn(stick).isEmpty() ||
                    host.sheets.join(" | ").contains("had been cut short")) {
                    std::fprintf(stderr, "the save after: %s\n", qPrintable(host.sheets.join(" | ")));
                    return 6;
                }
                return 0;
            },
            &why);
        EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
    }
}

// A save onto a stick's root cut short before its renames or after three, and then the stick is
// read under another time offset (another computer, a change to or from summer time), so that
// every time on it moved by the same whole quarter-hours, the temporaries' too: that is no
// change, and the next open finishes the save whole and says so, and nothing else.
TEST_F(CutSaveDecisionTest, TimesAStickMovedByWholeQuarterHoursAreNoChange) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    const struct {
        const char* what;
        int killAtRename;
        qint64 moved;
    } cuts[] = {
        {"an hour later, before the renames", 1, 3600},
        {"an hour later, after three renames", 4, 3600},
        {"five and a half hours earlier, after three renames", 4, -19800},
    };
    int n = 0;
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.what);
        const QString stick = path(QString("moved%1").arg(n));
        QString why;
        const int result = CaseBlindDisk::run(
            stick, path(QString("moved%1.img").arg(n++)),
            [&]() -> int {
                freshModel();
                copySet(fixtures() + "/e2-3360", stick);
                const RawFiles old = rawFilesOf(stick);
                auto openAndEdit = [&] {
                    freshModel();
                    OpenSettingsFolder(stick, false);
                    editEveryBouquet();
                    ServiceModul::ComposeMyServicesFileText();
                };
                // The set the save writes, saved whole once; then the old set again.
                openAndEdit();
                if (!SaveUserSettings(stick))
                    return 1;
                const RawFiles fresh = rawFilesOf(stick);
                for (const QByteArray& name : fresh.keys())
                    ::unlink((QFile::encodeName(stick) + "/" + name).constData());
                if (!writeRawFiles(stick, old))
                    return 2;
                openAndEdit();
                if (saveKilledAfterRecord(stick, FolderSwap::Step::FileInPlace, cut.killAtRename) != -1) {
                    std::fprintf(stderr, "the save was not cut short\n");
                    return 3;
                }
                if (!moveEveryTime(stick, cut.moved))
                    return 4;
                freshModel();
                OpenSettingsFolder(stick, false);
                const QString said = host.sheets.join(" | ");
                if (rawFilesOf(stick) != fresh || !leftoversIn(stick).isEmpty()) {
                    std::fprintf(stderr, "after the open: new %d, old %d, left %s; said %s\n",
                                 rawFilesOf(stick) == fresh, withoutLeftovers(rawFilesOf(stick)) == old,
                                 qPrintable(leftoversIn(stick).join(", ")), qPrintable(said));
                    return 5;
                }
                if (said != "The last save of \"" + QFileInfo(stick).fileName() +
                                "\" had been cut short and was finished now.") {
                    std::fprintf(stderr, "said %s\n", qPrintable(said));
                    return 6;
                }
                return 0;
            },
            &why);
        EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
    }
}

// A save cut short among its renames, and then the record cannot be read at the next open (an I/O
// error of a worn stick), or is written in a format this program does not know: the open says
// why and reads nothing, never a mix of old and new files; the record and every temporary stay.
// Once the record can be read, the next open finishes the save.
TEST_F(CutSaveDecisionTest, ARecordThatCannotBeReadStaysAndNothingIsRead) {
    SKIP_WITHOUT_READ_FAULTS();
    for (const bool unknownFormat : {false, true}) {
        SCOPED_TRACE(unknownFormat ? "a format not known" : "an I/O error");
        QDir(shared).removeRecursively();
        CUT_IN_CHILD(result, [&]() -> int {
            if (!makeSetOnOwnDisk())
                return kCannotHere;
            const CutState fresh = savedOnce();
            if (fresh.folder.isEmpty())
                return 1;
            openAndEdit();
            if (saveKilledAfterRecord(folder, FolderSwap::Step::FileInPlace, 5) != -1)
                return 2;
            QString record;
            for (const QString& item : leftoversIn(folder)) {
                if (item.startsWith(".veltrano-renames."))
                    record = PathBytes::canonical(folder + "/" + item);
            }
            if (record.isEmpty())
                return 3;
            const QByteArray saved = rawFilesOf(folder).value(QFile::encodeName(QFileInfo(record).fileName()));
            if (unknownFormat) {
                QByteArray later = saved;
                later.replace(0, 19, "veltrano renames 9\n");
                writeRawFile(QFile::encodeName(record), later);
            }
            const CutState cut = state();
            auto openAndCheck = [&]() -> int {
                freshModel();
                OpenSettingsFolder(folder, false);
                const QString said = host.sheets.join(" | ");
                if (state() != cut) {
                    std::fprintf(stderr, "the open changed the folder, left %s\n",
                                 qPrintable(leftoversIn(folder).join(", ")));
                    return 4;
                }
                if (!said.contains("its record could not be read") ||
                    !said.contains(unknownFormat ? "does not know" : "Input/output error") ||
                    !said.contains("\"set\" was not read")) {
                    std::fprintf(stderr, "said %s\n", qPrintable(said));
                    return 5;
                }
                if (!ServiceModul::state().myServices.isEmpty() || !Dreambox::state().UserTvBouquet.isEmpty()) {
                    std::fprintf(stderr, "the open read the folder\n");
                    return 6;
                }
                // Nor does a save replace it, while it cannot be read.
                host.sheets.clear();
                if (unknownFormat && (SaveUserSettings(folder) || state() != cut)) {
                    std::fprintf(stderr, "a save went on: %s\n", qPrintable(host.sheets.join(" | ")));
                    return 7;
                }
                return 0;
            };
            const int faulted = unknownFormat ? openAndCheck() : ReadFault::run(record, true, openAndCheck);
            if (faulted != 0)
                return faulted == ReadFault::kNoTracer ? kCannotHere : faulted;
            if (unknownFormat)
                writeRawFile(QFile::encodeName(record), saved);
            freshModel();
            OpenSettingsFolder(folder, false);
            if (state() != fresh || !host.sheets.join(" | ").contains("was finished now")) {
                std::fprintf(stderr, "once readable: new %d, said %s\n", state() == fresh,
                             qPrintable(host.sheets.join(" | ")));
                return 8;
            }
            return 0;
        });
        EXPECT_EQ(result, 0) << "what was wrong is in the error output";
    }
}

// A save cut short before its renames, and one of its temporaries cannot be read at all (every
// read fails): the open says that the save could not be finished and that a save replaces it,
// and reads the set that save leaves, but for that bouquet. A save of what was read then goes
// on: the set is in place, the record and every temporary of the cut save are gone, and the
// bouquet that could not be read keeps its file as it was.
TEST_F(CutSaveDecisionTest, ATemporaryThatCannotBeReadIsReplacedByTheNextSave) {
    SKIP_WITHOUT_READ_FAULTS();
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState old = state();
        openAndEdit();
        if (saveKilledAfterRecord(folder, FolderSwap::Step::FileInPlace, 1) != -1)
            return 1;
        QString temp;
        for (const QString& item : leftoversIn(folder)) {
            if (item.startsWith(".userbouquet.favourites.tv.saving-"))
                temp = PathBytes::canonical(folder + "/" + item);
        }
        if (temp.isEmpty())
            return 2;
        const int faulted = ReadFault::run(temp, false, [&]() -> int {
            freshModel();
            OpenSettingsFolder(folder, false);
            const QString said = host.sheets.join(" | ");
            if (!said.contains("could not be finished") || !said.contains("Input/output error") ||
                !said.contains("a save of the folder replaces it") || said.contains("finishes it")) {
                std::fprintf(stderr, "the open said %s\n", qPrintable(said));
                return 3;
            }
            host.sheets.clear();
            if (!SaveUserSettings(folder)) {
                std::fprintf(stderr, "the save said %s\n", qPrintable(host.sheets.join(" | ")));
                return 4;
            }
            return 0;
        });
        if (faulted != 0)
            return faulted == ReadFault::kNoTracer ? kCannotHere : faulted;
        if (!leftoversIn(folder).isEmpty() || !leftoversIn(shared).isEmpty()) {
            std::fprintf(stderr, "left %s\n", qPrintable((leftoversIn(folder) + leftoversIn(shared)).join(", ")));
            return 5;
        }
        const RawFiles now = rawFilesOf(folder);
        if (!now.value("lamedb").contains("\nRenamed\n") ||
            now.value("userbouquet.favourites.tv") != old.folder.value("userbouquet.favourites.tv")) {
            std::fprintf(stderr, "the new set %d, the unread bouquet as it was %d\n",
                         now.value("lamedb").contains("\nRenamed\n"),
                         now.value("userbouquet.favourites.tv") == old.folder.value("userbouquet.favourites.tv"));
            return 6;
        }
        freshModel();
        OpenSettingsFolder(folder, false);
        if (host.sheets.join(" | ").contains("cut short"))
            return 7;
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A save cut short after two of its renames, then one read error at the next open on any one
// file the finish looks at (each temporary, each file it replaces or removes): that open
// renames and removes nothing, and the next one, reading well, finishes the save whole.
TEST_F(CutSaveDecisionTest, OneReadErrorOnAnyFileTheFinishReadsLeavesTheSaveForTheNextOpen) {
    SKIP_WITHOUT_READ_FAULTS();
    QDir(shared).removeRecursively();
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState fresh = savedOnce();
        if (fresh.folder.isEmpty())
            return 1;
        const CutState old = state();
        openAndEdit();
        if (saveKilledAfterRecord(folder, FolderSwap::Step::FileInPlace, 3) != -1)
            return 2;
        const CutState cut = state();
        // What the finish reads in the folder: the temporaries, the files they go over, the files
        // to remove.
        QStringList files;
        const QByteArray raw = QFile::encodeName(folder) + "/";
        for (const QByteArray& name : cut.folder.keys()) {
            const qsizetype tail = name.lastIndexOf(".saving-");
            if (name.startsWith(".veltrano-") || tail < 0)
                continue;
            files << PathBytes::decode(raw + name);
            const QByteArray target = name.mid(1, tail - 1);
            if (cut.folder.contains(target) && target != kLinkedBouquet)
                files << PathBytes::decode(raw + target);
        }
        for (const QByteArray& name : old.folder.keys()) {
            if (!fresh.folder.contains(name))
                files << PathBytes::decode(raw + name);
        }
        if (files.size() < 10)
            return 3;
        files.removeDuplicates();
        for (const QString& file : std::as_const(files)) {
            const int faulted = ReadFault::run(file, true, [&]() -> int {
                freshModel();
                OpenSettingsFolder(folder, false);
                return state() == cut ? 0 : 4;
            });
            if (faulted == ReadFault::kNoTracer)
                return kCannotHere;
            if (faulted != 0) {
                std::fprintf(stderr, "one read error on %s: the open changed the folder (%d)\n", qPrintable(file),
                             faulted);
                return 4;
            }
        }
        freshModel();
        OpenSettingsFolder(folder, false);
        if (state() != fresh || !host.sheets.join(" | ").contains("was finished now")) {
            std::fprintf(stderr, "read well: new %d, old %d, said %s\n", state() == fresh, state() == old,
                         qPrintable(host.sheets.join(" | ")));
            return 5;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A record whose folder was changed since (one of its temporaries holds other bytes than it wrote),
// beside a temporary no record names: the open removes that save's record and its temporary that
// still holds what it wrote, and nothing else; someone worked in the folder since. The open after,
// with no record left, takes every temporary there for a leftover of a save cut short.
TEST_F(CutSaveDecisionTest, AFolderChangedSinceASaveLosesOnlyThatSavesOwnTemporaries) {
    const QString dir = copySet(fixtures() + "/e2-3360", path("set"));
    const QByteArray raw = QFile::encodeName(dir) + "/";
    const RawFiles set = rawFilesOf(dir);
    const RawFiles theirs{{".satellites.xml.saving-abc124", "written over since\n"},
                          {".notes.txt.saving-abc125", "another program's\n"}};
    ASSERT_TRUE(writeRawFile(raw + ".lamedb.saving-abc123", "new lamedb\n"));
    ASSERT_TRUE(writeRawFiles(dir, theirs));
    ASSERT_TRUE(writeRawFile(
        raw + ".veltrano-renames.saving-abc123",
        recordBytes({{".lamedb.saving-abc123", "lamedb", QByteArray(), "new lamedb\n", set.value("lamedb")},
                     {".satellites.xml.saving-abc124", "satellites.xml", QByteArray(), "new satellites\n",
                      set.value("satellites.xml")}},
                    {})));
    OpenSettingsFolder(dir, false);
    const QString said = host.sheets.join(" | ");
    RawFiles expected = set;
    expected.insert(theirs);
    EXPECT_EQ(rawFilesOf(dir), expected);
    EXPECT_TRUE(said.contains("the folder was changed since: nothing of that save was done"))
        << said.toStdString();
    EXPECT_TRUE(said.contains("satellites.xml (its new text was changed since)")) << said.toStdString();
    EXPECT_FALSE(ServiceModul::state().myServices.isEmpty());
    freshModel();
    OpenSettingsFolder(dir, false);
    EXPECT_EQ(rawFilesOf(dir), set);
    EXPECT_TRUE(host.sheets.isEmpty()) << host.sheets.join(" | ").toStdString();
}

// Records and notes made by hand, as any stick may bring them, that would reach outside the
// folder through a link whose ".." the system follows after the link, or that are no regular
// files (a FIFO would hold every open, a link to a device would be read without end): the open
// moves nothing into the folder, removes nothing outside, never blocks, and keeps the folder's set.
TEST_F(CutSaveDecisionTest, HandMadeRecordsAndNotesActOnlyOnWhatWasChecked) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const QByteArray raw = QFile::encodeName(folder) + "/";
        const QString outside = path("outside");
        const QByteArray out = QFile::encodeName(outside) + "/";
        // dirlink/.. is outside/inner/.. = outside to the system, the folder itself as text;
        // deeperlink/../../.. is outside/inner/a to the system, the folder's parent's parent as text.
        QDir().mkpath(outside + "/inner/a/shared");
        if (::symlink((out + "inner").constData(), (raw + "dirlink").constData()) != 0 ||
            ::symlink((out + "inner/a/b/c/d").constData(), (raw + "deeperlink").constData()) != 0 ||
            !QDir().mkpath(outside + "/inner/a/b/c/d"))
            return 1;
        const QByteArray lamedb = rawFilesOf(folder).value("lamedb");
        const RawFiles canaries{{".lamedb.saving-OUTSID", "from outside\n"}};
        if (!writeRawFiles(outside, canaries) ||
            !writeRawFile(out + "inner/a/shared/." + kLinkedBouquet + ".saving-EMPTY2", QByteArray()))
            return 2;
        const RawFiles outsideBefore = rawFilesOf(outside);
        const RawFiles victimBefore = rawFilesOf(outside + "/inner/a/shared");
        // A note of an empty temporary beside the linked bouquet, by a path whose text names the
        // shared folder and whose links name another.
        auto note = [](const QByteArray& temp) {
            QByteArray bytes = "veltrano elsewhere 1\n";
            const quint32 n = qToBigEndian(quint32(temp.size()));
            bytes.append(reinterpret_cast<const char*>(&n), 4);
            bytes.append(temp);
            bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
            return bytes;
        };
        const QByteArray viaDeeperLink = raw + "deeperlink/../../../shared/." + kLinkedBouquet + ".saving-EMPTY2";
        const struct {
            const char* what;
            std::function<bool()> make;
        } hostile[] = {
            {"a record of the previous format whose temporary is dirlink/../",
             [&] {
                 return writeRawFile(raw + ".veltrano-renames.saving-abc123",
                                     recordBytes({{raw + "dirlink/../.lamedb.saving-OUTSID", "lamedb", QByteArray(),
                                                   "from outside\n", lamedb}},
                                                 {}));
             }},
            {"a record whose names hold a \"/\"",
             [&] {
                 return writeRawFile(raw + ".veltrano-renames.saving-abc123",
                                     recordBytes({{"dirlink/../.lamedb.saving-OUTSID", "lamedb", QByteArray(),
                                                   "from outside\n", lamedb}},
                                                 {}, 3));
             }},
            {"a note through deeperlink/../../..",
             [&] { return writeRawFile(raw + ".veltrano-elsewhere.saving-EMPTY2", note(viaDeeperLink)); }},
            {"a note that is a FIFO",
             [&] { return ::mkfifo((raw + ".veltrano-elsewhere.saving-fifo01").constData(), 0600) == 0; }},
            {"a record that is a FIFO",
             [&] { return ::mkfifo((raw + ".veltrano-renames.saving-fifo02").constData(), 0600) == 0; }},
            {"a note that is a link to a device",
             [&] { return ::symlink("/dev/zero", (raw + ".veltrano-elsewhere.saving-zero01").constData()) == 0; }},
        };
        for (const auto& h : hostile) {
            if (!h.make()) {
                std::fprintf(stderr, "%s: could not be made\n", h.what);
                return 3;
            }
            freshModel();
            OpenSettingsFolder(folder, false);
            SaveUserSettings(folder);
            if (rawFilesOf(outside) != outsideBefore || rawFilesOf(outside + "/inner/a/shared") != victimBefore) {
                std::fprintf(stderr, "%s: changed outside the folder\n", h.what);
                return 4;
            }
            // The folder itself now holds a FIFO and a link to a device: only its lamedb is read.
            QFile lamedbNow(folder + "/lamedb");
            if (!lamedbNow.open(QIODevice::ReadOnly) || lamedbNow.readAll() == "from outside\n" ||
                host.sheets.join(" | ").contains("was finished now")) {
                std::fprintf(stderr, "%s: the folder took what was outside: %s\n", h.what,
                             qPrintable(host.sheets.join(" | ")));
                return 5;
            }
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A link named as a bouquet file of the set that names a folder beside the set, and a record
// made by hand that replaces another: a record through that link (its temporary a canary beside
// that folder, holding what the record says), a note of an empty canary there without numbers,
// and a record replacing one whose temporary beside the linked bouquet's file is the user's own,
// holding other bytes. The open removes nothing outside the folder.
TEST_F(CutSaveDecisionTest, ALinkToAFolderAndAReplacedRecordTouchNothingOutside) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const QByteArray raw = QFile::encodeName(folder) + "/";
        const QString beside = QFileInfo(folder).absolutePath();
        const QByteArray up = QFile::encodeName(beside) + "/";
        const QByteArray sharedRaw = QFile::encodeName(shared) + "/";
        if (!QDir().mkpath(beside + "/canarydir") ||
            ::symlink("../canarydir", (raw + "userbouquet.d.tv").constData()) != 0 ||
            !writeRawFile(up + ".canarydir.saving-abc123", "canary\n") ||
            !writeRawFile(up + ".canarydir.saving-EMPTY3", QByteArray()) ||
            !writeRawFile(sharedRaw + "." + kLinkedBouquet + ".saving-USER01", "the user's own\n"))
            return 1;
        const RawFiles besideBefore = rawFilesOf(beside);
        const RawFiles sharedBefore = rawFilesOf(shared);
        auto note = [](const QByteArray& temp) {
            QByteArray bytes = "veltrano elsewhere 1\n";
            const quint32 n = qToBigEndian(quint32(temp.size()));
            bytes.append(reinterpret_cast<const char*>(&n), 4);
            bytes.append(temp);
            bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
            return bytes;
        };
        // A record of this program's format with nothing but the records it replaces.
        auto replacing = [](const QByteArray& record) {
            QByteArray bytes = "veltrano renames 3\n";
            const quint32 none = 0, one = qToBigEndian(quint32(1)), n = qToBigEndian(quint32(record.size()));
            bytes.append(reinterpret_cast<const char*>(&none), 4);
            bytes.append(reinterpret_cast<const char*>(&none), 4);
            bytes.append(reinterpret_cast<const char*>(&one), 4);
            bytes.append(reinterpret_cast<const char*>(&n), 4);
            bytes.append(record);
            bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
            return bytes;
        };
        const QByteArray linked = rawFilesOf(shared).value(kLinkedBouquet);
        const struct {
            const char* what;
            std::function<bool()> make;
        } hostile[] = {
            {"a record through the link to the folder",
             [&] {
                 return writeRawFile(raw + ".veltrano-renames.saving-abc123",
                                     recordBytes({{up + ".canarydir.saving-abc123", up + "canarydir",
                                                   "userbouquet.d.tv", "canary\n", QByteArray()}},
                                                 {}));
             }},
            {"a note without numbers through the link to the folder",
             [&] {
                 return writeRawFile(raw + ".veltrano-elsewhere.saving-EMPTY3",
                                     note(up + ".canarydir.saving-EMPTY3"));
             }},
            {"a record replacing one whose temporary is the user's",
             [&] {
                 return writeRawFile(raw + ".veltrano-renames.saving-other1",
                                     recordBytes({{sharedRaw + "." + kLinkedBouquet + ".saving-USER01",
                                                   sharedRaw + kLinkedBouquet, kLinkedBouquet,
                                                   "what it wrote\n", linked}},
                                                 {})) &&
                        writeRawFile(raw + ".veltrano-renames.saving-repl01",
                                     replacing(".veltrano-renames.saving-other1"));
             }},
        };
        for (const auto& h : hostile) {
            if (!h.make()) {
                std::fprintf(stderr, "%s: could not be made\n", h.what);
                return 2;
            }
            freshModel();
            OpenSettingsFolder(folder, false);
            if (rawFilesOf(beside) != besideBefore || rawFilesOf(shared) != sharedBefore) {
                std::fprintf(stderr, "%s: changed outside the folder; said %s\n", h.what,
                             qPrintable(host.sheets.join(" | ")));
                return 3;
            }
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A save that removes a thousand bouquet files, cut short after most of them went: its record is
// larger than what the few files left would suggest, and is still read and finished.
TEST_F(CutSaveDecisionTest, ARecordOfASaveThatRemovedManyFilesIsFinished) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!mountPrivateTmpfs(folder, "size=64m"))
            return kCannotHere;
        const QByteArray raw = QFile::encodeName(folder) + "/";
        const QString set = copySet(fixtures() + "/e2-3360", path("plain"));
        writeRawFile(raw + "lamedb", rawFilesOf(set).value("lamedb"));
        QByteArray index = "#NAME User - bouquets (TV)\n";
        for (int i = 0; i < 1000; ++i) {
            const QByteArray file = QByteArray("userbouquet.a_bouquet_that_the_save_removes_") + QByteArray::number(i) + ".tv";
            index += "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + file + "\" ORDER BY bouquet\n";
            writeRawFile(raw + file, "#NAME Bouquet " + QByteArray::number(i) + "\n");
        }
        writeRawFile(raw + "bouquets.tv", index);
        writeRawFile(raw + "bouquets.radio", "#NAME User - bouquets (Radio)\n");
        freshModel();
        OpenSettingsFolder(folder, false);
        if (Dreambox::state().UserTvBouquet.size() != 1000)
            return 1;
        Dreambox::state().UserTvBouquet.clear();
        if (saveKilledAfterRecord(folder, FolderSwap::Step::OldRemoved, 998) != -1)
            return 2;
        freshModel();
        OpenSettingsFolder(folder, false);
        const QStringList left = leftoversIn(folder);
        qsizetype bouquets = 0;
        for (const QString& item : PathBytes::list(folder))
            bouquets += item.startsWith("userbouquet.") ? 1 : 0;
        if (!left.isEmpty() || bouquets != 0 || !host.sheets.join(" | ").contains("was finished now")) {
            std::fprintf(stderr, "left %s, %lld bouquet files, said %s\n", qPrintable(left.join(", ")),
                         static_cast<long long>(bouquets), qPrintable(host.sheets.join(" | ")));
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A bouquet of the set is a relative link into another folder; a save is cut short, and the disk
// holding both comes back at another place: the link still names its file from there, and the
// next open finishes the save through it.
TEST_F(CutSaveDecisionTest, ARelativeLinkIsFollowedFromWhereTheFolderIsNow) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const QByteArray link = QFile::encodeName(folder) + "/" + kLinkedBouquet;
        ::unlink(link.constData());
        if (::symlink("../../shared/" + kLinkedBouquet, link.constData()) != 0)
            return 1;
        openAndEdit();
        if (saveKilledAtFirstRename() != -1)
            return 2;
        // All of it again at another place; the first place gone.
        const QString elsewhere = path("elsewhere");
        QDir().mkpath(elsewhere);
        if (::mount(QFile::encodeName(tmp.path()).constData(), QFile::encodeName(elsewhere).constData(), nullptr,
                    MS_BIND | MS_REC, nullptr) != 0)
            return kCannotHere;
        const QString moved = elsewhere + "/disk/set";
        freshModel();
        OpenSettingsFolder(moved, false);
        const QString said = host.sheets.join(" | ");
        const RawFiles sharedNow = rawFilesOf(elsewhere + "/shared");
        const bool linkedNew = sharedNow.value(kLinkedBouquet).contains("#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:");
        const bool left = !leftoversIn(moved).isEmpty() || !leftoversIn(elsewhere + "/shared").isEmpty();
        ::umount2(QFile::encodeName(elsewhere).constData(), MNT_DETACH);
        if (!said.contains("was finished now") || !linkedNew || left) {
            std::fprintf(stderr, "the linked file new %d, left %d, said %s\n", linkedNew, left, qPrintable(said));
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

} // namespace save_cut
} // namespace
