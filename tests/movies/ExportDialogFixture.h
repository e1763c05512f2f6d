#pragma once
// The export dialog with the real ffmpeg behind it and the sample stream to export, its questions
// answered by `yes` and its saves going into a folder of the test; skipped where ffmpeg is not
// installed.
#include "ConvertTestUtil.h"
#include "MoviesTestUtil.h"

#include "core/QuarnPrefs.h"
#include "movies/ConvertShellClass.h"
#include "movies/wExportMovie.h"
#include "receiver/InputModule.h"

#include <QTemporaryDir>

class ExportDialogFixture : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        QuarnPrefs::reset();
        InputModule::reset();
        if (!ConvertTestUtil::ffmpegAvailable())
            GTEST_SKIP() << "ffmpeg is not installed";
        sample = ConvertTestUtil::sampleTs();
        ASSERT_FALSE(sample.isEmpty());
        ASSERT_TRUE(dir.isValid());
        w = new wExportMovie;
        w->runner = &runner;
        w->dialogs.askYesNo = [this](const QString& q, const QString&) {
            questions << q;
            return yes;
        };
        w->dialogs.showInfo = [this](const QString& m, const QString&) { messages << m; };
        w->dialogs.saveFile = [this](const QString&, const QString& name, const QString&) {
            suggested << name;
            return dir.filePath(name);
        };
        w->show();
    }
    void TearDown() override {
        delete w;
        QuarnPrefs::reset();
        MoviesTest::TearDown();
    }
    ConvertShellClass runner;
    wExportMovie* w = nullptr;
    QString sample;
    QTemporaryDir dir;
    QStringList questions, messages, suggested;
    bool yes = true;
};
