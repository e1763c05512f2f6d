// Cleaning the lists (placeholder entries, unused services) and handing bouquets out as
// bouquet files and channel texts.
#include "BouquetsTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>

#include "channels/AlternativesClass.h"
#include "core/GlobalsFiles.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Desktop.h"

namespace {

// Opens the first bouquet for each test and replaces the program that shows folders by a shell
// script. The script logs its argument, and revealed() reads that log back, so a test can check
// which folder would have been shown.
class CleanupAndExport : public PaneTest {
protected:
    // Holds the script, its log and the exported files. It is deleted with the fixture object,
    // after TearDown has run.
    QTemporaryDir out;
    QString revealedLog;

    void SetUp() override {
        PaneTest::SetUp();
        openFirstBouquet();
        // The file manager stand-in writes down what it was asked to show.
        revealedLog = out.filePath("revealed");
        const QString opener = out.filePath("opener.sh");
        QFile f(opener);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Appending one line per call lets revealed() split the log at line ends, and the quotes
        // around $1 keep a path with spaces in one piece.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + revealedLog.toUtf8() + "\"\n");
        // Closed before use so that the buffered text is on disk; some systems also refuse to run
        // a file that is still open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Desktop::setOpener(opener);
    }
    void TearDown() override {
        // The opener is set on Desktop, not on the fixture, so it would outlast this test and
        // point to a deleted script.
        Desktop::setOpener(QString());
        PaneTest::TearDown();
    }
    // The script runs as a process of its own, so callers wait until this is no longer empty
    // before they read an entry. Skipping empty parts drops the piece after the final line end.
    QStringList revealed() const {
        return QString::fromUtf8(fileBytes(revealedLog)).split('\n', Qt::SkipEmptyParts);
    }
    static QStringList names(const BouquetList& entries) {
        QStringList out;
        for (const auto& e : entries)
            out << e->Name;
        return out;
    }
};

TEST_F(CleanupAndExport, PlaceholderEntriesLeaveTheirBouquetsByTheListsOwnNames) {
    // The ordinary entries and most placeholders share this one reference, so the name must decide
    // which of them go.
    const QString plain = "1:0:1:6D66:437:1:C00000:0:0:0:";
    auto& box = Dreambox::state();
    ASSERT_FALSE(box.UserRadioBouquet.isEmpty());
    // Run once beforehand so that the counts reported later come from the entries added here
    // alone.
    pane->RemoveAllUnknownChannels(); // the receiver's own placeholders first
    const BouquetList mixed = {bouquetEntry("ARD", plain),   bouquetEntry("unnamed service", plain),
                               bouquetEntry("(...)", plain), bouquetEntry("--unknown--", plain),
                               bouquetEntry("<N/A>", plain), bouquetEntry(".", "1:64:1:0:0:0:0:0:0:0::."),
                               bouquetEntry("ZDF", plain)};
    // Builds new entries for each bouquet, so that the TV and the radio list do not share objects
    // and one cleanup cannot affect the other.
    auto copyOf = [](const BouquetList& l) {
        BouquetList c;
        for (const auto& e : l)
            c << bouquetEntry(e->Name, e->Service);
        return c;
    };
    box.UserTvBouquet.first()->Channels = copyOf(mixed);
    box.UserRadioBouquet.first()->Channels = copyOf(mixed);
    pane->PutUserTvBouquetsInListbox();
    pane->lbUserBouquet->setListIndex(0);
    pane->SetHasChanged(false);

    pane->RemoveAllUnknownChannels();
    // Of the seven entries each list loses four, but not the same four: TV keeps "unnamed service"
    // and drops "(...)", radio does the reverse.
    EXPECT_EQ(names(box.UserTvBouquet.first()->Channels), (QStringList{"ARD", "unnamed service", "ZDF"}));
    EXPECT_EQ(names(box.UserRadioBouquet.first()->Channels), (QStringList{"ARD", "(...)", "ZDF"}));
    EXPECT_EQ(sheets.last(), "4 TV Channels removed\n4 Radio Channels removed");
    EXPECT_TRUE(pane->HasChanged);
    EXPECT_EQ(pane->lbUserBouquet->ListIndex(), 0);
    EXPECT_EQ(pane->lbUserChannels->ListCount(), 3) << "the shown bouquet lists what is left";

    // A second run finds nothing to remove and must leave the changed mark off, though it still
    // reports its two zero counts.
    pane->SetHasChanged(false);
    pane->RemoveAllUnknownChannels();
    EXPECT_EQ(sheets.last(), "0 TV Channels removed\n0 Radio Channels removed");
    EXPECT_FALSE(pane->HasChanged);
}

// Every service a bouquet entry or an alternatives list names stays: one named only through a
// renamed entry in other letter case and one named only by an alternatives list too. Of two
// services with one reference the later stays and the earlier goes.
TEST_F(CleanupAndExport, UnusedServicesGoAndEveryUsedOneStays) {
    DbServiceList& services = ServiceModul::state().myServices;
    ASSERT_GE(services.size(), 10);
    auto& box = Dreambox::state();
    // Emptying the bouquets and the alternatives makes the entries added below the complete set of
    // uses.
    for (const BouquetList* list : {&box.UserTvBouquet, &box.UserRadioBouquet})
        for (const auto& b : *list)
            b->Channels.clear();
    auto& alternatives = BouquetsModule::state().myAlternatives;
    alternatives.clear();

    // Inserting the copy at index 1 moves the original to index 2, so services[2] below is the
    // later of the pair, the one that must stay.
    const auto twin = std::make_shared<DbService>(*services[1]);
    services.insert(1, twin); // the earlier of two with one reference
    const auto a = services[2], b = services[4], c = services[6];
    box.UserTvBouquet.first()->Channels << bouquetEntry("A", a->ServiceRef());
    box.UserRadioBouquet.first()->Channels << bouquetEntry("B renamed", b->ServiceRef().toUpper() + ":Bee");
    // Without letters in the reference toUpper() would change nothing, and the letter case rule
    // would go untested.
    ASSERT_NE(b->ServiceRef().toUpper(), b->ServiceRef()) << "the fixture's reference holds letters";
    auto group = std::make_shared<AlternativesClass>();
    group->Name = "group";
    group->sRefs << c->ServiceRef();
    alternatives << group;
    // Counted with the twin included; three services stay, so the message must report total - 3.
    const qsizetype total = services.size();
    pane->lbUserBouquet->setListIndex(-1);
    pane->PutUserTvBouquetsInListbox();

    pane->DeleteAllUnusedChannel();
    // The lists hold shared pointers, which compare by address. This therefore proves that the
    // original stayed and not its equal twin, and that the order is kept.
    EXPECT_EQ(services, (DbServiceList{a, b, c}));
    EXPECT_EQ(sheets.last(), QString::number(total - 3) + " Channels removed!");
    EXPECT_TRUE(pane->AllServicesHasChanged);
    EXPECT_TRUE(pane->HasChanged);
    ASSERT_TRUE(waitForFill());
    EXPECT_EQ(pane->lbAllServices->ListCount(), 3);

    // Only the renamed entry left: the other two go; then nothing is used and the last one
    // goes, told in the singular.
    box.UserTvBouquet.first()->Channels.clear();
    alternatives.clear();
    pane->DeleteAllUnusedChannel();
    EXPECT_EQ(sheets.last(), "2 Channels removed!");
    box.UserRadioBouquet.first()->Channels.clear();
    pane->DeleteAllUnusedChannel();
    EXPECT_EQ(sheets.last(), "1 Channel removed!");
    EXPECT_TRUE(services.isEmpty());
}

// Bouquet files keep to the chosen folder whatever the bouquet is called, and a second bouquet
// of one name never replaces the first one's file.
TEST_F(CleanupAndExport, BouquetFilesAreNamedAfterTheirBouquetsInsideTheChosenFolder) {
    // The folder is nested so that a file written one level up, as the bouquet name ".." might
    // cause, would show in "chosen".
    const QString folder = out.filePath("chosen/inner");
    QDir().mkpath(folder);
    wBouquets::hooks().chooseFolder = [&](const QString&) { return folder; };
    // Each name tests one rule: the colon is dropped, the slash becomes a hyphen, ".." becomes an
    // underscore, and the second "Twice" gets the suffix _2.
    const QStringList given = {"News: 24h", "a/b", "..", "Twice", "Twice"};
    auto& tv = Dreambox::state().UserTvBouquet;
    ASSERT_GE(tv.size(), given.size());
    for (int i = 0; i < given.size(); ++i)
        tv[i]->Name = given[i];
    pane->PutUserTvBouquetsInListbox();
    // Cleared first so that the selection is exactly the five renamed rows, whose order the
    // returned paths follow.
    pane->lbUserBouquet->clearSelection();
    for (int i = 0; i < given.size(); ++i)
        pane->lbUserBouquet->setSelected(i, true);

    const QStringList made = pane->SaveBouquetFile();
    const QStringList expected = {"userbouquet.News 24h.tv", "userbouquet.a-b.tv", "userbouquet._.tv",
                                  "userbouquet.Twice.tv", "userbouquet.Twice_2.tv"};
    ASSERT_EQ(made.size(), expected.size());
    // The exported files are compared with the settings files written here. The contents must be
    // the same byte for byte; the file name is what differs, since here it comes from FileName()
    // and not from the bouquet's name.
    const QString settings = QDir(Globals::TempFolder()).filePath("VltUserSettings");
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(made[i], QDir(folder).filePath(expected[i]));
        EXPECT_EQ(fileBytes(made[i]), fileBytes(settings + "/" + tv[i]->FileName()))
            << expected[i].toStdString();
    }
    // Five files for five bouquets also shows that the second "Twice" did not overwrite the first.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), expected.size());
    EXPECT_EQ(QDir(out.filePath("chosen")).entryList(QDir::Files), QStringList())
        << "nothing above the folder";
    ASSERT_TRUE(waitFor([&] { return !revealed().isEmpty(); }));
    EXPECT_EQ(revealed().first(), folder) << "the file manager shows the first file's folder";

