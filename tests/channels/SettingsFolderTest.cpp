// Whole settings folders: the real sets round trip, opening, adding, saving, checking;
// alternatives and parental lists.
#include "ChannelsTestSupport.h"

#include <QDirIterator>

#include "receiver/DreamboxBouquets.h"
#include "support/FakeBox.h"

namespace {

using namespace BouquetsModule;

// Sets just the reference and the name; the other members keep their defaults, so a test that
// needs channels or a lock state has to add them itself.
std::shared_ptr<Bouquet> bouquet(const QString& service, const QString& name) {
    auto b = std::make_shared<Bouquet>();
    b->Service = service;
    b->Name = name;
    return b;
}

// The base class prepares the folder, host and model state first, and the real satellites are put
// in after it. Reversed, the base set-up could undo that choice.
class SettingsFolderTest : public ChannelsTest {
protected:
    void SetUp() override {
        ChannelsTest::SetUp();
        useRealSatellites();
    }

    // A copy of a real set opened and saved into a new folder, unedited and then edited.
    // Unedited, every file of the set is written byte for byte as it was (line ends, list
    // headings, "#SERVICE" forms, the receiver's last line of lamedb, bouquets whose file is
    // missing); edited, only the files that hold the edit change, in their own form.
    void roundTrip(const QString& set, const QStringList& missing, const QStringList& notInSet) {
        // "missing" names bouquet files that the opening must report in its message. "notInSet"
        // names files that lie in the source folder but are not written when the model is saved
        // into a new folder.
        const QString original = fixtures() + "/" + set;
        // Work goes on in a copy, so the fixture keeps the bytes that the results are compared
        // with.
        const QString in = copySet(original, path("in"));
        OpenSettingsFolder(in, false);
        ASSERT_EQ(state().mySettingsFolder, in);
        if (missing.isEmpty()) {
            EXPECT_TRUE(host.sheets.isEmpty()) << host.sheets.join("; ").toStdString();
        } else {
            // One message covers the missing files together; a message per file would make this
            // count fail.
            ASSERT_EQ(host.sheets.size(), 1);
            for (const QString& m : missing)
                EXPECT_TRUE(host.sheets.first().contains(m)) << host.sheets.first().toStdString();
        }
        // Kept for the comparison after the edited folder is read back. The lower bound catches a
        // reader that stops early, which a comparison of two equally short lists would not show.
        const int services = ServiceModul::state().myServices.size();
        EXPECT_GT(services, 3000);
        EXPECT_EQ(host.calls.last(), "opened:in");

        // The map is the yardstick for both saves. Comparing its sorted keys with those of the
        // written folder also catches surplus files, which the loop over the expected entries
        // would not see.
        QMap<QString, QByteArray> expected = filesOf(original);
        for (const QString& name : notInSet)
            expected.remove(name);
        // A set without satellites.xml gets the one chosen for it.
        if (!expected.contains("satellites.xml"))
            expected.insert("satellites.xml", ChannelFiles::encode(ServiceModul::state().mySatellitesXML));
        // Composing has to come before saving: the save writes myServicesFileText, so a change in
        // myServices reaches lamedb through this call.
        ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
        ASSERT_TRUE(SaveUserSettings(path("out")));
        EXPECT_EQ(filesOf(path("out")).keys(), expected.keys());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            EXPECT_EQ(readBytes(path("out/") + it.key()), it.value()) << it.key().toStdString();

        // One service and one bouquet renamed.
        auto service = ServiceModul::state().myServices.first();
        // The expected edits are built with the line end the set already uses, as one of the sets
        // has CR LF and its form must survive the edit.
        const QByteArray eol = expected.value("lamedb").contains("\r\n") ? "\r\n" : "\n";
        QByteArray lamedb = expected.value("lamedb");
        // The search starts at the "services" heading, so a transponder line cannot match. The
        // first line, "eDVB services /4/", is no such heading, because its word is not followed by
        // a line end. The line ends around the name make it match a whole line and not part of a
        // longer name. A miss gives -1, which the next line turns into a failure.
        const qsizetype name = lamedb.indexOf(eol + service->Name.toUtf8() + eol, lamedb.indexOf("services" + eol));
        ASSERT_GT(name, 0);
        // The match begins at the line end before the name, so the length counts the name and both
        // line ends, and both are put back. A three-letter name with CR LF takes 3 + 2 * 2 = 7
        // bytes.
        lamedb.replace(name, service->Name.toUtf8().size() + 2 * eol.size(), eol + "Renamed" + eol);
        // Cuts what follows the last "end" line. The matched text is two line ends plus three
        // letters: 5 bytes with LF, 7 with CR LF. Subtracting that and the position from the size
        // leaves the length of the tail, here the closing line of whoever wrote the file.
        lamedb.chop(lamedb.size() - lamedb.lastIndexOf(eol + "end" + eol) - 2 * eol.size() - 3);
        // An edited lamedb no longer carries the closing line it came with, so the expected bytes
        // get the program's own, in the set's line ends.
        lamedb += ChannelFiles::encode("Created with >>Veltrano v" + ChannelContext::shortVersion() +
                                       "<< - " + ChannelContext::makerWebAddress()) +
                  eol;
        // The model is changed after the old name has served to find its place in the expected
        // bytes. The pointer is shared with myServices, so this edits the loaded service itself.
        service->Name = "Renamed";
        auto bouquet = Dreambox::state().UserTvBouquet.first();
        // The file name is taken before the rename and stays the key of the expected bytes:
        // renaming a bouquet must not move it to another file.
        const QString bouquetFile = bouquet->FileName();
        QByteArray bouquetBytes = expected.value(bouquetFile);
        bouquetBytes.replace("#NAME " + bouquet->Name.toUtf8(), "#NAME Renamed too");
        bouquet->Name = "Renamed too";
        expected.insert("lamedb", lamedb);
        expected.insert(bouquetFile, bouquetBytes);
        ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
        ASSERT_TRUE(SaveUserSettings(path("edited")));
        // Files without an edit still hold the original bytes here, so a rename that leaks into
        // another file, or changes its line ends, shows up.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            EXPECT_EQ(readBytes(path("edited/") + it.key()), it.value()) << it.key().toStdString();

        // Reading the saved folder gives the same model.
        const int tv = Dreambox::state().UserTvBouquet.size();
        // The renamed entries must now come from the files, since opening without adding replaces
        // the model.
        OpenSettingsFolder(path("edited"), false);
        EXPECT_EQ(ServiceModul::state().myServices.size(), services);
        EXPECT_EQ(ServiceModul::state().myServices.first()->Name, "Renamed");
        EXPECT_EQ(Dreambox::state().UserTvBouquet.size(), tv);
        EXPECT_EQ(Dreambox::state().UserTvBouquet.first()->Name, "Renamed too");
    }
};

TEST_F(SettingsFolderTest, RealSetRoundTrip3360) {
    // These two files belong to no part of the model, so a new folder does not get them. Saving in
    // place keeps them, as the test on that shows.
    roundTrip("e2-3360", {}, {"cables.xml", "terrestrial.xml"});
}

TEST_F(SettingsFolderTest, RealSetRoundTripCrLfWithMissingBouquetFile) {
    roundTrip("e2-4253-crlf", {"userbouquet.LastScanned.tv"}, {"lamedb5"});
    // The helper opens two folders but the question comes once: the saved folder has received a
    // satellites.xml, so reading it back needs no answer.
    EXPECT_EQ(host.satellitesAsked, 1) << "the set has no satellites.xml";
}

TEST_F(SettingsFolderTest, SavingInPlaceKeepsOtherFilesAndDropsStaleBouquets) {
    const QString folder = copySet(fixtures() + "/e2-3360", path("set"));
    OpenSettingsFolder(folder, false);
    // Removes the bouquet from the model and leaves its file on disk, so the save has to notice
    // that the file has no owner any more.
    Dreambox::state().UserTvBouquet.removeLast();
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    ASSERT_TRUE(SaveUserSettings(folder));
    EXPECT_EQ(readBytes(folder + "/cables.xml"), readBytes(fixtures() + "/e2-3360/cables.xml"));
    EXPECT_EQ(readBytes(folder + "/terrestrial.xml"), readBytes(fixtures() + "/e2-3360/terrestrial.xml"));
    EXPECT_FALSE(QFile::exists(folder + "/userbouquet.LastScanned.tv"))
        << "the removed bouquet's file is gone";
    // The two parental lists differ here: the set has a blacklist, which stays, and no whitelist,
    // which must not appear just because the list in memory is empty.
    EXPECT_TRUE(QFile::exists(folder + "/blacklist"));
    EXPECT_FALSE(QFile::exists(folder + "/whitelist")) << "no empty list the set did not have";
    // Nothing is left beside the folder.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"set"});
}

TEST_F(SettingsFolderTest, FailedSaveLeavesTheOldFolderAsItWas) {
    const QString folder = copySet(fixtures() + "/e2-3360", path("set"));
    OpenSettingsFolder(folder, false);
    // Composed before the odd bouquet is added, so that a failure below can come from the save and
    // not from the service text.
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    // The file name inside this reference contains path separators and so is not a plain name in
    // the folder; the save must refuse it. It stands last, behind bouquets that can be written, so
    // a save that wrote straight into the folder would already have touched files.
    Dreambox::state().UserTvBouquet.append(
        bouquet("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.../../evil.tv\" ORDER BY bouquet", "Evil"));
    EXPECT_FALSE(SaveUserSettings(folder));
    for (const QString& name : QDir(fixtures() + "/e2-3360").entryList(QDir::Files))
        EXPECT_EQ(readBytes(folder + "/" + name), readBytes(fixtures() + "/e2-3360/" + name))
            << name.toStdString();
    // The failed save must also clear away anything it put beside the folder.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"set"});
}

TEST_F(SettingsFolderTest, Enigma1SetsSaveServicesAndLists) {
    setGeneration("enigma1");
    // Set directly, without composing, to show that the save writes this text as it stands.
    ServiceModul::state().myServicesFileText = "services text";
    // An Enigma1 reference holds a full path on the receiver; its last part, userbouquet.abc.tv,
    // becomes the file name in the folder.
    Dreambox::state().UserTvBouquet = {
        bouquet("4097:7:0:abc:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.abc.tv", "TV")};
    // Filled on purpose: the expected file list below has no whitelist, so the text is not written
    // for this generation.
    Dreambox::state().ParentalWhitelist = "x";
    ASSERT_TRUE(SaveUserSettings(path("e1")));
    QStringList files = QDir(path("e1")).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList{"satellites.xml", "services", "userbouquet.abc.tv",
                                  "userbouquets.radio.epl", "userbouquets.tv.epl"}));
    EXPECT_EQ(readBytes(path("e1/services")), "services text");

    // Opening it for an Enigma2 receiver converts the references.
    setGeneration("enigma2");
    // The placeholder text is no service list, so it is emptied to let the opening get as far as
    // the bouquets.
    writeBytes(path("e1/services"), "");
    OpenSettingsFolder(path("e1"), false);
    ASSERT_EQ(Dreambox::state().UserTvBouquet.size(), 1);
    // The path "/var/tuxbox/config/enigma/userbouquet.abc.tv" is reduced to its file name and
    // quoted after FROM BOUQUET, and the leading 4097:7:0 turns into 1:7:1.
    EXPECT_EQ(Dreambox::state().UserTvBouquet.first()->Service,
              "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.abc.tv\" ORDER BY bouquet");

    // Without a generation there is no layout to write, so the save reports failure.
    setGeneration("");
    EXPECT_FALSE(SaveUserSettings(path("none")));
}

