// A text pasted into the export dialog's own code reaches ffmpeg's argument list as the field
// holds it: inside single quotes as one argument (the code's splitter keeps quoted text together),
// CR LF and CR as LF (the text area's rule), every other character kept. The stand-in for ffmpeg
// writes the arguments it was started with, each ended by a NUL byte, so line ends in them show.
#include "ExportDialogFixture.h"

#include "core/QuarnPrefs.h"
#include "movies/ConvertShellClass.h"
#include "movies/wExportMovie.h"
#include "platform/ui/DisclosureTriangle.h"
#include "platform/ui/RadioButton.h"
#include "receiver/InputModule.h"
#include "support/SavedTexts.h"
#include "support/TestScript.h"
#include "support/Wait.h"
#include "ui/DropFileShellpath.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace export_code_round_trip {

class ExportCodeRoundTrip : public ExportDialogFixture {
protected:
    void SetUp() override {
        ExportDialogFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A copy of its own, beside the outputs.
        sample = dir.filePath("x.ts");
        ASSERT_TRUE(QFile::copy(ConvertTestUtil::sampleTs(), sample));
    }
    // The arguments the stand-in was started with, once it has written them.
    QStringList recordedArgs(const QString& file) {
        const std::optional<QByteArray> bytes = TestScript::waitForWholeFile(file);
        if (!bytes)
            return {};
        QStringList args;
        for (const QByteArray& a : bytes->split('\0'))
            args << QString::fromUtf8(a);
        args.removeLast(); // after the last NUL
        return args;
    }
};

TEST_F(ExportCodeRoundTrip, APastedTextIsTheArgumentFfmpegGets) {
    // Probed by the real ffmpeg; the export then starts the stand-in.
    QSignalSpy probed(w, &wExportMovie::probed);
    w->CheckMovieFile(sample);
    ASSERT_TRUE(waitFor(probed));
    ASSERT_TRUE(w->myFfmpegClass);
    const QString argsFile = dir.filePath("args");
    const QString standIn = TestScript::write(
        dir.filePath("ffmpeg"), "printf '%s\\0' \"$@\" > \"" + argsFile.toUtf8() + ".part\" && mv \"" +
                                    argsFile.toUtf8() + ".part\" \"" + argsFile.toUtf8() +
                                    "\"\n"
                                    // The output, the last argument, so that the job ends as done.
                                    "for a; do last=$a; done; printf x > \"$last\"\n");
    QuarnPrefs::SetPref(QStringLiteral("Path_ffmpeg"), standIn);
    // The code field is under the expert settings' code switch, which the user opens first.
    for (DisclosureTriangle* open : {w->dtExpert, w->dtAddCode}) {
        if (!open->Value()) {
            open->setValue(true);
            emit open->Action();
        }
    }
    ASSERT_TRUE(waitUntil([&] { return w->efStringAddition->isVisible(); }));
    for (const bool use : {true, false}) {
        for (const SavedText& t : savedTexts()) {
            SCOPED_TRACE(std::string(t.what) + (use ? ", Use code" : ", Add code"));
            runner.ConvertQueue.clear();
            messages.clear();
            QFile::remove(argsFile);
            QFile::remove(dir.filePath("x.mp4"));
            w->rbAddUseCode[use ? 1 : 0]->setValue(true);
            const QString code = use ? "-i #IN_FILE# -metadata comment='" + t.text + "' -c copy #OUT_FILE#"
                                     : "-metadata comment='" + t.text + "'";
            ASSERT_TRUE(pasteAsUser(w->efStringAddition, code));
            EXPECT_EQ(w->efStringAddition->Text(), withLineFeeds(code));
            w->pbExport_Action();
            ASSERT_EQ(runner.ConvertQueue.size(), 1) << messages.join('\n').toStdString();
            const QStringList args = recordedArgs(argsFile);
            ASSERT_FALSE(args.isEmpty());
            EXPECT_TRUE(args.contains("comment=" + withLineFeeds(t.text)))
                << FfmpegArgs::displayLine("ffmpeg", args).toStdString();
            EXPECT_EQ(args, runner.ConvertQueue.at(0)->passArgs(1)) << "the job's own list";
            const int at = args.indexOf("-metadata");
            ASSERT_GE(at, 0);
            EXPECT_EQ(args.at(at + 1), "comment=" + withLineFeeds(t.text)) << "one argument";
            EXPECT_TRUE(args.contains(sample));
            // The next round starts once this job has ended.
            ASSERT_TRUE(waitUntil([&] { return runner.ConvertQueue.at(0)->Status >= 2; }));
        }
    }
}

} // namespace export_code_round_trip
