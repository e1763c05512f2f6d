/*
 * Checks the lookup of interface texts, where a getter returns its catalogue entry for the running
 * language or, failing that, a built-in English default. The fixture gives a test its own
 * catalogue folder; a test writes a tab-separated file there, picks the language and compares what
 * the getters return. The table of entries is checked apart from the getters for unique names,
 * matching keys and intact UTF-8. The last tests cover texts computed from the application name or
 * the box's system. The language settings, Globals and Dreambox states outlive a single test, so
 * they are reset around their use.
 */
#include "core/LanguageConstants.h"
#include "core/GlobalsState.h"
#include "receiver/Dreambox.h"
#include "receiver/LanguageConstantsReceiver.h"
#include "support/TestCatalogue.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace LC = LanguageConstants;

namespace {

// A bundle "lang" folder of its own, with English fixed as the running language.
class LanguageConstantsTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs against an invalid
    // folder. The reset comes first, so the folder and language set after it are the ones in
    // force.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        LC::reset();
        LC::setCatalogueFolder(dir.path());
        LC::setRunningLanguage("en");
    }
    // Runs while the temporary folder still exists, since the fixture's members are destroyed only
    // after TearDown.
    void TearDown() override { LC::reset(); }

    // The ASSERT returns from this helper only; a test that calls it goes on after a failed write,
    // with the failure recorded. Write the file before choosing its language, as a later change on
    // disk is not picked up.
    void writeCatalogue(const QString& code, const QByteArray& utf8) {
        ASSERT_TRUE(TestCatalogue::write(dir.path(), code, utf8));
    }

    // gtest builds a new fixture for each test, so catalogues written by one test are not seen by
    // the next. The folder is deleted with the fixture.
    QTemporaryDir dir;
};

// Pairs a getter with its text in UTF-16. The text is read up to its terminating NUL, so an
// expected value cannot hold a NUL itself.
struct Exact {
    QString (*getter)(const QString&);
    const char16_t* expected;
};