TEST_F(SettingsFolderTest, OpeningFailuresLeaveTheModel) {
    const QString good = copySet(fixtures() + "/e2-3360", path("good"));
    OpenSettingsFolder(good, false);
    // Taken once and compared after three failed openings in a row, so whichever of them touches
    // the model is noticed.
    const int services = ServiceModul::state().myServices.size();
    const int tv = Dreambox::state().UserTvBouquet.size();
    const QString text = ServiceModul::state().myServicesFileText.text();

    // A bouquet list without a service file is refused before anything is loaded.
    OpenSettingsFolder(makeFolder("empty", {{"bouquets.tv", "#NAME x\n"}}), false);
    EXPECT_EQ(host.sheets.last(), "Missing file: \"lamedb\" or \"services\" !");
    EXPECT_FALSE(state().JustAddingBouquets);

    // This folder lacks nothing but satellites.xml, so the answer decides. With 0 the opening
    // stops; with 1, set below, the next one gets on to reading lamedb.
    host.satellitesAnswer = 0;
    OpenSettingsFolder(
        makeFolder("nosat", {{"lamedb", "eDVB services /4/\ntransponders\nend\nservices\nend\n"}}), false);
    EXPECT_EQ(host.satellitesAsked, 1);

    host.satellitesAnswer = 1;
    OpenSettingsFolder(
        makeFolder("bad", {{"lamedb", "eDVB services /4/\ntransponders\nend\nservices\nX\nY\n"}}), false);
    EXPECT_TRUE(host.sheets.last().contains("/bad/lamedb, line 5: not a service key line"))
        << host.sheets.last().toStdString();

    EXPECT_EQ(ServiceModul::state().myServices.size(), services);
    EXPECT_EQ(Dreambox::state().UserTvBouquet.size(), tv);
    EXPECT_EQ(ServiceModul::state().myServicesFileText.text(), text);
    EXPECT_EQ(state().mySettingsFolder, good);
}

