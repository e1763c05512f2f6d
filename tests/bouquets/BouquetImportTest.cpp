// Reading bouquet files of a folder for the import dialog.
#include "bouquets/BouquetImport.h"

#include "bouquets/wImportBouquet.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Label.h"
#include "ui/DropOnRowListbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "platform/sys/PathBytes.h"
#include "receiver/Dreambox.h"
#include "support/OkClick.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Each test runs on a fixture object of its own, so it starts with an empty temporary folder,
// which QTemporaryDir deletes with its contents at the end. The tests fill that folder with
// bouquet files and then read them back through the import code.
class BouquetImportTest : public ::testing::Test {
protected:
    // The service and receiver state is shared by the whole process, so it is reset before as well
    // as after each test. The box type is set last, so that the reset cannot undo it.
    void SetUp() override {
        ServiceModul::reset();
        Dreambox::reset();
        Dreambox::state().BoxOS = "enigma2";
    }
    void TearDown() override {
        ServiceModul::reset();
        Dreambox::reset();
    }
    // A failed ASSERT here leaves only this helper, not the calling test, which then goes on
    // without the file. The bytes are flushed when f goes out of scope, so the file is complete on
    // return.
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Flattens the entries to "service|name" strings, so that whole bouquets can be compared with
    // one list comparison and a failure prints readably.
    QStringList services(const Bouquet& b) {
        QStringList out;
        for (const auto& e : b.Channels)
            out << e->Service + "|" + e->Name;
        return out;
    }
    QTemporaryDir dir;
};

// The kind is matched against the end of the name without regard to case: "USERBOUQUET.NEWS.TV"
// counts as "tv". "bouquets.tv" has the right ending but not the "userbouquet." start, so it stays
// out, as does "lamedb".
TEST_F(BouquetImportTest, OnlyTheKindsBouquetFilesInNameOrder) {
    for (const char* n : {"bouquets.tv", "userbouquet.sport.tv", "USERBOUQUET.NEWS.TV", "userbouquet.music.radio",
                          "lamedb"})
        write(n, "#NAME x\n");
    const auto names = [&](const char* kind) {
        QStringList out;
        for (const QString& f : BouquetImport::bouquetFiles(dir.path(), kind))
            out << QFileInfo(f).fileName();
        return out;
    };
    EXPECT_EQ(names("tv"), (QStringList{"USERBOUQUET.NEWS.TV", "userbouquet.sport.tv"}));
    EXPECT_EQ(names("radio"), QStringList{"userbouquet.music.radio"});
}

// The same lines are written once per line-end style and must give identical entries. The first
// result is checked in detail, the other two only against it.
TEST_F(BouquetImportTest, LineEndsAndMarkerAndServiceLineForms) {
    const QByteArray lines[] = {
        "#NAME Sport",
        "#SERVICE 1:0:19:2B5C:3FB:1:C00000:0:0:0:",
        "#DESCRIPTION Renamed",
        "#SERVICE: 1:64:0:0:0:0:0:0:0:0:",
        "#DESCRIPTION News",
        "#SERVICE 1:64:a:0:0:0:0:0:0:0::Own marker",
        "#DESCRIPTION Own marker",
        "#SERVICE:1:0:1:2B66:3FB:1:C00000:0:0:0:",
        "",
    };
    QList<QStringList> results;
    for (const char* end : {"\n", "\r\n", "\r"}) {
        QByteArray text;
        for (const QByteArray& l : lines)
            text += l + end;
        // The number of results so far serves as the file number, giving userbouquet.0.tv, .1.tv
        // and .2.tv, so no round reads the file of another.
        const QString name = QStringLiteral("userbouquet.%1.tv").arg(results.size());
        write(name, text);
        Bouquet b;
        b.Name = BouquetImport::bouquetName(dir.filePath(name));
        EXPECT_EQ(b.Name, "Sport");
        ASSERT_TRUE(BouquetsModule::GetNameAndChannelsFromBouquetFile(dir.filePath(name), b));
        results << services(b);
    }
    // Four "#SERVICE" lines give four entries; the descriptions and the blank line add none. This
    // has to be an ASSERT because the checks below index up to 3.
    ASSERT_EQ(results[0].size(), 4) << results[0].join("; ").toStdString();
    // A described channel is a renamed entry, as the settings folder reads it.
    EXPECT_EQ(results[0][0], "1:0:19:2B5C:3FB:1:C00000:0:0:0:|Renamed");
    // Markers keep no leading blank; one named after "::" is named once.
    EXPECT_EQ(results[0][1], "1:64:0:0:0:0:0:0:0:0:|News");
    EXPECT_EQ(results[0][2], "1:64:a:0:0:0:0:0:0:0::Own marker|Own marker");
    // No description follows this line, so only the part up to the "|" is checked. That still
    // proves that the reference ends at its last colon.
    EXPECT_TRUE(results[0][3].startsWith("1:0:1:2B66:3FB:1:C00000:0:0:0:|")) << "\"#SERVICE:\" without a blank";
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
}

