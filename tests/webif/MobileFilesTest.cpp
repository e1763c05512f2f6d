// The phone's file browser: confined to the shared folder, entries by position.
#include "webif/MobileFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A failed ASSERT here ends only this helper: the test is marked as failed, but SetUp goes on with
// its next line. The file is left empty and is closed when f goes out of scope.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

class MobileFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path() + "/share";
        // The path of this folder begins with the whole text of root, so a check that only
        // compared the start of the paths would take it for a part of the share.
        outside = tmp.path() + "/share2";
        // mkpath also creates the share and Series on the way, so it has to run before the touch
        // calls, which create files but no folders.
        ASSERT_TRUE(QDir().mkpath(root + "/Series/Season 1"));
        ASSERT_TRUE(QDir().mkpath(outside));
        touch(root + "/.DS_Store");
        touch(root + "/a.mkv");
        touch(root + "/b.jpg");
        touch(root + "/song.mp3");
        touch(root + "/notes.mp");
        touch(root + "/Photos.app");
        touch(outside + "/secret.mkv");
        // Two links lead out of the share, one to a folder and one to a file. The third leads back
        // in, to Series under a second name.
        ASSERT_TRUE(QFile::link(outside, root + "/way out"));
        ASSERT_TRUE(QFile::link(outside + "/secret.mkv", root + "/film link.mkv"));
        ASSERT_TRUE(QFile::link(root + "/Series", root + "/series link"));
    }
    // Gives a pointer into the caller's list, valid only while that list lives unchanged, or
    // nullptr when no name matches exactly, case included.
    const MobileFiles::Entry* entry(const QList<MobileFiles::Entry>& list, const QString& name) {
        for (const auto& e : list)
            if (e.name == name)
                return &e;
        return nullptr;
    }
    QTemporaryDir tmp;
    QString root, outside;
};

TEST_F(MobileFilesTest, ListingCountsEveryItemAndLinksOnlyWhatStaysInside) {
    const QList<MobileFiles::Entry> list = MobileFiles::listing(root, root);
    // Six files, the folder Series and three links make ten. "Season 1" lies one level deeper and
    // is not counted.
    ASSERT_EQ(list.size(), 10);
    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ(list.at(i).position, i + 1);
    struct Case {
        const char* name;
        MobileFiles::Kind kind;
        bool linked;
    };
    const Case cases[] = {
        {".DS_Store", MobileFiles::Kind::Other, false},
        {"a.mkv", MobileFiles::Kind::Film, true},
        {"b.jpg", MobileFiles::Kind::Picture, true},
        {"song.mp3", MobileFiles::Kind::Film, true},
        // ".mp" is no suffix of the list, even though ".mp3" begins with it.
        {"notes.mp", MobileFiles::Kind::Other, false},
        {"Photos.app", MobileFiles::Kind::Other, false},
        {"Series", MobileFiles::Kind::Folder, true},
        {"way out", MobileFiles::Kind::Other, false},
        {"film link.mkv", MobileFiles::Kind::Other, false},
        {"series link", MobileFiles::Kind::Folder, true},
    };
    // Cases are found by name, so the order in which the listing sorts its entries is not fixed by
    // this test.
    for (const Case& c : cases) {
        const MobileFiles::Entry* e = entry(list, c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->kind, c.kind) << c.name;
        EXPECT_EQ(e->linked(), c.linked) << c.name;
    }
    EXPECT_TRUE(entry(list, ".DS_Store")->hidden);
}

TEST_F(MobileFilesTest, PageLinksPositionsAndHidesHiddenItems) {
    const QList<MobileFiles::Entry> list = MobileFiles::listing(root, root);
    const QString page = MobileFiles::listPage(root, root, list);
    EXPECT_FALSE(page.contains(".DS_Store"));
    EXPECT_FALSE(page.contains(outside));
    for (const auto& e : list) {
        // The closing quote belongs to the search: without it the link of position 1 would also be
        // found in "path=10", the link of the tenth entry.
        const QString link = "MobileFile?path=" + QString::number(e.position) + "\"";
        EXPECT_EQ(page.contains(link), e.linked()) << e.name.toStdString();
    }
    EXPECT_TRUE(page.contains("<h1>/</h1>"));
    // Every row's colour follows its position, hidden items counted.
    const MobileFiles::Entry* film = entry(list, "a.mkv");
    // Odd positions are white, even ones blue: position 3 gives "ffffff", position 4 "EDF3FE". The
    // position is looked up because it depends on the sort order.
    const QString colour = film->position % 2 ? "ffffff" : "EDF3FE";
    EXPECT_TRUE(page.contains(
        "#" + colour + "\"><td class=\"icon\"><a href=\"MobileFile?path=" + QString::number(film->position)));

    QDir().mkpath(root + "/empty");
    EXPECT_TRUE(MobileFiles::listPage(root + "/empty", root, MobileFiles::listing(root + "/empty", root))
                    .contains("<h3>No files in this directory...</h3>"));
    EXPECT_TRUE(
        MobileFiles::listPage(root + "/Series/Season 1", root, {}).contains("<h1>/Series/Season 1</h1>"));
}

TEST_F(MobileFilesTest, GoingUpStopsAtTheTopAndNothingOutsideCounts) {
    // The expected paths are canonical because the temporary folder may itself be reached through
    // a link, and then the plain text of root would differ.
    EXPECT_EQ(MobileFiles::parentWithin(root + "/Series/Season 1", root),
              QDir(root + "/Series").canonicalPath());
    EXPECT_EQ(MobileFiles::parentWithin(root + "/Series", root), QDir(root).canonicalPath());
    EXPECT_EQ(MobileFiles::parentWithin(root, root), QDir(root).canonicalPath());
    // A folder outside the share leads to the top of the share, not to its own parent. With no
    // shared folder, as in the next check, the result is empty.
    EXPECT_EQ(MobileFiles::parentWithin(outside, root), QDir(root).canonicalPath());
    EXPECT_EQ(MobileFiles::parentWithin(root, ""), "");

    EXPECT_TRUE(MobileFiles::inside(root + "/Series", root));
    EXPECT_TRUE(MobileFiles::inside(root + "/series link", root));
    // Two steps up from Series end in the folder above the share, although the text of the path
    // begins with root.
    EXPECT_FALSE(MobileFiles::inside(root + "/Series/../..", root));
    EXPECT_FALSE(MobileFiles::inside(root + "/way out", root));
    // A neighbour whose name begins like the shared folder is still outside.
    EXPECT_FALSE(MobileFiles::inside(outside, root));
    EXPECT_FALSE(MobileFiles::inside(root + "/missing", root));
}

} // namespace