TEST_F(SettingsFolderTest, AddingAFolderKeepsTheLoadedModel) {
    const QString base = copySet(fixtures() + "/e2-3360", path("base"));
    OpenSettingsFolder(base, false);
    // A marker that the added folder's empty blacklist would wipe out if adding replaced the
    // parental lists.
    Dreambox::state().ParentalBlacklist = "kept\n";
    const int services = ServiceModul::state().myServices.size();
    const int tv = Dreambox::state().UserTvBouquet.size();
    const QString text = ServiceModul::state().myServicesFileText.text();
    // Shares its file name with an alternative of the added folder but has another name and
    // another reference, which forces the conflict checked below.
    auto loaded = std::make_shared<AlternativesClass>();
    loaded->FileName = "alternatives.news.tv";
    loaded->Name = "News";
    loaded->sRefs = {"1:0:1:1:1:1:C00000:0:0:0:"};
    state().myAlternatives = {loaded};

    // The lamedb here holds no services, so the service count would drop to 0 if it replaced the
    // loaded one.
    const QString added = makeFolder(
        "added", {{"lamedb", "eDVB services /4/\ntransponders\nend\nservices\nend\n"},
                  {"bouquets.tv", "#NAME x\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET "
                                  "\"userbouquet.favourites.tv\" ORDER BY bouquet\n"},
                  {"userbouquet.favourites.tv",
                   "#NAME Added\n#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.news.tv\" ORDER "
                   "BY bouquet\n"
                   "#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.same.tv\" ORDER BY bouquet\n"},
                  {"alternatives.news.tv", "#NAME Other news\n#SERVICE 1:0:1:2:1:1:C00000:0:0:0:\n"},
                  {"alternatives.same.tv", "#NAME Same\n#SERVICE 1:0:1:3:1:1:C00000:0:0:0:\n"},
                  {"blacklist", ""}});
    OpenSettingsFolder(added, true);
    EXPECT_EQ(ServiceModul::state().myServices.size(), services);
    EXPECT_EQ(ServiceModul::state().myServicesFileText.text(), text);
    // Adding moves LastOpenedSettingFolder but leaves mySettingsFolder on the folder the model
    // came from.
    EXPECT_EQ(state().mySettingsFolder, base);
    EXPECT_EQ(state().LastOpenedSettingFolder, added);
    EXPECT_FALSE(state().JustAddingBouquets);
    EXPECT_EQ(Dreambox::state().ParentalBlacklist, "kept\n");
    EXPECT_EQ(host.calls.last(), "opened:added");

    const auto& list = Dreambox::state().UserTvBouquet;
    ASSERT_EQ(list.size(), tv + 1);
    // Both names refer into the live list. Another opening may move its elements, so the last
    // check fetches the bouquet again instead of using this reference.
    const auto& fresh = list.last();
    EXPECT_EQ(fresh->Name, "Added");
    EXPECT_FALSE(fresh->Service.contains("favourites")) << "a new id, not the added folder's";
    // The added "alternatives.news.tv" differs from the loaded one: it gets its own file, and
    // the added bouquet follows it.
    ASSERT_EQ(state().myAlternatives.size(), 3);
    // The loaded alternative stays first and unchanged; the newcomer is the one that gives way.
    EXPECT_EQ(state().myAlternatives.at(0)->Name, "News");
    QStringList files;
    for (const auto& a : state().myAlternatives)
        files << a->FileName;
    EXPECT_TRUE(files.contains("alternatives.news_2.tv")) << files.join(",").toStdString();
    EXPECT_TRUE(fresh->Channels.at(0)->Service.contains("\"alternatives.news_2.tv\""));
    EXPECT_TRUE(fresh->Channels.at(1)->Service.contains("\"alternatives.same.tv\""));

    // Adding the same folder again adds its bouquet again, but no alternative twice.
    OpenSettingsFolder(added, true);
    EXPECT_EQ(Dreambox::state().UserTvBouquet.size(), tv + 2);
    EXPECT_EQ(state().myAlternatives.size(), 3);
    // The second pass finds the added list already present as "alternatives.news_2.tv" and points
    // to it, rather than making a further numbered copy.
    EXPECT_TRUE(Dreambox::state().UserTvBouquet.last()->Channels.at(0)->Service.contains(
        "\"alternatives.news_2.tv\""));
}

