// The movie list's text list and playlists, and how they are written.
#include "movies/MovieListFiles.h"
#include "support/QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(MovieListFilesTest, TextListIsSortedWithoutRepeats) {
    // Titles that differ only in case count as repeats, and the capitalised spelling stays
    // whichever came first: "b" precedes "B" here, "A" precedes "a", and the result is "A" and "B"
    // each time. Every title ends in a newline, the last one too.
    EXPECT_EQ(MovieListFiles::textList({"b", "A", "a", "B"}), "A\nB\n");
    EXPECT_EQ(MovieListFiles::textList({"Zoo", "Ärger", "news", "News", "Alpen"}),
              QString("Alpen\nNews\nZoo\nÄrger\n").toUtf8())
        << "UTF-8, non-Latin titles kept";
    EXPECT_EQ(MovieListFiles::textList({}), "");
}

TEST(MovieListFilesTest, Playlists) {
    const QList<MovieListFiles::Entry> two{{"Tom - Jerry, Part 1", "http://box/file?file=/a.ts"},
                                           {"Tatort", "http://box/file?file=/b.ts"}};
    // The first title loses its comma and its hyphen turns into a dash, while the address stays
    // untouched. In an #EXTINF line a comma ends the duration, and -1 stands for an unknown
    // length.
    EXPECT_EQ(MovieListFiles::vlcPlaylist(two), QString("#EXTM3U\n#EXTINF:-1, Tom — Jerry Part 1\nhttp://box/file?"
                                                        "file=/a.ts\n#EXTINF:-1, Tatort\nhttp://box/file?file=/b.ts\n")
                                                    .toUtf8());
    EXPECT_EQ(MovieListFiles::vlcPlaylist({}), "#EXTM3U\n");
    const QByteArray player = MovieListFiles::player3DPlaylist(two);
    QByteArray expected = "Tom - Jerry, Part 1";
    // The NUL between title and address is appended as a single char, because a string literal
    // converted to QByteArray would end at it. A newline separates entries and none follows the
    // last, so two entries hold exactly one.
    expected += '\0';
    expected += "http://box/file?file=/a.ts\nTatort";
    expected += '\0';
    expected += "http://box/file?file=/b.ts";
    EXPECT_EQ(player, expected);
    EXPECT_EQ(player.count('\n'), 1);
    EXPECT_EQ(MovieListFiles::player3DPlaylist({}), "");
}

TEST(MovieListFilesTest, WritingReplacesOnlyWhenComplete) {
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    ASSERT_TRUE(MovieListFiles::write(path, "old\n"));
    ASSERT_TRUE(MovieListFiles::write(path, "new\n"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "new\n");
    QString error;
    // The folder "missing" was never created, so the write has to fail and put a reason into the
    // optional error argument.
    EXPECT_FALSE(MovieListFiles::write(dir.filePath("missing/list.txt"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
