// The windows of the recording dialogs and movie tools that other subsystems reach through a
// seam: the application puts the real windows there when it builds its main window.
#include "AppFixture.h"

#include "movies/tools/wExportMovieCropPreview.h"
#include "movies/tools/wFfmpegDebug.h"
#include "movies/wExportMovie.h"
#include "movies/wSetStreamToDiskEndTime.h"
#include "receiver/VLCShell.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "support/OkClick.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

namespace {

class MovieToolsWiring : public AppFixture {};

TEST_F(MovieToolsWiring, TheStreamToDiskEndIsSetInTheRecordingDialogsOwnWindow) {
    QMainWindow* main = AppMainWindow::wMain();
    const auto& edit = VLCShell::hooks().editRecordingEnd;
    ASSERT_TRUE(edit);
    VLCShell recording;
    recording.CreationDate = QDateTime(QDate(2012, 12, 31), QTime(23, 30));
    QString shown;
    QTimer::singleShot(0, [&shown] {
        auto* w = qobject_cast<wSetStreamToDiskEndTime*>(QApplication::activeModalWidget());
        if (!w) {
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        shown = w->efLength->Text() + " " + w->efEndTime[2]->Text();
        w->efLength->setText("90");
        clickOk(w->ccOkCancel1);
    });
    EXPECT_TRUE(edit(recording, main));
    EXPECT_EQ(shown, "60 2013");
    EXPECT_EQ(recording.EndDate, QDateTime(QDate(2013, 1, 1), QTime(1, 0)));
}

TEST_F(MovieToolsWiring, TheExportDialogReachesItsFramePreviewAndTheFfmpegConsole) {
    AppMainWindow::wMain();
    const wExportMovie::Links& links = wExportMovie::links();
    ASSERT_TRUE(links.framePreview);
    ASSERT_TRUE(links.audioTrackLanguages);
    ASSERT_TRUE(links.ffmpegConsole);
    EXPECT_EQ(*links.framePreview.target<bool (*)(QWidget*, const QPixmap&, int, QString&, QString&)>(),
              &wExportMovieCropPreview::show);
    QWidget dialog;
    dialog.show();
    links.ffmpegConsole(&dialog);
    auto* console = dialog.findChild<wFfmpegDebug*>();
    ASSERT_TRUE(console);
    EXPECT_TRUE(console->isVisible());
    console->close();
}

} // namespace