TEST_F(SettingsFolderTest, CheckIsSettingsFolder) {
    // The files are empty because the check goes by their names: a service file and a bouquet list
    // must both be there.
    const QString e2 = makeFolder("e2", {{"lamedb", ""}, {"bouquets.radio", ""}});
    // The upper-case name shows that letter case does not matter.
    const QString e1 = makeFolder("e1", {{"services", ""}, {"USERBOUQUETS.TV.EPL", ""}});
    const QString none = makeFolder("none", {{"lamedb", ""}});
    EXPECT_TRUE(CheckIsSettingsFolder(e2));
    // The fixture starts as an Enigma2 receiver, so a complete Enigma1 folder is recognised and
    // refused for its kind, with a message of its own.
    EXPECT_FALSE(CheckIsSettingsFolder(e1));
    EXPECT_EQ(host.sheets.last(), "You can't upload \"enigma1 Settings\" to an \"enigma2 Box\" !");
    EXPECT_FALSE(CheckIsSettingsFolder(none));
    EXPECT_EQ(host.sheets.last(), "This is not a Settings Folder !");
    setGeneration("enigma1");
    EXPECT_TRUE(CheckIsSettingsFolder(e1));
    EXPECT_FALSE(CheckIsSettingsFolder(e2));
    EXPECT_EQ(host.sheets.last(), "You can't upload \"enigma2 Settings\" to an \"enigma1 Box\" !");
    setGeneration("");
    EXPECT_FALSE(CheckIsSettingsFolder(e2));
}

