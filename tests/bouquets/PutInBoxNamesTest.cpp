// Put in Box of a set whose files are spelled in other letter cases than the receiver reads
// them: each file arrives under the receiver's name, never under the folder's spelling.
#include "BouquetsTestSupport.h"

#include "core/ChannelFiles.h"
#include "core/GlobalsFiles.h"

namespace {

class PutInBoxSpelling : public PaneTest {
protected:
    // The emulator's own set differs from the one put, so every file that arrives shows.
    static FakeBox::Options otherReceiverSet() {
        FakeBox::Options o;
        o.settings = QStringLiteral("e2-4253-crlf");
        return o;
    }

    // Opens a copy of the Enigma2 set whose database, index, favourites bouquet and satellites
    // are spelled in other cases; the index still names the bouquet in lower case.
    void openMisspelledSet(const QString& copyName) {
        const QHash<QString, QString> spelled{{"lamedb", "LAMEDB"},
                                              {"bouquets.tv", "Bouquets.tv"},
                                              {"userbouquet.favourites.tv", "USERBOUQUET.FAVOURITES.TV"},
                                              {"satellites.xml", "SATELLITES.XML"}};
        const QString from = fixturesFolder() + "/e2-3360";
        const QString copy = tmp.filePath(copyName);
        ASSERT_TRUE(QDir().mkpath(copy));
        for (const QString& name : QDir(from).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from + "/" + name, copy + "/" + spelled.value(name, name)));
        ASSERT_TRUE(fileBytes(copy + "/Bouquets.tv").contains("FROM BOUQUET \"userbouquet.favourites.tv\""));
        Dreambox::state().BoxOS = QStringLiteral("enigma2");
        BouquetsModule::OpenSettingsFolder(copy, false);
        pane->UpdateAllServicesListbox();
        ASSERT_TRUE(waitForFill());
        ASSERT_FALSE(Dreambox::state().UserTvBouquet.isEmpty()) << sheets.join(" | ").toStdString();
        ASSERT_TRUE(Dreambox::state().UserTvBouquet.first()->Service.contains("userbouquet.favourites.tv"));
    }

    // Presses Put in Box with the answer and waits for its end.
    std::optional<bool> pressPutInBox(int answer) {
        putAnswer = answer;
        std::optional<bool> result;
        auto c = QObject::connect(pane.get(), &wBouquets::settingsPut, [&](bool ok) { result = ok; });
        QTest::mouseClick(pane->bbPutInBox, Qt::LeftButton);
        waitFor([&] { return result.has_value(); });
        QObject::disconnect(c);
        return result;
    }

    // The entries of a receiver folder spelled like name in another letter case, and uploads
    // left under a temporary name.
    static QStringList otherSpellings(const FakeBox& box, const QString& folder, const QString& name) {
        QStringList found;
        for (const QString& entry : QDir(box.rootPath(folder)).entryList(QDir::Files | QDir::Hidden)) {
            if ((entry != name && entry.compare(name, Qt::CaseInsensitive) == 0) ||
                entry.endsWith(".veltrano-upload"))
                found << folder + "/" + entry;
        }
        return found;
    }
};

// "Bouquets and channels" (2) sends every file under the receiver's name; "bouquets only" (1)
// sends the bouquets so, and no database or satellites file whatever its spelling.
TEST_F(PutInBoxSpelling, EveryFileArrivesUnderTheNameTheReceiverReads) {
    for (const int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        FakeBox box(otherReceiverSet());
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box);
        ASSERT_NO_FATAL_FAILURE(openMisspelledSet(QStringLiteral("Spelled%1").arg(answer)));
        Dreambox::state().UserTvBouquet.first()->Name = QStringLiteral("Spelled %1").arg(answer);
        pane->PutUserTvBouquetsInListbox();
        pane->SetHasChanged(true);
        const QByteArray oldLamedb = fileBytes(box.rootPath("/etc/enigma2/lamedb"));
        const QByteArray oldSatellites = fileBytes(box.rootPath("/etc/tuxbox/satellites.xml"));
        ASSERT_FALSE(oldLamedb.isEmpty());

        ASSERT_EQ(pressPutInBox(answer), std::optional<bool>(true)) << sheets.join(" | ").toStdString();
        const QString sent = QDir(Globals::TempFolder()).filePath(QStringLiteral("VltUserSettings"));
        auto local = [&sent](const char* name) {
            const QString item = ChannelFiles::findItem(sent, QLatin1String(name));
            return item.isEmpty() ? QByteArray() : fileBytes(sent + "/" + item);
        };
        for (const char* name : {"bouquets.tv", "userbouquet.favourites.tv"}) {
            SCOPED_TRACE(name);
            const QByteArray there = fileBytes(box.rootPath("/etc/enigma2/") + name);
            ASSERT_FALSE(there.isEmpty());
            EXPECT_EQ(there, local(name));
        }
        EXPECT_TRUE(fileBytes(box.rootPath("/etc/enigma2/userbouquet.favourites.tv"))
                        .contains(QStringLiteral("#NAME Spelled %1").arg(answer).toUtf8()));
        if (answer == 2) {
            EXPECT_EQ(fileBytes(box.rootPath("/etc/enigma2/lamedb")), local("lamedb"));
            EXPECT_NE(fileBytes(box.rootPath("/etc/enigma2/lamedb")), oldLamedb);
            EXPECT_EQ(fileBytes(box.rootPath("/etc/tuxbox/satellites.xml")), local("satellites.xml"));
        } else {
            for (const QString& stored : box.ftpArguments("STOR")) {
                EXPECT_FALSE(stored.contains("lamedb", Qt::CaseInsensitive)) << stored.toStdString();
                EXPECT_FALSE(stored.contains("satellites.xml", Qt::CaseInsensitive)) << stored.toStdString();
            }
            EXPECT_EQ(fileBytes(box.rootPath("/etc/enigma2/lamedb")), oldLamedb);
            EXPECT_EQ(fileBytes(box.rootPath("/etc/tuxbox/satellites.xml")), oldSatellites);
        }
        QStringList misspelled;
        for (const QString& name :
             QStringList{"lamedb", "bouquets.tv", "userbouquet.favourites.tv", "satellites.xml"})
            misspelled << otherSpellings(box, "/etc/enigma2", name);
        misspelled << otherSpellings(box, "/etc/tuxbox", "satellites.xml");
        EXPECT_TRUE(misspelled.isEmpty()) << misspelled.join(", ").toStdString();
        EXPECT_FALSE(pane->HasChanged);
    }
}

} // namespace
