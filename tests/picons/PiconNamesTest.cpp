// Picon file names: one rule for every name written, sent and looked up; lookups ignore
// letter case; names that would leave the folder are refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "picons/PiconFolder.h"
#include "picons/PiconNames.h"
#include "receiver/GlobalsPicons.h"

namespace {

// Checks the string rules that turn service references into picon file names, then a PiconFolder
// that applies them to a real folder. The folder answers from an index: reload fills it, and
// noteWritten and noteRemoved adjust it between reloads. fileOf and has look for what is there,
// while target gives the name to write. touchFile makes the entries, and its assertion ends only
// the helper, not the calling test.
void touchFile(const QString& path, const QByteArray& bytes = "png") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(PiconNames, ReferenceToFileName) {
    // Colons become underscores and letters upper case; a closing colon or a name after a double
    // colon leaves no trace. An empty file means that the reference gets no picon name.
    const struct {
        const char* reference;
        const char* file;
    } cases[] = {
        {"1:0:19:283d:3fb:1:c00000:0:0:0:", "1_0_19_283D_3FB_1_C00000_0_0_0.png"},
        {"1:0:19:283d:3fb:1:c00000:0:0:0::My Channel", "1_0_19_283D_3FB_1_C00000_0_0_0.png"},
        {"1:0:19:283D:3FB:1:C00000:0:0:0", "1_0_19_283D_3FB_1_C00000_0_0_0.png"},
        {"1:0:19:283D:3FB:1:C00000:0:0:0::", "1_0_19_283D_3FB_1_C00000_0_0_0.png"},
        {"::name", ""}, // no reference: no file (not the hidden ".png")
        {"", ""},
        {"1:64:0:0:0:0:0:0:0:0::News", "1_64_0_0_0_0_0_0_0_0.png"},
        // Stream addresses: a "/" or ".." in the name is no file name in the picon folder.
        {"4097:0:1:0:0:0:0:0:0:0:http%3a//a/../b:Name", ""},
        {"4097:0:1:0:0:0:0:0:0:0:http%3a//a/b", ""},
        {"1:0:1:0:0:0:0:0:0:0:..:", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PiconNames::fileName(c.reference), c.file) << c.reference;
        // Both functions must agree on each row, or a picon stored by one would not be found by
        // the other.
        EXPECT_EQ(Globals::PiconStoredName(c.reference), c.file) << c.reference;
    }
}

TEST(PiconNames, ReferenceTests) {
    EXPECT_TRUE(PiconNames::isMarker("1:64:0:0:0:0:0:0:0:0:"));
    EXPECT_FALSE(PiconNames::isMarker("1:0:19:283D:3FB:1:C00000:0:0:0:"));
    // The second field must be exactly 64: a leading zero is refused, and so is a lone 64, which
    // has no second field.
    EXPECT_FALSE(PiconNames::isMarker("1:064:0:0:0:0:0:0:0:0:"));
    EXPECT_FALSE(PiconNames::isMarker("64"));
    // Seven colons are enough whatever the fields hold; the next string has six.
    EXPECT_TRUE(PiconNames::isReference("a:b:c:d:e:f:g:"));
    EXPECT_FALSE(PiconNames::isReference("a:b:c:d:e:f:g"));
    EXPECT_TRUE(PiconNames::hasServiceFields("1:0:19:283D:3FB:1:C00000:0:0:0:"));
    // This has seven colons, as many as isReference accepts above, but only eight fields: the
    // check for service fields is stricter.
    EXPECT_FALSE(PiconNames::hasServiceFields("1:0:19:283D:3FB:1:C00000:0"));
    EXPECT_TRUE(PiconNames::isReferenceName("1_0_19_283D_3FB_1_C00000_0_0_0.png"));
    EXPECT_FALSE(PiconNames::isReferenceName("a_b_c_d_e_f_g.png"));
    EXPECT_FALSE(PiconNames::isReferenceName("News.png"));
    // Only the part before the suffix is raised to upper case; a name without a suffix gets none.
    EXPECT_EQ(PiconNames::referenceForm("1_0_19_132f_3ef_1_c00000_0_0_0.png"), "1_0_19_132F_3EF_1_C00000_0_0_0.png");
    EXPECT_EQ(PiconNames::referenceForm("News 24.png"), "NEWS 24.png");
    EXPECT_EQ(PiconNames::referenceForm("logo"), "LOGO");
    EXPECT_EQ(PiconNames::channelForm("a/b"), "a-b.png");
}

// A picon a pack or the receiver wrote in lower case is the picon of its reference.
TEST(PiconNames, FolderIndexFindsAnyCase) {
    QTemporaryDir dir;
    touchFile(dir.filePath("1_0_19_283d_3fb_1_c00000_0_0_0.png"));
    touchFile(dir.filePath("News 24.PNG"));
    touchFile(dir.filePath("notes.txt"));
    QDir(dir.path()).mkdir("1_0_1_1_1_1_C00000_0_0_0.png");
    PiconFolder folder(dir.path());
    // Two picons, the text file and the subfolder make four.
    EXPECT_EQ(folder.reload(), 4) << "every entry counts";
    EXPECT_EQ(folder.fileOf("1:0:19:283D:3FB:1:C00000:0:0:0:"), dir.filePath("1_0_19_283d_3fb_1_c00000_0_0_0.png"));
    EXPECT_EQ(folder.fileOf("1:0:19:283d:3fb:1:c00000:0:0:0"), dir.filePath("1_0_19_283d_3fb_1_c00000_0_0_0.png"))
        << "a reference without its last colon";
    EXPECT_FALSE(folder.has("1:0:1:1:1:1:C00000:0:0:0:")) << "a folder named like a picon is none";
    EXPECT_FALSE(folder.has("4097:0:1:0:0:0:0:0:0:0:http%3a//a/../b"));
    EXPECT_EQ(folder.pngFiles(), (QStringList{dir.filePath("1_0_19_283d_3fb_1_c00000_0_0_0.png"),
                                              dir.filePath("News 24.PNG")}));
    // The lower-case file exists, yet target returns the upper-case form: where the file system
    // tells case apart, these are two files.
    EXPECT_EQ(folder.target("1:0:19:283d:3fb:1:c00000:0:0:0:"), dir.filePath("1_0_19_283D_3FB_1_C00000_0_0_0.png"));
    EXPECT_EQ(folder.target("4097:0:1:0:0:0:0:0:0:0:http%3a//a/../b"), "");

    // The index follows this program's own writes and deletions without reading the folder.
    touchFile(dir.filePath("1_0_1_2_1_1_C00000_0_0_0.png"));
    EXPECT_FALSE(folder.has("1:0:1:2:1:1:C00000:0:0:0:")) << "other programs' files show after a reload";
    folder.noteWritten(dir.filePath("1_0_1_2_1_1_C00000_0_0_0.png"));
    EXPECT_TRUE(folder.has("1:0:1:2:1:1:c00000:0:0:0:"));
    // The file itself stays on disk; only the index is told, and has follows the index.
    folder.noteRemoved(dir.filePath("1_0_1_2_1_1_C00000_0_0_0.png"));
    EXPECT_FALSE(folder.has("1:0:1:2:1:1:C00000:0:0:0:"));
    EXPECT_EQ(folder.entryCount(), 4);
}