TEST_F(SettingsFolderTest, ServiceFileOfAFolder) {
    // The result tells which kind of file was found, and its text lands in myServicesFileText as a
    // side effect. Letter case is ignored, but lamedb5 alone does not count.
    EXPECT_EQ(OpenLamedbOrServicesFile(makeFolder("a", {{"LAMEDB", "x"}})), "e2");
    EXPECT_EQ(ServiceModul::state().myServicesFileText.text(), "x");
    EXPECT_EQ(OpenLamedbOrServicesFile(makeFolder("b", {{"services", "y"}})), "e1");
    EXPECT_EQ(OpenLamedbOrServicesFile(makeFolder("c", {{"lamedb5", "y"}})), "NotFound");

    ServiceModul::state().myServicesFileText = "bytes \xe4";
    // The bytes mix a lone E9, which is not valid UTF-8, with the valid pair C3 A9. Both must come
    // back unchanged, which a plain UTF-8 conversion would not manage.
    ServiceModul::state().myServicesFileText = ChannelFiles::decode("caf\xe9 \xc3\xa9");
    ASSERT_TRUE(SaveLamedbOrServices(tmp.path()));
    EXPECT_EQ(readBytes(path("lamedb")), "caf\xe9 \xc3\xa9");
    // The generation picks the file name, lamedb or services; the text is the same.
    setGeneration("enigma1");
    ASSERT_TRUE(SaveLamedbOrServices(tmp.path()));
    EXPECT_EQ(readBytes(path("services")), "caf\xe9 \xc3\xa9");
    setGeneration("");
    EXPECT_FALSE(SaveLamedbOrServices(tmp.path()));
}