    // Cancelled: nothing is written.
    wBouquets::hooks().chooseFolder = [](const QString&) { return QString(); };
    EXPECT_TRUE(pane->SaveBouquetFile().isEmpty());
}

TEST_F(CleanupAndExport, ChannelTextsGoToTheClipboardOrAUtf8FileWithCarriageReturns) {
    auto& tv = Dreambox::state().UserTvBouquet;
    tv.first()->Name = "Nachrichten: 24h";
    tv.first()->Channels = {bouquetEntry("News", "1:64:1:0:0:0:0:0:0:0::News"),
                            bouquetEntry("Первый канал", "1:0:1:6D66:437:1:C00000:0:0:0:"),
                            bouquetEntry("ZDF", "1:0:19:2B66:3F3:1:C00000:0:0:0:")};
    pane->PutUserTvBouquetsInListbox();
    pane->lbUserBouquet->setListIndex(0);
    // Each line ends with a carriage return alone, and the marker "News" is indented by a tab. The
    // heading keeps the colon of the bouquet's name, while the suggested file name further down
    // loses it.
    const QString text =
        QString::fromUtf8("Channel list from Bouquet: \"Nachrichten: 24h\"\r\tNews\rПервый канал\rZDF\r");

    QString suggested;
    // Records the suggested name, so an empty string after the clipboard export proves that no
    // dialog was asked for.
    wBouquets::hooks().chooseSaveFile = [&](const QString&, const QString& name) {
        suggested = name;
        return QString();
    };
    QGuiApplication::clipboard()->clear();
    pane->ExportBouquetChannelsAsTextFile(true);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    EXPECT_EQ(sheets.last(), "Channels List has been copied to clipboard!");
    EXPECT_TRUE(suggested.isEmpty()) << "no file dialog";

    // Emptied again so that the later check can tell that the file export leaves the clipboard
    // alone.
    QGuiApplication::clipboard()->clear();
    const QString file = out.filePath("channels.txt");
    wBouquets::hooks().chooseSaveFile = [&](const QString&, const QString& name) {
        suggested = name;
        return file;
    };
    pane->ExportBouquetChannelsAsTextFile(false);
    EXPECT_EQ(suggested, "Nachrichten 24h.txt");
    EXPECT_EQ(fileBytes(file), text.toUtf8());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    ASSERT_TRUE(waitFor([&] { return !revealed().isEmpty(); }));

    // A file that cannot be made: a beep.
    const int beeps = Beep::count();
    // The parent folders do not exist in the temporary folder, so the file cannot be opened for
    // writing.
    wBouquets::hooks().chooseSaveFile = [&](const QString&, const QString&) {
        return out.filePath("no/such/folder/x.txt");
    };
    pane->ExportBouquetChannelsAsTextFile(false);
    EXPECT_EQ(Beep::count(), beeps + 1);
}

} // namespace
