#pragma once
// The movie pane with the EIT editor of one of its recordings: the pane's and the editor's
// messages are kept, and an editor left open is closed after the test.
#include "MoviesTestUtil.h"

#include "movies/wEditMovieEIT.h"
#include "ui/wBoxTransfer.h"

#include <QTest>

class EitEditorFixture : public MoviePaneTest {
protected:
    void SetUp() override {
        MoviePaneTest::SetUp();
        wBoxTransfer::hooks().showMessage = [this](QWidget*, const QString& m) { messages << m; };
    }
    void TearDown() override {
        wBoxTransfer::hooks().showMessage = nullptr;
        if (wEditMovieEIT* w = wEditMovieEIT::current())
            delete w;
        MoviePaneTest::TearDown();
    }
    // The editor of movie once it is open, or null.
    wEditMovieEIT* openEditor(const std::shared_ptr<MoviesClass>& movie) {
        wEditMovieEIT::openFor(pane, movie);
        EXPECT_TRUE(QTest::qWaitFor([] { return wEditMovieEIT::current() != nullptr; }, 600000));
        wEditMovieEIT* w = wEditMovieEIT::current();
        if (w)
            w->showMessage = [this](const QString& m) { messages << m; };
        return w;
    }
};