TEST_F(SettingsFolderTest, AlternativesFileNames) {
    AlternativesClass a;
    // The name is put in lower case and other characters become "_". The third field of the
    // reference picks the ending: 19 and 1 give ".tv", 2 gives ".radio", and 16 gives none.
    a.CreateFileNameFromServiceName("Das Erste HD", "1:0:19:283D:3FB:1:C00000:0:0:0:");
    EXPECT_EQ(a.FileName, "alternatives.das_erste_hd.tv");
    a.CreateFileNameFromServiceName("Bayern 3", "1:0:2:1:1:1:C00000:0:0:0:");
    EXPECT_EQ(a.FileName, "alternatives.bayern_3.radio");
    a.CreateFileNameFromServiceName("Data", "1:0:16:1:1:1:C00000:0:0:0:");
    EXPECT_EQ(a.FileName, "alternatives.data");
    // Three characters give three underscores; counted in UTF-8 bytes there would be five.
    a.CreateFileNameFromServiceName(QString::fromUtf8("ÄÖ!"), "1:0:1:1:1:1:C00000:0:0:0:");
    EXPECT_EQ(a.FileName, "alternatives.___.tv");
    EXPECT_EQ(a.ServiceRef(), "1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.___.tv\" ORDER BY bouquet");
    // The reference is built once and kept, so FileName must have its final value before
    // ServiceRef() is first called.
    a.FileName = "changed";
    EXPECT_TRUE(a.ServiceRef().contains("alternatives.___.tv")) << "fixed by the first call";

    // Names that clean to the same text get files of their own.
    auto first = std::make_shared<AlternativesClass>();
    first->CreateFileNameFromServiceName("Sat 1", "1:0:1:1:1:1:C00000:0:0:0:");
    // A clash is looked for in myAlternatives, so the first entry has to be in the list before the
    // second gets its name. "Sat 1" and "SAT.1" both clean to "sat_1", and the second becomes
    // "sat_1_2".
    state().myAlternatives.append(first);
    auto second = std::make_shared<AlternativesClass>();
    second->CreateFileNameFromServiceName("SAT.1", "1:0:1:1:1:1:C00000:0:0:0:");
    state().myAlternatives.append(second);
    EXPECT_EQ(first->FileName, "alternatives.sat_1.tv");
    EXPECT_EQ(second->FileName, "alternatives.sat_1_2.tv");
}

