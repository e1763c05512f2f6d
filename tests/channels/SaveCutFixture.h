#pragma once
// What the tests of a save file by file cut short share: the set on a disk of its own (a private
// tmpfs in a child process, so that the save goes file by file), with a bouquet named in Latin-1
// and one linked into another folder, and saves killed or failed at a step.
#include "ChannelsTestSupport.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <fcntl.h>

#include "channels/FolderSwap.h"
#include "platform/sys/PathBytes.h"
#include "platform/sys/TerminationSignals.h"
#include "support/FullDisk.h"
#include "support/Wait.h"

#include "support/CutSaveRecord.h"
#include "support/OtherProgramLock.h"
#include <QCoreApplication>
#include <QTimer>

namespace {
namespace save_cut {

using namespace BouquetsModule;

// A bouquet file named in Latin-1: its temporary and the record name it in bytes.
const QByteArray kLatinBouquet = "userbouquet.caf\xe9.tv";
// A bouquet of the set that is a link to a file in another folder.
const QByteArray kLinkedBouquet = "userbouquet.dbe00.tv";

// What the set's folder and the folder of the linked bouquet hold.
struct CutState {
    RawFiles folder;
    RawFiles shared;
    bool operator==(const CutState&) const = default;
};

inline QStringList savingLeftovers(const QString& folder) {
    QStringList out;
    for (const QByteArray& name : rawFilesOf(folder).keys()) {
        if (name.contains(".saving-"))
            out << QString::fromLatin1(name.toPercentEncoding());
    }
    return out;
}

inline RawFiles withoutLeftovers(RawFiles files) {
    files.removeIf([](const auto& file) { return file.key().contains(".saving-"); });
    return files;
}

using FullDisk::kFiller;

// Shows waits as the program does, with what the test does when one is shown.
class WaitingHost : public RecordingHost {
public:
    int waits = 0;
    std::function<void(const std::function<void()>& endWait)> onWait;

    void showWait(const QString&, const std::function<void()>& endWait) override {
        ++waits;
        if (onWait)
            onWait(endWait);
    }
};

// Runs body in a child as result; kCannotHere skips the test.
#define CUT_IN_CHILD(result, ...)                                                                            \
    const int result = inChild(__VA_ARGS__);                                                                 \
    if (result == kCannotHere)                                                                               \
    GTEST_SKIP() << "no mount namespace here"

class SaveCutTest : public ChannelsTest {
protected:
    QString folder;
    QString shared;

    void SetUp() override {
        ChannelsTest::SetUp();
        useRealSatellites();
        folder = path("disk/set");
        shared = path("shared");
    }

    // The folder as a mount point of its own, holding the e2-3360 set with a bouquet named in
    // Latin-1 and one that is a link into another folder. sameDisk: a mount of the folder onto
    // itself, on the disk its parent is on, which only a rename of it tells from a plain folder.
    bool makeSetOnOwnDisk(bool sameDisk = false) {
        const QByteArray raw = QFile::encodeName(folder);
        if (sameDisk ? !(QDir().mkpath(folder) && ::unshare(CLONE_NEWNS) == 0 &&
                         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                         ::mount(raw.constData(), raw.constData(), nullptr, MS_BIND, nullptr) == 0)
                     : !mountPrivateTmpfs(folder, "size=16m"))
            return false;
        copySet(fixtures() + "/e2-3360", folder);
        const QByteArray in = raw + "/";
        writeRawFile(in + kLatinBouquet, "#NAME Caf\xe9\n#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\n");
        writeRawFile(in + "bouquets.tv",
                     "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + kLatinBouquet + "\" ORDER BY bouquet\n",
                     true);
        QDir().mkpath(shared);
        const QString linked = folder + "/" + kLinkedBouquet;
        const QString target = shared + "/" + kLinkedBouquet;
        return QFile::copy(linked, target) && QFile::remove(linked) && QFile::link(target, linked);
    }

    CutState state() const { return {rawFilesOf(folder), rawFilesOf(shared)}; }

    // Puts the files of was back (the link stays a link).
    void putBack(const CutState& was) const {
        const QByteArray raw = QFile::encodeName(folder) + "/";
        const QByteArray rawShared = QFile::encodeName(shared) + "/";
        for (const QByteArray& name : rawFilesOf(folder).keys()) {
            if (name != kLinkedBouquet)
                ::unlink((raw + name).constData());
        }
        for (const QByteArray& name : rawFilesOf(shared).keys())
            ::unlink((rawShared + name).constData());
        for (auto it = was.folder.cbegin(); it != was.folder.cend(); ++it) {
            if (it.key() != kLinkedBouquet)
                writeRawFile(raw + it.key(), it.value());
        }
        for (auto it = was.shared.cbegin(); it != was.shared.cend(); ++it)
            writeRawFile(rawShared + it.key(), it.value());
    }

    // Opens the set and changes every file a save writes: a service renamed, an entry added to
    // each bouquet, the last TV bouquet removed (its file goes once the new set is in place).
    void openAndEdit() {
        OpenSettingsFolder(folder, false);
        editEveryBouquet();
        ServiceModul::ComposeMyServicesFileText();
    }

    // Saves in a grandchild killed at its step number killAt (counting every step of the save);
    // 0 when the save ended before that step, -1 when it was killed.
    int saveKilledAt(int killAt, const QString& where) {
        return inChild([killAt, where] {
            int steps = 0;
            FolderSwap::setStepHook([&steps, killAt](FolderSwap::Step) {
                if (++steps == killAt)
                    std::raise(SIGKILL);
                return true;
            });
            return SaveUserSettings(where) ? 0 : 1;
        });
    }

    // Saves in a grandchild killed at the first rename of its record: a whole record stays.
    int saveKilledAtFirstRename() { return ::saveKilledAtFirstRename(folder); }

    // Saves into where (the set's folder unless told) in a grandchild killed at the nth step `at`
    // counted from the record's step; -1 when it was killed.
    int saveKilledAfterRecord(FolderSwap::Step at, int nth) {
        return ::saveKilledAfterRecord(folder, at, nth);
    }
    int saveKilledAfterRecord(const QString& where, FolderSwap::Step at, int nth) {
        return ::saveKilledAfterRecord(where, at, nth);
    }

    // The set saved with the edit of openAndEdit(), from a copy of the folder as it is now; the
    // folder is then as it was.
    CutState savedOnce() {
        const CutState was = state();
        openAndEdit();
        if (saveKilledAt(0, folder) != 0)
            return {};
        const CutState fresh = state();
        putBack(was);
        return fresh;
    }

    QString shown() const { return host.sheets.join(" | "); }

    // Saves with the folder's disk filled to its last byte (kFiller) when the save first comes to
    // step at; false, with why on the error output, when it never came or the disk did not fill.
    // *saved: what the save answered.
    bool saveFillingTheDiskAt(FolderSwap::Step at, bool* saved) {
        bool reached = false, filled = false;
        FolderSwap::setStepHook([&](FolderSwap::Step step) {
            if (step == at && !reached) {
                reached = true;
                filled = FullDisk::fill(folder);
            }
            return true;
        });
        host.sheets.clear();
        host.messages.clear();
        *saved = SaveUserSettings(folder);
        FolderSwap::setStepHook({});
        if (!reached || !filled)
            std::fprintf(stderr, "step reached %d, disk filled %d\n", reached, filled);
        return reached && filled;
    }
};

} // namespace save_cut
} // namespace
