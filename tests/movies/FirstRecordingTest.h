#pragma once
// A movie test at the emulator's box: the current receiver aimed at it, its first recording listed
// and that recording's bytes read from the box's disk.
#include "MoviesTestUtil.h"

#include "receiver/DreamboxMovies.h"
#include "receiver/MoviesClass.h"

#include <memory>

class FirstRecordingTest : public MoviesTest {
protected:
    // shortest: the fewest bytes the recording must hold for what the test does with it.
    explicit FirstRecordingTest(int shortest, const FakeBox::Options& options = {})
        : box(options), m_shortest(shortest) {}
    void SetUp() override {
        MoviesTest::SetUp();
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box);
        MovieList movies;
        Dreambox::getMovieList(movies, "/media/hdd/movie/");
        ASSERT_FALSE(movies.isEmpty());
        movie = movies.first();
        original = readAll(box.rootPath(movie->FileName));
        ASSERT_GT(original.size(), m_shortest);
    }
    FakeBox box;
    std::shared_ptr<MoviesClass> movie;
    QByteArray original;

private:
    int m_shortest;
};
