// Playlists of a bouquet: exact bytes of both formats, no receiver login in any address, and
// the export against the emulator.
#include "BouquetsTestSupport.h"

#include "bouquets/PlaylistExport.h"
#include "core/GlobalsFiles.h"
#include "platform/sys/Desktop.h"
#include "receiver/BoxAddress.h"

namespace {

// A marker line with its title after the reference; it belongs in the bouquet but not in a
// playlist.
const QString kNewsMarker = "1:64:1:0:0:0:0:0:0:0::News";

} // namespace

TEST(PlaylistExport, BytesOfBothFormats) {
    // The password contains "@", ":" and "/", which also separate the parts of an address. Cutting
    // at the wrong one would leave a piece of the password or damage the host.
    const QString http = BoxAddress::withLogin("http://", "root", "p@ss:w/rd", "box:8001/1:0:1:A:B:1:C00000:0:0:0:");
    const QString https = BoxAddress::withLogin("https://", "admin", "secret", "box:8002/1:0:1:C:D:1:C00000:0:0:0:");
    const QList<PlaylistExport::Entry> entries = {{"Sky Sport-News, HD", http}, {"Arte", https}, {"Dark", ""}};
    const QByteArray m3u = PlaylistExport::m3u(entries);
    // In M3U the comma separates the title from the length, so it is dropped from names, and the
    // hyphen becomes an em dash. An entry without an address keeps its empty line.
    EXPECT_EQ(m3u, QString("#EXTM3U\n"
                           "#EXTINF:-1, Sky Sport\u2014News HD\nhttp://box:8001/1:0:1:A:B:1:C00000:0:0:0:\n"
                           "#EXTINF:-1, Arte\nhttps://box:8002/1:0:1:C:D:1:C00000:0:0:0:\n"
                           "#EXTINF:-1, Dark\n\n")
                       .toUtf8());
    EXPECT_TRUE(m3u.contains("\xE2\x80\x94")) << "the em dash in UTF-8";
    // The password is looked for in plain and in percent-encoded form.
    for (const char* secret : {"p@ss", "p%40ss", "secret", "root", "admin"})
        EXPECT_FALSE(m3u.contains(secret)) << secret;
    EXPECT_EQ(PlaylistExport::m3u({}), "#EXTM3U\n");

    // Here the name stays unchanged, with a zero byte between name and address. With true, the
    // last entry ends without a line feed.
    const QByteArray three = PlaylistExport::threeDPlayer(entries.mid(0, 2), true);
    EXPECT_EQ(three, QByteArray("Sky Sport-News, HD") + '\0' + "http://box:8001/1:0:1:A:B:1:C00000:0:0:0:\n" + "Arte" +
                         '\0' + "https://box:8002/1:0:1:C:D:1:C00000:0:0:0:");
    EXPECT_TRUE(PlaylistExport::threeDPlayer(entries.mid(0, 2), false).endsWith(":0:0:0:\n"))
        << "a marker as the last row keeps the line feed";
    EXPECT_EQ(PlaylistExport::threeDPlayer({}, false), QByteArray());
}

using PlaylistToFile = PaneTest;

// The bouquet's channels with the emulator's stream addresses, markers left out, no login;
// the suggested name is the bouquet's without CR.
TEST_F(PlaylistToFile, TheSelectedBouquetWithTheReceiversAddresses) {
    FakeBox::Options options;
    // Again a password with "@" and ":", this time through the whole export.
    options.password = "dre@m:box";
    FakeBox box(options);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    // The command "true" does nothing and ends at once, so no player is started for the finished
    // file.
    Desktop::setOpener("true");
    openFirstBouquet();
    auto bouquet = pane->shownBouquet();
    ASSERT_TRUE(bouquet);
    bouquet->Channels = {bouquetEntry("One-1", "1:0:19:283D:3FB:1:C00000:0:0:0:"), bouquetEntry("News", kNewsMarker),
                         bouquetEntry("Two", "1:0:19:2B66:3F3:1:C00000:0:0:0::Two")};
    // The carriage return must vanish from the suggested name, and the slash must not act as a
    // folder separator.
    bouquet->Name = "My\rList / Two";
    pane->PutUserTvBouquetsInListbox();
    pane->lbUserBouquet->setListIndex(0);
    QString suggested;
    const QString file = tmp.filePath("out.m3u");
    wBouquets::hooks().chooseSaveFile = [&](const QString&, const QString& name) {
        suggested = name;
        return file;
    };
    QString written;
    QObject::connect(pane.get(), &wBouquets::playlistExported, [&](const QString& f) { written = f; });
    pane->ExportBouquetAsVlcPlaylist();
    // The file is read only after the signal has named it, since the export may still be running
    // when the call returns.
    ASSERT_TRUE(waitFor([&] { return !written.isEmpty(); }));
    Desktop::setOpener(QString());
    EXPECT_EQ(suggested, Globals::SafeFileName("MyList / Two") + ".m3u");
    EXPECT_FALSE(suggested.contains('/'));
    const QString text = QString::fromUtf8(fileBytes(file));
    const QStringList lines = text.split('\n');
    // The header, two lines for each of the two channels, and the empty piece after the last line
    // feed: 1 + 4 + 1 = 6. A marker written by mistake would add to this.
    ASSERT_EQ(lines.size(), 6) << text.toStdString();
    EXPECT_EQ(lines[0], "#EXTM3U");
    EXPECT_EQ(lines[1], QString("#EXTINF:-1, One\u20141"));
    EXPECT_TRUE(lines[2].startsWith("http://127.0.0.1") && lines[2].contains("283D", Qt::CaseInsensitive))
        << lines[2].toStdString();
    EXPECT_EQ(lines[3], "#EXTINF:-1, Two");
    EXPECT_EQ(lines[5], "");
    // The first letters of the password are enough to catch it whole, cut off at the "@" or
    // percent-encoded.
    EXPECT_FALSE(text.contains("dre")) << "no login";
    EXPECT_FALSE(text.contains("root"));
}
