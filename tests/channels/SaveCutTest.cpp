// A save file by file that a crash cuts short while its files take their names is finished by
// the next open: the folder is then wholly the old set or wholly the new one, byte for byte.
// The folder is a mount point (a private tmpfs in a child process), so the save goes file by
// file; the save itself runs in a grandchild that is killed at a step.
#include "SaveCutFixture.h"

#include <sys/stat.h>

#include "platform/sys/FileContents.h"

namespace {
namespace save_cut {

// A save killed at every step from the first rename to the end leaves, after the next open,
// the old set or the new one byte for byte, in the folder and in the folder of a linked
// bouquet, and nothing beside; the open says when it finished a save.
TEST_F(SaveCutTest, AKillAtAnyStepEndsWhollyOldOrWhollyNewAfterTheNextOpen) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState old = state();
        openAndEdit();
        if (saveKilledAt(0, folder) != 0) {
            std::fprintf(stderr, "the save without a kill failed\n");
            return 1;
        }
        const CutState fresh = state();
        if (fresh == old || fresh.shared == old.shared ||
            fresh.folder.contains("userbouquet.LastScanned.tv") ||
            !fresh.folder.value("lamedb").contains("\nRenamed\n")) {
            std::fprintf(stderr, "the new set is not the one edited\n");
            return 2;
        }
        int wasOld = 0;
        int finished = 0;
        int kills = 0;
        for (int killAt = 1;; ++killAt) {
            putBack(old);
            openAndEdit();
            const int saved = saveKilledAt(killAt, folder);
            if (saved == 0)
                break;
            if (saved != -1 || killAt > 500) {
                std::fprintf(stderr, "step %d: the save ended with %d\n", killAt, saved);
                return 3;
            }
            host.sheets.clear();
            OpenSettingsFolder(folder, false);
            const CutState after = state();
            const bool told = shown().contains("had been cut short and was finished now");
            if (after != old && after != fresh) {
                QStringList changed;
                for (auto it = old.folder.cbegin(); it != old.folder.cend(); ++it) {
                    if (after.folder.value(it.key()) != it.value())
                        changed << QString::fromLatin1(it.key().toPercentEncoding());
                }
                std::fprintf(stderr, "killed at step %d: the folder is mixed, changed: %s\n", killAt,
                             qPrintable(changed.join(", ")));
                return 4;
            }
            if (told && after != fresh) {
                std::fprintf(stderr, "killed at step %d: told it was finished, but the set is old\n", killAt);
                return 5;
            }
            if (!(savingLeftovers(folder) + savingLeftovers(shared)).isEmpty()) {
                std::fprintf(stderr, "killed at step %d: left %s\n", killAt,
                             qPrintable((savingLeftovers(folder) + savingLeftovers(shared)).join(", ")));
                return 6;
            }
            wasOld += after == old;
            finished += told;
            ++kills;
        }
        if (wasOld == 0 || finished == 0) {
            std::fprintf(stderr, "%d kills: %d ended old, %d were finished by the open\n", kills, wasOld,
                         finished);
            return 7;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// The session ends (SIGTERM: a log-out, a shutdown) while a save file by file renames its files,
// with the program's own handling of the signal: the save runs to its end, the set is wholly new
// with nothing beside it, and only then does the program quit.
TEST_F(SaveCutTest, TheSessionEndingDuringTheRenamesLetsTheSaveEndFirst) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState fresh = savedOnce();
        if (fresh.folder.isEmpty())
            return 1;
        openAndEdit();
        const int ended = inChild([this] {
            TerminationSignals::catchAll();
            TerminationSignals::quitOnThem(*QCoreApplication::instance());
            int renames = 0;
            FolderSwap::setStepHook([&renames](FolderSwap::Step step) {
                if (step == FolderSwap::Step::FileInPlace && ++renames == 2)
                    std::raise(SIGTERM);
                return true;
            });
            if (!SaveUserSettings(folder))
                return 1;
            // The quit the signal asked for comes once the event loop runs.
            QTimer::singleShot(kEventWaitMs, qApp, [] { QCoreApplication::exit(2); });
            return QCoreApplication::exec() == 0 ? 0 : 2;
        });
        if (ended != 0) {
            std::fprintf(stderr, "the save with SIGTERM ended with %d\n", ended);
            return 2;
        }
        if (state() != fresh || !(savingLeftovers(folder) + savingLeftovers(shared)).isEmpty()) {
            std::fprintf(stderr, "the set is not the new one, or left %s\n",
                         qPrintable((savingLeftovers(folder) + savingLeftovers(shared)).join(", ")));
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A record that is not whole on disk (the kill came while it was written) is no record: the
// next open removes the temporaries and the folder stays the old set.
TEST_F(SaveCutTest, ARecordCutShortLeavesTheOldSet) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState old = state();
        // How much of the record is on disk when the kill comes, from its whole size.
        const struct {
            const char* what;
            qint64 (*keep)(qint64 size);
        } cuts[] = {
            {"nothing", [](qint64) { return qint64(0); }},
            {"one byte", [](qint64) { return qint64(1); }},
            {"the first half", [](qint64 size) { return size / 2; }},
            {"all but its last byte", [](qint64 size) { return size - 1; }},
        };
        for (const auto& cut : cuts) {
            putBack(old);
            openAndEdit();
            const int saved = inChild([this, &cut] {
                FolderSwap::setStepHook([this, &cut](FolderSwap::Step step) {
                    if (step != FolderSwap::Step::FileInPlace)
                        return true;
                    for (const QString& item : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
                        const QByteArray record = QFile::encodeName(folder + "/" + item);
                        struct stat st;
                        if (item.startsWith(".veltrano-renames.saving-") &&
                            ::stat(record.constData(), &st) == 0 &&
                            ::truncate(record.constData(), cut.keep(st.st_size)) != 0)
                            return false;
                    }
                    std::raise(SIGKILL);
                    return true;
                });
                return SaveUserSettings(folder) ? 0 : 1;
            });
            if (saved != -1) {
                std::fprintf(stderr, "record of %s: the save ended with %d\n", cut.what, saved);
                return 1;
            }
            host.sheets.clear();
            OpenSettingsFolder(folder, false);
            if (state() != old) {
                std::fprintf(stderr, "record of %s: the folder is not the old set\n", cut.what);
                return 2;
            }
            if (!savingLeftovers(folder).isEmpty() || !savingLeftovers(shared).isEmpty() ||
                !host.sheets.isEmpty()) {
                std::fprintf(stderr, "record of %s: left %s, said %s\n", cut.what,
                             qPrintable(savingLeftovers(folder).join(", ")), qPrintable(shown()));
                return 3;
            }
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A folder flush that fails once the new files are in place is told, in a save file by file and
// in one that swaps the folder whole; the set is the new one, and the next open leaves nothing.
TEST_F(SaveCutTest, AFolderFlushThatFailsIsTold) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const QString whole = path("plain/set");
        copySet(fixtures() + "/e2-3360", whole);
        for (const QString& where : {folder, whole}) {
            const QString parent = QFileInfo(where).absolutePath();
            OpenSettingsFolder(where, false);
            ServiceModul::state().myServices.first()->Name = "Renamed";
            ServiceModul::ComposeMyServicesFileText();
            // Every flush once the files or the folder are in place (the record's own flush comes before).
            bool inPlace = false;
            FolderSwap::setStepHook([&inPlace](FolderSwap::Step step) {
                inPlace =
                    inPlace || step == FolderSwap::Step::FileInPlace || step == FolderSwap::Step::Exchange;
                return !inPlace || step != FolderSwap::Step::FolderFlush;
            });
            host.sheets.clear();
            const bool saved = SaveUserSettings(where);
            FolderSwap::setStepHook({});
            if (!saved ||
                !shown().contains("was saved, but the disk did not confirm that all of it was written") ||
                !shown().contains("Could not write to disk") || !shown().contains("Input/output error")) {
                std::fprintf(stderr, "%s: saved %d, said %s\n", qPrintable(where), saved,
                             qPrintable(shown()));
                return 1;
            }
            if (!rawFilesOf(where).value("lamedb").contains("\nRenamed\n")) {
                std::fprintf(stderr, "%s: the new set is not in place\n", qPrintable(where));
                return 2;
            }
            // The record may stay while the renames may not be on disk: the open finishes it.
            const RawFiles savedSet = withoutLeftovers(rawFilesOf(where));
            host.sheets.clear();
            OpenSettingsFolder(where, false);
            if (rawFilesOf(where) != savedSet || !host.sheets.isEmpty()) {
                std::fprintf(stderr, "%s: the open changed the set or said %s\n", qPrintable(where),
                             qPrintable(shown()));
                return 3;
            }
            const QStringList left = savingLeftovers(where) + savingLeftovers(parent);
            if (!left.isEmpty()) {
                std::fprintf(stderr, "%s: left %s\n", qPrintable(where), qPrintable(left.join(", ")));
                return 4;
            }
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A save swapped in writes a bouquet file that its folder links to elsewhere beside that file
// and renames it there once the folder is in place: a flush of that folder that fails is told too.
TEST_F(SaveCutTest, AFlushThatFailsForALinkedFileOfASwapIsTold) {
    CUT_IN_CHILD(result, [&]() -> int {
        const QString whole = path("plain/set");
        copySet(fixtures() + "/e2-3360", whole);
        QDir().mkpath(shared);
        const QString linked = whole + "/" + kLinkedBouquet;
        const QString target = shared + "/" + kLinkedBouquet;
        if (!QFile::copy(linked, target) || !QFile::remove(linked) || !QFile::link(target, linked))
            return 1;
        OpenSettingsFolder(whole, false);
        editEveryBouquet();
        ServiceModul::ComposeMyServicesFileText();
        // The flushes after the linked file took its text (once the folder is swapped in).
        bool linkedPlaced = false;
        FolderSwap::setStepHook([&](FolderSwap::Step step) {
            linkedPlaced = linkedPlaced || step == FolderSwap::Step::FileInPlace;
            return !(step == FolderSwap::Step::FolderFlush && linkedPlaced);
        });
        host.sheets.clear();
        const bool saved = SaveUserSettings(whole);
        FolderSwap::setStepHook({});
        if (!saved || !linkedPlaced ||
            !shown().contains("was saved, but the disk did not confirm that all of it was written") ||
            !shown().contains("Input/output error")) {
            std::fprintf(stderr, "saved %d, linked file placed %d, said %s\n", saved, linkedPlaced,
                         qPrintable(shown()));
            return 2;
        }
        if (!rawFilesOf(shared).value(kLinkedBouquet).contains("#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:")) {
            std::fprintf(stderr, "the linked file has not its new text\n");
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A rename that fails (an error, not a crash: a failing or pulled stick) at any point of a save
// is told with the files that are new and those that are old, and that the save is unfinished;
// the next open finishes it: the set is wholly new, with nothing beside it. Where the first
// rename fails, nothing changed, and the save says so.
TEST_F(SaveCutTest, AFailedRenameIsFinishedByTheNextOpen) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState old = state();
        const CutState fresh = savedOnce();
        if (fresh.folder.isEmpty())
            return 1;
        int renamesInAll = 0;
        for (int failAt = 1;; ++failAt) {
            putBack(old);
            openAndEdit();
            int renames = 0;
            FolderSwap::setStepHook([&renames, failAt](FolderSwap::Step step) {
                return step != FolderSwap::Step::FileInPlace || ++renames != failAt;
            });
            host.sheets.clear();
            const bool saved = SaveUserSettings(folder);
            FolderSwap::setStepHook({});
            if (saved) {
                renamesInAll = failAt - 1;
                break;
            }
            if (failAt == 1) {
                if (state() != old || !shown().contains("Nothing in the folder was changed.") ||
                    !savingLeftovers(folder).isEmpty() || !savingLeftovers(shared).isEmpty()) {
                    std::fprintf(stderr, "the first rename failed: old %d, said %s\n", state() == old,
                                 qPrintable(shown()));
                    return 2;
                }
                continue;
            }
            if (!shown().contains("Input/output error") || !shown().contains("These files are new: ") ||
                !shown().contains("the next open or save of the folder tries again to finish it") ||
                shown().contains("userbouquet.LastScanned.tv, ") || shown().contains(", userbouquet.LastScanned.tv")) {
                std::fprintf(stderr, "rename %d failed: said %s\n", failAt, qPrintable(shown()));
                return 3;
            }
            host.sheets.clear();
            OpenSettingsFolder(folder, false);
            if (state() != fresh || !shown().contains("had been cut short and was finished now") ||
                !savingLeftovers(folder).isEmpty() || !savingLeftovers(shared).isEmpty()) {
                std::fprintf(stderr, "rename %d failed: after the open new %d, said %s, left %s\n", failAt,
                             state() == fresh, qPrintable(shown()),
                             qPrintable((savingLeftovers(folder) + savingLeftovers(shared)).join(", ")));
                return 4;
            }
        }
        if (renamesInAll < 3) {
            std::fprintf(stderr, "only %d renames\n", renamesInAll);
            return 5;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// The record holds names as bytes: names that are not UTF-8, with a line break, with bytes
// that a text record would take for its own, in the folder and in another folder one of its
// links names; a save cut after its first rename is finished with every one of them.
TEST_F(SaveCutTest, TheRecordKeepsNamesInAnyBytes) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString dir = makeFolder("bytes", {});
    const QString other = makeFolder("other", {});
    const QByteArray rawDir = QFile::encodeName(dir) + "/";
    const QList<QByteArray> names = {"caf\xe9", "two\nlines", "ctl\x01\x02\xff\xfe", " ",
                                     "quote\"back\\slash"};
    QList<QPair<QString, QString>> files;
    for (const QByteArray& name : names)
        files.append({QString(), PathBytes::decode(rawDir + name)});
    // A file elsewhere is one a link of the folder names, a bouquet file of the set.
    const QByteArray elsewhere = QFile::encodeName(other) + "/elsewhere\xe9";
    const QByteArray linkName = "userbouquet.elsewhere\xe9.tv";
    files.append({QString(), PathBytes::decode(elsewhere)});
    ASSERT_EQ(::symlink(elsewhere.constData(), (rawDir + linkName).constData()), 0);
    const QString gone = PathBytes::decode(rawDir + "gone\xe9");
    ASSERT_TRUE(writeRawFile(PathBytes::encode(gone), "old"));
    QString why;
    QStringList temps;
    for (auto& [temp, file] : files) {
        ASSERT_TRUE(writeRawFile(PathBytes::encode(file), "old " + PathBytes::encode(file)));
        temp = FolderSwap::makeTempBeside(file, &why);
        ASSERT_FALSE(temp.isEmpty()) << why.toStdString();
        ASSERT_TRUE(writeRawFile(PathBytes::encode(temp), "new " + PathBytes::encode(file)));
        temps << temp;
    }
    ASSERT_TRUE(FolderSwap::syncToDisk(temps, &why)) << why.toStdString();
    EXPECT_EXIT(
        {
            int renames = 0;
            FolderSwap::setStepHook([&renames](FolderSwap::Step step) {
                if (step == FolderSwap::Step::FileInPlace && ++renames == 2)
                    std::raise(SIGKILL);
                return true;
            });
            QString error;
            FolderSwap::putAllInPlace(dir, files, {gone}, &error);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    const FolderSwap::CutSave cut = FolderSwap::finishCutSave(dir);
    EXPECT_TRUE(cut.finished);
    EXPECT_TRUE(cut.unfinished.isEmpty()) << cut.unfinished.toStdString();
    EXPECT_TRUE(cut.changed.isEmpty()) << cut.changed.join(", ").toStdString();
    // Exactly the files, new: no temporary, no record, no old file.
    RawFiles fresh;
    for (const QByteArray& name : names)
        fresh.insert(name, "new " + rawDir + name);
    fresh.insert(linkName, "new " + elsewhere);
    EXPECT_EQ(rawFilesOf(dir), fresh);
    EXPECT_EQ(rawFilesOf(QFile::encodeName(other)),
              (RawFiles{{elsewhere.mid(elsewhere.lastIndexOf('/') + 1), "new " + elsewhere}}));
    EXPECT_FALSE(FolderSwap::finishCutSave(dir).finished) << "finished twice";
}

// The disk full just when the record is to be written (another program filled it after the
// files were written): the save fails with one message that says why and that nothing changed,
// the folder is the old set byte for byte with nothing beside, and the next open changes nothing.
TEST_F(SaveCutTest, ADiskFullWhenTheRecordIsWrittenLeavesTheOldSet) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState old = state();
        openAndEdit();
        bool saved = false;
        if (!saveFillingTheDiskAt(FolderSwap::Step::Record, &saved))
            return 1;
        if (saved || host.sheets.size() != 1 || !host.messages.isEmpty() ||
            !shown().contains("No space left on device") ||
            shown().count("Nothing in the folder was changed.") != 1) {
            std::fprintf(stderr, "saved %d, said %s\n", saved,
                         qPrintable((host.sheets + host.messages).join(" | ")));
            return 2;
        }
        auto withoutFiller = [this] {
            CutState now = state();
            now.folder.remove(kFiller);
            return now;
        };
        if (withoutFiller() != old || !savingLeftovers(folder).isEmpty() ||
            !savingLeftovers(shared).isEmpty()) {
            std::fprintf(stderr, "the folder is not the old set, left: %s\n",
                         qPrintable((savingLeftovers(folder) + savingLeftovers(shared)).join(", ")));
            return 3;
        }
        // The disk still full.
        host.sheets.clear();
        OpenSettingsFolder(folder, false);
        if (withoutFiller() != old || !host.sheets.isEmpty()) {
            std::fprintf(stderr, "the open changed the folder or said %s\n", qPrintable(shown()));
            return 4;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// The disk full just when the note of the linked bouquet's temporary is to be written (the
// program's own step before that temporary is made elsewhere): the save fails with one message
// that says why and that nothing changed, and the folder and the linked bouquet's folder are as
// they were, with nothing beside.
TEST_F(SaveCutTest, ADiskFullWhenANoteIsWrittenLeavesTheOldSet) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState old = state();
        openAndEdit();
        bool saved = false;
        const bool filled = saveFillingTheDiskAt(FolderSwap::Step::Note, &saved);
        ::unlink((QFile::encodeName(folder) + "/" + kFiller).constData());
        if (!filled)
            return 1;
        // The writer that fails tells it, in its one message.
        const QString said = (host.sheets + host.messages).join(" | ");
        if (saved || host.sheets.size() + host.messages.size() != 1 || !said.contains("No space left on device") ||
            !said.contains("Nothing in the folder was changed.")) {
            std::fprintf(stderr, "saved %d, said %s\n", saved, qPrintable(said));
            return 2;
        }
        if (state() != old || !savingLeftovers(folder).isEmpty() || !savingLeftovers(shared).isEmpty()) {
            std::fprintf(stderr, "not the old set, or left %s\n",
                         qPrintable((savingLeftovers(folder) + savingLeftovers(shared)).join(", ")));
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A save cut short leaves a whole record while another program holds the folder's lock: nothing
// of the record or its temporaries is touched meanwhile (by an open whose wait is cancelled, or
// a finish or clean-up without the lock); once the other lets go, the waiting open finishes the
// save, the set is wholly new and the open says so.
TEST_F(SaveCutTest, ACutSaveIsFinishedOnlyOnceAnotherProgramLetsGoOfTheFolder) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState fresh = savedOnce();
        if (fresh.folder.isEmpty()) {
            std::fprintf(stderr, "the save without a kill failed\n");
            return 1;
        }
        openAndEdit();
        if (saveKilledAtFirstRename() != -1) {
            std::fprintf(stderr, "the save was not killed\n");
            return 2;
        }
        const CutState cut = state();
        const bool recordLeft =
            std::any_of(cut.folder.keyBegin(), cut.folder.keyEnd(),
                        [](const QByteArray& n) { return n.startsWith(".veltrano-renames.saving-"); });
        if (!recordLeft || savingLeftovers(folder).size() < 2 || cut == fresh) {
            std::fprintf(stderr, "the cut save left no whole record: %s\n",
                         qPrintable(savingLeftovers(folder).join(", ")));
            return 3;
        }
        OtherProgramLock other(folder);
        if (!other.holding()) {
            std::fprintf(stderr, "the other program did not take the lock\n");
            return 4;
        }
        const FolderSwap::CutSave without = FolderSwap::finishCutSave(folder);
        if (without.finished || !without.unfinished.isEmpty() || state() != cut) {
            std::fprintf(stderr, "without the lock: finished %d, said %s, folder changed %d\n", without.finished,
                         qPrintable(without.unfinished), state() != cut);
            return 5;
        }
        WaitingHost waiting;
        BouquetsModule::setHost(&waiting);
        waiting.onWait = [](const std::function<void()>& endWait) { endWait(); };
        OpenSettingsFolder(folder, false);
        if (waiting.waits != 1 || state() != cut || !waiting.sheets.isEmpty()) {
            std::fprintf(stderr, "a cancelled wait: %d waits, folder changed %d, said %s\n", waiting.waits,
                         state() != cut, qPrintable(waiting.sheets.join(" | ")));
            return 6;
        }
        bool untouchedWhileHeld = false;
        waiting.onWait = [&](const std::function<void()>&) {
            untouchedWhileHeld = state() == cut;
            other.letGo();
        };
        OpenSettingsFolder(folder, false);
        BouquetsModule::setHost(&host);
        const QString said = waiting.sheets.join(" | ");
        if (waiting.waits != 2 || !untouchedWhileHeld) {
            std::fprintf(stderr, "%d waits, the folder untouched while held %d\n", waiting.waits,
                         untouchedWhileHeld);
            return 7;
        }
        if (state() != fresh || !said.contains("had been cut short and was finished now") ||
            !savingLeftovers(folder).isEmpty() || !savingLeftovers(shared).isEmpty()) {
            std::fprintf(stderr, "once let go: wholly new %d, said %s, left %s\n", state() == fresh,
                         qPrintable(said),
                         qPrintable((savingLeftovers(folder) + savingLeftovers(shared)).join(", ")));
            return 8;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A file named like the record that a hand edit or another stick put there (garbage, whole but
// naming paths outside the folder, or written through a link that is no file of the set, or
// saying the files hold what they do not) never makes the open rename or remove anything outside
// the folder; the folder keeps its set, and what lies in it under a temporary's name goes (where
// the record's folder was changed since, at the open after: someone worked in it since). A
// record naming the folder's files and the file of one of its links, as they are, is finished,
// as a save's own is.
TEST_F(SaveCutTest, AForeignRecordTouchesNothingOutsideTheFolder) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const QString outside = path("outside");
        QDir().mkpath(outside);
        const QByteArray out = QFile::encodeName(outside) + "/";
        const QByteArray sharedBytes = QFile::encodeName(shared) + "/";
        const RawFiles outsideFiles{
            {"victim", "victim old\n"}, {"gone", "gone old\n"}, {".victim.saving-abc123", "hostile\n"}};
        // Links of the folder to the victim: one by a name that is no file of the set, one that is.
        const QByteArray raw = QFile::encodeName(folder) + "/";
        if (::symlink((out + "victim").constData(), (raw + "victim").constData()) != 0 ||
            ::symlink((out + "victim").constData(), (raw + "userbouquet.victim.tv").constData()) != 0)
            return 1;
        const CutState old = state();
        // Relative paths are taken from the folder, as a program started there would.
        if (!writeRawFiles(outside, outsideFiles) || ::chdir(QFile::encodeName(folder).constData()) != 0)
            return 1;
        const QByteArray up = "../../outside/";
        const QByteArray inFolderTemp = ".lamedb.saving-abc123";
        const QByteArray lamedb = old.folder.value("lamedb");
        const RecordedRename hostileLamedb{inFolderTemp, "lamedb", QByteArray(), "hostile\n", lamedb};
        auto victim = [&](const QByteArray& temp, const QByteArray& file, const QByteArray& link) {
            return RecordedRename{temp, file, link, "hostile\n", "victim old\n"};
        };
        const QList<QPair<const char*, QByteArray>> foreign = {
            {"garbage", QByteArray("veltrano renames 2\n\0\0\0\1garbage", 30) + QByteArray(32, '\xee')},
            {"a rename outside, relative", recordBytes({victim(up + ".victim.saving-abc123", up + "victim", QByteArray())}, {})},
            {"a rename outside, absolute",
             recordBytes({victim(out + ".victim.saving-abc123", out + "victim", QByteArray())}, {})},
            {"a rename outside through a link that is no file of the set",
             recordBytes({victim(out + ".victim.saving-abc123", out + "victim", "victim")}, {})},
            {"a rename outside through a link that names another file",
             recordBytes({victim(out + ".victim.saving-abc123", out + "victim", kLinkedBouquet)}, {})},
            {"a rename outside through a link of the set, of files that hold other bytes",
             recordBytes({RecordedRename{out + ".victim.saving-abc123", out + "victim", "userbouquet.victim.tv",
                                         "other\n", "victim old\n"}},
                         {})},
            {"a rename outside through a link of the set, over a file that holds other bytes",
             recordBytes({RecordedRename{out + ".victim.saving-abc123", out + "victim", "userbouquet.victim.tv",
                                         "hostile\n", "other\n"}},
                         {})},
            {"a temporary of the folder renamed outside",
             recordBytes({RecordedRename{inFolderTemp, out + "victim", QByteArray(), "hostile\n", "victim old\n"}}, {})},
            {"a temporary of the folder renamed outside, relative",
             recordBytes({RecordedRename{inFolderTemp, up + "victim", QByteArray(), "hostile\n", "victim old\n"}}, {})},
            {"a removal outside, relative", recordBytes({}, {{up + "gone", "gone old\n"}})},
            {"a removal outside, absolute", recordBytes({}, {{out + "gone", "gone old\n"}})},
            {"a removal of the folder's own file and one outside",
             recordBytes({}, {{"lamedb", lamedb}, {out + "gone", "gone old\n"}})},
            {"a rename of the folder's and one outside",
             recordBytes({hostileLamedb, victim(out + ".victim.saving-abc123", out + "victim", QByteArray())}, {})},
        };
        const QByteArray record = raw + ".veltrano-renames.saving-abc123";
        for (const auto& [what, bytes] : foreign) {
            putBack(old);
            writeRawFiles(outside, outsideFiles);
            if (!writeRawFile(record, bytes) || !writeRawFile(raw + inFolderTemp, "hostile\n"))
                return 2;
            host.sheets.clear();
            OpenSettingsFolder(folder, false);
            if (rawFilesOf(outside) != outsideFiles) {
                std::fprintf(stderr, "%s: the open changed files outside the folder\n", what);
                return 3;
            }
            // A folder changed since that record's save keeps, at that open, what the save did not
            // write; the next open takes every temporary for a leftover.
            const bool changedSince = shown().contains("the folder was changed since");
            const auto set = [](const CutState& s) {
                return CutState{withoutLeftovers(s.folder), withoutLeftovers(s.shared)};
            };
            if ((changedSince ? set(state()) != set(old) : state() != old) ||
                shown().contains("was finished now")) {
                std::fprintf(stderr, "%s: the folder is not its old set, left %s, said %s\n", what,
                             qPrintable(savingLeftovers(folder).join(", ")), qPrintable(shown()));
                return 4;
            }
            if (changedSince) {
                OpenSettingsFolder(folder, false);
                if (state() != old) {
                    std::fprintf(stderr, "%s: the open after left %s\n", what,
                                 qPrintable(savingLeftovers(folder).join(", ")));
                    return 4;
                }
            }
        }
        // The program's own kind of record, in these bytes: the folder's file and a linked one.
        putBack(old);
        const QByteArray linkedTemp = sharedBytes + "." + kLinkedBouquet + ".saving-abc123";
        if (!writeRawFile(record,
                          recordBytes({RecordedRename{inFolderTemp, "lamedb", QByteArray(), "new lamedb\n", lamedb},
                                       RecordedRename{linkedTemp, sharedBytes + kLinkedBouquet, kLinkedBouquet,
                                                      "new linked\n", old.shared.value(kLinkedBouquet)}},
                                      {{"bouquets.radio", old.folder.value("bouquets.radio")}})) ||
            !writeRawFile(raw + inFolderTemp, "new lamedb\n") || !writeRawFile(linkedTemp, "new linked\n"))
            return 5;
        host.sheets.clear();
        OpenSettingsFolder(folder, false);
        CutState expected = old;
        expected.folder["lamedb"] = "new lamedb\n";
        expected.folder[kLinkedBouquet] = "new linked\n";
        expected.shared[kLinkedBouquet] = "new linked\n";
        expected.folder.remove("bouquets.radio");
        if (state() != expected || !shown().contains("had been cut short and was finished now") ||
            shown().contains("left as they are")) {
            std::fprintf(stderr, "the program's own record was not finished: said %s\n", qPrintable(shown()));
            return 6;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// An open of a folder whose links name files and folders elsewhere removes nothing there, however
// it is named: not a file named like a temporary of a linked file (another folder's save that
// shares it may be writing it), nor one beside a linked folder, nor what a link named like a
// temporary names. No record names any of them.
TEST_F(SaveCutTest, ABareOpenTouchesNothingOutsideTheFolder) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const QString outside = path("outside");
        const QByteArray out = QFile::encodeName(outside) + "/";
        const QByteArray raw = QFile::encodeName(folder) + "/";
        const RawFiles canaries{{"userbouquet.favourites.tv", "#NAME Favourites\n"},
                                {".userbouquet.favourites.tv.saving-abcdef", "canary\n"},
                                {".canarydir.saving-abcdef", "canary beside a folder\n"},
                                {"victim", "victim\n"},
                                {".victim.saving-abcdef", "canary of a link named as a temporary\n"}};
        if (!writeRawFiles(outside, canaries) || !QDir().mkpath(outside + "/canarydir") ||
            !writeRawFile(QFile::encodeName(shared) + "/." + kLinkedBouquet + ".saving-abcdef", "shared canary\n"))
            return 1;
        ::unlink((raw + "userbouquet.favourites.tv").constData());
        if (::symlink((out + "userbouquet.favourites.tv").constData(), (raw + "userbouquet.favourites.tv").constData()) != 0 ||
            ::symlink((out + "canarydir").constData(), (raw + "canarydir").constData()) != 0 ||
            ::symlink((out + "victim").constData(), (raw + ".lamedb.saving-zzzzzz").constData()) != 0)
            return 2;
        const RawFiles outsideBefore = rawFilesOf(outside);
        const RawFiles sharedBefore = rawFilesOf(shared);
        host.sheets.clear();
        OpenSettingsFolder(folder, false);
        SaveUserSettings(folder);
        OpenSettingsFolder(folder, false);
        if (rawFilesOf(outside) != outsideBefore || rawFilesOf(shared).value("." + kLinkedBouquet + ".saving-abcdef") !=
                                                         sharedBefore.value("." + kLinkedBouquet + ".saving-abcdef")) {
            QStringList gone;
            for (auto it = outsideBefore.cbegin(); it != outsideBefore.cend(); ++it) {
                if (rawFilesOf(outside).value(it.key()) != it.value())
                    gone << QString::fromLatin1(it.key());
            }
            std::fprintf(stderr, "changed or gone outside: %s; in the shared folder: %s\n",
                         qPrintable(gone.join(", ")), qPrintable(QStringList(rawFilesOf(shared).keys().begin(),
                                                                             rawFilesOf(shared).keys().end())
                                                                     .join(", ")));
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A save cut short, then the folder changed from elsewhere (a fresh lamedb copied onto the stick
// on another computer, a bouquet the save removes edited there): the next open does nothing of
// that save, not even what still looks as it left it, says which files changed and that none was
// in place yet, and reads the folder as it lies; nothing of the save is left beside it.
TEST_F(SaveCutTest, ARecordOfAFolderChangedSinceLeavesWhatChanged) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState fresh = savedOnce();
        if (fresh.folder.isEmpty())
            return 1;
        openAndEdit();
        if (saveKilledAtFirstRename() != -1)
            return 2;
        QByteArray elsewhere = fresh.folder.value("lamedb");
        elsewhere.replace("\nRenamed\n", "\nElsewhere\n");
        const QByteArray raw = QFile::encodeName(folder) + "/";
        const QByteArray lastScanned = rawFilesOf(folder).value("userbouquet.LastScanned.tv") + "#DESCRIPTION kept\n";
        if (!writeRawFile(raw + "lamedb", elsewhere) || !writeRawFile(raw + "userbouquet.LastScanned.tv", lastScanned))
            return 3;
        const CutState expected{withoutLeftovers(rawFilesOf(folder)), withoutLeftovers(rawFilesOf(shared))};
        host.sheets.clear();
        OpenSettingsFolder(folder, false);
        if (state() != expected || !savingLeftovers(folder).isEmpty() || !savingLeftovers(shared).isEmpty()) {
            std::fprintf(stderr, "as expected %d, left %s\n", state() == expected,
                         qPrintable((savingLeftovers(folder) + savingLeftovers(shared)).join(", ")));
            return 4;
        }
        if (shown().contains("was finished now") || !shown().contains("lamedb (changed since)") ||
            !shown().contains("userbouquet.LastScanned.tv (changed since)") ||
            !shown().contains("nothing of that save was done") ||
            !shown().contains("That save had put none of its files in place yet.")) {
            std::fprintf(stderr, "said %s\n", qPrintable(shown()));
            return 5;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A save cut short among its renames, or among its removals, and then the medium cannot be
// written to (a stick locked, or mounted read-only after an error): the open reads the set that
// save leaves, never the mix in the folder, and says once why the save is not finished; a save
// there says only its own reason. Once the medium can be written to again, the next open
// finishes the save.
TEST_F(SaveCutTest, ACutSaveOnAMediumThatCannotBeWrittenIsReadAsItWouldEnd) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState old = state();
        const CutState fresh = savedOnce();
        if (fresh.folder.isEmpty())
            return 1;
        auto readOnly = [this](bool on) {
            return ::mount(nullptr, QFile::encodeName(folder).constData(), nullptr,
                           MS_REMOUNT | (on ? MS_RDONLY : 0), nullptr) == 0;
        };
        // What a Save As of the new set, opened, writes.
        putBack(fresh);
        OpenSettingsFolder(folder, false);
        const QString reference = path("reference");
        if (!SaveUserSettings(reference))
            return 2;
        const struct {
            const char* what;
            FolderSwap::Step step;
            int nth;
        } cuts[] = {
            {"the third rename", FolderSwap::Step::FileInPlace, 3},
            {"the first removal", FolderSwap::Step::OldRemoved, 1},
        };
        int copy = 0;
        for (const auto& cut : cuts) {
            putBack(old);
            openAndEdit();
            const int killed = saveKilledAfterRecord(cut.step, cut.nth);
            if (killed != -1 || !readOnly(true)) {
                std::fprintf(stderr, "%s: killed %d\n", cut.what, killed);
                return 3;
            }
            const CutState cutState = state();
            host.sheets.clear();
            OpenSettingsFolder(folder, false);
            const QString said = shown();
            if (host.sheets.size() != 1 || !said.contains("could not be finished") ||
                !said.contains("Read-only file system") || !said.contains("The medium cannot be written to") ||
                !said.contains("What was read is the set that save leaves.")) {
                std::fprintf(stderr, "%s: said %s\n", cut.what, qPrintable(said));
                return 4;
            }
            const QString asRead = path(QString("asRead%1").arg(copy++));
            if (!SaveUserSettings(asRead) || rawFilesOf(asRead) != rawFilesOf(reference)) {
                std::fprintf(stderr, "%s: what the open read is not the new set\n", cut.what);
                return 5;
            }
            host.sheets.clear();
            if (SaveUserSettings(folder) || host.sheets.size() != 1 || shown().contains("cut short") ||
                !shown().contains("Read-only file system") || state() != cutState) {
                std::fprintf(stderr, "%s: the save said %s\n", cut.what, qPrintable(shown()));
                return 6;
            }
            if (!readOnly(false))
                return 7;
            host.sheets.clear();
            OpenSettingsFolder(folder, false);
            if (state() != fresh || !shown().contains("was finished now") || !savingLeftovers(folder).isEmpty() ||
                !savingLeftovers(shared).isEmpty()) {
                std::fprintf(stderr, "%s: writable again, new %d, said %s, left %s\n", cut.what, state() == fresh,
                             qPrintable(shown()),
                             qPrintable((savingLeftovers(folder) + savingLeftovers(shared)).join(", ")));
                return 8;
            }
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// The linked bouquet has a second link in the folder, first by name and no file of the set (a
// shortcut the user made): a save cut short is still finished by the next open, through the link
// that is the set's.
TEST_F(SaveCutTest, ASecondLinkToALinkedFileIsNotTheOneWrittenThrough) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const QByteArray target = QFile::encodeName(shared) + "/" + kLinkedBouquet;
        if (::symlink(target.constData(), (QFile::encodeName(folder) + "/a shortcut").constData()) != 0)
            return 1;
        openAndEdit();
        if (saveKilledAtFirstRename() != -1)
            return 3;
        host.sheets.clear();
        OpenSettingsFolder(folder, false);
        struct stat st;
        const bool shortcutStays = ::lstat((QFile::encodeName(folder) + "/a shortcut").constData(), &st) == 0 &&
                                   S_ISLNK(st.st_mode);
        const bool isNew = rawFilesOf(folder).value("lamedb").contains("\nRenamed\n") &&
                           rawFilesOf(shared).value(kLinkedBouquet).contains("#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:");
        if (!isNew || !shortcutStays || !shown().contains("was finished now") || !savingLeftovers(folder).isEmpty() ||
            !savingLeftovers(shared).isEmpty()) {
            std::fprintf(stderr, "new %d, shortcut %d, said %s, left %s\n", isNew, shortcutStays, qPrintable(shown()),
                         qPrintable((savingLeftovers(folder) + savingLeftovers(shared)).join(", ")));
            return 4;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A file named like a record but larger than any record a save of the folder writes is not read
// (a whole gibibyte would be held in memory, twice): the open goes on with the set and removes it
// as a leftover.
TEST_F(SaveCutTest, AFileLargerThanAnyRecordIsNotRead) {
    const QString dir = copySet(fixtures() + "/e2-3360", path("set"));
    const QByteArray record = QFile::encodeName(dir) + "/.veltrano-renames.saving-abc123";
    const int fd = ::open(record.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "veltrano renames 2\n", 19), 19);
    ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);
    ::close(fd);
    // Bytes read by this process, as the system counts them.
    auto readSoFar = [] {
        QFile io("/proc/self/io");
        if (!io.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray& line : io.readAll().split('\n')) {
            if (line.startsWith("rchar: "))
                return line.mid(7).toLongLong();
        }
        return qint64(-1);
    };
    const qint64 before = readSoFar();
    ASSERT_GE(before, 0);
    OpenSettingsFolder(dir, false);
    EXPECT_LT(readSoFar() - before, qint64(64) << 20);
    EXPECT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(record)));
    EXPECT_FALSE(ServiceModul::state().myServices.isEmpty());
}

// What an open reads is hashed, for the record of a save in place, only where that save goes file
// by file (a folder that is a disk of its own): the open of a folder replaced whole, whose save
// records nothing, hashes nothing.
TEST_F(SaveCutTest, AnOpenHashesWhatItReadsOnlyForAFolderSavedFileByFile) {
    for (const bool ownDisk : {true, false}) {
        SCOPED_TRACE(ownDisk ? "a disk of its own" : "a folder on its parent's disk");
        CUT_IN_CHILD(result, [&]() -> int {
            if (ownDisk ? !makeSetOnOwnDisk() : copySet(fixtures() + "/e2-3360", folder).isEmpty())
                return kCannotHere;
            OpenSettingsFolder(folder, false);
            if (Dreambox::state().UserTvBouquet.isEmpty()) {
                std::fprintf(stderr, "the open said: %s\n", qPrintable(shown()));
                return 1;
            }
            int wrong = 0;
            for (const char* item : {"lamedb", "bouquets.tv", "userbouquet.favourites.tv"}) {
                struct stat st {};
                if (::stat(QFile::encodeName(folder + "/" + item).constData(), &st) != 0)
                    return 2;
                if (FileContents::known(st).has_value() != ownDisk) {
                    std::fprintf(stderr, "%s: hashed %d\n", item, int(FileContents::known(st).has_value()));
                    wrong = 3;
                }
            }
            return wrong;
        });
        EXPECT_EQ(result, 0) << "what was wrong is in the error output";
    }
}

// A folder that only a rename of it shows to be a mount point (a mount of it onto itself, on its
// parent's disk) is opened as one replaced whole, hashing nothing; its save goes file by file once
// the swap is refused, and the record of that save, cut short at its first rename, holds what its
// files hold: the next open finishes it into the set saved.
TEST_F(SaveCutTest, ASaveThatGoesFileByFileOnlyAtTheSwapRecordsWhatItsFilesHold) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk(true))
            return kCannotHere;
        if (FolderSwap::blockOf(folder) != FolderSwap::Block::None) {
            std::fprintf(stderr, "the mount is seen before the swap\n");
            return 1;
        }
        const CutState fresh = savedOnce();
        if (!fresh.folder.value("lamedb").contains("\nRenamed\n")) {
            std::fprintf(stderr, "the save without a kill failed: %s\n", qPrintable(shown()));
            return 2;
        }
        openAndEdit();
        struct stat st {};
        if (::stat(QFile::encodeName(folder + "/lamedb").constData(), &st) != 0 ||
            FileContents::known(st).has_value()) {
            std::fprintf(stderr, "the open hashed what it read\n");
            return 3;
        }
        if (const int killed = saveKilledAtFirstRename(); killed != -1) {
            std::fprintf(stderr, "the save did not go file by file: it ended with %d\n", killed);
            return 4;
        }
        host.sheets.clear();
        OpenSettingsFolder(folder, false);
        if (!shown().contains("had been cut short and was finished now") || state() != fresh) {
            std::fprintf(stderr, "the open said: %s\n", qPrintable(shown()));
            return 5;
        }
        if (const QStringList left = savingLeftovers(folder) + savingLeftovers(shared); !left.isEmpty()) {
            std::fprintf(stderr, "left: %s\n", qPrintable(left.join(", ")));
            return 6;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

} // namespace save_cut
} // namespace
