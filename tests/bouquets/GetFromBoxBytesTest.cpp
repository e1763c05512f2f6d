// Get from Box of a receiver whose bouquet file is named in Latin-1 (an older PC tool's name):
// the file arrives under the receiver's bytes and its bouquet is shown.
#include "BouquetsTestSupport.h"

#include "platform/sys/FolderWalk.h"
#include "core/GlobalsFiles.h"
#include "platform/sys/PathBytes.h"

#include <QScopeGuard>

#include <cstdio>

#include <unistd.h>

namespace {

// Takes the path as raw bytes, because a QString path would be encoded anew and could lose a byte
// that is not UTF-8.
bool putReceiverFile(const QByteArray& path, const QByteArray& bytes) {
    FILE* f = std::fopen(path.constData(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f) == size_t(bytes.size());
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail only when they are flushed.
    return std::fclose(f) == 0 && ok;
}

class GetFromBoxBytes : public PaneTest {};

TEST_F(GetFromBoxBytes, ABouquetFileNamedInLatin1ArrivesUnderItsBytesAndIsShown) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    // The lone byte e9 is Latin-1 and not valid UTF-8. The #NAME inside the file is proper UTF-8
    // (c3 a9), so only the file's name is out of the ordinary.
    const QByteArray cafe = "userbouquet.caf\xe9.tv";
    const QByteArray onBox = QFile::encodeName(box.rootPath("/etc/enigma2")) + '/' + cafe;
    const QByteArray bouquet = "#NAME Caf\xc3\xa9 Latin\n#SERVICE 1:0:19:283D:3FB:1:C00000:0:0:0:\n";
    ASSERT_TRUE(putReceiverFile(onBox, bouquet));
    QFile index(box.rootPath("/etc/enigma2/bouquets.tv"));
    ASSERT_TRUE(index.open(QIODevice::Append));
    // The index names the file by the same raw bytes, so the bouquet belongs to the receiver's set
    // and does not merely lie in its folder.
    index.write("#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + cafe + "\" ORDER BY bouquet\n");
    // Closing flushes the line to disk before the emulator serves the file.
    index.close();
    const QString local = Globals::DownloadSettingsFolder() + '/' + PathBytes::decode(cafe);
    // Declared after box and therefore run before box is destroyed, also when an ASSERT returns
    // early.
    const auto cleanUp = qScopeGuard([&] {
        // Names Qt cannot spell, which the emulator's clean-up would leave behind.
        ::unlink(onBox.constData());
        PathBytes::remove(local);
        // Sweeps up other names with such bytes too, in case the file arrived under a different
        // spelling than local.
        for (const QString& name : PathBytes::list(Globals::DownloadSettingsFolder()))
            if (PathBytes::holdsKeptBytes(name))
                FolderWalk::removeTree(Globals::DownloadSettingsFolder() + '/' + name);
    });

    ASSERT_TRUE(getFromBox()) << sheets.join(" | ").toStdString();
    EXPECT_TRUE(sheets.isEmpty()) << sheets.join(" | ").toStdString();
    EXPECT_TRUE(rows(pane->lbUserBouquet).contains(QString::fromUtf8("Caf\xc3\xa9 Latin")))
        << rows(pane->lbUserBouquet).join("|").toStdString();
    QFile copy;
    ASSERT_TRUE(PathBytes::openForReading(copy, local)) << "the file did not arrive under its own name";
    EXPECT_EQ(copy.readAll(), bouquet);
}

} // namespace
