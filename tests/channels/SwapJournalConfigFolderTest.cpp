// The journal of two-rename folder swaps lives in the config folder, which users leave in every
// state: read-only, full, missing, a file in its place. A save goes on as it would without the
// journal, the start tells nothing that did not happen, and a folder cut short is still put back by
// its next open.
#include "support/SwapJournalCases.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace swap_journal_config_folder {

using FolderSwap::Step;
using namespace SwapJournalCases;

// Writes files of one page each into folder until the disk is full (no block, or no inode left).
void fill(const QString& folder) {
    const QByteArray page(4096, 'f');
    for (int i = 0;; ++i) {
        const QByteArray path = QFile::encodeName(folder + "/fill-" + QString::number(i));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        const bool full = ::write(fd, page.constData(), size_t(page.size())) != ssize_t(page.size());
        ::close(fd);
        if (full)
            return;
    }
}

bool remountReadOnly(const QString& where) {
    return ::mount(nullptr, QFile::encodeName(where).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) ==
           0;
}

// The new frame built over place without the one-step swap; killed between the two renames where
// cut. 0 once in place (*error: what the save told), 2 not begun, 3 not finished.
int saveFrames(const QString& place, bool cut, QString* error = nullptr) {
    return saveNewFrame(
        place,
        [cut](Step s) {
            if (s == Step::OldAside && cut)
                std::raise(SIGKILL);
            return true;
        },
        error);
}

class SwapJournalConfigFolder : public ConfigFolderTest {
protected:
    void SetUp() override {
        ConfigFolderTest::SetUp();
        place = dir.filePath("media/Spinner");
    }

    // In a child of its own (it mounts), the config folder made as make leaves it: a save goes on as
    // without a journal and tells nothing of it; a save killed between its renames is put back by
    // the next start where the journal works, else by the folder's next open, and the start in
    // between tells nothing. What was wrong, or empty.
    QString saveBeside(const std::function<QString(const QString& config)>& make, bool journalWorks) {
        const QString config = dir.filePath("config");
        qputenv("VELTRANO_CONFIG_DIR", QFile::encodeName(config));
        const Tree oldSet{{"frame.png", "old frame"}}, newSet{{"frame.png", "new frame"}};
        resetPlace();
        if (const QString wrong = make(config); !wrong.isEmpty())
            return wrong;
        QString error;
        if (const int code = saveFrames(place, false, &error); code != 0 || !error.isEmpty())
            return QString("the save failed (%1): %2").arg(code).arg(error);
        if (treeOf(place) != newSet)
            return "the save did not put the new frame in place";
        if (!writeBytes(place + "/frame.png", "old frame"))
            return "could not write the old frame again";
        if (const int code = inChild([&] { return saveFrames(place, true); }); code != -1)
            return QString("the cut save ended with %1").arg(code);
        if (PathBytes::exists(place))
            return "the cut save left the folder under its name";
        if (const QStringList told = FolderSwap::recoverNotedSwaps(); !told.isEmpty())
            return "the start told: " + told.join(" / ");
        if (PathBytes::exists(place) != journalWorks)
            return journalWorks ? "the start did not put the folder back"
                                : "the folder came back without an entry";
        QStringList kept;
        FolderSwap::restore(place, &kept);
        if (!kept.isEmpty())
            return "the open kept copies: " + kept.join(" / ");
        if (treeOf(place) != oldSet)
            return "the open did not put the old frame back";
        if (const QStringList told = FolderSwap::recoverNotedSwaps(); !told.isEmpty())
            return "the next start told: " + told.join(" / ");
        return {};
    }
    void resetPlace() {
        QDir(dir.filePath("media")).removeRecursively();
        QDir().mkpath(place);
        writeBytes(place + "/frame.png", "old frame");
    }

    QString place;
};

