// Bouquet records, field functions, user bouquet files, index files and .epl lists.
#include "ChannelsTestSupport.h"

#include "core/LanguageConstants.h"

#include <QRegularExpression>

#include "support/FolderListings.h"

namespace {

using namespace BouquetsModule;

// Builds one record with just a reference and a name. Bouquet stands for a bouquet and for an
// entry inside one, so the tests nest the results through Channels. Callers that leave the name
// out get an empty one, which matters where a test expects a name to come from a file.
std::shared_ptr<Bouquet> entry(const QString& service, const QString& name = QString()) {
    auto b = std::make_shared<Bouquet>();
    b->Service = service;
    b->Name = name;
    return b;
}

// The bouquets of a list, each as "name|number of entries".
QStringList namesAndSizes(const BouquetList& list) {
    // The order of the list is kept, so comparing the result also checks the order in which
    // bouquets were read. A bouquet "Alpha" with two entries gives "Alpha|2", an emptied one
    // "Alpha|0".
    QStringList out;
    for (const auto& b : list)
        out << b->Name + "|" + QString::number(b->Channels.size());
    return out;
}

// A file written with LF line ends, and the same with the other line ends bouquet files have.
struct LineEndVariant {
    // Printed with a failed expectation, because the variants go through the same checks in one
    // loop and could not be told apart otherwise.
    const char* label;
    QByteArray bytes;
};
// The argument must hold bare LF line ends: a CR LF already in it would become CR CR LF in the
// second variant. QByteArray::replace changes the array it is called on, hence the copies made
// first.
QList<LineEndVariant> lineEndVariants(const QByteArray& file) {
    return {{"LF", file},
            {"CRLF", QByteArray(file).replace("\n", "\r\n")},
            {"CR", QByteArray(file).replace("\n", "\r")}};
}

// The quoted part names a radio file although the third field is 1, the value the TV references
// here carry. Tests that expect ".radio" from it therefore prove that the name is taken from the
// quotes and not built from the fields.
const QString kE2Ref =
    QStringLiteral("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.33fc5.radio\" ORDER BY bouquet");
// The id 33fc5 stands here twice, as the fourth field and inside the file name. The conversion
// tests rely on both agreeing, since the quoted form of a reference has the id in the file name
// alone.
const QString kE1Ref =
    QStringLiteral("4097:7:0:33fc5:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.33fc5.tv");

using BouquetFilesTest = ChannelsTest;

// Fixes the corner results of the string helpers. A separator that does not occur gives the whole
// text from GetFirstNthFieldString but an empty text from GetRemovedFirstNthField, so the two
// can't be swapped for each other.
TEST_F(BouquetFilesTest, FieldFunctions) {
    EXPECT_EQ(GetFirstNthFieldString("a:b:c", ":"), "a");
    EXPECT_EQ(GetFirstNthFieldString("abc", ":"), "abc");
    // The index counts fields from the end, starting at 0. In "a/b/c" index 0 is "c" and index 2
    // is "a"; index 3 lies past the first field and gives an empty text instead of an error.
    EXPECT_EQ(GetLastNthFieldString("a/b/c", "/", 0), "c");
    EXPECT_EQ(GetLastNthFieldString("a/b/c", "/", 2), "a");
    EXPECT_EQ(GetLastNthFieldString("a/b/c", "/", 3), "");
    EXPECT_EQ(GetLastNthFieldString("a::b::c", "::", 1), "b");
    EXPECT_EQ(GetRemovedFirstNthField("abc", " "), "");
    // The separator stays at the front of what is left. " abc" begins with an empty first field,
    // so nothing is cut, and "#SERVICE 1:0:1:" leaves " 1:0:1:" with its blank, which a caller has
    // to reckon with.
    EXPECT_EQ(GetRemovedFirstNthField(" abc", " "), " abc");
    EXPECT_EQ(GetRemovedFirstNthField("#SERVICE 1:0:1:", " "), " 1:0:1:");
    EXPECT_EQ(GetEmbeddedString("say \"word\" now", "\"", ""), "word");
    // Without a closing delimiter the result is empty, not the rest of the text. The next line
    // shows that delimiters are matched without regard to letter case: "<A>" finds "<a>".
    EXPECT_EQ(GetEmbeddedString("say \"word now", "\"", ""), "");
    EXPECT_EQ(GetEmbeddedString("<a>x</a>", "<A>", "</a>"), "x");
    // A marker is recognised by 64 in the second field, with the bare reference as well as with a
    // line still carrying "#SERVICE: " or "#SERVICE " in front, so callers may pass either.
    EXPECT_TRUE(BouquetsModule::isMarker("1:64:3:0:0:0:0:0:0:0:"));
    EXPECT_TRUE(BouquetsModule::isMarker("#SERVICE: 1:64:3:0:0:0:0:0:0:0:"));
    EXPECT_TRUE(BouquetsModule::isMarker("#SERVICE 1:64:3:0:0:0:0:0:0:0:"));
    EXPECT_FALSE(BouquetsModule::isMarker("1:0:1:0:0:0:0:0:0:0:"));
}

// HexCode and FileName work out their result from the reference according to the generation set at
// that moment. The same record can therefore answer differently after setGeneration, which is why
// each block sets it before asking.
TEST_F(BouquetFilesTest, BouquetRecordByGeneration) {
    setGeneration("enigma1");
    EXPECT_EQ(entry(kE1Ref)->HexCode(), "33fc5");
    EXPECT_EQ(entry(kE1Ref)->FileName(), "userbouquet.33fc5.tv");
    setGeneration("enigma2");
    EXPECT_EQ(entry(kE2Ref)->HexCode(), "33fc5");
    EXPECT_EQ(entry(kE2Ref)->FileName(), "userbouquet.33fc5.radio");
    // A reference that ends in a bare file name, without the quoted FROM BOUQUET part, still
    // yields the file name but no id. Code that needs an id must be ready for an empty one.
    EXPECT_EQ(entry("1:7:1:0:0:0:0:0:0:0:userbouquet.x.tv")->FileName(), "userbouquet.x.tv");
    EXPECT_EQ(entry("1:7:1:0:0:0:0:0:0:0:userbouquet.x.tv")->HexCode(), "");
    // With no generation set, neither form of reference gives an id, although both contain 33fc5.
    setGeneration("");
    EXPECT_EQ(entry(kE1Ref)->HexCode(), "");
    EXPECT_EQ(entry(kE2Ref)->HexCode(), "");
    EXPECT_EQ(entry(kE2Ref)->FileName(), "");
}

TEST_F(BouquetFilesTest, EntryKinds) {
    struct Case {
        const char* service;
        // The third flag is not simply the first two joined: the IPTV entry below is neither
        // marker nor renamed by the single checks, yet isMarkerOrRenamed is true for it because it
        // carries its name in the reference.
        bool marker, renamed, markerOrRenamed;
        // The reference expected with its name part cut off at the "::". An IPTV reference comes
        // back whole, since its name follows a single colon after the address.
        const char* plain;
    } cases[] = {
        {"1:64:1:0:0:0:0:0:0:0:", true, false, true, "1:64:1:0:0:0:0:0:0:0:"},
        {"1:64:1:0:0:0:0:0:0:0::Sport", true, false, true, "1:64:1:0:0:0:0:0:0:0:"},
        {"1:0:1:6D66:437:1:C00000:0:0:0::News", false, true, true, "1:0:1:6D66:437:1:C00000:0:0:0:"},
        {"1:0:1:6D66:437:1:C00000:0:0:0::", false, true, true, "1:0:1:6D66:437:1:C00000:0:0:0:"},
        {"4097:0:1:0:0:0:0:0:0:0:http%3a//x/y:Web", false, false, true,
         "4097:0:1:0:0:0:0:0:0:0:http%3a//x/y:Web"},
        {"1:0:1:6D66:437:1:C00000:0:0:0:", false, false, false, "1:0:1:6D66:437:1:C00000:0:0:0:"},
    };
    // Two rows are easy to break. A reference ending in "::" counts as renamed even though no name
    // follows, and a marker with a name ("::Sport") is not counted as renamed but still loses the
    // name in the plain form.
    for (const auto& c : cases) {
        const auto b = entry(c.service);
        EXPECT_EQ(b->isMarker(), c.marker) << c.service;
        EXPECT_EQ(b->isRenamed(), c.renamed) << c.service;
        EXPECT_EQ(b->isMarkerOrRenamed(), c.markerOrRenamed) << c.service;
        EXPECT_EQ(b->RenamedServiseReverence(), c.plain) << c.service;
    }
    auto bouquet = entry(kE2Ref, "A:B");
    bouquet->Channels = {entry("1:64:1:0:0:0:0:0:0:0::M"), entry("1:0:1:1:1:1:C00000:0:0:0::R"),
                         entry("4097:0:1:0:0:0:0:0:0:0:http%3a//x:W"), entry("1:0:1:1:1:1:C00000:0:0:0:")};
    // Four entries were put in and three are counted: the marker is left out, while renamed, IPTV
    // and plain entries count.
    EXPECT_EQ(bouquet->ChannelCount(), 3);
    // The colon is dropped from "A:B" for use in a file name; nothing takes its place.
    EXPECT_EQ(bouquet->Name_FileNameSave(), "AB");
}

// The picture depends on the entry's own lock and on two settings shared by the whole receiver.
// The steps build on each other: lock set with parental control off gives none, control on gives
// "LockedPic", the whitelist turns that into "DonePic", and taking the lock off the entry gives
// none again while both settings stay on.
TEST_F(BouquetFilesTest, LockedPictureFollowsTheParentalState) {
    auto b = entry(kE2Ref);
    b->isLocked = true;
    EXPECT_EQ(b->LockedPictureName(), "") << "parental lock off";
    Dreambox::state().ParentalLockIsActiv = true;
    EXPECT_EQ(b->LockedPictureName(), "LockedPic");
    Dreambox::state().ParentalUseWhitelist = true;
    EXPECT_EQ(b->LockedPictureName(), "DonePic");
    b->isLocked = false;
    EXPECT_EQ(b->LockedPictureName(), "");
}

// Writes a TV bouquet, a radio bouquet with the same entries and an empty one in a single call, so
// the differences between the two kinds of file stand next to each other. The file names come from
// the quoted part of the references, not from the bouquets' names.
TEST_F(BouquetFilesTest, WritesUserBouquetFiles) {
    auto tv = entry("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.news.tv\" ORDER BY bouquet", "News");
    const QList<std::shared_ptr<Bouquet>> entries = {
        entry("1:64:1:0:0:0:0:0:0:0:", "--- Markers ---"),
        entry("1:0:1:6D66:437:1:C00000:0:0:0::News", "News"),
        entry("4097:0:1:0:0:0:0:0:0:0:http%3a//x/y:Web TV", "Web TV"),
        entry("1:0:1:1:1:1:C00000:0:0:0:", "One"), entry("1:320:1:0:0:0:0:0:0:0:", "Numbered")};
    tv->Channels = entries;
    auto radio =
        entry("1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.news.radio\" ORDER BY bouquet", "Radio");
    // The radio bouquet gets records of its own instead of the same pointers, so that the two
    // lists share no entry, as would be the case for two separate files.
    for (const auto& e : entries)
        radio->Channels.append(entry(e->Service, e->Name));
    auto empty = entry("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.empty.tv\" ORDER BY bouquet", "Empty");
    Dreambox::state().UserTvBouquet = {tv, empty};
    Dreambox::state().UserRadioBouquet = {radio};
    ASSERT_TRUE(CreateUserbouquetFiles(tmp.path()));
    // The entry "One" has a name but gets no description line, because its reference is plain.
    // 1:320 gets one although it is not written as 64: 320 is 256 + 64, so the marker bit is set.
    EXPECT_EQ(readBytes(path("userbouquet.news.tv")),
              "#NAME News\n"
              "#SERVICE 1:64:1:0:0:0:0:0:0:0:\n#DESCRIPTION --- Markers ---\n"
              "#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0::News\n#DESCRIPTION News\n"
              "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//x/y:Web TV\n#DESCRIPTION Web TV\n"
              "#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\n"
              "#SERVICE 1:320:1:0:0:0:0:0:0:0:\n#DESCRIPTION Numbered\n");
    // The same five entries with fewer description lines: the renamed and the IPTV entry lose
    // theirs in a radio file, while both markers keep them.
    EXPECT_EQ(readBytes(path("userbouquet.news.radio")),
              "#NAME Radio\n"
              "#SERVICE 1:64:1:0:0:0:0:0:0:0:\n#DESCRIPTION --- Markers ---\n"
              "#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0::News\n"
              "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//x/y:Web TV\n"
              "#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\n"
              "#SERVICE 1:320:1:0:0:0:0:0:0:0:\n#DESCRIPTION Numbered\n");
    // A bouquet without entries still gets its file, holding the name line alone.
    EXPECT_EQ(readBytes(path("userbouquet.empty.tv")), "#NAME Empty\n");
}

// Which entries a bouquet file gives a "#DESCRIPTION" line: markers and hidden spaces (flags 64
// and 512 of the second field, however the number is written) in both lists, renamed entries
// and IPTV entries in TV bouquets only.
TEST_F(BouquetFilesTest, WhichEntriesCarryADescription) {
    // The number in the second field is read as a decimal and then tested bit by bit. "0064"
    // counts as 64 (taken as octal it would be 52, without the bit), a leading blank is skipped,
    // "x64" is no number, and 128 has neither bit. "1:64" shows that the later fields are not
    // needed, "1" that a missing second field means no flags.
    const struct {
        const char* reference;
        // Whether the description line is expected in the TV file; the next field says the same
        // for the radio file. No row has radio without TV.
        bool tv;
        bool radio;
    } cases[] = {
        {"1:512:1:0:0:0:0:0:0:0:", true, true},
        {"1:0064:0:0:0:0:0:0:0:0:", true, true},
        {"1: 64:0:0:0:0:0:0:0:0:", true, true},
        {"1:64", true, true},
        {"1:128:1:0:0:0:0:0:0:0:", false, false},
        {"1:x64:1:0:0:0:0:0:0:0:", false, false},
        {"1:0:1:1:1:1:C00000:0:0:0::Renamed", true, false},
        {"4097:0:1:0:0:0:0:0:0:0:http%3a//x/y:Web TV", true, false},
        {"1:0:1:0:0:0:0:0:0:0:http%3a//x/y", false, false},
        {"1:0:1:1:1:1:C00000:0:0:0:", false, false},
        {"1", false, false},
    };
    // Both lists are replaced and both files overwritten in each round, so a row sees nothing of
    // the row before it. The entry has the name "Shown" throughout, which means a missing
    // description line is due to the reference and not to an empty name.
    for (const auto& c : cases) {
        auto tv = entry("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.t.tv\" ORDER BY bouquet", "T");
        tv->Channels = {entry(c.reference, "Shown")};
        auto radio = entry("1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.r.radio\" ORDER BY bouquet", "R");
        radio->Channels = {entry(c.reference, "Shown")};
        Dreambox::state().UserTvBouquet = {tv};
        Dreambox::state().UserRadioBouquet = {radio};
        ASSERT_TRUE(CreateUserbouquetFiles(tmp.path())) << c.reference;
        // The reference must reach the file exactly as given, odd spelling included: reading the
        // flags from "0064" or " 64" may not tidy up what is written.
        const QByteArray line = "#SERVICE " + QByteArray(c.reference) + "\n";
        EXPECT_EQ(readBytes(path("userbouquet.t.tv")),
                  "#NAME T\n" + line + (c.tv ? "#DESCRIPTION Shown\n" : ""))
            << c.reference;
        EXPECT_EQ(readBytes(path("userbouquet.r.radio")),
                  "#NAME R\n" + line + (c.radio ? "#DESCRIPTION Shown\n" : ""))
            << c.reference;
    }
}

// For this generation the "::News" of a renamed channel is cut from the service line and the name
// survives in the description line alone. A marker keeps its "::Mark" and an IPTV entry its ":Web
// TV", so the cut may not be applied to every reference with a name.
TEST_F(BouquetFilesTest, Enigma1FilesCutTheRenamePart) {
    setGeneration("enigma1");
    auto tv = entry("4097:7:0:abc:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.abc.tv", "TV");
    tv->Channels = {entry("1:0:1:6D66:437:1:C00000:0:0:0::News", "News"),
                    entry("1:64:1:0:0:0:0:0:0:0::Mark", "Mark"),
                    entry("4097:0:1:0:0:0:0:0:0:0:http%3a//x/y:Web TV", "Web TV")};
    Dreambox::state().UserTvBouquet = {tv};
    ASSERT_TRUE(CreateUserbouquetFiles(tmp.path()));
    EXPECT_EQ(readBytes(path("userbouquet.abc.tv")),
              "#NAME TV\n"
              "#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\n#DESCRIPTION News\n"
              "#SERVICE 1:64:1:0:0:0:0:0:0:0::Mark\n#DESCRIPTION Mark\n"
              "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//x/y:Web TV\n"
              "#DESCRIPTION Web TV\n");
}

// File names come from references: they may not lead out of the folder.
TEST_F(BouquetFilesTest, UnsafeBouquetFileNamesAreRefused) {
    // A name is accepted when it begins with "userbouquet." or "autobouquet." and stays a plain
    // file name. The refusals below differ on purpose: a path after a good prefix, a path without
    // one, the name of another settings file, and a double dot without any slash. Refusal is an
    // empty text, which callers have to check for.
    EXPECT_EQ(UserBouquetFileName("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet"),
              "userbouquet.a.tv");
    EXPECT_EQ(
        UserBouquetFileName("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"autobouquet.b.radio\" ORDER BY bouquet"),
        "autobouquet.b.radio");
    EXPECT_EQ(UserBouquetFileName(
                  "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.../../../etc/x\" ORDER BY bouquet"),
              "");
    EXPECT_EQ(UserBouquetFileName("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"../x.tv\" ORDER BY bouquet"), "");
    EXPECT_EQ(UserBouquetFileName("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"lamedb\" ORDER BY bouquet"), "");
    EXPECT_EQ(UserBouquetFileName("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet..x.tv\" ORDER BY bouquet"),
              "");
    // In this form the name is what follows the last slash of the path, so ".." and "services" are
    // what gets judged here.
    setGeneration("enigma1");
    EXPECT_EQ(UserBouquetFileName("4097:7:0:1:0:0:0:0:0:0:/var/tuxbox/config/enigma/.."), "");
    EXPECT_EQ(UserBouquetFileName("4097:7:0:1:0:0:0:0:0:0:/var/tuxbox/config/enigma/services"), "");

    // Back to the generation whose references quote the file name; the references used in the rest
    // of the test have that form.
    setGeneration("enigma2");
    const QString inside = makeFolder("inside", {});
    Dreambox::state().UserTvBouquet = {
        entry("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.../../escaped.tv\" ORDER BY bouquet", "Evil")};
    // One refused name makes the whole call report failure and tells the user once, instead of
    // passing over the bouquet in silence.
    EXPECT_FALSE(CreateUserbouquetFiles(inside));
    EXPECT_FALSE(QFile::exists(path("escaped.tv")));
    EXPECT_EQ(host.infos.size(), 1);

    const QString folder =
        makeFolder("read", {{"bouquets.tv", "#NAME x\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET "
                                            "\"userbouquet.../../secret.tv\" ORDER BY bouquet\n"},
                            {"userbouquet.ok.tv", "#NAME ok\n"}});
    writeBytes(path("secret.tv"), "#NAME secret\n");
    // The refused bouquet from the writing half is still in the list. Without this the check for
    // an empty list would fail whatever the reader did.
    Dreambox::state().UserTvBouquet.clear();
    OpenBouqetsTvRadioFile(folder, "tv");
    EXPECT_TRUE(Dreambox::state().UserTvBouquet.isEmpty());
    EXPECT_TRUE(host.infos.last().contains("Refused bouquet file name")) << host.infos.last().toStdString();
}

TEST_F(BouquetFilesTest, ReadsUserBouquetFiles) {
    // Puts a service into the list whose name the bouquet file does not contain. Its row is
    // ordered id, namespace, transponder, network, so it matches the reference 1:0:1:1:1:1:C00000
    // even though zero padding and letter case differ. The name dictionary has to be built after
    // the list is filled, or "Known" would not be found.
    auto known = std::make_shared<DbService>();
    known->UpperRow = "0001:00c00000:0001:0001:1:0";
    known->Name = "Known";
    ServiceModul::state().myServices = {known};
    ServiceModul::CreateServiceNameDictionary();
    // Packs the irregular cases into one file: an entry without description, one with blanks
    // around its text, an IPTV entry named only by its reference and one where a description
    // overrules that, a line of another kind, and descriptions that follow a blank line instead of
    // an entry.
    const QByteArray file = "#NAME My Bouquet \n"
                            "#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\n"
                            "#SERVICE 1:64:1:0:0:0:0:0:0:0:\n#DESCRIPTION  Sports \n"
                            "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//x/y:Web TV\n"
                            "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//x/z:Other\n#DESCRIPTION Described\n"
                            "#SORT 2\n"
                            "\n"
                            "#DESCRIPTION lonely\n"
                            "#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\n"
                            "\n"
                            "#DESCRIPTION from blank\n";
    for (const auto& v : lineEndVariants(file)) {
        writeBytes(path("userbouquet.x.tv"), v.bytes);
        Bouquet b;
        ASSERT_TRUE(GetNameAndChannelsFromBouquetFile(path("userbouquet.x.tv"), b)) << v.label;
        // The blank at the end of the bouquet's name is kept, whereas the blanks around the
        // description " Sports " are cut off in the entries below.
        EXPECT_EQ(b.Name, "My Bouquet ") << v.label;
        QStringList got;
        for (const auto& c : b.Channels)
            got << c->Service + "|" + c->Name;
        // Seven entries come from the file. "#SORT 2" gives none, but a blank line followed by a
        // description becomes an entry with an empty reference ("|lonely"), so later code can meet
        // entries that point at no service. "Web TV" comes from the reference, while "Described"
        // takes precedence over the "Other" in its reference.
        EXPECT_EQ(got, (QStringList{"1:0:1:1:1:1:C00000:0:0:0:|Known", "1:64:1:0:0:0:0:0:0:0:|Sports",
                                    "4097:0:1:0:0:0:0:0:0:0:http%3a//x/y:Web TV|Web TV",
                                    "4097:0:1:0:0:0:0:0:0:0:http%3a//x/z:Other|Described", "|lonely",
                                    "1:0:1:1:1:1:C00000:0:0:0:|Known", "|from blank"}))
            << v.label;
    }
}

// The entries read from one file share its memory: a reference changed in place, by any means,
// changes no other entry's.
TEST_F(BouquetFilesTest, EntriesOfOneFileChangeOneByOne) {
    // The second service line has a colon after the keyword and blanks at its end; both must be
    // gone from the reference, so that its text starts and ends inside the line and not at its
    // edges.
    const QByteArray file = "#NAME A\n#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\n"
                            "#SERVICE: 1:0:1:2:1:1:C00000:0:0:0:  \n#SERVICE 1:0:1:3:1:1:C00000:0:0:0:\n"
                            "#SERVICE 1:0:1:4:1:1:C00000:0:0:0:\n";
    for (const auto& v : lineEndVariants(file)) {
        writeBytes(path("userbouquet.x.tv"), v.bytes);
        Bouquet b;
        ASSERT_TRUE(GetNameAndChannelsFromBouquetFile(path("userbouquet.x.tv"), b)) << v.label;
        ASSERT_EQ(b.Channels.size(), 4) << v.label;
        // Different ways of changing a text are tried since each can touch the memory differently:
        // growing at the end, replacing one character by four at the front, and appending a single
        // character. Were the growth to run into the neighbour's text, the next reference would
        // show it.
        b.Channels[0]->Service += "::First";
        b.Channels[1]->Service.replace(0, 1, "4097");
        b.Channels[2]->Service.append(u'x');
        // The copy is kept while its entry is removed from the list, then changed. It has to stay
        // valid without the entry it came from.
        QString last = b.Channels[3]->Service;
        b.Channels.removeLast();
        last += ":Last";
        QStringList got;
        for (const auto& c : b.Channels)
            got << c->Service;
        // The first reference already ended in a colon, so adding "::First" leaves three in a row.
        EXPECT_EQ(got, (QStringList{"1:0:1:1:1:1:C00000:0:0:0:::First",
                                    "4097:0:1:2:1:1:C00000:0:0:0:", "1:0:1:3:1:1:C00000:0:0:0:x"}))
            << v.label;
        EXPECT_EQ(last, "1:0:1:4:1:1:C00000:0:0:0::Last") << v.label;
    }
}

TEST_F(BouquetFilesTest, ReaderKeepsEveryCharacter) {
    // UTF-8 with ¬ and Ü, and a Latin-1 byte that is no UTF-8: all kept, byte for byte.
    const QByteArray file = "#NAME \xc3\x9c"
                            "ber \xc2\xac Sender \xdc \xac\n#SERVICE 1:64:1:0:0:0:0:0:0:0:\n"
                            "#DESCRIPTION \xc3\x96sterreich \xe4\x08\n";
    writeBytes(path("userbouquet.x.tv"), file);
    auto b = std::make_shared<Bouquet>();
    ASSERT_TRUE(GetNameAndChannelsFromBouquetFile(path("userbouquet.x.tv"), *b));
    // A byte that can't be decoded is kept as the character 0xDC00 plus its value: \xdc becomes
    // U+DCDC and \xac becomes U+DCAC. These are lone surrogates, which valid UTF-8 cannot produce,
    // so the writer can tell them apart from real text and put the single byte back.
    EXPECT_EQ(b->Name, QString::fromUtf8("\xc3\x9c"
                                         "ber \xc2\xac Sender ") +
                           QChar(0xDCDC) + ' ' + QChar(0xDCAC));
    // Reading fills in the name and the entries. The name of the file to write comes from the
    // reference, so it has to be set before the bouquet can be saved, here to another file than
    // the one read.
    b->Service = "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.y.tv\" ORDER BY bouquet";
    Dreambox::state().UserTvBouquet = {b};
    ASSERT_TRUE(CreateUserbouquetFiles(tmp.path()));
    EXPECT_EQ(readBytes(path("userbouquet.y.tv")),
              "#NAME \xc3\x9c"
              "ber \xc2\xac Sender \xdc \xac\n"
              "#SERVICE 1:64:1:0:0:0:0:0:0:0:\n#DESCRIPTION \xc3\x96sterreich \xe4\n")
        << "only the backspace goes";
}

// A file read and written again reads back the same: CRs that belong to a line, backspaces
// between the bytes of a character.
TEST_F(BouquetFilesTest, WhatIsReadIsWrittenBackTheSame) {
    const struct {
        const char* label;
        QByteArray bytes;
        // The name as it must be in memory. In the third case the other line ends in a bare LF, so
        // the CR before the first LF belongs to the name; in the first case the file's line end is
        // CR LF and one of the two CRs is left over for the name.
        QString name;
    } cases[] = {
        {"a name ending in CR, CR LF ends", "#NAME A\r\r\n#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\r\n", "A\r"},
        {"only a name ending in CR", "#NAME A\r\r\n", "A\r"},
        {"a name ending in CR, LF ends", "#NAME A\r\n#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\n", "A\r"},
        {"a backspace inside a character", "#NAME \xc3\x08\xa9t\xc3\n", QString::fromUtf8("\xc3\xa9t") + QChar(0xDCC3)},
        // Taking the second "#NAME " out joins the bytes around it into one character.
        {"a second name tag between undecodable bytes", "#NAME\xf3\xbf#NAME \xbb\xbf\n",
         "#NAME" + QString::fromUtf8("\xf3\xbf\xbb\xbf")},
    };
    // Reads one file, writes the result under a second name and reads that. Checking the name at
    // both ends shows whether a loss happens in the reader or in the writer.
    for (const auto& c : cases) {
        writeBytes(path("userbouquet.x.tv"), c.bytes);
        auto b = std::make_shared<Bouquet>();
        ASSERT_TRUE(GetNameAndChannelsFromBouquetFile(path("userbouquet.x.tv"), *b)) << c.label;
        EXPECT_EQ(b->Name, c.name) << c.label;
        b->Service = "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.y.tv\" ORDER BY bouquet";
        Dreambox::state().UserTvBouquet = {b};
        ASSERT_TRUE(CreateUserbouquetFiles(tmp.path()));
        Bouquet again;
        ASSERT_TRUE(GetNameAndChannelsFromBouquetFile(path("userbouquet.y.tv"), again)) << c.label;
        EXPECT_EQ(again.Name, c.name) << c.label;
        // A stray CR taken for a line end would add or remove entries, which the name alone would
        // not reveal.
        EXPECT_EQ(again.Channels.size(), b->Channels.size()) << c.label;
    }
}

// A file that both lists name is written once, with the names of renamed entries, from the
// copy the user changed.
TEST_F(BouquetFilesTest, AFileInBothListsIsWrittenOnce) {
    const QString folder = makeFolder(
        "both", {{"lamedb", "eDVB services /4/\ntransponders\nend\nservices\nend\n"},
                 {"bouquets.tv", "#NAME User - bouquets (TV)\n#SERVICE: 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET "
                                 "\"userbouquet.both.tv\" ORDER BY bouquet\n"},
                 {"bouquets.radio", "#NAME User - bouquets (Radio)\n#SERVICE: 1:7:2:0:0:0:0:0:0:0:FROM BOUQUET "
                                    "\"userbouquet.both.tv\" ORDER BY bouquet\n"},
                 {"userbouquet.both.tv", "#NAME Both\n#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0::News\n"
                                         "#DESCRIPTION News\n"}});
    OpenSettingsFolder(folder, false);
    ASSERT_EQ(Dreambox::state().UserRadioBouquet.size(), 1);
    // The TV list keeps its own copy of this bouquet, still named "Both". The save must therefore
    // find out which copy was changed; taking the first one it meets would lose the edit.
    Dreambox::state().UserRadioBouquet.first()->Name = "Changed in the radio list";
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    ASSERT_TRUE(SaveUserSettings(folder));
    // The description of the renamed entry is there although the edit came from the radio list,
    // whose files normally leave it out: the ".tv" file is written by the TV rule.
    EXPECT_EQ(readBytes(folder + "/userbouquet.both.tv"),
              "#NAME Changed in the radio list\n#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0::News\n#DESCRIPTION News\n");
}

TEST_F(BouquetFilesTest, ReaderEdgeCases) {
    Bouquet b;
    EXPECT_FALSE(GetNameAndChannelsFromBouquetFile(path("missing.tv"), b));
    // The message names the file without its folder, unlike the errors below for unreadable
    // content, which give the path.
    EXPECT_EQ(host.infos.last(), "\"missing.tv\" is missing!");

    // A file of zero bytes is a valid bouquet without name or entries. It is not treated as cut
    // short, though it has no final line end.
    writeBytes(path("empty.tv"), "");
    Bouquet e;
    EXPECT_TRUE(GetNameAndChannelsFromBouquetFile(path("empty.tv"), e));
    EXPECT_EQ(e.Name, "");
    EXPECT_TRUE(e.Channels.isEmpty());

    // The entry is the last line, so there is no next line to look at for a description. The name
    // then comes from the text after the last colon of the reference.
    writeBytes(path("iptvlast.tv"), "#NAME x\n#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//x/y:Last\n");
    Bouquet i;
    EXPECT_TRUE(GetNameAndChannelsFromBouquetFile(path("iptvlast.tv"), i));
    ASSERT_EQ(i.Channels.size(), 1);
    EXPECT_EQ(i.Channels.first()->Name, "Last");

    // Without its last line end the file was cut short: it is refused with file and line.
    writeBytes(path("cut.tv"), "#NAME x\n#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//x/y:La");
    Bouquet c;
    EXPECT_FALSE(GetNameAndChannelsFromBouquetFile(path("cut.tv"), c));
    // Nothing read before the cut may stay behind, or a later save could write the shortened
    // bouquet back as if it were whole.
    EXPECT_TRUE(c.Channels.isEmpty());
    EXPECT_TRUE(host.infos.last().endsWith("cut.tv, line 2: the file ends inside a line (it is cut off)"))
        << host.infos.last().toStdString();
    // The error is also stored in the module's state, word for word as shown, for callers that ask
    // after reading.
    EXPECT_EQ(BouquetsModule::state().ReadError, host.infos.last());

    // A file that is no bouquet file is refused as one cut short is.
    for (const auto& [bytes, why] : {std::pair{QByteArray("\x7f""ELF\x02\x01\n\x01\n", 9), "line 1: not a bouquet file"},
                                     std::pair{QByteArray("#NAME x\n#SERV\0ICE\n", 18), "line 2: not a bouquet file"}}) {
        // The message of the cut file is still stored, so it is cleared to make sure the one
        // checked belongs to this round. The byte arrays are built with explicit lengths because
        // one of them holds a zero byte, at which a plain literal would end.
        BouquetsModule::state().ReadError.clear();
        writeBytes(path("junk.tv"), bytes);
        Bouquet j;
        EXPECT_FALSE(GetNameAndChannelsFromBouquetFile(path("junk.tv"), j));
        EXPECT_TRUE(BouquetsModule::state().ReadError.startsWith(path("junk.tv") + ", " + why))
            << BouquetsModule::state().ReadError.toStdString();
    }

    // Looks at the line after the given index. The tag may stand anywhere in that line, and an
    // index on the last line gives false instead of reading past the end.
    EXPECT_TRUE(NextIsDescription({"a", "#DESCRIPTION x"}, 0));
    EXPECT_TRUE(NextIsDescription({"a", "  x #DESCRIPTION"}, 0));
    EXPECT_FALSE(NextIsDescription({"a", "#DESCRIPTION x"}, 1));
}

// Bouquet files as hands and other tools leave them: read whole, or refused with the real
// reason; a save without an edit keeps them byte for byte, one with an edit keeps their form.
TEST_F(BouquetFilesTest, OddBouquetFiles) {
    // Matches the service 0082:00c00000:0401:0001 in the folder's lamedb below. The file gives no
    // description for it, so the expected name "Das Erste" can come only from there.
    const QByteArray das = "1:0:1:82:401:1:C00000:0:0:0:";
    const QByteArray marker = "1:64:0:0:0:0:0:0:0:0:";
    const QByteArray lf = "#SERVICE " + das + "\n#SERVICE " + marker + "\n#DESCRIPTION Sports\n";
    // Writes a byte-order mark and then each character with its low byte first: "#" becomes 23 00.
    // The zero bytes are what would make such a file look like binary data, so it tests that the
    // more helpful reason is given.
    auto utf16 = [](const QString& text) {
        QByteArray bytes("\xFF\xFE");
        for (const QChar c : text) {
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
        return bytes;
    };
    const QStringList entries = {das + "|Das Erste", marker + "|Sports"};
    const struct {
        const char* label;
        QByteArray indexName; // what the index line carries after the bouquet's reference
        QByteArray file;
        QString name;      // the bouquet's name; empty: the file is refused
        QByteArray edited; // the file saved after an entry was added
        QString refused;   // the end of the reason the file is refused with
    } cases[] = {
        {"no name line, first line an entry", "", lf, "userbouquet.a.tv", lf + "#SERVICE " + das + "\n", ""},
        {"no name line, named in the index", ":Sport", lf, "Sport", lf + "#SERVICE " + das + "\n", ""},
        {"a blank line before the name (CRLF)", "", "\r\n#NAME A\r\n" + QByteArray(lf).replace("\n", "\r\n"),
         "A", "#NAME A\r\n" + QByteArray(lf + "#SERVICE " + das + "\n").replace("\n", "\r\n"), ""},
        {"# and binary bytes", "", QByteArray("#\xC3\x28\x01\x9F\xFE\xFF\x1B[0m\x80\n#SERVICE x\n"), "", "",
         "line 1: not a bouquet file (it holds binary data)"},
        {"UTF-16", "", utf16("#NAME A\n#SERVICE " + das + "\n"), "", "",
         "line 1: not a bouquet file (it is UTF-16 text; bouquet files are UTF-8)"},
        {"binary junk without a final line end", "", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x02", 19),
         "", "", "line 2: not a bouquet file (it holds binary data)"},
        {"a first line of blanks and tabs", "", " \t \n#NAME A\n" + lf, "A",
         "#NAME A\n" + lf + "#SERVICE " + das + "\n", ""},
        {"two byte-order marks", "", "\xEF\xBB\xBF\xEF\xBB\xBF#NAME A\n" + lf, "A",
         "\xEF\xBB\xBF#NAME A\n" + lf + "#SERVICE " + das + "\n", ""},
        {"a first line of Unicode blanks", "", "\xC2\xA0 \xE3\x80\x80\t\n#NAME A\n" + lf, "A",
         "#NAME A\n" + lf + "#SERVICE " + das + "\n", ""},
        {"a first line of blanks, not a name line", "", " #NAME A\n" + lf, "", "",
         "line 1: not a bouquet file (it does not begin with \"#NAME\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString folder = makeFolder(
            "odd", {{"lamedb", "eDVB services /4/\ntransponders\nend\nservices\n"
                               "0082:00c00000:0401:0001:1:0\nDas Erste\np:ARD\nend\n"},
                    {"bouquets.tv", "#NAME User - bouquets (TV)\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET "
                                    "\"userbouquet.a.tv\" ORDER BY bouquet" +
                                        c.indexName + "\n"},
                    {"bouquets.radio", "#NAME User - bouquets (Radio)\n"},
                    {"userbouquet.a.tv", c.file}});
        // A picture of the folder before it is opened, to prove that a refused folder is left
        // exactly as it was.
        const auto read = filesOf(folder);
        // Messages pile up over the rounds, and a refused case expects exactly one.
        host.sheets.clear();
        OpenSettingsFolder(folder, false);
        const auto& tv = Dreambox::state().UserTvBouquet;
        if (c.name.isEmpty()) {
            ASSERT_EQ(host.sheets.size(), 1);
            // The message has the full path, the line and the reason, so the user can find the
            // spot in the file. The bouquet list stays empty after it.
            EXPECT_EQ(host.sheets.first(), folder + "/userbouquet.a.tv, " + c.refused);
            EXPECT_TRUE(tv.isEmpty());
            EXPECT_EQ(filesOf(folder), read);
        } else {
            EXPECT_TRUE(host.sheets.isEmpty()) << host.sheets.join("; ").toStdString();
            ASSERT_EQ(tv.size(), 1);
            EXPECT_EQ(tv.first()->Name, c.name);
            QStringList got;
            for (const auto& e : tv.first()->Channels)
                got << e->Service + "|" + e->Name;
            EXPECT_EQ(got, entries);
            ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
            ASSERT_TRUE(SaveUserSettings(folder));
            // Saving without an edit must not normalise anything: the blank first line and the
            // doubled byte-order mark are still there at this point.
            EXPECT_EQ(readBytes(folder + "/userbouquet.a.tv"), c.file) << "no edit, kept as it was";
            // A new record copied from the first entry, not the same pointer a second time, so
            // that the two entries remain independent. This is the edit that makes the next save
            // write the file anew.
            tv.first()->Channels.append(std::make_shared<Bouquet>(*tv.first()->Channels.first()));
            ASSERT_TRUE(SaveUserSettings(folder));
            // Now the file is rebuilt: blank lines before the name go and two byte-order marks
            // become one, while the CR LF line ends stay, and a file that had no name line still
            // gets none.
            EXPECT_EQ(readBytes(folder + "/userbouquet.a.tv"), c.edited);
            // A bouquet without a name line that the user names gets one.
            if (c.file == lf) {
                tv.first()->Name = "Named";
                ASSERT_TRUE(SaveUserSettings(folder));
                EXPECT_EQ(readBytes(folder + "/userbouquet.a.tv"), "#NAME Named\n" + c.edited);
            }
        }
        // The folder has the same name in each round, so leftovers would mix with the next case.
        // The list is emptied too, as a refused case expects it to be empty.
        QDir(folder).removeRecursively();
        Dreambox::state().UserTvBouquet.clear();
    }
}

// Names with control characters (a list line's name for a file without one, a pasted name)
// are written as a line holds them, and the saved folder opens again with those names.
TEST_F(BouquetFilesTest, NamesWithControlCharactersOpenAgainAfterASave) {
    // The zero byte is added as an array of its own because a string literal joined this way would
    // end at it. The bouquet file has no name line, so the name must come from the index line.
    const QString folder = makeFolder(
        "control", {{"lamedb", "eDVB services /4/\ntransponders\nend\nservices\nend\n"},
                    {"bouquets.tv", "#NAME User - bouquets (TV)\n#SERVICE: 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET "
                                    "\"userbouquet.a.tv\" ORDER BY bouquet:\x01Sport" +
                                        QByteArray(1, '\0') + "s\x7F\n"},
                    {"bouquets.radio", "#NAME User - bouquets (Radio)\n"},
                    {"userbouquet.a.tv", "#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\n"}});
    OpenSettingsFolder(folder, false);
    ASSERT_TRUE(host.sheets.isEmpty()) << host.sheets.join("; ").toStdString();
    auto& tv = Dreambox::state().UserTvBouquet;
    ASSERT_EQ(tv.size(), 1);
    // The control characters inside and around "Sports" are dropped without leaving a gap.
    EXPECT_EQ(tv.first()->Name, "Sports");
    // In a name a line break turns into a blank while zero, escape and backspace vanish, so this
    // one is read back as "Line onetwo". Left as it is, the break would split the description into
    // two lines, the second being no valid line of the file.
    tv.first()->Channels.append(entry("1:64:1:0:0:0:0:0:0:0:", QString("Line\none") + QChar(0) + "two\x1B\b"));
    auto pasted = entry("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.b.tv\" ORDER BY bouquet",
                        QString("Pasted\n") + QChar(0) + "\tname\x1F");
    pasted->Channels.append(entry("1:0:1:6D66:437:1:C00000:0:0:0:\x02"));
    tv.append(pasted);
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    ASSERT_TRUE(SaveUserSettings(folder));
    // The tab stays, as it can be part of a line, and the control character after the reference is
    // gone as well.
    EXPECT_EQ(readBytes(folder + "/userbouquet.b.tv"), "#NAME Pasted \tname\n#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\n");

    tv.clear();
    host.infos.clear();
    OpenSettingsFolder(folder, false);
    EXPECT_TRUE(host.sheets.isEmpty()) << host.sheets.join("; ").toStdString();
    QStringList got;
    for (const auto& b : tv) {
        got << b->Name;
        // Names are compared for markers alone: the folder's lamedb has no services and plain
        // entries get no description, so there is no name in the files for the others.
        for (const auto& e : b->Channels)
            got << e->Service + "|" + (e->isMarker() ? e->Name : QString());
    }
    EXPECT_EQ(got, (QStringList{"Sports", "1:0:1:6D66:437:1:C00000:0:0:0:|", "1:64:1:0:0:0:0:0:0:0:|Line onetwo",
                                "Pasted \tname", "1:0:1:6D66:437:1:C00000:0:0:0:|"}));
}

// One bouquet file without a name line that both lists name, each line with a name of its
// own: both bouquets keep their names after a save with an edit, in the folder read and in a
// new one, also when the bouquet is left empty.
TEST_F(BouquetFilesTest, AFileInBothListsWithoutANameKeepsBothNames) {
    const QByteArray das = "1:0:1:6D66:437:1:C00000:0:0:0:";
    const QByteArray line = "#SERVICE: 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET ";
    const QString folder = makeFolder(
        "both", {{"lamedb", "eDVB services /4/\ntransponders\nend\nservices\nend\n"},
                 {"bouquets.tv", "#NAME User - bouquets (TV)\n" + line + "\"userbouquet.a.tv\" ORDER BY bouquet:Alpha\n" +
                                     line + "\"userbouquet.e.tv\" ORDER BY bouquet:Empty TV\n"},
                 {"bouquets.radio", "#NAME User - bouquets (Radio)\n" + line +
                                        "\"userbouquet.a.tv\" ORDER BY bouquet:Beta\n" + line +
                                        "\"userbouquet.e.tv\" ORDER BY bouquet:Empty radio\n"},
                 {"userbouquet.a.tv", "#SERVICE " + das + "\n"},
                 {"userbouquet.e.tv", "#SERVICE " + das + "\n"}});
    auto& box = Dreambox::state();
    // Reads both lists anew at each call, TV first and then radio, so the same lambda serves
    // before and after the folder is opened again.
    auto names = [&box] { return namesAndSizes(box.UserTvBouquet + box.UserRadioBouquet); };
    OpenSettingsFolder(folder, false);
    ASSERT_TRUE(host.sheets.isEmpty()) << host.sheets.join("; ").toStdString();
    ASSERT_EQ(names(), (QStringList{"Alpha|1", "Empty TV|1", "Beta|1", "Empty radio|1"}));
    // The two bouquets of a file are edited in different ways: for the first file only the TV copy
    // grows, for the second both copies are emptied. After the save both must show the same
    // entries, as there is one file behind them.
    box.UserTvBouquet.first()->Channels.append(entry(das));
    box.UserTvBouquet.last()->Channels.clear();
    box.UserRadioBouquet.last()->Channels.clear();
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    ASSERT_TRUE(SaveUserSettings(folder));
    // No name line is added, since one line could not hold both "Alpha" and "Beta"; the names stay
    // in the two index files.
    EXPECT_EQ(readBytes(folder + "/userbouquet.a.tv"), "#SERVICE " + das + "\n#SERVICE " + das + "\n");
    // An emptied bouquet without a name line is written as a lone "#", and the reading below
    // accepts that as a bouquet without entries.
    EXPECT_EQ(readBytes(folder + "/userbouquet.e.tv"), "#\n");
    const QStringList saved{"Alpha|2", "Empty TV|0", "Beta|2", "Empty radio|0"};
    OpenSettingsFolder(folder, false);
    EXPECT_TRUE(host.sheets.isEmpty()) << host.sheets.join("; ").toStdString();
    EXPECT_EQ(names(), saved);

    // Written where no file was read before.
    const QString copy = makeFolder("copy", {});
    ASSERT_TRUE(CreateUserbouquetFiles(copy));
    ASSERT_TRUE(CreateBouquets_tv_radio(copy));
    box.UserTvBouquet.clear();
    box.UserRadioBouquet.clear();
    OpenBouqetsTvRadioFile(copy, "tv");
    OpenBouqetsTvRadioFile(copy, "radio");
    EXPECT_TRUE(state().ReadError.isEmpty()) << state().ReadError.toStdString();
    EXPECT_EQ(names(), saved);

    // Bouquets of one file named alike keep the name line.
    box.UserRadioBouquet.first()->Name = "Alpha";
    ASSERT_TRUE(CreateUserbouquetFiles(copy));
    EXPECT_EQ(readBytes(copy + "/userbouquet.a.tv"), "#NAME Alpha\n#SERVICE " + das + "\n#SERVICE " + das + "\n");
}

// An index that names its files in another letter case than the folder holds them: each is
// found, and the index is read with one listing of the folder, not one for each name (with
// thousands of bouquets that took minutes).
TEST_F(BouquetFilesTest, FilesNamedInAnotherCaseAreFoundWithOneListing) {
    // Both kinds of index are covered, each with 3 and with 40 bouquets. Expecting the same single
    // listing for both sizes is what shows that the cost does not grow with the number of names.
    for (const char* generation : {"enigma2", "enigma1"}) {
        SCOPED_TRACE(generation);
        setGeneration(generation);
        const bool e1 = Dreambox::isEnigma1();
        for (const int count : {3, 40}) {
            QByteArray index = "#NAME User - bouquets (TV)\n";
            QList<QPair<QString, QByteArray>> files;
            QStringList names;
            for (int i = 0; i < count; ++i) {
                const QByteArray file = "userbouquet.b" + QByteArray::number(i) + ".tv";
                const QByteArray spelled = file.toUpper();
                // This index names the file twice, in the reference and again on the line after
                // "#TYPE". Both are written in capitals, so neither can lead to the file by its
                // exact name.
                index += e1 ? "#SERVICE: 4097:7:0:" + QByteArray::number(i) + ":0:0:0:0:0:0:/var/tuxbox/config/enigma/" +
                                  spelled + "\n#TYPE 16385\n/var/tuxbox/config/enigma/" + spelled + "\n"
                            : "#SERVICE: 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + spelled + "\" ORDER BY bouquet\n";
                files.append({QString::fromLatin1(file), "#NAME Bouquet " + QByteArray::number(i) +
                                                              "\n#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\n"});
                names << "Bouquet " + QString::number(i) + "|1";
            }
            files.append({e1 ? "userbouquets.tv.epl" : "bouquets.tv", index});
            // Generation and count go into the folder's name, which gives each of the four rounds
            // a folder of its own.
            const QString folder = makeFolder(QStringLiteral("case-%1-%2").arg(generation).arg(count), files);
            // Started after the files are written and before the index is read, so that what it
            // counts belongs to the reading.
            FolderListings listings(folder);
            ASSERT_TRUE(listings.watching());
            Dreambox::state().UserTvBouquet.clear();
            if (e1)
                OpenEplTvRadioFile(folder, "tv");
            else
                OpenBouqetsTvRadioFile(folder, "tv");
            EXPECT_EQ(namesAndSizes(Dreambox::state().UserTvBouquet), names);
            EXPECT_TRUE(state().MissingBouquetFiles.isEmpty());
            EXPECT_EQ(listings.taken(), 1) << count << " files";
        }
    }
}

// One bouquet file without a name line that the index names twice, in two spellings, one line
// with a name of its own: both bouquets keep their names through a save and a read, wherever
// the file is written.
TEST_F(BouquetFilesTest, AFileNamedInTwoSpellingsWithoutANameKeepsBothNames) {
    const QByteArray das = "1:0:1:6D66:437:1:C00000:0:0:0:";
    const QByteArray line = "#SERVICE: 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET ";
    const QString folder = makeFolder(
        "spellings", {{"lamedb", "eDVB services /4/\ntransponders\nend\nservices\nend\n"},
                      {"bouquets.tv", "#NAME User - bouquets (TV)\n" + line + "\"userbouquet.a.TV\" ORDER BY bouquet:Alpha\n" +
                                          line + "\"userbouquet.a.tv\" ORDER BY bouquet\n"},
                      {"bouquets.radio", "#NAME User - bouquets (Radio)\n"},
                      {"userbouquet.a.tv", "#SERVICE " + das + "\n"}});
    auto& box = Dreambox::state();
    auto names = [&box] { return namesAndSizes(box.UserTvBouquet); };
    OpenSettingsFolder(folder, false);
    ASSERT_TRUE(host.sheets.isEmpty()) << host.sheets.join("; ").toStdString();
    // A bouquet named neither by its file nor by its index line falls back to the file's name.
    ASSERT_EQ(names(), (QStringList{"Alpha|1", "userbouquet.a.tv|1"}));

    // Into a new folder, where the file takes the first line's spelling.
    const QString copy = makeFolder("copy", {});
    ASSERT_TRUE(CreateUserbouquetFiles(copy));
    ASSERT_TRUE(CreateBouquets_tv_radio(copy));
    box.UserTvBouquet.clear();
    OpenBouqetsTvRadioFile(copy, "tv");
    EXPECT_TRUE(state().ReadError.isEmpty()) << state().ReadError.toStdString();
    EXPECT_EQ(names(), (QStringList{"Alpha|1", "userbouquet.a.tv|1"}));

    // In place, after an edit.
    OpenSettingsFolder(folder, false);
    box.UserTvBouquet.first()->Channels.append(entry(das));
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    ASSERT_TRUE(SaveUserSettings(folder));
    OpenSettingsFolder(folder, false);
    EXPECT_TRUE(host.sheets.isEmpty()) << host.sheets.join("; ").toStdString();
    // The entry was added to the first bouquet, yet both count two: they are recognised as one
    // file in spite of the two spellings.
    EXPECT_EQ(names(), (QStringList{"Alpha|2", "userbouquet.a.tv|2"}));
}

TEST_F(BouquetFilesTest, IndexFiles) {
    Dreambox::state().UserTvBouquet = {
        entry("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet")};
    // The index needs the references alone, so a bouquet without name or entries is enough. The
    // radio index is written as well, with nothing but its heading, although that list is empty.
    ASSERT_TRUE(CreateBouquets_tv_radio(tmp.path()));
    EXPECT_EQ(readBytes(path("bouquets.tv")),
              "#NAME User - bouquets (TV)\n"
              "#SERVICE: 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet\n");
    EXPECT_EQ(readBytes(path("bouquets.radio")), "#NAME User - bouquets (Radio)\n");

    // The index mixes both forms of the service keyword, CR LF line ends and a blank last line.
    // Two of its four bouquets have no file in the folder and must not stop the others from being
    // read.
    const QString folder = makeFolder(
        "index", {{"bouquets.tv",
                   "#NAME Bouquets (TV)\r\n"
                   "#SERVICE: 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet\r\n"
                   "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"autobouquet.b.tv\" ORDER BY bouquet\r\n"
                   "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"favourites.tv\" ORDER BY bouquet\r\n"
                   "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.gone.tv\" ORDER BY bouquet\r\n"
                   "\r\n"},
                  {"userbouquet.a.tv", "#NAME A\n#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\n"},
                  {"autobouquet.b.tv", "#NAME B\n"}});
    Dreambox::state().UserTvBouquet.clear();
    // Stands for the TV list being the one in view; after the reading the last call to the host is
    // then to refresh that list.
    host.tvDown = true;
    OpenBouqetsTvRadioFile(folder, "tv");
    const auto& tv = Dreambox::state().UserTvBouquet;
    ASSERT_EQ(tv.size(), 2) << "the heading is no bouquet, missing files are dropped";
    EXPECT_EQ(tv.at(0)->Name, "A");
    EXPECT_EQ(tv.at(0)->Service, "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet");
    EXPECT_EQ(tv.at(1)->Name, "B");
    EXPECT_TRUE(host.infos.contains("\"userbouquet.gone.tv\" is missing!"));
    EXPECT_TRUE(host.infos.contains("Reading Channels from Bouquet: tv"));
    EXPECT_EQ(host.calls.last(), "tvList");

    // For an Enigma1 receiver the references are converted, the files are the same.
    setGeneration("enigma1");
    Dreambox::state().UserTvBouquet.clear();
    OpenBouqetsTvRadioFile(folder, "tv");
    ASSERT_EQ(Dreambox::state().UserTvBouquet.size(), 2);
    // The id in the fourth field is the part of the file name between its dots, here "a".
    EXPECT_EQ(Dreambox::state().UserTvBouquet.first()->Service,
              "4097:7:0:a:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.a.tv");
    EXPECT_EQ(Dreambox::state().UserTvBouquet.first()->Channels.size(), 1);
}

TEST_F(BouquetFilesTest, AddingBouquetsGivesNewReferences) {
    const QString folder =
        makeFolder("add", {{"bouquets.tv", "#NAME x\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET "
                                           "\"userbouquet.a.tv\" ORDER BY bouquet\n"},
                           {"userbouquet.a.tv", "#NAME A\n#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\n"}});
    // The list already holds the bouquet about to be added, so taking over its reference as it
    // stands would make two bouquets share one file.
    Dreambox::state().UserTvBouquet = {
        entry("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet", "A")};
    BouquetsModule::state().JustAddingBouquets = true;
    // Added twice to the one present gives three bouquets, and their ids must all differ, also
    // between the two additions.
    OpenBouqetsTvRadioFile(folder, "tv");
    OpenBouqetsTvRadioFile(folder, "tv");
    const auto& tv = Dreambox::state().UserTvBouquet;
    ASSERT_EQ(tv.size(), 3);
    QSet<QString> ids;
    for (const auto& b : tv)
        ids.insert(b->HexCode());
    EXPECT_EQ(ids.size(), 3);
    EXPECT_TRUE(tv.at(1)->Service.endsWith(".tv\" ORDER BY bouquet"));
    // The entries are read by the name in the index, before or regardless of the new reference,
    // for which no file exists yet.
    EXPECT_EQ(tv.at(2)->Channels.size(), 1) << "channels come from the file the line names";
}

TEST_F(BouquetFilesTest, EplListsAndConversions) {
    EXPECT_EQ(ConvertE1ServiceToE2Service(kE1Ref),
              "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.33fc5.tv\" ORDER BY bouquet");
    // There and back gives the same reference, with either form of the keyword in front. That
    // works because the id in the fourth field can be rebuilt from the file name.
    EXPECT_EQ(ConvertE2ServiceToE1Service("#SERVICE: " + ConvertE1ServiceToE2Service(kE1Ref)), kE1Ref);
    EXPECT_EQ(ConvertE2ServiceToE1Service("#SERVICE " + ConvertE1ServiceToE2Service(kE1Ref)), kE1Ref);

    setGeneration("enigma1");
    Dreambox::state().UserTvBouquet = {entry(kE1Ref, "E1")};
    ASSERT_TRUE(CreateTv_Radio_Epl(tmp.path()));
    EXPECT_EQ(readBytes(path("userbouquets.tv.epl")),
              "#NAME User - bouquets (TV)\n#SERVICE: " + kE1Ref.toUtf8() +
                  "\n#TYPE 16385\n/var/tuxbox/config/enigma/userbouquet.33fc5.tv\n");
    EXPECT_EQ(readBytes(path("userbouquets.radio.epl")), "#NAME User - bouquets (Radio)\n");

    // The first line shows that the keyword is matched without regard to case. The last one has no
    // blank after the colon and is passed over, although its file exists, so one bouquet is
    // expected and not two.
    const QString folder = makeFolder(
        "epl", {{"userbouquets.tv.epl",
                 "#NAME User - bouquets (TV)\n"
                 "#service: " +
                     kE1Ref.toUtf8() +
                     "\n#TYPE 16385\n/var/tuxbox/config/enigma/userbouquet.33fc5.tv\n"
                     "#SERVICE:4097:7:0:2:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.2.tv\n"},
                {"userbouquet.2.tv", "#NAME two\n"},
                {"userbouquet.33fc5.tv", "#NAME E1 bouquet\n#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\n"}});
    Dreambox::state().UserTvBouquet.clear();
    OpenEplTvRadioFile(folder, "tv");
    ASSERT_EQ(Dreambox::state().UserTvBouquet.size(), 1);
    EXPECT_EQ(Dreambox::state().UserTvBouquet.first()->Service, kE1Ref);
    EXPECT_EQ(Dreambox::state().UserTvBouquet.first()->Name, "E1 bouquet");

    // The same folder read for the other generation: the list format stays, but the references
    // kept in memory are converted to the form of the receiver now chosen.
    setGeneration("enigma2");
    Dreambox::state().UserTvBouquet.clear();
    OpenEplTvRadioFile(folder, "tv");
    ASSERT_EQ(Dreambox::state().UserTvBouquet.size(), 1);
    EXPECT_EQ(Dreambox::state().UserTvBouquet.first()->Service, ConvertE1ServiceToE2Service(kE1Ref));
}

TEST_F(BouquetFilesTest, EplTvListFailureIsReported) {
    setGeneration("enigma1");
    // A folder with the name of the list makes opening the file for writing fail, without
    // depending on the rights of the user who runs the tests.
    QDir().mkpath(path("userbouquets.tv.epl"));
    EXPECT_TRUE(CreateTv_Radio_Epl(tmp.path())) << "the result tells only about the radio list";
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.first().startsWith("Error writing userbouquets.tv.epl\n"));
    EXPECT_TRUE(host.messages.first().endsWith(": Is a directory")) << host.messages.first().toStdString();
}

TEST_F(BouquetFilesTest, NewReferencesAndChannelUse) {
    // The id is random, so a single draw would prove little. The range 1000 to 1048575 is 3e8 to
    // fffff in hexadecimal, which is why the pattern below expects three to five digits.
    for (int i = 0; i < 50; ++i) {
        const QString id = GetFreeHex();
        bool ok = false;
        const uint n = id.toUInt(&ok, 16);
        EXPECT_TRUE(ok && n >= 1000 && n <= 1048575 && id == id.toLower() && !id.startsWith('0'))
            << id.toStdString();
    }
    Dreambox::state().UserTvBouquet = {
        entry("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.ABC.tv\" ORDER BY bouquet")};
    // Ids are compared without regard to case: "abc" is taken when a file is named with "ABC".
    EXPECT_TRUE(HexExists("abc"));
    EXPECT_FALSE(HexExists("abd"));

    QRegularExpression e2(
        "^1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet\\.([0-9a-f]{3,5})\\.radio\" ORDER BY bouquet$");
    EXPECT_TRUE(e2.match(GetNewBouquetServiceName("radio")).hasMatch());
    // With no type given, the list in view decides: ".tv" appears once the TV button counts as
    // pressed.
    EXPECT_TRUE(GetNewBouquetServiceName("").endsWith("\" ORDER BY bouquet"));
    EXPECT_FALSE(GetNewBouquetServiceName("").contains(".tv"));
    host.tvDown = true;
    EXPECT_TRUE(GetNewBouquetServiceName("").contains(".tv\""));
    setGeneration("enigma1");
    const auto m =
        QRegularExpression(
            "^4097:7:0:([0-9a-f]+):0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet\\.([0-9a-f]+)\\.tv$")
            .match(GetNewBouquetServiceName("tv"));
    ASSERT_TRUE(m.hasMatch());
    // The fourth field and the file name must carry the same id, or converting the reference to
    // the other form would change it.
    EXPECT_EQ(m.captured(1), m.captured(2));
    Dreambox::state().CableBoxChecked = true;
    EXPECT_TRUE(GetNewBouquetServiceName("tv").contains("/var/tuxbox/config/enigma/cable/userbouquet."));
    setGeneration("");
    EXPECT_EQ(GetNewBouquetServiceName("tv"), "");

    // The name is cut at the first "::" and one colon stays. A reference without a double colon is
    // returned unchanged; no closing colon is added.
    EXPECT_EQ(CleanedServiceReference("1:0:19:283D:3FB:1:C00000:0:0:0::Das Erste HD"),
              "1:0:19:283D:3FB:1:C00000:0:0:0:");
    EXPECT_EQ(CleanedServiceReference("1:0:19:283D:3FB:1:C00000:0:0:0"), "1:0:19:283D:3FB:1:C00000:0:0:0");
    EXPECT_EQ(CleanedServiceReference("x:0:::name"), "x:0:");

    setGeneration("enigma2");
    auto tv = entry(kE2Ref);
    tv->Channels = {entry("1:0:19:283D:3FB:1:C00000:0:0:0::Das Erste HD")};
    Dreambox::state().UserTvBouquet = {tv};
    // Services inside alternatives count as used too, even though no bouquet lists this one
    // directly.
    auto alternative = std::make_shared<AlternativesClass>();
    alternative->sRefs = {"1:0:1:AA:1:1:C00000:0:0:0:"};
    BouquetsModule::state().myAlternatives = {alternative};
    EXPECT_TRUE(ChannelInUse("1:0:19:283d:3fb:1:c00000:0:0:0:"));
    EXPECT_TRUE(ChannelInUse("1:0:1:aa:1:1:C00000:0:0:0:"));
    // References are compared as text after lowering the case, not as numbers, so a leading zero
    // in "0C00000" makes it a different one.
    EXPECT_FALSE(ChannelInUse("1:0:1:AA:1:1:0C00000:0:0:0:"));
    const QSet<QString> used = ChannelsInUse();
    // The set holds the references in lower case and without the name part. Whoever looks
    // something up in it must bring it into that form first, which ChannelInUse does on its own.
    EXPECT_TRUE(used.contains("1:0:19:283d:3fb:1:c00000:0:0:0:"));
    EXPECT_TRUE(used.contains("1:0:1:aa:1:1:c00000:0:0:0:"));
    EXPECT_EQ(used.size(), 2);
}

} // namespace
