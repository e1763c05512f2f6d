#pragma once
// Shared set-up of the movie tests: the current receiver aimed at the emulator, waiting for
// signals, and reading files.
#include "core/GlobalsState.h"
#include "movies/MovieShellJobs.h"
#include "movies/wMovie.h"
#include "receiver/Dreambox.h"
#include "receiver/PatientTelnet.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/TelnetSocketQNL.h"
#include "support/FakeBox.h"
#include "support/QtPrinting.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"
#include "ui/DropOnRowListbox.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// The emulator's Enigma2 box reached through its own ports (web, FTP, telnet), as a receiver
// over the internet is.
inline void aimAt(const FakeBox& box, const QString& os = QStringLiteral("enigma2")) {
    Dreambox::reset();
    aimAtFakeBox(box, QStringLiteral("Emulated"), os);
}

// Waits for the signal (the event loop runs meanwhile); no upper limit beyond the test's own.
inline bool waitFor(QSignalSpy& spy, int count = 1) {
    while (spy.count() < count) {
        if (!spy.wait(600000))
            return false;
    }
    return true;
}

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Runs a telnet queue to its end; the receiver's answer, or empty (and a failure) where it failed.
inline QString runTelnetQueue(TelnetJobRunner* runner, const TelnetQueuePtr& queue) {
    QSignalSpy done(runner, &TelnetJobRunner::QueueCompleted);
    QSignalSpy failed(runner, &TelnetJobRunner::Error);
    runner->start(queue);
    while (done.isEmpty() && failed.isEmpty())
        done.wait(600000);
    EXPECT_TRUE(failed.isEmpty()) << failed.value(0).value(2).toString().toStdString();
    return done.isEmpty() ? QString() : done.first().at(1).toString();
}

// A test that starts and ends with the receiver and the shared state as new.
class MoviesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dreambox::reset();
        Globals::reset();
    }
    void TearDown() override {
        ReceiverQueue::waitForIdle();
        Dreambox::reset();
        Globals::reset();
    }
};

// The movie pane offscreen against the emulator's Enigma2 box; its messages and questions are
// kept (every question is answered yes).
class MoviePaneTest : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box);
        pane = new wMovie;
        patientTelnetLogin(pane->myTelnetSocket);
        pane->resize(648, 480);
        pane->dialogs.showInfo = [this](const QString& m, const QString&) { messages << m; };
        pane->dialogs.askYesNo = [this](const QString& q) {
            questions << q;
            return true;
        };
        pane->show();
        ReceiverInfo info;
        info.enigma2 = true;
        pane->initForReceiver(info);
    }
    void TearDown() override {
        delete pane;
        MoviesTest::TearDown();
    }
    void load() {
        QSignalSpy loaded(pane, &wMovie::movieListLoaded);
        pane->reloadForReceiver();
        ASSERT_TRUE(waitFor(loaded));
    }
    QStringList titles() const {
        QStringList t;
        for (int i = 0; i < pane->lbMovies->ListCount(); ++i)
            t << pane->lbMovies->Cell(i, 0);
        t.sort();
        return t;
    }
    int rowOf(const QString& title) const {
        for (int i = 0; i < pane->lbMovies->ListCount(); ++i) {
            if (pane->lbMovies->Cell(i, 0) == title)
                return i;
        }
        return -1;
    }
    void reloadAllLocations() {
        for (int i = 0; i < pane->lbMovieLocations->ListCount(); ++i)
            pane->lbMovieLocations->setSelected(i, true);
        QSignalSpy loaded(pane, &wMovie::movieListLoaded);
        pane->GetMovieList();
        ASSERT_TRUE(waitFor(loaded));
    }

    FakeBox box;
    wMovie* pane = nullptr;
    QStringList messages;
    QStringList questions;
};