// An empty file still yields a bouquet, with an empty name and no channels, and a first line
// without "#NAME" is itself taken as the name. The callback receives the bouquet's name rather
// than the file's, once per file, even when it is empty.
TEST_F(BouquetImportTest, FolderGivesOneBouquetPerFileAlsoWhenEmpty) {
    write("userbouquet.a.tv", "#NAME A\n#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\n");
    write("userbouquet.b.tv", "");
    write("userbouquet.c.tv", "no name line\n");
    QStringList reading;
    const BouquetList list =
        BouquetImport::readFolder(dir.path(), "tv", [&](const QString& n) { reading << n; });
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0]->Name, "A");
    EXPECT_EQ(list[0]->Channels.size(), 1);
    EXPECT_EQ(list[1]->Name, "");
    EXPECT_TRUE(list[1]->Channels.isEmpty());
    EXPECT_EQ(list[2]->Name, "no name line");
    EXPECT_TRUE(list[2]->Service.isEmpty());
    EXPECT_EQ(reading, (QStringList{"A", "", "no name line"}));
}

// Files named in Latin-1 bytes (two that Qt would spell alike) are each read under their own name.
TEST_F(BouquetImportTest, FolderReadsBouquetFilesNamedInBytes) {
    const QByteArray folder = QFile::encodeName(dir.path());
    const struct {
        QByteArray name, text;
    } files[] = {
        {"userbouquet.caf\xe9.tv", "#NAME Caf\xc3\xa9\n#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\n"},
        {"userbouquet.caf\xe8.tv", "#NAME Second\n#SERVICE 1:0:1:2:1:1:C00000:0:0:0:\n"},
        {"userbouquet.plain.tv", "#NAME Plain\n"},
    };
    for (const auto& f : files) {
        // The POSIX call takes the name as raw bytes; a lone \xe9 is not valid UTF-8 and would not
        // survive a QString. O_EXCL makes a clash of two names fail instead of overwriting the
        // first file.
        const int fd =
            ::open((folder + "/" + f.name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, f.text.constData(), size_t(f.text.size())), ssize_t(f.text.size()));
        ::close(fd);
    }
    QList<QByteArray> found;
    // Encoding the returned paths back to bytes shows that both names are still distinct. The
    // order follows the bytes: \xe8 comes before \xe9, although the files were created the other
    // way round.
    for (const QString& f : BouquetImport::bouquetFiles(dir.path(), "tv"))
        found << PathBytes::encode(f);
    EXPECT_EQ(found,
              (QList<QByteArray>{folder + "/userbouquet.caf\xe8.tv", folder + "/userbouquet.caf\xe9.tv",
                                 folder + "/userbouquet.plain.tv"}));
    const BouquetList list = BouquetImport::readFolder(dir.path(), "tv", nullptr);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0]->Name, "Second");
    ASSERT_EQ(list[0]->Channels.size(), 1);
    // The two files hold different services, 2 in the \xe8 file and 1 in the \xe9 file, so opening
    // one of them twice would show here.
    EXPECT_TRUE(list[0]->Channels[0]->Service.startsWith("1:0:1:2:"))
        << list[0]->Channels[0]->Service.toStdString();
    EXPECT_EQ(list[1]->Name, QString::fromUtf8("Caf\xc3\xa9"));
    ASSERT_EQ(list[1]->Channels.size(), 1);
    EXPECT_TRUE(list[1]->Channels[0]->Service.startsWith("1:0:1:1:"))
        << list[1]->Channels[0]->Service.toStdString();
    EXPECT_EQ(list[2]->Name, "Plain");
}

TEST_F(BouquetImportTest, SheetHandsBackTheTickedBouquetsWithTheirDeletions) {
    write("userbouquet.a.tv", "#NAME A\n#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\n#SERVICE 1:0:1:2:1:1:C00000:0:0:0:\n"
                              "#SERVICE 1:0:1:3:1:1:C00000:0:0:0:\n");
    write("userbouquet.b.tv", "#NAME B\n#SERVICE 1:0:1:4:1:1:C00000:0:0:0:\n");
    wImportBouquet w(nullptr);
    w.init(dir.path(), "tv");
    ASSERT_EQ(w.lbBouquets->ListCount(), 2);
    EXPECT_TRUE(w.stHeading->Text().endsWith(QDir(dir.path()).dirName()));
    EXPECT_EQ(w.lbBouquets->width(), (w.width() - 60) / 2);
    // Two entries of A go; selecting B and A again shows A without them.
    w.lbBouquets->setListIndex(0);
    ASSERT_EQ(w.lbChannels->ListCount(), 3);
    // Rows 0 and 2 are not adjacent: once row 0 is gone, the old row 2 is row 1. Only the middle
    // service, 1:0:1:2, may remain.
    w.lbChannels->setSelected(0, true);
    w.lbChannels->setSelected(2, true);
    w.lbChannels_KeyDown(KeyText::chr(KeyText::Backspace));
    // Moving to B and back fills the channel list anew, which proves that the deletion reached the
    // bouquet and not just the rows on show.
    w.lbBouquets->setListIndex(1);
    w.lbBouquets->setListIndex(0);
    ASSERT_EQ(w.lbChannels->ListCount(), 1);
    EXPECT_EQ(w.lbChannels->CellTag(0, 0).toString(), "1:0:1:2:1:1:C00000:0:0:0:");
    // Only ticked rows, top to bottom; the selection plays no part.
    w.bbBouquetsAll->click();
    // With every row ticked first, clearing row 1 leaves A as the only bouquet to hand back.
    w.lbBouquets->setCellCheck(1, 0, false);
    clickOk(w.ccOkCancel1);
    ASSERT_EQ(w.imported.size(), 1);
    EXPECT_EQ(w.imported[0]->Name, "A");
    // A had three entries and lost two, so the imported bouquet carries the deletions made in the
    // sheet.
    EXPECT_EQ(w.imported[0]->Channels.size(), 1);
}

} // namespace
