// A line pasted into the ffmpeg console and run with Return is the user's shell line after the
// tool's path: a text inside single quotes reaches ffmpeg as one argument, as the console's field
// holds it (one line: each run of breaks one space, none at its ends), every other character
// kept. The stand-in for ffmpeg writes its arguments, each ended by a NUL byte.
#include "MoviesTestUtil.h"

#include "core/QuarnPrefs.h"
#include "movies/tools/wFfmpegDebug.h"
#include "platform/ui/TextField.h"
#include "support/SavedTexts.h"
#include "support/TestScript.h"
#include "support/Wait.h"
#include "ui/DropFileShellpath.h"
#include "ui/EditFieldQNL.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace ffmpeg_console_round_trip {

class FfmpegConsoleRoundTrip : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        argsFile = dir.filePath("args");
        const QByteArray to = argsFile.toUtf8();
        const QString standIn = TestScript::write(
            dir.filePath("ffmpeg"), "printf '%s\\0' \"$@\" > \"" + to + ".part\" && mv \"" + to + ".part\" \"" + to + "\"\n");
        QuarnPrefs::SetPref("Path_ffmpeg", standIn);
        parent.show();
        console = wFfmpegDebug::showWithin(&parent);
        ASSERT_TRUE(console);
    }
    void TearDown() override {
        if (console)
            console->close();
        QuarnPrefs::reset();
        MoviesTest::TearDown();
    }
    QTemporaryDir dir;
    QString argsFile;
    QWidget parent;
    QPointer<wFfmpegDebug> console;
};

TEST_F(FfmpegConsoleRoundTrip, APastedQuotedTextIsTheArgumentFfmpegGets) {
    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        QFile::remove(argsFile);
        const QString code = "-metadata comment='" + t.text + "'";
        ASSERT_TRUE(pasteAsUser(console->taIn, code));
        const QString held = TextField::asOneLine(code);
        EXPECT_EQ(console->taIn->Text(), held);
        QSignalSpy ended(console.data(), &wFfmpegDebug::runEnded);
        // The display's key handles the events after it, and a short run may end in them: the
        // end is looked for in the spy, not waited for afresh.
        systemKeyClick(console->taIn->window()->windowHandle(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !ended.isEmpty(); }));
        ASSERT_EQ(ended.size(), 1);
        EXPECT_EQ(ended.first().first().toInt(), 0);
        const std::optional<QByteArray> bytes = TestScript::waitForWholeFile(argsFile);
        ASSERT_TRUE(bytes);
        QStringList args;
        for (const QByteArray& a : bytes->split('\0'))
            args << QString::fromUtf8(a);
        args.removeLast(); // after the last NUL
        const QString quoted = held.mid(held.indexOf('\'') + 1);
        EXPECT_EQ(args, QStringList({"-metadata", "comment=" + quoted.chopped(1)}));
        EXPECT_TRUE(console->taOut->Text().contains("~# ffmpeg " + held + "\n"));
    }
}

} // namespace ffmpeg_console_round_trip
