// The IPTV list exported to a file for a bouquet named as the receiver names it (a Latin-1 byte,
// or UTF-8): the file is written under the name's bytes, a bouquet file keeps them in its "#NAME"
// line, and a playlist, which is read, has the letter.
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include "IptvTestRows.h"
#include "iptv/wIPtvImportExport.h"
#include "platform/sys/PathBytes.h"
#include "support/ByteNames.h"
#include "support/RestoreOnExit.h"
#include "support/Wait.h"

namespace {

TEST(IptvExportNames, AFileExportKeepsTheBouquetsBytes) {
    const struct {
        const char* format;
        QByteArray bouquet; // as the receiver's bouquet file names it
        QByteArray file;    // the file written
        QByteArray text;    // what it holds
    } cases[] = {
        {"enigma", "Caf\xe9", "userbouquet.Caf\xe9.tv",
         "#NAME Caf\xe9\n#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//a.example/tv:Caf\xe9 TV\n"
         "#DESCRIPTION Caf\xe9 TV"},
        {"enigma", "Caf\xc3\xa9", "userbouquet.Caf\xc3\xa9.tv",
         "#NAME Caf\xc3\xa9\n#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//a.example/tv:Caf\xe9 TV\n"
         "#DESCRIPTION Caf\xe9 TV"},
        {"m3u", "Caf\xe9", "Caf\xe9.m3u", "#EXTM3U\n#EXTINF:-1,Caf\xc3\xa9 TV\nhttp://a.example/tv\n"},
        {"m3u", "Caf\xc3\xa9", "Caf\xc3\xa9.m3u",
         "#EXTM3U\n#EXTINF:-1,Caf\xc3\xa9 TV\nhttp://a.example/tv\n"},
    };
    QTemporaryDir dir;
    RestoreOnExit restoreSave(wIPtvImportExport::chooseSaveFile());
    RestoreOnExit restoreOpen(wIPtvImportExport::openFile());
    wIPtvImportExport::openFile() = [](const QString&) {};
    wIPtvImportExport::chooseSaveFile() = [&](QWidget*, const QString& proposed) {
        return dir.path() + '/' + proposed;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.bouquet.toStdString());
        IptvTestRows rows;
        rows.bouquet = PathBytes::decode(c.bouquet);
        rows.add(PathBytes::decode("Caf\xe9 TV"),
                 PathBytes::decode("4097:0:1:0:0:0:0:0:0:0:http%3a//a.example/tv:Caf\xe9 TV"), true);
        QPointer<wIPtvImportExport> w = wIPtvImportExport::instance(&rows);
        w->setFormat(QString::fromLatin1(c.format));
        w->init();
        ASSERT_TRUE(w->bbFileImport1_Action());
        EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
        EXPECT_EQ(ByteNames::sortedNames(dir.path()), QList<QByteArray>{c.file});
        EXPECT_EQ(ByteNames::readFile(QFile::encodeName(dir.path()) + '/' + c.file), c.text);
        for (const QString& name : PathBytes::list(dir.path()))
            PathBytes::remove(dir.path() + '/' + name);
    }
}

} // namespace
