#pragma once
// The conversion runner with the real ffmpeg, the sample stream as its input and a folder for
// its outputs; skipped where ffmpeg is not installed.
#include "ConvertTestUtil.h"
#include "MoviesTestUtil.h"

#include "movies/ConvertShellClass.h"

#include <QSignalSpy>
#include <QTemporaryDir>

class ConvertRunnerFixture : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        if (!ConvertTestUtil::ffmpegAvailable())
            GTEST_SKIP() << "ffmpeg is not installed";
        input = ConvertTestUtil::sampleTs();
        ASSERT_FALSE(input.isEmpty());
        ASSERT_TRUE(out.isValid());
    }
    // Waits until the job at index has ended.
    bool waitEnded(int index) {
        QSignalSpy spy(&runner, &ConvertShellClass::Completed);
        while (runner.ConvertQueue.at(index)->Status <= 1) {
            if (!spy.wait(600000))
                return false;
        }
        return true;
    }
    ConvertShellClass runner;
    QString input;
    QTemporaryDir out;
};