TEST_F(SettingsFolderTest, AlternativesFiles) {
    auto a = std::make_shared<AlternativesClass>();
    a->Name = "News";
    a->FileName = "alternatives.news.tv";
    a->sRefs = {"1:0:1:1:1:1:C00000:0:0:0:", "1:0:1:2:1:1:C00000:0:0:0:"};
    state().myAlternatives = {a};
    auto unnamed = std::make_shared<AlternativesClass>();
    // An empty name leaves nothing between the two dots, and the file is still written, with a
    // bare "#NAME " line.
    unnamed->CreateFileNameFromServiceName("", "1:0:1:9:1:1:C00000:0:0:0:");
    unnamed->sRefs = {"1:0:1:9:1:1:C00000:0:0:0:"};
    state().myAlternatives = {a, unnamed};
    SaveAlternatives(tmp.path());
    EXPECT_EQ(readBytes(path("alternatives..tv")), "#NAME \n#SERVICE 1:0:1:9:1:1:C00000:0:0:0:\n");
    EXPECT_EQ(readBytes(path("alternatives.news.tv")),
              "#NAME News\n#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\n#SERVICE 1:0:1:2:1:1:C00000:0:0:0:\n");

    const QString folder =
        makeFolder("alt", {{"Alternatives.crlf.tv", "#NAME Crlf\r\n#SERVICE 1:0:1:5:1:1:C00000:0:0:0:\r\n"},
                           {"alternatives.nameonly.tv", "#NAME Only\n"},
                           {"alternatives.noname.tv",
                            "#SERVICE 1:0:1:6:1:1:C00000:0:0:0:\n#SERVICE 1:0:1:7:1:1:C00000:0:0:0:\n"},
                           {"alternatives.empty.tv", ""},
                           {"userbouquet.x.tv", "#NAME x\n"}});
    // Opened without adding, so the two alternatives saved above are gone from the list
    // afterwards.
    OpenAlternatives(folder, false);
    // Keyed by file name so the checks do not depend on the order in which the folder is read. The
    // keys sort by character code, which puts the capital "A" first.
    QMap<QString, std::shared_ptr<AlternativesClass>> byFile;
    for (const auto& x : state().myAlternatives)
        byFile.insert(x->FileName, x);
    // A file with a name but no reference gives no entry, nor does an empty one, and the
    // userbouquet file is not an alternative.
    EXPECT_EQ(byFile.keys(), (QStringList{"Alternatives.crlf.tv", "alternatives.noname.tv"}));
    EXPECT_EQ(byFile["Alternatives.crlf.tv"]->sRefs, QStringList{"1:0:1:5:1:1:C00000:0:0:0:"});
    // The first reference is also kept here, without the CR of its line.
    EXPECT_EQ(byFile["Alternatives.crlf.tv"]->OriginalsRef, "1:0:1:5:1:1:C00000:0:0:0:");
    EXPECT_EQ(byFile["alternatives.noname.tv"]->Name, "");
    // The first line is taken as the heading whatever it holds, so the name stays empty and the
    // references begin with the second line.
    EXPECT_EQ(byFile["alternatives.noname.tv"]->sRefs, QStringList{"1:0:1:7:1:1:C00000:0:0:0:"});
}