// Defaults whose exact characters matter: blanks at the ends, double blanks, carriage returns,
// inner quotes, accelerators and doubled ampersands, non-ASCII characters.
TEST_F(LanguageConstantsTest, DefaultsSurviveCharacterForCharacter) {
    const Exact cases[] = {
        {LC::kStartEnd, u"Start -  End"},
        {LC::kAnswerYes, u"&Yes"},
        {LC::kAnswerNO, u"&No"},
        {LC::kBouquetsAndChannels, u"Bouquets && Channels"},
        {LC::kDragAndDrop, u"Drag && Drop:"},
        {LC::kUseSavedSatellitesXML, u"Use saved \"satellites.xml\" when opening settings"},
        {LC::kStreamToNetworkInProgress, u"\"Stream to network\" in progress!"},
        {LC::kStartTelnetSessionTerminal, u"Start Telnet session in \"\"Terminal\"\""},
        {LC::kCopySelectedPiconsToPicons, u"Copy selection to \"Picons\""},
        {LC::kReallyDelete, u"Really delete "},
        {LC::kGettingBouquetChannels, u"Getting bouquet channels: "},
        {LC::kZapChannelTo, u"zapping channel to: "},
        {LC::kShowNewChannels, u"Show new channels "},
        {LC::kWeekDayString, u"Su,Mo,Tu,We,Th ,Fr ,Sa "},
        {LC::kReallyRemoveFromList, u"Really remove from  list"},
        {LC::kDownloadCorrespondingPicons, u"Download  corresponding Picons from Box"},
        {LC::kTimeshiftFileSuccessfullySavedAs, u"Timeshift file successfully saved as "},
        {LC::kVLCNotFound, u"Could not find \"VLC\" application!\rStreaming will not work without "
                           u"\"VLC\"\r\rPlease show me the location of \"VLC\""},
        {LC::kBoxNotFoundMessage, u"Box not found!\r- Check IP / Port !\r- Is a Web Interface installed on "
                                  u"that box ?"},
        {LC::kUseVKeyToStreamToVLC,
         u"Use the [V] button on your keyboard to stream the selected channel to VLC.\r\rUse the [D] button "
         u"on your keyboard to stream the selected channel to Disk.\r\rUse the [N] button on your keyboard "
         u"to stream the selected channel to Network."},
        {LC::kHelpTagFTPBack,
         u"Go back one directory\rKeyboard ShortCut: [\u2190]\r\r[alt] + click = refresh "
         u"list\rKeyboard ShortCut: [Space]"},
        {LC::kUseInternalPicons, u"Use Veltrano picons (Astra 19.2\u00b0)"},
        {LC::kHelpTagGetBouquetsFromBox, u"Get Services, Radio- & TV User Bouquets from box\rKeyboard "
                                         u"ShortCut = [G]"},
        {LC::kActiveLanguage, u"english"},
        {LC::kSystem, u"System"},
        {LC::kHD, u"HD-TV"},
        {LC::kUnknown, u"--UNKNOWN--"},
        {LC::cCurrentRecordings, u"Current Recordings:"},
        {LC::kErrorMessageAdding, u"If this error message is reproducible, please send it to: "},
        // Slips of spelling and wording that the defaults keep.
        {LC::kGettingEpgInformations, u"getting epg informations..."},
        {LC::kGettingBoxInformations, u"getting box informations..."},
        {LC::kVlcDisplayChannelInfo, u"Display channel informations at stream start"},
        {LC::kUseBoxesMenuToReconnect, u"Use Boxes menu to reconnect!"},
        {LC::kReallyInstall, u"Really install:"},
        {LC::kHelpTagDownloadMovie, u"Download selected movie.\rKeyboard shotcut: [D]"},
        // Defaults that are not English.
        {LC::kChannelLoggingInProgress, u"\"Kanal-Loggen' l\u00e4uft!"},
        {LC::kLowQuality, u"Niedrige Qualit\u00e4t"},
        {LC::kValuesInvalid, u"Die Werte sind ung\u00fcltig!"},
    };
    // A call through a function pointer has no default argument, so the language is passed
    // explicitly; the null string stands for the running language, here "en".
    for (const Exact& c : cases)
        EXPECT_EQ(c.getter(QString()), QString::fromUtf16(c.expected));
}

TEST_F(LanguageConstantsTest, TableIsWellFormed) {
    int count = 0;
    const LC::Entry* rows = LC::entries(&count);
    // Stops here on an empty table, which would otherwise pass because the loop below never runs.
    ASSERT_GT(count, 0);
    QSet<QString> names, keys;
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(rows[i].name);
        const QString key = QString::fromUtf8(rows[i].key);
        EXPECT_TRUE(name.startsWith('k') || name.startsWith('c')) << rows[i].name;
        EXPECT_FALSE(names.contains(name)) << "duplicate name " << rows[i].name;
        // Two rows with one key would have to share a single translation.
        EXPECT_FALSE(keys.contains(key)) << "duplicate key " << rows[i].key;
        names.insert(name);
        keys.insert(key);
        // This key ends in a blank that its name lacks. Catalogues are matched on the exact key,
        // so the blank is part of it.
        if (name == "kTimeshiftFileSuccessfullySavedAs")
            EXPECT_EQ(key, "LanguageConstants.kTimeshiftFileSuccessfullySavedAs ");
        else
            EXPECT_EQ(key, "LanguageConstants." + name);
        // Valid UTF-8 all through.
        const QString text = QString::fromUtf8(rows[i].englishDefault);
        // Decoding replaces invalid bytes with U+FFFD, so they do not survive the way back: a lone
        // E9 would return as the three bytes EF BF BD.
        EXPECT_EQ(text.toUtf8(), QByteArray(rows[i].englishDefault)) << rows[i].name;
    }
}

