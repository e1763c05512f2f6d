// The record of a save file by file takes what each new file holds from the hash made as it was
// written, not by reading it back: that hash must be the SHA-256 of the bytes on disk, for a file
// rewritten with its old rights carried over, for a file of a new name whose rights stay as
// written, and for one written through a link into another folder.
#include "SaveCutFixture.h"

#include <sys/stat.h>

#include "platform/sys/FileContents.h"

namespace {
namespace save_cut {

// A fixture of this file's own: SaveCutTest is a class of each file that includes its header, and
// one test suite cannot have two.
class SaveRecordHashesTest : public SaveCutTest {};

TEST_F(SaveRecordHashesTest, EachFileASaveWroteIsKnownByTheHashOfItsBytesWhenTheRecordIsWritten) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        openAndEdit();
        // One bouquet given a file of a new name: written anew, no rights to carry.
        auto& first = Dreambox::state().UserTvBouquet.first();
        first->Name += " *";
        first->Service = "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.renamed.tv\" ORDER BY bouquet";
        QStringList wrong;
        int temps = 0;
        bool checked = false;
        FolderSwap::setStepHook([&](FolderSwap::Step step) {
            // Just before the record is written: the temporaries hold the new set.
            if (step != FolderSwap::Step::Record || checked)
                return true;
            checked = true;
            for (const QString& where : {folder, shared}) {
                const RawFiles files = rawFilesOf(where);
                for (auto it = files.cbegin(); it != files.cend(); ++it) {
                    if (!it.key().contains(".saving-") || it.key().contains("veltrano-"))
                        continue;
                    ++temps;
                    struct stat st {};
                    const QByteArray path = QFile::encodeName(where) + "/" + it.key();
                    const std::optional<QByteArray> known =
                        ::stat(path.constData(), &st) == 0 ? FileContents::known(st) : std::nullopt;
                    if (known != QCryptographicHash::hash(it.value(), QCryptographicHash::Sha256))
                        wrong << QString::fromLatin1(it.key().toPercentEncoding()) +
                                     (known ? " (another hash)" : " (not known)");
                }
            }
            return true;
        });
        const bool saved = SaveUserSettings(folder);
        FolderSwap::setStepHook({});
        if (!saved || !checked) {
            std::fprintf(stderr, "the save did not come to its record: %s\n", qPrintable(shown()));
            return 1;
        }
        if (!rawFilesOf(folder).contains("userbouquet.renamed.tv")) {
            std::fprintf(stderr, "the bouquet's new file was not written\n");
            return 2;
        }
        // lamedb, both indexes, every bouquet (one through the link) and the renamed one.
        if (temps < 5 || !wrong.isEmpty()) {
            std::fprintf(stderr, "%d temporaries; not known by their bytes: %s\n", temps,
                         qPrintable(wrong.join(", ")));
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

} // namespace save_cut
} // namespace