TEST_F(SettingsFolderTest, ParentalLists) {
    const QString folder = makeFolder("p", {{"whitelist", "W\r\n"}});
    // Left over from an earlier folder: a list the opened folder does not have must end up empty,
    // not keep this text.
    Dreambox::state().ParentalBlacklist = "old";
    OpenBlackAndWhitelist(folder);
    EXPECT_EQ(Dreambox::state().ParentalWhitelist, "W\r\n");
    EXPECT_EQ(Dreambox::state().ParentalBlacklist, "");
    SaveBlackAndWhiteList(tmp.path());
    EXPECT_EQ(readBytes(path("whitelist")), "W\r\n");
    EXPECT_FALSE(QFile::exists(path("blacklist"))) << "no empty list the folder did not have";

    const QString ref = "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet";
    // The lists write a bouquet with 0 in the second field where its own reference has 7, so the
    // two forms must be matched to each other.
    const QString key = "1:0:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet";
    auto a = bouquet(ref, "A");
    auto b = bouquet("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.b.tv\" ORDER BY bouquet", "B");
    auto r = bouquet("1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.b.radio\" ORDER BY bouquet", "R");
    auto& box = Dreambox::state();
    box.UserTvBouquet = {a, b};
    box.UserRadioBouquet = {r};
    // Whole lines only: a key inside a longer line does not lock.
    box.ParentalBlacklist = "1:0:1:0:0:0:0:0:0:0:\n" + key.toUpper() + "\r\nprefix " +
                            QString(key).replace("userbouquet.a", "userbouquet.b") + "\n" +
                            QString(key).replace("1:0:1", "1:0:2").replace(".a.tv", ".b.radio") + "\n";
    SetParentalLock();
    EXPECT_TRUE(a->isLocked);
    EXPECT_FALSE(b->isLocked);
    EXPECT_TRUE(r->isLocked);
    // Locked television bouquets come before radio ones.
    EXPECT_EQ(box.LockedBouquets, (BouquetList{a, r}));

    // With the whitelist in use, isLocked marks the bouquets that stand in that list. The flag on
    // "a" is cleared, so the state is worked out anew and not added to.
    box.ParentalUseWhitelist = true;
    box.ParentalWhitelist = QString(key).replace("userbouquet.a", "userbouquet.b");
    SetParentalLock();
    EXPECT_FALSE(a->isLocked);
    EXPECT_TRUE(b->isLocked);
    EXPECT_EQ(box.LockedBouquets, BouquetList{b});

    setGeneration("enigma1");
    // Working the locks out again with an empty list would free "b". It stays locked, so for
    // Enigma1 the call leaves flags and list alone.
    box.ParentalWhitelist.clear();
    SetParentalLock();
    EXPECT_TRUE(b->isLocked);
    EXPECT_EQ(box.LockedBouquets, BouquetList{b});
}

// A list whose file begins with two byte-order marks, read without noting its form (from a
// folder by itself, or fetched from the receiver), is saved with both: the second is text.
TEST_F(SettingsFolderTest, ParentalListsKeepASecondByteOrderMark) {
    const QByteArray mark = "\xEF\xBB\xBF";
    const QByteArray white =
        mark + mark + "1:0:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet\n";
    const QByteArray black =
        mark + "1:0:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.b.tv\" ORDER BY bouquet\n";
    OpenBlackAndWhitelist(makeFolder("marks", {{"whitelist", white}, {"blacklist", black}}));
    SaveBlackAndWhiteList(makeFolder("saved", {}));
    // Reading takes one mark off. The text that is left still begins with a mark, and saving puts
    // one before it; otherwise the next reading would take the text's own mark for the file's.
    EXPECT_EQ(readBytes(path("saved/whitelist")), white);
    EXPECT_EQ(readBytes(path("saved/blacklist")), black.mid(3)) << "the file's own mark was not noted";

    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    for (const auto& [name, bytes] : {std::pair{"whitelist", white}, std::pair{"blacklist", black}}) {
        // The file object ends with each pass, which closes it, so the bytes are on disk before
        // the fetch below.
        QFile f(box.rootPath(QString("/etc/enigma2/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    Dreambox::State& s = Dreambox::state();
    s.BoxIP = "127.0.0.1";
    // The port is known once the fake receiver has started, hence the check on started() first.
    s.BoxPort = QString::number(box.httpPort());
    s.BoxUserName = "root";
    s.BoxPassword = "dreambox";
    // Fetches the lists from the fake receiver. The results must match those of the folder, as
    // neither way notes the form of the file.
    Dreambox::SetParentalStatus();
    SaveBlackAndWhiteList(makeFolder("fetched", {}));
    EXPECT_EQ(readBytes(path("fetched/whitelist")), white);
    EXPECT_EQ(readBytes(path("fetched/blacklist")), black.mid(3));
}

} // namespace
