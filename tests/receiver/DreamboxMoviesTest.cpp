#include "receiver/DreamboxMovies.h"

#include "BoxEmulator.h"
#include "CannedBox.h"
#include "support/QtPrinting.h"
#include "receiver/DreamboxHooks.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class DreamboxMoviesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dreambox::reset();
        saved_ = Dreambox::hooks();
        Dreambox::hooks().showMessage = [this](const QString& t) { messages << t; };
    }
    void TearDown() override {
        Dreambox::hooks() = saved_;
        Dreambox::reset();
    }
    QStringList messages;

private:
    Dreambox::Hooks saved_;
};

TEST_F(DreamboxMoviesTest, Enigma2ListAndDeleteOnTheEmulator) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    selectBox(box, "enigma2");
    QStringList locations;
    Dreambox::GetMovieLocations(locations);
    ASSERT_FALSE(locations.isEmpty());
    EXPECT_EQ(Dreambox::GetCurrentMovieLocation(), locations.first());

    MovieList movies;
    Dreambox::getMovieList(movies, "");
    ASSERT_FALSE(movies.isEmpty());
    for (const auto& m : movies) {
        EXPECT_TRUE(m->FileName.startsWith("/")) << m->FileName.toStdString();
        EXPECT_GT(m->FileSize, 0);
        EXPECT_GT(m->Time, 0);
    }
    MovieList again;
    Dreambox::getMovieList(again, locations.first());
    EXPECT_EQ(again.size(), movies.size());
    EXPECT_EQ(box.httpPaths().last(), "/web/movielist?dirname=" + locations.first());

    Dreambox::DeleteMovie(movies.first()->ServiceRef);
    MovieList after;
    Dreambox::getMovieList(after, "");
    EXPECT_EQ(after.size(), movies.size() - 1);
    EXPECT_FALSE(Dreambox::HardDriveInfo().isEmpty());
    for (const auto& e : box.requests("http"))
        EXPECT_EQ(e.value("status").toInt(), 200) << e.value("path").toString().toStdString();
}

TEST_F(DreamboxMoviesTest, LocationsWithAmpersand) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    selectBox(box, "enigma2");
    ASSERT_TRUE(QDir().mkpath(box.rootPath("/media/hdd/Tom & Jerry")));
    EXPECT_EQ(Dreambox::AddMovieLocation("/media/hdd/Tom & Jerry/"),
              "Location '/media/hdd/Tom & Jerry/' added successfully");
    EXPECT_EQ(box.httpPaths().last(), "/web/addlocation?dirname=/media/hdd/Tom%20%26%20Jerry/");
    QStringList locations;
    Dreambox::GetMovieLocations(locations);
    EXPECT_TRUE(locations.contains("/media/hdd/Tom & Jerry/"));
    EXPECT_TRUE(Dreambox::RemoveMovieLocation("/media/hdd/Tom & Jerry/").contains("removed"));
    Dreambox::state().OFFLINE = true;
    EXPECT_EQ(Dreambox::AddMovieLocation("/x/"), "not!found");
}