TEST_F(LanguageConstantsTest, WithoutCatalogueEveryGetterYieldsItsDefault) {
    LC::setRunningLanguage("da"); // no file for it
    int count = 0;
    const LC::Entry* rows = LC::entries(&count);
    for (int i = 0; i < count; ++i) {
        const QString def = QString::fromUtf8(rows[i].englishDefault);
        // The row's default is handed in as the fallback, so a result that differs means an entry
        // was found where there is no file.
        EXPECT_EQ(LC::lookup(QString::fromUtf8(rows[i].key), def), def);
    }
    // The text names the language actually shown, so it stays "english" although "da" was asked
    // for.
    EXPECT_EQ(LC::kActiveLanguage(), "english");
    EXPECT_EQ(LC::kGettingEpgFrom(), "Getting EPG from: ");
}

TEST_F(LanguageConstantsTest, CatalogueWithAndWithoutTheKey) {
    // The literal is split before "fen" because f and e are hex digits and would be read as part
    // of the \xbc escape. The doubled backslash puts the two characters \r into the file, which
    // the reader turns into a carriage return.
    writeCatalogue("de", "# German\n"
                         "LanguageConstants.kActiveLanguage\tgerman\n"
                         "LanguageConstants.kCancel\tAbbrechen\n"
                         "LanguageConstants.kBoxNotFoundMessage\tBox nicht gefunden!\\r- IP pr\xc3\xbc"
                         "fen\n"
                         "LanguageConstants.kReallyDelete\tWirklich l\xc3\xb6schen \n");
    LC::setRunningLanguage("de");
    EXPECT_EQ(LC::runningLanguage(), "de");
    EXPECT_EQ(LC::kCancel(), "Abbrechen");
    EXPECT_EQ(LC::kActiveLanguage(), "german");
    EXPECT_EQ(LC::kBoxNotFoundMessage(), QString::fromUtf8("Box nicht gefunden!\r- IP pr\xc3\xbc"
                                                           "fen"));
    // The blank before the line end belongs to the value, so a reader that trimmed lines would
    // break texts to which a name is appended.
    EXPECT_EQ(LC::kReallyDelete(), QString::fromUtf8("Wirklich l\xc3\xb6schen "));
    // Missing entry: the English default.
    EXPECT_EQ(LC::kOkButton(), "Ok");
    // Two calls give equal texts (menu tags and titles are compared later in the run).
    EXPECT_EQ(LC::kCancel(), LC::kCancel());
    // An explicit language overrides the running one; English is always the built-in text.
    EXPECT_EQ(LC::kCancel("en"), "Cancel");
    // With no "fr" file the result is the English default, not the running language's "Abbrechen".
    EXPECT_EQ(LC::kCancel("fr"), "Cancel");
}

TEST_F(LanguageConstantsTest, TrailingBlankKeyIsTheOnlyKeyThatMatches) {
    // The key is written without its final blank, so the line matches no text and the default is
    // returned.
    writeCatalogue("nl", "LanguageConstants.kTimeshiftFileSuccessfullySavedAs\tZONDER SPATIE\n");
    LC::setRunningLanguage("nl");
    EXPECT_EQ(LC::kTimeshiftFileSuccessfullySavedAs(), "Timeshift file successfully saved as ");

    // Here the blank stands before the tab, and the value's own final blank is kept too.
    writeCatalogue("sv", "LanguageConstants.kTimeshiftFileSuccessfullySavedAs \tSparad som \n");
    LC::setRunningLanguage("sv");
    EXPECT_EQ(LC::kTimeshiftFileSuccessfullySavedAs(), "Sparad som ");
}

TEST_F(LanguageConstantsTest, RunningLanguageIsFixedUntilDecidedAgain) {
    writeCatalogue("it", "LanguageConstants.kCancel\tAnnulla\n");
    LC::setRunningLanguage("it");
    EXPECT_EQ(LC::kCancel(), "Annulla");
    // A catalogue that changes on disk during the run does not change the texts.
    writeCatalogue("it", "LanguageConstants.kCancel\tAltro\n");
    // Still the first file's text, so menu titles compared during a run stay equal.
    EXPECT_EQ(LC::kCancel(), "Annulla");
    // "mac" means the system's languages; offscreen tests run in C/English.
    LC::setRunningLanguage("mac");
    EXPECT_EQ(LC::kCancel(), "Cancel");
}

