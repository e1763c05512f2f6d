// The conversion runner with the real ffmpeg: jobs one at a time, true failures, stop, and
// the default presets converting a recording that the emulator serves.
#include "ConvertRunnerFixture.h"
#include "ConvertTestUtil.h"
#include "MoviesTestUtil.h"

#include "core/BundleResourcesTexts.h"
#include "movies/ConversionPresets.h"
#include "movies/ConvertCommand.h"
#include "movies/ConvertShellClass.h"
#include "movies/FfmpegProbe.h"
#include "movies/FfmpegRun.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/MoviesClass.h"

#include <QTemporaryDir>

#include <functional>

namespace {

using ConvertTestUtil::probe;

class ConvertRunnerTest : public ConvertRunnerFixture {
protected:
    // The sample as the export dialog has it after its probe (no start).
    ffmpegClass sampleProbe() const {
        ffmpegClass p(QString(), "sample");
        p.myPath = input;
        p.myInputMovieFile = input;
        p.CreateInitString(false, QString());
        return p;
    }
    void add(const QString& output, const QStringList& args, double duration = 2) {
        runner.AddConversion("sample", output, "ffmpeg", args, duration, "");
    }
};

TEST_F(ConvertRunnerTest, CompleteJobThenAFailureByExitStatus) {
    const QString good = out.filePath("good.mkv");
    add(good, {"-i", input, "-y", "-map", "0:v", "-vcodec", "mpeg4", good});
    add(out.filePath("bad.mkv"), {"-i", input, "-y", "-vcodec", "no_such_encoder", out.filePath("bad.mkv")});
    EXPECT_EQ(runner.ConvertQueue.at(1)->Status, 0) << "the second waits for the first";
    ASSERT_TRUE(waitEnded(0));
    const ConvertQueueClass& first = *runner.ConvertQueue.at(0);
    EXPECT_EQ(first.Status, 2) << first.ProgressLog.toStdString();
    // How long it took, in hours, minutes and seconds.
    EXPECT_TRUE(QRegularExpression("^Complete! - \\d\\d:\\d\\d:\\d\\d$").match(first.StatusText()).hasMatch())
        << first.StatusText().toStdString();
    EXPECT_GT(runner.CurrentConvertPosition(), 1.0) << "the progress report was read";
    EXPECT_TRUE(runner.CurrentConvertPositionString().startsWith("00:00:0"));
    EXPECT_FALSE(first.ProgressLog.contains("out_time")) << "the progress report is not logged";
    EXPECT_EQ(probe(good).codecs, QStringList{"mpeg4"});

    ASSERT_TRUE(waitEnded(1));
    const ConvertQueueClass& second = *runner.ConvertQueue.at(1);
    EXPECT_EQ(second.Status, 5);
    EXPECT_EQ(second.StatusText(), "failed");
    EXPECT_TRUE(second.ErrorMessage.contains("no_such_encoder")) << second.ErrorMessage.toStdString();
    EXPECT_TRUE(second.ConvertString.contains("-vcodec no_such_encoder"));

    runner.CleanUp();
    EXPECT_TRUE(runner.ConvertQueue.isEmpty());
}

TEST_F(ConvertRunnerTest, AStoppedJobIsAbortedAndTheNextRuns) {
    // Real-time input: the first job runs until it is stopped.
    const QString endless = out.filePath("endless.mkv");
    add(endless, {"-re", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=600", "-y", endless}, 600);
    const QString canceled = out.filePath("canceled.mkv");
    add(canceled, {"-i", input, "-y", canceled});
    const QString next = out.filePath("next.mkv");
    add(next, {"-i", input, "-y", "-map", "0:a:1", next});
    runner.cancelWaiting(1);
    QSignalSpy data(&runner, &ConvertShellClass::DataAvailable);
    while (runner.CurrentConvertPosition() <= 0 && runner.ConvertQueue.at(0)->Status == 1)
        ASSERT_TRUE(data.wait(600000));
    QSignalSpy ended(&runner, &ConvertShellClass::Completed);
    runner.StopConverting();
    ASSERT_TRUE(waitFor(ended));
    EXPECT_EQ(runner.ConvertQueue.at(0)->Status, 3);
    EXPECT_EQ(runner.ConvertQueue.at(0)->StatusText(), "Aborted!");
    EXPECT_GT(runner.ConvertQueue.at(0)->EndTicks, 0);
    ASSERT_TRUE(waitEnded(2));
    EXPECT_EQ(runner.ConvertQueue.at(1)->Status, 4) << "a canceled job never runs";
    EXPECT_FALSE(QFileInfo::exists(canceled));
    EXPECT_EQ(runner.ConvertQueue.at(2)->Status, 2) << runner.ConvertQueue.at(2)->ProgressLog.toStdString();
    EXPECT_EQ(probe(next).codecs.size(), 1);
}

TEST_F(ConvertRunnerTest, NoJobWaitsOnAnOverwriteQuestionAndNoOutputIsAFailure) {
    // A batch output that exists: the free name is used, and "-n" makes ffmpeg refuse rather
    // than ask.
    const QString existing = out.filePath("sample.mp4");
    ASSERT_TRUE(writeFile(existing, "keep me"));
    const QString free = ConvertCommand::freeOutputName(out.path(), "sample.mp4", runner.pendingOutputs());
    EXPECT_EQ(free, out.filePath("sample_01.mp4"));
    add(existing, {"-i", input, "-n", existing});
    add(free, {"-i", input, "-n", "-vcodec", "mpeg4", free});
    // ffmpeg succeeds without writing the named output.
    add(out.filePath("never.mp4"), {"-i", input, "-n", "-f", "null", "-"});
    ASSERT_TRUE(waitEnded(2));
    EXPECT_EQ(runner.ConvertQueue.at(0)->Status, 5);
    EXPECT_TRUE(runner.ConvertQueue.at(0)->ErrorMessage.contains("already exists"))
        << runner.ConvertQueue.at(0)->ErrorMessage.toStdString();
    EXPECT_EQ(readAll(existing), "keep me");
    EXPECT_EQ(runner.ConvertQueue.at(1)->Status, 2);
    EXPECT_EQ(runner.ConvertQueue.at(2)->Status, 5);
    EXPECT_TRUE(runner.ConvertQueue.at(2)->ErrorMessage.startsWith("No output was written"));
}

TEST_F(ConvertRunnerTest, TheOutputNeverOverwritesTheInput) {
    const ffmpegClass p = sampleProbe();
    ConvertSettings s;
    const QString sameThroughDots = QFileInfo(input).absolutePath() + "/../" +
                                    QFileInfo(QFileInfo(input).absolutePath()).fileName() + "/sample.ts";
    for (const QString& output : {input, sameThroughDots}) {
        const ConvertCommand::Command c = ConvertCommand::forExport(s, p, output);
        EXPECT_FALSE(c.ok()) << output.toStdString();
    }
    s.codeMode = ConvertSettings::Code::Use;
    s.ownCode = "-i #IN_FILE# #OUT_FILE#";
    EXPECT_FALSE(ConvertCommand::forExport(s, p, input).ok());
    EXPECT_TRUE(ConvertCommand::forExport(s, p, out.filePath("x.mkv")).ok());
}

TEST_F(ConvertRunnerTest, TwoPassesShareAPrivateLogAndOnlyTheSecondWritesTheOutput) {
    const ffmpegClass p = sampleProbe();
    ConvertSettings s;
    s.twoPass = true;
    s.vCodec = "mpeg4";
    s.vBitrate = "400";
    s.audioOn = false;
    // Two passes need an encoder that keeps statistics and a bitrate to aim at.
    const std::pair<const char*, std::function<void(ConvertSettings&)>> oneRun[] = {
        {"no bitrate", [](ConvertSettings& c) { c.vBitrate.clear(); }},
        {"auto", [](ConvertSettings& c) { c.vBitrate = "auto"; }},
        {"copied video", [](ConvertSettings& c) { c.vCodec = "Pass through"; }},
        {"no video", [](ConvertSettings& c) { c.videoOn = false; }},
        {"own command",
         [](ConvertSettings& c) {
             c.codeMode = ConvertSettings::Code::Use;
             c.ownCode = "-i #IN_FILE# #OUT_FILE#";
         }},
        {"not asked", [](ConvertSettings& c) { c.twoPass = false; }},
    };
    for (const auto& [why, change] : oneRun) {
        ConvertSettings c = s;
        change(c);
        EXPECT_FALSE(ConvertCommand::forExport(c, p, out.filePath("x.mkv")).twoPass) << why;
    }

    const QString good = out.filePath("two.mkv");
    const ConvertCommand::Command cmd = ConvertCommand::forExport(s, p, good);
    ASSERT_TRUE(cmd.twoPass);
    runner.AddConversion("two", good, cmd.program, cmd.args, cmd.duration, "", cmd.twoPass);
    s.vBitrate = "fast"; // "-b:v fastk": the first pass fails, the second never runs
    const QString bad = out.filePath("bad.mkv");
    const ConvertCommand::Command failing = ConvertCommand::forExport(s, p, bad);
    runner.AddConversion("bad", bad, failing.program, failing.args, failing.duration, "", failing.twoPass);
    const ConvertQueueClass& job = *runner.ConvertQueue.at(0);
    ASSERT_TRUE(job.PassLogFolder && job.PassLogFolder->isValid());
    const QString folder = job.PassLogFolder->path();
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    EXPECT_TRUE(job.ConvertString.contains("-pass 1 -passlogfile " + folder + "/ffmpeg2pass " + folder +
                                           "/first-pass.mkv"))
        << job.ConvertString.toStdString();
    EXPECT_TRUE(job.ConvertString.contains("-pass 2 -passlogfile " + folder + "/ffmpeg2pass " + good));

    ASSERT_TRUE(waitEnded(1));
    EXPECT_EQ(job.Status, 2) << job.ProgressLog.toStdString();
    EXPECT_EQ(probe(good).codecs, QStringList{"mpeg4"});
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the pass log goes with the job's end";
    const ConvertQueueClass& second = *runner.ConvertQueue.at(1);
    EXPECT_EQ(second.Status, 5);
    EXPECT_FALSE(QFileInfo::exists(bad));
}

// The sample becomes a recording of the emulator; the default presets convert it through the
// login-free relay.
class DefaultPresetsTest : public ConvertRunnerTest {
protected:
    FakeBox box;
};

TEST_F(DefaultPresetsTest, EachDefaultPresetConvertsAnEmulatorRecording) {
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    MovieList movies;
    Dreambox::getMovieList(movies, "/media/hdd/movie/");
    ASSERT_FALSE(movies.isEmpty());
    const auto movie = movies.first();
    ASSERT_TRUE(writeFile(box.rootPath(movie->FileName), readAll(input)));

    // The probe, as the export dialog runs it.
    FfmpegRun* run = FfmpegRun::start(FfmpegRun::probeArgs(movie->UnixPath()), 600000);
    QSignalSpy probed(run, &FfmpegRun::finished);
    ASSERT_TRUE(waitFor(probed));
    const QString text = probed.first().at(0).toString();
    EXPECT_TRUE(probed.first().at(1).toBool());
    EXPECT_FALSE(text.contains(Dreambox::state().BoxPassword));
    ffmpegClass p(text, movie->Title);
    p.myPath = movie->UnixPath();
    p.CreateInitString(false, QString());
    ASSERT_TRUE(p.myVideoTrack) << text.toStdString();
    EXPECT_EQ(p.myVideoTrack->PixelSize, "720x576");
    ASSERT_EQ(p.myAudioTracks.size(), 2);
    EXPECT_EQ(p.myAudioTracks.at(0).language, "(deu)");
    EXPECT_NEAR(p.DurationSeconds, 2.0, 0.3);

    ConvertContainerList categories;
    ConversionPresets::setConvertContainersFromPresetString(categories, DefaultConversionPresets_vltc(), false);
    ASSERT_FALSE(categories.isEmpty());
    struct Expect {
        QString output;
        QString name;
        ConvertSettings settings;
    };
    QList<Expect> jobs;
    for (const ConvertContainerPtr& c : categories) {
        for (const ConversionPresetPtr& preset : c->myPresets) {
            ConvertSettings base;
            base.audioRowTracks = {0, 1};
            const ConvertSettings s = ConvertSettings::fromPreset(*preset, base);
            const QString output = out.filePath(QString::number(jobs.size()) + preset->FileSuffix);
            const ConvertCommand::Command cmd = ConvertCommand::forExport(s, p, output);
            ASSERT_TRUE(cmd.ok()) << preset->Name.toStdString();
            runner.AddConversion(preset->Name, output, cmd.program, cmd.args, cmd.duration, "", cmd.twoPass);
            jobs.append({output, preset->Name, s});
        }
    }
    ASSERT_TRUE(waitEnded(int(jobs.size()) - 1));
    for (int i = 0; i < jobs.size(); ++i) {
        const Expect& e = jobs.at(i);
        const ConvertQueueClass& job = *runner.ConvertQueue.at(i);
        ASSERT_EQ(job.Status, 2) << e.name.toStdString() << "\n" << job.ConvertString.toStdString() << "\n"
                                 << job.ProgressLog.toStdString();
        EXPECT_FALSE(job.ConvertString.contains(Dreambox::state().BoxPassword));
        const ConvertTestUtil::Streams st = probe(e.output);
        const ConvertSettings& s = e.settings;
        const int audioStreams = !s.audioOn ? 0 : s.allAudioTracks ? 2 : 1;
        const int videoStreams = s.videoOn ? 1 : 0;
        EXPECT_EQ(st.codecs.size(), audioStreams + videoStreams) << e.name.toStdString();
        EXPECT_NEAR(st.duration, 2.0, 0.5) << e.name.toStdString();
        if (s.videoOn && !s.width.isEmpty()) {
            EXPECT_EQ(st.width, s.width) << e.name.toStdString();
            EXPECT_EQ(st.height, s.height) << e.name.toStdString();
        }
        // The source's shape (720 x 576 of square pixels) whatever the frame size.
        if (s.videoOn) {
            EXPECT_EQ(st.dar, "5:4") << e.name.toStdString();
        }
        // The bundle's video presets use x264 or pass-through; its audio presets write no video.
        const QString firstCodec = s.vCodec == "libx264"        ? QString("h264")
                                   : s.vCodec == "Pass through" ? QString("mpeg2video")
                                   : s.aCodec == "libmp3lame"   ? QString("mp3")
                                                                : s.aCodec;
        EXPECT_EQ(st.codecs.value(0), firstCodec) << e.name.toStdString();
    }
}

} // namespace