TEST_F(DreamboxMoviesTest, Enigma2ListFields) {
    CannedBox box;
    box.select("enigma2");
    box.set("/web/movielist",
            "<e2movielist><e2movie><e2servicereference>1:0:0:0:0:0:0:0:0:0:/media/hdd/movie/a &amp; b.ts"
            "</e2servicereference><e2title>A &amp; B &quot;C&quot; "
            "&amp;amp;</e2title><e2description>d</e2description>"
            "<e2descriptionextended>l1\xC2\x8Al2 &amp; more</e2descriptionextended><e2servicename>ARD"
            "</e2servicename><e2time>1700000000</e2time><e2length>44:59</e2length><e2tags>x y</e2tags>"
            "<e2filename>/media/hdd/movie/a &amp; b.ts</e2filename><e2filesize>1234567890</e2filesize>"
            "</e2movie></e2movielist>");
    MovieList list;
    Dreambox::getMovieList(list, "/media/hdd/movie/");
    ASSERT_EQ(list.size(), 1);
    const auto& m = list[0];
    // Every text decoded once where it is read: a name that reads "&amp;" keeps it.
    EXPECT_EQ(m->Title, "A & B \"C\" &amp;");
    EXPECT_EQ(m->ServiceRef, "1:0:0:0:0:0:0:0:0:0:/media/hdd/movie/a & b.ts");
    EXPECT_EQ(m->DescriptionExtended, "l1\rl2 & more");
    EXPECT_EQ(m->FileName, "/media/hdd/movie/a & b.ts");
    EXPECT_EQ(m->FileSize, 1234567890.0);
    EXPECT_EQ(m->Time, 1700000000);
    EXPECT_EQ(m->Length, "44:59");
    EXPECT_EQ(m->Tags, "x y");
    box.set("/web/movielist", "<e2movielist></e2movielist>");
    Dreambox::getMovieList(list, "");
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(box.targets(), QStringList({"/web/movielist?dirname=/media/hdd/movie/", "/web/movielist"}));

    Dreambox::RenameMovie("r", "t");
    EXPECT_EQ(messages, QStringList({"Not available for enigma2 boxes!"}));
    EXPECT_EQ(box.targets().size(), 2);

    box.set("/web/about",
            "<e2about><e2hddinfo><model>WDC</model><capacity>1.0 TB</capacity><free>500 GB</free>"
            "</e2hddinfo></e2about>");
    EXPECT_EQ(Dreambox::HardDriveInfo(), "Model: WDC   capacity: 1.0 TB   free: 500 GB");
    box.set("/web/about", "<e2about><e2hddinfo></e2hddinfo></e2about>");
    EXPECT_EQ(Dreambox::HardDriveInfo(), "");
}

TEST_F(DreamboxMoviesTest, Enigma1) {
    CannedBox box;
    box.select("enigma1");
    box.set("/cgi-bin/getServices",
            "1:0:1:0:0:0:0:0:0:0:/hdd/movie/rec.ts;Recording One\n"
            "1:0:1:0:0:0:0:0:0:0:;No file\n1:0:1:0:0:0:0:0:0:0:/hdd/movie/cut.ts;Cut");
    MovieList list;
    Dreambox::getMovieList(list, "ignored");
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]->FileName, "/hdd/movie/rec.ts");
    EXPECT_EQ(list[0]->Title, "Recording One");
    EXPECT_EQ(list[1]->FileName, "");
    box.set("/data", "var diskGB = \"12.3 GB\";\nvar diskH = \"5 h 30 min\";\n");
    EXPECT_EQ(Dreambox::HardDriveInfo(), "Free: 12.3 GB ( 5 h 30 min)");
    Dreambox::RenameMovie("1:0:1:0:0:0:0:0:0:0:/hdd/movie/rec.ts", "New & better");
    Dreambox::DeleteMovie("1:0:1:0:0:0:0:0:0:0:/hdd/movie/rec.ts");
    Dreambox::ReloadRecordings();
    QStringList locations;
    Dreambox::GetMovieLocations(locations);
    EXPECT_TRUE(locations.isEmpty());
    EXPECT_EQ(Dreambox::GetCurrentMovieLocation(), "");
    EXPECT_EQ(
        box.targets().mid(2),
        QStringList({"/cgi-bin/renameMovie?ref=1:0:1:0:0:0:0:0:0:0:/hdd/movie/rec.ts&desc=New%20%26%20better",
                     "/cgi-bin/deleteMovie?ref=1:0:1:0:0:0:0:0:0:0:/hdd/movie/rec.ts",
                     "/cgi-bin/reloadRecordings"}));

    // The ";" of an entity belongs to the title.
    box.set("/cgi-bin/getServices", "1:0:1:0:0:0:0:0:0:0:/hdd/movie/t.ts;Tom &amp; Jerry\n");
    list.clear();
    Dreambox::getMovieList(list, "ignored");
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->Title, "Tom & Jerry");
}

TEST_F(DreamboxMoviesTest, Enigma1OnTheEmulator) {
    FakeBox box(boxOptions(FakeBox::Generation::Enigma1));
    ASSERT_TRUE(box.started());
    selectBox(box, "enigma1");
    MovieList list;
    Dreambox::getMovieList(list, "");
    ASSERT_FALSE(list.isEmpty());
    EXPECT_TRUE(list[0]->FileName.startsWith("/"));
    EXPECT_EQ(Dreambox::HardDriveInfo(), "Free: 12.3 GB ( 5 h 30 min)");
}

} // namespace