TEST_F(LanguageConstantsTest, CatalogueFormatEdges) {
    writeCatalogue("es", "\r\n"
                         "# comment\tLanguageConstants.kCancel\n"
                         "LanguageConstants.kOkButton\tVale\r\n"
                         "LanguageConstants.kStartEnd\tInicio -  Fin\n"
                         "LanguageConstants.kHits\tback\\\\slash\\ttab\\nlf\n"
                         "no tab on this line\n"
                         "\tno key\n");
    // The code is matched without regard to case and without its region: "ES_es" finds the file
    // "es".
    LC::setRunningLanguage("ES_es");
    // The carriage return of a CRLF line end is not part of the value.
    EXPECT_EQ(LC::kOkButton(), "Vale");
    EXPECT_EQ(LC::kStartEnd(), "Inicio -  Fin");
    EXPECT_EQ(LC::kHits(), "back\\slash\ttab\nlf");
    // The only line naming this key is a comment, which is skipped even though it contains a tab.
    EXPECT_EQ(LC::kCancel(), "Cancel");
}

TEST_F(LanguageConstantsTest, QuitQuestionFollowsTheEdition) {
    const struct {
        const char* appName;
        const char* expected;
    } cases[] = {
        {"Veltrano", "Really quit Veltrano?"},
        {"VELTRANO", "Really quit Veltrano?"},
        {"Maroska", "Really quit Maroska?"},
        {"", ""},
        {"Other", ""},
    };
    for (const auto& c : cases) {
        Globals::reset();
        Globals::state().App_Name = c.appName;
        // An unknown or empty name gives an empty text, not a question with a gap in it. The
        // comparison does not tell a null string from an empty one.
        EXPECT_EQ(LC::kReallyQuitApplication(), c.expected) << c.appName;
    }
    // The fixture's TearDown resets only the language state, so this test clears the application
    // name itself.
    Globals::reset();
}

TEST_F(LanguageConstantsTest, SaveOnlyTextFollowsTheFirmwareGeneration) {
    const struct {
        const char* boxOS;
        const char* expected;
    } cases[] = {
        {"enigma1", "Save \"services\" only..."},
        {"enigma2", "Save \"lamedb\" only..."},
        {"Enigma2", "Save \"lamedb\" only..."},
        {"", ""},
    };
    for (const auto& c : cases) {
        Dreambox::reset();
        Dreambox::state().BoxOS = c.boxOS;
        // "enigma1" picks the services text and "enigma2", in either case, the lamedb text; an
        // empty system gives an empty text.
        EXPECT_EQ(LC::kSaveLamedbOrServicesOnly(), c.expected) << c.boxOS;
    }
    Dreambox::reset();
}

TEST_F(LanguageConstantsTest, ComputedTextsAreTranslatedThroughTheConstantsTheyPick) {
    // The entries belong to the constants being picked, not to the two getters called below, which
    // need no key of their own.
    writeCatalogue("de", "LanguageConstants.kReallyQuitVeltrano\tVeltrano wirklich beenden?\n"
                         "LanguageConstants.kSaveLamedbOnly\tNur lamedb sichern...\n");
    LC::setRunningLanguage("de");
    Globals::reset();
    Globals::state().App_Name = "Veltrano";
    Dreambox::reset();
    Dreambox::state().BoxOS = "enigma2";
    EXPECT_EQ(LC::kReallyQuitApplication(), "Veltrano wirklich beenden?");
    EXPECT_EQ(LC::kSaveLamedbOrServicesOnly(), "Nur lamedb sichern...");
    Globals::reset();
    Dreambox::reset();
}

} // namespace
