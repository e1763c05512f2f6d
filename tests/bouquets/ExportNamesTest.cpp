// A bouquet's channels as text and as playlists, for bouquets named as the receiver names them
// (a Latin-1 byte, quotes, a line break): the file proposed is written under the name's bytes, in
// the place of a file of that name, and the names inside read as letters.
#include "BouquetsTestSupport.h"

#include "core/GlobalsFiles.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "support/ByteNames.h"

namespace {


QByteArray exportedBytes(const QString& path) {
    QFile f;
    return PathBytes::openForReading(f, path) ? f.readAll() : QByteArray("<missing>");
}

struct NamedBouquet {
    QByteArray name; // as the bouquet file holds it
    QByteArray file; // the proposed file's name without its suffix
};

const NamedBouquet kNamedBouquets[] = {
    {"Caf\xe9", "Caf\xe9"},
    {"Die \"Sport\" Welt", "Die -Sport- Welt"},
    {"Zwei\nZeilen", "ZweiZeilen"},
};

class ExportNames : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        Desktop::setOpener("true");
    }
    void TearDown() override {
        Desktop::setOpener(QString());
        FolderWalk::removeTree(out.path());
        PaneTest::TearDown();
    }
    // The first bouquet named so, with a channel named in Latin-1 and one plain, shown; the save
    // dialog takes what it proposes in the folder of the test.
    void nameFirstBouquet(const QByteArray& name) {
        auto bouquet = Dreambox::state().UserTvBouquet.first();
        bouquet->Name = PathBytes::decode(name);
        bouquet->Channels = {bouquetEntry(PathBytes::decode("Caf\xe9 TV"), "1:0:19:283D:3FB:1:C00000:0:0:0:"),
                             bouquetEntry("Zwei", "1:0:19:2B66:3F3:1:C00000:0:0:0:")};
        pane->PutUserTvBouquetsInListbox();
        pane->lbUserBouquet->setListIndex(0);
        wBouquets::hooks().chooseSaveFile = [this](const QString&, const QString& proposed) {
            return out.path() + '/' + proposed;
        };
    }
    QTemporaryDir out;
};

} // namespace

TEST_F(ExportNames, ChannelTextIsWrittenUnderTheBouquetsBytes) {
    openFirstBouquet();
    for (const NamedBouquet& b : kNamedBouquets) {
        SCOPED_TRACE(b.name.toStdString());
        const QByteArray file = b.file + ".txt";
        const QString target = PathBytes::decode(QFile::encodeName(out.path()) + '/' + file);
        ASSERT_TRUE(PathBytes::writeFile(target, "an older list"));
        nameFirstBouquet(b.name);
        pane->ExportBouquetChannelsAsTextFile(false);
        const QByteArray text = exportedBytes(target);
        EXPECT_TRUE(text.startsWith("Channel list from Bouquet: \"")) << text.toStdString();
        EXPECT_TRUE(text.contains("\rCaf\xc3\xa9 TV\rZwei\r")) << text.toStdString();
        EXPECT_EQ(ByteNames::sortedNames(out.path()), QList<QByteArray>{file});
        PathBytes::remove(target);
    }
}

TEST_F(ExportNames, PlaylistsAreWrittenUnderTheBouquetsBytes) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    openFirstBouquet();
    for (const bool threeD : {false, true}) {
        for (const NamedBouquet& b : kNamedBouquets) {
            SCOPED_TRACE(b.name.toStdString() + (threeD ? " 3D" : " m3u"));
            const QByteArray file = b.file + (threeD ? ".l3dp" : ".m3u");
            const QString target = PathBytes::decode(QFile::encodeName(out.path()) + '/' + file);
            ASSERT_TRUE(PathBytes::writeFile(target, "an older list"));
            nameFirstBouquet(b.name);
            QString written;
            auto c = QObject::connect(pane.get(), &wBouquets::playlistExported,
                                      [&](const QString& f) { written = f; });
            if (threeD)
                pane->ExportBouquetAs3DPlayerPlaylist();
            else
                pane->ExportBouquetAsVlcPlaylist();
            ASSERT_TRUE(waitFor([&] { return !written.isEmpty(); }));
            QObject::disconnect(c);
            const QByteArray list = exportedBytes(target);
            EXPECT_TRUE(list.contains(threeD ? QByteArray("Caf\xc3\xa9 TV\0", 9) : "#EXTINF:-1, Caf\xc3\xa9 TV\n"))
                << list.toStdString();
            EXPECT_EQ(ByteNames::sortedNames(out.path()), QList<QByteArray>{file});
            PathBytes::remove(target);
        }
    }
}