TEST_F(SwapJournalConfigFolder, ASaveGoesOnWhateverStateTheConfigFolderIsIn) {
    const struct {
        const char* what;
        std::function<QString(const QString& config)> make;
        bool journalWorks = false;
    } cases[] = {
        {"private (0700)",
         [](const QString& config) {
             return QDir().mkpath(config) && ::chmod(QFile::encodeName(config).constData(), 0700) == 0
                        ? QString()
                        : "no private config folder";
         },
         true},
        {"missing, made at the save", [](const QString&) { return QString(); }, true},
        {"a link to a folder elsewhere",
         [](const QString& config) {
             const QString real = QFileInfo(config).absolutePath() + "/real-config";
             return QDir().mkpath(real) && QFile::link(real, config) ? QString() : "no link";
         },
         true},
        {"read-only, without a journal",
         [](const QString& config) {
             return mountPrivateTmpfs(config, "size=1m") && remountReadOnly(config) ? QString()
                                                                                    : "no read-only mount";
         }},
        {"read-only, with its journal folder",
         [](const QString& config) {
             return mountPrivateTmpfs(config, "size=1m") && QDir().mkpath(FolderSwap::swapJournalFolder()) &&
                            remountReadOnly(config)
                        ? QString()
                        : "no read-only mount";
         }},
        {"missing on a read-only disk",
         [](const QString& config) {
             const QString disk = QFileInfo(config).absolutePath() + "/disk";
             qputenv("VELTRANO_CONFIG_DIR", QFile::encodeName(disk + "/Veltrano"));
             return mountPrivateTmpfs(disk, "size=1m") && remountReadOnly(disk) ? QString()
                                                                                : "no read-only mount";
         }},
        {"full, no block left",
         [](const QString& config) {
             if (!mountPrivateTmpfs(config, "size=64k") || !QDir().mkpath(FolderSwap::swapJournalFolder()))
                 return QString("no small disk");
             fill(config);
             return QString();
         }},
        {"full, no inode left",
         [](const QString& config) {
             if (!mountPrivateTmpfs(config, "size=1m,nr_inodes=16"))
                 return QString("no small disk");
             fill(config);
             return QString();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(inChild([&]() -> int { endTelling([&] { return saveBeside(c.make, c.journalWorks); }); }),
                  0);
        QFile::remove(dir.filePath("config"));
        QDir(dir.filePath("config")).removeRecursively();
        QDir(dir.filePath("real-config")).removeRecursively();
    }
}

// Entries written before the config folder became read-only: the start puts the folder back and
// can drop no entry; the starts after it find nothing to do and tell nothing, also once the folder
// was saved again.
TEST_F(SwapJournalConfigFolder, EntriesThatCannotBeDroppedLeadToNothingMore) {
    const QString config = dir.filePath("config");
    qputenv("VELTRANO_CONFIG_DIR", QFile::encodeName(config));
    resetPlace();
    EXPECT_EQ(inChild([&]() -> int {
                  endTelling([&]() -> QString {
                      if (!mountPrivateTmpfs(config, "size=1m"))
                          return "no config disk";
                      if (inChild([&] { return saveFrames(place, true); }) != -1 || PathBytes::exists(place))
                          return "the save was not cut between its renames";
                      if (!remountReadOnly(config))
                          return "no read-only config disk";
                      const QStringList entries = PathBytes::list(FolderSwap::swapJournalFolder());
                      if (entries.size() != 1)
                          return QString("%1 entries").arg(entries.size());
                      if (const QStringList told = FolderSwap::recoverNotedSwaps(); !told.isEmpty())
                          return "the start told: " + told.join(" / ");
                      if (treeOf(place) != Tree{{"frame.png", "old frame"}})
                          return "the start did not put the old frame back";
                      for (int round = 0; round < 2; ++round) {
                          QString error;
                          if (round == 1 && (saveFrames(place, false, &error) != 0 || !error.isEmpty()))
                              return "the save failed: " + error;
                          const Tree before = treeOf(place);
                          if (const QStringList told = FolderSwap::recoverNotedSwaps(); !told.isEmpty())
                              return "a later start told: " + told.join(" / ");
                          if (treeOf(place) != before)
                              return "a later start changed the folder";
                      }
                      if (PathBytes::list(FolderSwap::swapJournalFolder()) != entries)
                          return "the entries changed";
                      return {};
                  });
              }),
              0);
}

} // namespace swap_journal_config_folder
} // namespace
