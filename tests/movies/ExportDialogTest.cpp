// The export dialog offscreen with the real ffmpeg: a local file probed and exported, a batch
// of files into a folder that already holds their names, own code refused, presets applied,
// and the preset editor with its category files.
#include "ExportDialogFixture.h"
#include "ConvertTestUtil.h"
#include "MoviesTestUtil.h"
#include "support/OkClick.h"
#include "support/TestMenuBar.h"
#include "support/ToolTipProbe.h"

#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "movies/ConvertShellClass.h"
#include "movies/wEditConversionPresets.h"
#include "movies/wExportMovie.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/DisclosureTriangle.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"
#include "receiver/InputModule.h"
#include "receiver/MoviesClass.h"
#include "receiver/VLCShell.h"
#include "support/TestScript.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"
#include "ui/BevelButtons.h"
#include "ui/DropFileShellpath.h"
#include "ui/DropOnRowListbox.h"
#include "ui/NumbersLettersOnlyEditField.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QScopeGuard>
#include <QToolTip>

#include <sys/stat.h>

namespace {

// Adds the waiting that the tests need to the fixture's dialog and runner: probing and converting
// both go on in the event loop after the call that starts them has returned.
class ExportDialogTest : public ExportDialogFixture {
protected:
    // The spy exists before the probe starts, so the signal cannot be missed. An ASSERT that fails
    // in here ends only this helper; the test itself goes on.
    void probe(const QString& file) {
        QSignalSpy spy(w, &wExportMovie::probed);
        w->CheckMovieFile(file);
        ASSERT_TRUE(waitFor(spy));
    }
    // The copy lies in the folder the saves go to as well. QFile::copy does not overwrite, so a
    // name can be used for one copy per test, and the path is returned whether the copy succeeded
    // or not.
    QString copyOfSample(const QString& name) {
        const QString path = dir.filePath(name);
        QFile::copy(sample, path);
        return path;
    }
    // Waits until no job has a Status of 1 or less, that is, none is waiting or running. The queue
    // is looked at before each wait, so one that has already ended, or is empty, returns at once.
    // The limit of ten minutes applies to each Completed signal, not to the whole queue.
    bool waitAllEnded() {
        QSignalSpy spy(&runner, &ConvertShellClass::Completed);
        for (;;) {
            bool running = false;
            for (const ConvertQueuePtr& j : runner.ConvertQueue)
                running = running || j->Status <= 1;
            if (!running)
                return true;
            if (!spy.wait(600000))
                return false;
        }
    }
};

// The pointer over the audio menu shows what the chosen track is; leaving it hides that.
TEST_F(ExportDialogTest, TheAudioMenuDescribesTheChosenTrackUnderThePointer) {
    probe(copyOfSample("Evening News.ts"));
    ASSERT_TRUE(w->myFfmpegClass);
    ASSERT_EQ(w->pmAudiotracks->ListCount(), 2);
    ASSERT_TRUE(w->pmAudiotracks->isEnabled());
    w->pmAudiotracks->setListIndex(1);
    // The row's tag, not the row number, is the index into myAudioTracks; its range is checked
    // before at() uses it.
    const int track = w->pmAudiotracks->RowTag(1).toInt();
    ASSERT_TRUE(track >= 0 && track < w->myFfmpegClass->myAudioTracks.size());
    const QString details = w->myFfmpegClass->myAudioTracks.at(track).details();
    ASSERT_FALSE(details.isEmpty());
    // Every help text as it comes on screen.
    struct TipWatch : QObject {
        QStringList shown;
        // Installed on the application, the filter sees the events of every object, so it picks
        // out labels shown as tool tip windows. Returning false lets each event go on to its
        // receiver.
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && o->isWidgetType() &&
                static_cast<QWidget*>(o)->windowType() == Qt::ToolTip && qobject_cast<QLabel*>(o))
                shown << static_cast<QLabel*>(o)->text();
            return false;
        }
    } tips;
    qApp->installEventFilter(&tips);
    // The guard is declared after tips and therefore runs before tips is destroyed, also when an
    // ASSERT leaves the test early. The application would otherwise keep calling a filter that is
    // gone.
    const auto removeWatch = qScopeGuard([&tips] { qApp->removeEventFilter(&tips); });
    // The pointer starts in a corner of the dialog, so that the later hover really enters the
    // menu.
    WindowMouse::hover(w, QPoint(2, 2));
    // The probe's wait notice goes with the next turn of the event loop.
    ASSERT_TRUE(waitUntil([this] { return !w->findChild<QFrame*>("waitFrame"); }));
    WindowMouse::hover(w->pmAudiotracks, QPoint(20, w->pmAudiotracks->height() / 2));
    ASSERT_TRUE(waitUntil([&tips] { return !tips.shown.isEmpty(); }));
    EXPECT_EQ(tips.shown.last(), details);
    // It stays while the pointer rests there.
    ToolTipProbe::restOn(w->pmAudiotracks, QPoint(20, w->pmAudiotracks->height() / 2));
    EXPECT_EQ(ToolTipProbe::text(), details);
    EXPECT_EQ(ToolTipProbe::goesByItself(), QString());
    WindowMouse::hover(w, QPoint(2, 2));
    EXPECT_TRUE(waitUntil([] { return !ToolTipProbe::shown(); }));
}

TEST_F(ExportDialogTest, ALocalFileIsProbedShownAndExported) {
    // Nothing can be exported before a file has been probed.
    EXPECT_FALSE(w->pbExport->isEnabled());
    // The colon in the name is there on purpose: the dialog shows the name without it and suggests
    // the output name without it too.
    const QString input = copyOfSample("Evening: News.ts");
    probe(input);
    EXPECT_EQ(w->stMovieName->text(), "Evening News.ts");
    EXPECT_EQ(w->stVideoCodec->text(), "mpeg2video (Main)");
    EXPECT_TRUE(w->stVideoSize->text().startsWith("720x576px (")) << w->stVideoSize->text().toStdString();
    EXPECT_EQ(w->pmAudiotracks->ListCount(), 2);
    EXPECT_EQ(w->pmAudiotracks->List(0), "mp2 mono (deu)");
    EXPECT_EQ(w->cbAllAudioTrackConvert->text(), "All Audio Tracks (2)");
    EXPECT_TRUE(w->pbExport->isEnabled());
    EXPECT_TRUE(w->stDuration->text().startsWith("Duration: 00:00:02"));

    // The second track, mapped with the video; a width alone keeps the ratio.
    w->pmAudiotracks->setListIndex(1);
    // With the height left empty, a width of 360 is half of the sample's 720, so its 576 lines
    // become the 288 checked at the end.
    w->efvHeight->setText("");
    w->efvWidth->setText("360");
    w->cbaCodec->setText("mp2");
    w->cbFileFormat->setText(".mkv");
    w->pbExport_Action();
    EXPECT_EQ(suggested, QStringList{"Evening News.mkv"}) << "the suffix is replaced";
    ASSERT_EQ(runner.ConvertQueue.size(), 1);
    // This refers to the job object in the queue, so its Status and ProgressLog can be read again
    // after the conversion.
    const ConvertQueueClass& job = *runner.ConvertQueue.at(0);
    EXPECT_EQ(job.OutputMovie, dir.filePath("Evening News.mkv"));
    // With -y ffmpeg overwrites the output without asking. The jobs of a batch carry -n instead,
    // which makes it refuse.
    EXPECT_TRUE(job.args.contains("-y"));
    EXPECT_TRUE(job.ConvertString.contains("-map 0:0 ")) << job.ConvertString.toStdString();
    // Stream 0 is the video, so the second audio track is stream 2 of the file.
    EXPECT_TRUE(job.ConvertString.contains("-map 0:2 ")) << job.ConvertString.toStdString();
    // InputText stays empty after an export; a cancelled dialog leaves "Cancel" there.
    EXPECT_EQ(InputModule::state().InputText, "");
    EXPECT_FALSE(w->isVisible()) << "a single file closes the dialog";
    ASSERT_TRUE(waitAllEnded());
    EXPECT_EQ(job.Status, 2) << job.ProgressLog.toStdString();
    const ConvertTestUtil::Streams st = ConvertTestUtil::probe(job.OutputMovie);
    // The test never chose a video codec, so mpeg4 is the dialog's own setting, while mp2 was put
    // in above.
    EXPECT_EQ(st.codecs, (QStringList{"mpeg4", "mp2"}));
    EXPECT_EQ(st.width, "360");
    EXPECT_EQ(st.height, "288");
}

TEST_F(ExportDialogTest, ABatchIntoAFolderThatHoldsTheNamesNeverHangs) {
    const QString a = copyOfSample("a.ts"), b = copyOfSample("b.ts"), c = copyOfSample("c.ts");
    // The names for b and c are taken before the batch starts, and a.mp4 is free.
    ASSERT_TRUE(writeFile(dir.filePath("b.mp4"), "older b"));
    ASSERT_TRUE(writeFile(dir.filePath("c.mp4"), "older c"));
    QSignalSpy probed(w, &wExportMovie::probed);
    w->openFiles({c, a, b});
    ASSERT_TRUE(waitFor(probed));
    EXPECT_EQ(w->stMovieName->text(), "a.ts") << "the first by path is loaded";
    w->efvWidth->setText("");
    w->cbFileFormat->setText(".mp4");
    w->pbExport_Action();
    // The fixture answers yes, which is what makes the batch go on to b and c.
    EXPECT_EQ(questions, QStringList{"Use this setup for the rest of all opened files?"});
    // The batch probes the other files, one after the other, then closes the dialog.
    while (w->isVisible())
        ASSERT_TRUE(QTest::qWaitFor([this] { return !w->isVisible(); }, 600000));
    ASSERT_EQ(runner.ConvertQueue.size(), 3);
    // A taken name gets a counter before the suffix, so b.mp4 becomes b_01.mp4. No question is
    // asked about it, as the list of questions above has only the one entry.
    EXPECT_EQ(runner.ConvertQueue.at(1)->OutputMovie, dir.filePath("b_01.mp4"));
    EXPECT_EQ(runner.ConvertQueue.at(2)->OutputMovie, dir.filePath("c_01.mp4"));
    EXPECT_TRUE(runner.ConvertQueue.at(1)->args.contains("-n"));
    EXPECT_GT(runner.ConvertQueue.at(1)->MovieDuration, 1.0) << "a batch job knows its length";
    ASSERT_TRUE(waitAllEnded());
    for (const ConvertQueuePtr& j : runner.ConvertQueue)
        EXPECT_EQ(j->Status, 2) << j->ConvertString.toStdString() << "\n" << j->ProgressLog.toStdString();
    // The older file must still have its own content, which shows that the new name was really
    // used for writing.
    EXPECT_EQ(readAll(dir.filePath("b.mp4")), "older b");
}

TEST_F(ExportDialogTest, OwnCodeIsCheckedAtExportAndUseCodeFillsPlaceholders) {
    probe(copyOfSample("x.ts"));
    // The single quote is never closed, so the code cannot be split into arguments. The export
    // ends with one message, before a job is made and before the save dialog opens.
    w->efStringAddition->setText("-metadata title='open quote");
    w->pbExport_Action();
    EXPECT_TRUE(runner.ConvertQueue.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(suggested.isEmpty()) << "no file is asked for";

    // "Use code:" with a path that holds blanks and quotes: one argument each, no shell.
    w->rbAddUseCode[1]->setValue(true);
    // #IN_FILE# stands for the probed file and #OUT_FILE# for the one chosen in the save dialog.
    w->efStringAddition->setText("-i #IN_FILE# -map 0:a:0 -c:a aac -metadata title=\"A | B > C\" #OUT_FILE#");
    w->pbExport_Action();
    ASSERT_EQ(runner.ConvertQueue.size(), 1);
    const QStringList& args = runner.ConvertQueue.at(0)->args;
    // The double quotes are used up by the splitting, while the bar and the angle bracket, which a
    // shell would take as a pipe and a redirection, stay plain characters of the title.
    EXPECT_TRUE(args.contains("title=A | B > C"));
    EXPECT_EQ(args.last(), dir.filePath("x.mp4"));
    ASSERT_TRUE(waitAllEnded());
    EXPECT_EQ(runner.ConvertQueue.at(0)->Status, 2) << runner.ConvertQueue.at(0)->ProgressLog.toStdString();
}

TEST_F(ExportDialogTest, PresetsGoIntoTheDialogAndBack) {
    ConversionPresetClass p;
    // The settings stand in a fixed order, divided by "∆". The duration 1:2 and the crop x do not
    // have the full number of parts, so the dialog shows 0:0:0 and 0:0:0:0 for them, while the
    // start 0:1:0 is complete and is kept.
    p.setPresetFromString("HD", QString::fromUtf8(".mkv∆libx264∆3000∆1280∆720∆aac∆160∆48000∆True∆False∆True∆1∆False∆"
                                                  "False∆ -af volume=2 ∆False∆6∆True∆16∆9∆0:1:0∆True∆1:2∆True∆x∆True"));
    w->setPreset(p);
    EXPECT_EQ(w->bbPresets->text(), "HD") << "the name stays after the handlers reset it";
    EXPECT_EQ(w->cbvBitrate->Text(), "") << "the speed preset empties the bitrate";
    // isHidden() tells only the control's own state. isVisible() would also be false whenever a
    // parent of the control is not shown.
    EXPECT_FALSE(w->pmH264Preset->isHidden());
    EXPECT_EQ(w->efExportDuration->Text(), "0:0:0");
    EXPECT_EQ(w->efExportCrop->Text(), "0:0:0:0");
    EXPECT_FALSE(w->cbAudioON->Value());
    ConversionPresetClass back;
    w->getPreset(back);
    EXPECT_EQ(back.vCodec, "libx264");
    EXPECT_EQ(back.h264Preset, 6);
    EXPECT_EQ(back.ExtraCode, " -af volume=2 ");
    EXPECT_EQ(back.StartPosition, "0:1:0");
    // getPreset() reads the settings of the dialog but gives no name, so the name is left to
    // whoever stores the preset.
    EXPECT_TRUE(back.Name.isEmpty());
    // Changing one setting by hand means the dialog no longer matches the preset: the button falls
    // back to "Custom", and the speed menu goes away with libx264.
    w->cbvCodec->setText("mpeg4");
    EXPECT_EQ(w->bbPresets->text(), "Custom");
    EXPECT_TRUE(w->pmH264Preset->isHidden());
}

TEST_F(ExportDialogTest, PresetEditorAddsAppliesExportsAndImports) {
    // The list stands for the application's own. The editor works on its entries apart from it,
    // and only OK writes them back.
    ConvertContainerList categories;
    ConversionPresetPtr lastUsed;
    auto editor = std::make_unique<wEditConversionPresets>(w, categories, &lastUsed);
    editor->dialogs.askYesNo = [this](const QString& q, const QString&) {
        questions << q;
        return yes;
    };
    QStringList names{"Mine", "Small"};
    // The two names answer the two questions in order, first for the category and then for the
    // preset. takeFirst() needs a list that is not empty, so there is no answer for a third.
    editor->dialogs.askName = [&names](const QString&, const QString&) { return names.takeFirst(); };
    EXPECT_FALSE(editor->bbAddPreset->isEnabled());
    editor->bbAddCategory_Action();
    EXPECT_TRUE(editor->bbAddPreset->isEnabled());
    w->efvWidth->setText("320");
    editor->bbAddPreset_Action();
    EXPECT_TRUE(categories.isEmpty()) << "a new category joins only at OK";
    ASSERT_EQ(editor->lbPresets->ListCount(), 1);
    // The preset was added at a width of 320. Setting 640 now lets the check after OK tell whether
    // the stored value was put back into the dialog.
    w->efvWidth->setText("640");
    clickOk(editor->ccOkCancel1);
    ASSERT_EQ(categories.size(), 1);
    EXPECT_EQ(categories.at(0)->Name, "Mine");
    ASSERT_EQ(categories.at(0)->myPresets.size(), 1);
    EXPECT_EQ(categories.at(0)->myPresets.at(0)->vWidth, "320");
    EXPECT_EQ(w->efvWidth->Text(), "320") << "OK applies the selected preset";
    EXPECT_EQ(w->bbPresets->text(), "Small");
    // The pointers are compared, so lastUsed has to share the object in the list and not hold an
    // equal copy. The next editor finds its selection through it.
    EXPECT_EQ(lastUsed, categories.at(0)->myPresets.at(0));

    // Export the category, import it again (added), then a file with own code (asked).
    editor = std::make_unique<wEditConversionPresets>(w, categories, &lastUsed);
    // The handlers belong to one editor object, so the new one needs its own.
    editor->dialogs.askYesNo = [this](const QString& q, const QString&) {
        questions << q;
        return yes;
    };
    EXPECT_EQ(editor->lbContainer->ListIndex(), 0) << "the last used preset is selected";
    EXPECT_EQ(editor->lbPresets->ListIndex(), 0);
    const QString file = dir.filePath("Mine.vltc");
    editor->dialogs.saveFile = [&file](const QString&, const QString& name) {
        EXPECT_EQ(name, "Mine.vltc");
        return file;
    };
    editor->_FileExport_Action(false);
    // The list holds a single category, which is why the exported file equals the text of the
    // whole list.
    EXPECT_EQ(QString::fromUtf8(readAll(file)), ConversionPresets::GetConvertPresetString(categories));
    editor->dialogs.openFile = [&file](const QString&) { return file; };
    // With false the categories of the file are added to those present, so "Mine" is there twice
    // and the count goes from 1 to 2. With true, used below, they replace the list.
    editor->_FileImport_Action(false);
    EXPECT_EQ(editor->lbContainer->ListCount(), 2);

    ConvertContainerList coded;
    auto c = std::make_shared<ConvertContainerClass>();
    c->Name = "Coded";
    auto p = std::make_shared<ConversionPresetClass>();
    p->Name = "Strange";
    // Own ffmpeg code in a preset is what makes the import ask first. The import of "Mine" above
    // had none.
    p->ExtraCode = "-f null -";
    c->myPresets << p;
    coded << c;
    ASSERT_TRUE(writeFile(file, ConversionPresets::GetConvertPresetString(coded).toUtf8()));
    questions.clear();
    // The handler reads this flag at each question, so the same editor can be refused first and
    // then allowed.
    yes = false;
    editor->_FileImport_Action(true);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(editor->lbContainer->ListCount(), 2) << "refused: nothing replaced";
    yes = true;
    editor->_FileImport_Action(true);
    EXPECT_EQ(editor->lbContainer->ListCount(), 1);

    // A FIFO chosen is no preset file: it is told, never read (it would wait for a writer).
    const QString fifo = dir.filePath("Presets.vltc");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QStringList told;
    editor->dialogs.showInfo = [&told](const QString& message) { told << message; };
    editor->dialogs.openFile = [&fifo](const QString&) { return fifo; };
    editor->_FileImport_Action(true);
    EXPECT_EQ(told, QStringList{"ERROR importing Preset category!"});
    EXPECT_EQ(editor->lbContainer->ListCount(), 1);
    // The editor's list holds only "Coded" at this point, so the name checked below shows that
    // nothing of it was written back.
    editor->ccOkCancel1_CancelAction();
    EXPECT_EQ(categories.size(), 1) << "Cancel keeps the application's categories";
    EXPECT_EQ(categories.at(0)->Name, "Mine");
}

} // namespace

namespace {

TEST_F(ExportDialogTest, FramesForPreviewCropAndLogoAreGrabbedByFfmpeg) {
    probe(copyOfSample("f.ts"));
    QList<int> modes;
    QList<QSize> frames;
    // Takes the place of the preview window and answers for the user through the reference
    // arguments: a time for mode 0, the crop for mode 1, the logo's rectangle otherwise. Both
    // rectangles are given as width, height, x and y.
    wExportMovie::links().framePreview = [&](QWidget*, const QPixmap& frame, int mode, QString& time, QString& rect) {
        modes << mode;
        frames << frame.size();
        if (mode == 0)
            time = "00:00:1.5";
        else
            rect = mode == 1 ? "704:576:8:0" : "120:60:580:20";
        return true;
    };
    bool shown = false;
    w->ShowPreviewImage("0:0:1", true, false, [&](bool s) { shown = s; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !modes.isEmpty(); }, 600000));
    EXPECT_TRUE(shown);
    // The frame arrives in the full size of the sample and not scaled down for a preview.
    EXPECT_EQ(frames.first(), QSize(720, 576));
    // The time the preview handed back, not the one it was opened with, is what is left in
    // InputText.
    EXPECT_EQ(InputModule::state().InputText, "00:00:1.5");

    w->doCroptool(); // the sample is shorter than two minutes: the frame at 0
    ASSERT_TRUE(QTest::qWaitFor([&] { return modes.size() == 2; }, 600000));
    EXPECT_EQ(w->efExportCrop->Text(), "704:576:8:0");
    EXPECT_EQ(QuarnPrefs::GetPref(QStringLiteral("LastExportCropMoviePosition"), QString()), "0");

    w->efStringAddition->setText("x");
    w->efStringAddition->setSelStart(1); // the filter goes in at the caret
    w->DoDelogo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->efStringAddition->Text() != "x"; }, 600000));
    // The logo's answer 120:60:580:20 becomes the w, h, x and y of ffmpeg's delogo filter, put in
    // with a blank on both sides so that it does not run into the text around it.
    EXPECT_EQ(w->efStringAddition->Text(), "x -vf delogo=w=120:h=60:x=580:y=20 ");

    // A position beyond the end gives no picture: a beep and no window.
    const int beeps = Beep::count();
    // The callback has to be seen on its own, since shown still holds the result of the first
    // preview.
    bool told = false;
    w->ShowPreviewImage("1:00:00", true, false, [&](bool s) {
        told = true;
        shown = s;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return told; }, 600000));
    EXPECT_FALSE(shown);
    // Three calls so far, for preview, crop and logo; the failed one did not reach the hook.
    EXPECT_EQ(modes.size(), 3);
    EXPECT_EQ(Beep::count(), beeps + 1);
    // The hook is shared by the class and not owned by the dialog. Left in place, it would refer
    // to the modes and frames of a test that has ended.
    wExportMovie::links().framePreview = nullptr;
}

// A file whose name holds a tab, ESC or DEL, a no-break space, a line or paragraph separator, a
// frame mark, or that ends in a line feed, dropped on the code field or chosen with File Path...,
// is the file ffmpeg reads: the field holds it in the form its own splitter reads back, and so do
// Get Code, the code stored for the next opening and a preset made of it.
TEST_F(ExportDialogTest, ANameWithHiddenCharactersPutInTheCodeIsTheFileFfmpegReads) {
    probe(copyOfSample("x.ts"));
    // Some literals are split right after an escape because a \x escape takes in all hex digits
    // that follow: the b of "b.ts", the d of "deux" and the f of "frame" would otherwise become
    // part of it.
    const QString names[] = {
        QString("in\tput\x1b\x7f 'a'.ts"),
        QString::fromUtf8("a\xC2\xA0"
                          "b.ts"),
        QString::fromUtf8("Qui\xC2\xA0?\xE2\x80\xA8"
                          "deux\xE2\x80\xA9trois.ts"),
        QString::fromUtf8("\xEF\xB7\x90"
                          "frame\xEF\xB7\x91.ts"),
        QString("ends.ts\n"),
    };
    // The code field is under the expert settings' code switch, which the user opens first.
    for (DisclosureTriangle* open : {w->dtExpert, w->dtAddCode}) {
        // The switch's Action signal is sent by hand after setValue(), and only if it is still
        // closed. The expert settings come first in the list because the code switch lies inside
        // them.
        if (!open->Value()) {
            open->setValue(true);
            emit open->Action();
        }
    }
    ASSERT_TRUE(waitUntil([&] { return w->efStringAddition->isVisible(); }));
    w->rbAddUseCode[1]->setValue(true);
    for (const QString& name : names) {
        const QString odd = copyOfSample(name);
        // copyOfSample() does not report a failed copy, so a file system that refuses such a name
        // is noticed here.
        ASSERT_TRUE(QFileInfo::exists(odd)) << name.toStdString();
        w->dialogs.openFile = [&](const QString&) { return odd; };
        for (const bool dropped : {true, false}) {
            SCOPED_TRACE(name.toStdString() + (dropped ? ", dropped" : ", File Path..."));
            // Queue and output are emptied for each round, so the checks for one job and for a
            // file with content cannot be met by the round before.
            runner.ConvertQueue.clear();
            QFile::remove(dir.filePath("x.mp4"));
            w->rbAddUseCode[1]->setValue(true);
            w->efStringAddition->setText("-i ");
            // The caret goes behind "-i ", so the path is put in as the argument of -i.
            w->efStringAddition->setSelStart(3);
            if (dropped) {
                // As the file manager's drag: into the window, over the field.
                QMimeData data;
                DragItem::setFolderItems(data, {odd});
                // A text area takes its drops through its viewport, so that is the widget the drop
                // is sent to.
                QWidget* field = w->efStringAddition->viewport();
                ASSERT_TRUE(WindowMouse::drop(field, field->rect().center(), &data));
            } else {
                w->runCodeMenuItem("FilePath");
            }
            const QString code = w->efStringAddition->Text();
            // A printf would be a shell's way to spell such characters. The code is split into
            // arguments without a shell, so it would never be carried out.
            EXPECT_FALSE(code.contains("printf")) << code.toStdString();
            EXPECT_TRUE(FfmpegArgs::split(code).contains(odd)) << code.toStdString();

            // Get Code keeps what the field held among what it builds.
            w->runCodeMenuItem("GetCode");
            EXPECT_TRUE(FfmpegArgs::split(w->efStringAddition->Text()).contains(odd))
                << w->efStringAddition->Text().toStdString();
            // A preset carries the code as the field holds it.
            ConversionPresetClass preset;
            w->getPreset(preset);
            // The field is emptied first, so the path found afterwards can only have come out of
            // the preset.
            w->efStringAddition->setText(QString());
            w->setPreset(preset);
            EXPECT_TRUE(FfmpegArgs::split(w->efStringAddition->Text()).contains(odd));

            // Get Code and the preset have both replaced the text, so the code saved in the
            // variable is put back and completed to a whole command.
            w->efStringAddition->setText(code + " -map 0 -c copy #OUT_FILE#");
            w->rbAddUseCode[1]->setValue(true);
            w->pbExport_Action();
            ASSERT_EQ(runner.ConvertQueue.size(), 1) << messages.join('\n').toStdString();
            EXPECT_TRUE(runner.ConvertQueue.at(0)->args.contains(odd)) << code.toStdString();
            ASSERT_TRUE(waitAllEnded());
            EXPECT_EQ(runner.ConvertQueue.at(0)->Status, 2)
                << runner.ConvertQueue.at(0)->ProgressLog.toStdString();
            EXPECT_GT(QFileInfo(dir.filePath("x.mp4")).size(), 0);
        }
    }

    // The code is kept for the next opening as it stood.
    const QString kept = "-i " + FfmpegArgs::word(dir.filePath(names[2])) + " -map 0 -c copy #OUT_FILE#";
    {
        // The first dialog is closed and destroyed at the end of this block, before the second is
        // built, so the code can only come back from where it was stored.
        wExportMovie first;
        first.show();
        first.efStringAddition->setText(kept);
        first.close();
    }
    wExportMovie again;
    EXPECT_EQ(again.efStringAddition->Text(), kept);
}

TEST_F(ExportDialogTest, GetCodeKeysAndSnippets) {
    probe(copyOfSample("g.ts"));
    // The start time is switched on so that it has to appear in the code, where it stands as -ss
    // before the input.
    w->cbExportStart->setValue(true);
    w->efExportStart->setText("0:0:1");
    w->efStringAddition->setText(" -af volume=1 ");
    w->runCodeMenuItem("GetCode");
    // What Get Code builds is a complete command with input and output, so the choice changes from
    // adding code to using it alone.
    EXPECT_TRUE(w->rbAddUseCode[1]->Value());
    EXPECT_FALSE(w->rbAddUseCode[0]->Value());
    const QString code = w->efStringAddition->Text();
    EXPECT_TRUE(code.startsWith("-ss 0:0:1 -i #IN_FILE# -vcodec mpeg4 ")) << code.toStdString();
    // Of the two blanks before the output, one ends the user's own text, which is taken over
    // unchanged, and the other separates the arguments.
    EXPECT_TRUE(code.endsWith(" -af volume=1  #OUT_FILE#")) << code.toStdString();
    EXPECT_EQ(w->bbPresets->text(), "Custom");

    // The generated code converts as it stands.
    w->pbExport_Action();
    // The export adds one job from the code just built, with both placeholders still in it when
    // the button is pressed.
    ASSERT_EQ(runner.ConvertQueue.size(), 1);
    ASSERT_TRUE(waitAllEnded());
    EXPECT_EQ(runner.ConvertQueue.at(0)->Status, 2) << runner.ConvertQueue.at(0)->ConvertString.toStdString() << "\n"
                                                   << runner.ConvertQueue.at(0)->ProgressLog.toStdString();
}

// The code button and the help button show pressed while their menu is open and come up
// after it, whether an item was chosen or the menu was dismissed.
TEST_F(ExportDialogTest, CodeAndHelpButtonsShowPressedWhileTheirMenuIsOpen) {
    // The code switch is set before the expert settings open, and both are needed for the two
    // buttons to be visible.
    w->dtAddCode->setValue(true);
    w->ShowExpert(true);
    for (BevelButton* button : {w->bbFfmpegCode, w->bbFfmpegHelp}) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_TRUE(button->isVisible());
        bool downWhileOpen = false;
        int items = 0;
        // The callback is set before the click, because the menu opens and closes within the
        // click. Whether the button is down has to be read in between, while the menu exists.
        WindowMouse::onNextMenu([&](QMenu* menu) {
            downWhileOpen = button->isDown();
            items = int(menu->actions().size());
        });
        WindowMouse::click(button);
        EXPECT_TRUE(downWhileOpen);
        EXPECT_GT(items, 0);
        EXPECT_FALSE(button->isDown());
    }
}

TEST_F(ExportDialogTest, OneLetterCommands) {
    struct Case {
        const char* key;
        bool shift;
        std::function<bool(wExportMovie*)> check;
    };
    // The rows run in this order on one dialog and build on each other. The first d switches the
    // check box on as "Duration" and the second switches it off, then e uses the same box as
    // "End". The heights follow the state as well: x opens the expert settings at 578, f makes it
    // 700, and the last x goes back to 300.
    const Case cases[] = {
        {"s", false, [](wExportMovie* d) { return d->cbExportStart->Value() && !d->cExportStart->isHidden(); }},
        {"S", false, [](wExportMovie* d) { return !d->cbExportStart->Value() && d->cExportStart->isHidden(); }},
        {"c", false, [](wExportMovie* d) { return d->cbExportCrop->Value(); }},
        {"d", false, [](wExportMovie* d) { return d->cbExportEndDuration->Value() && d->cbExportEndDuration->text() == "Duration"; }},
        {"d", false, [](wExportMovie* d) { return !d->cbExportEndDuration->Value(); }},
        {"e", false, [](wExportMovie* d) { return d->cbExportEndDuration->Value() && d->cbExportEndDuration->text() == "End"; }},
        {"x", false, [](wExportMovie* d) { return d->ExportExpert && d->height() == 578; }},
        {"f", false, [](wExportMovie* d) { return d->height() == 700; }},
        {"a", false, [](wExportMovie* d) { return d->rbAddUseCode[1]->Value(); }},
        {"A", true, [](wExportMovie* d) { return d->rbAddUseCode[0]->Value(); }},
        {"x", false, [](wExportMovie* d) { return !d->ExportExpert && d->height() == 300; }},
    };
    for (const Case& c : cases) {
        // For s the capital alone just toggles again, while for a the capital with Shift chooses
        // the other radio button.
        w->DoKeyDown(c.key, c.shift);
        EXPECT_TRUE(c.check(w)) << c.key;
    }
}

} // namespace

namespace {

TEST_F(ExportDialogTest, TimeFieldsTakeTheNormalFormWhenTheyAreLeft) {
    // Plain numbers are seconds, so 90 gives 1 minute 30, and 75:00 is carried over into 1 hour
    // 15. A comma counts as a decimal point. Surplus parts at the end are dropped, so 2:3:4:5
    // loses its 5, and empty text becomes zero. Seconds under ten get no leading zero.
    const std::pair<const char*, const char*> cases[] = {
        {"90", "00:01:30"},       {"1:30", "00:01:30"},   {"75:00", "01:15:0"}, {"1,5", "00:00:1.5"},
        {"1.30.00", "00:00:1.3"}, {"2:3:4:5", "02:03:4"}, {"", "00:00:0"},
    };
    for (const auto& [typed, shown] : cases) {
        w->efExportDuration->setText(typed);
        // The signal is sent by hand, so this part does not depend on the platform moving the
        // focus.
        emit w->efExportDuration->LostFocus();
        EXPECT_EQ(w->efExportDuration->Text(), shown) << typed;
    }
    // A click on the dialog's background ends the edit of a field.
    w->dtAddCode->setValue(true);
    w->ShowExpert(true);
    w->efStringAddition->setFocus();
    // The window's own focusWidget() is used, which also works while the window is not active.
    ASSERT_EQ(w->focusWidget(), w->efStringAddition);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 250));
    EXPECT_NE(w->focusWidget(), w->efStringAddition);
}

TEST_F(ExportDialogTest, TheSettingsOfAPresetMustFitItsStoredText) {
    ConvertContainerList categories;
    ConversionPresetPtr lastUsed;
    wEditConversionPresets editor(w, categories, &lastUsed);
    QStringList names{"Mine"};
    int asked = 0;
    // Answers "Mine" each time without using the name up, and counts the questions. The category
    // and the later preset therefore share the name.
    editor.dialogs.askName = [&](const QString&, const QString&) {
        ++asked;
        return names.value(0);
    };
    editor.dialogs.askYesNo = [](const QString&, const QString&) { return true; };
    editor.dialogs.showInfo = [this](const QString& m) { messages << m; };
    editor.bbAddCategory_Action();
    // "∆" separates the stored settings: the own code would shift every setting after it.
    w->efStringAddition->setText(QString::fromUtf8("-metadata title=a∆b"));
    // The settings are checked before the name is asked for, so the count stays at the one
    // question for the category.
    editor.bbAddPreset_Action();
    EXPECT_EQ(editor.lbPresets->ListCount(), 0);
    EXPECT_EQ(asked, 1) << "no name is asked for settings that cannot be stored";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("FFmpeg code")) << messages.first().toStdString();

    w->efStringAddition->setText("-metadata title=ab");
    editor.bbAddPreset_Action();
    ASSERT_EQ(editor.lbPresets->ListCount(), 1);
    // The update writes to the selected row, so the new preset has to be selected first.
    editor.lbPresets->setListIndex(0);
    w->cbvCodec->setText(QString::fromUtf8("mpeg∆4"));
    editor.bbUpdatePreset_Action();
    EXPECT_EQ(messages.size(), 2);
    // The refused update must leave the stored codec as it was when the preset was added.
    EXPECT_EQ(editor.preset(0)->vCodec, "mpeg4") << "the stored preset keeps its settings";
}

TEST_F(ExportDialogTest, APresetForTwoPassesQueuesATwoPassJob) {
    probe(copyOfSample("t.ts"));
    ConversionPresetClass p;
    p.setPresetFromString(
        "Two", QString::fromUtf8(".mkv∆mpeg4∆300∆∆∆mp2∆128∆48000∆True∆True∆True∆2∆False∆False∆∆True∆0∆"
                                 "False∆∆∆0:0:0∆False∆0:0:0∆False∆0:0:0:0∆False"));
    w->setPreset(p);
    EXPECT_TRUE(w->cb2Pass->Value());
    // The check box is hidden but keeps its value, and both getPreset() and the export go by the
    // value. Reading its visibility instead would lose the second pass.
    EXPECT_TRUE(w->cb2Pass->isHidden());
    ConversionPresetClass back;
    w->getPreset(back);
    EXPECT_TRUE(back.TwoPass);
    w->pbExport_Action();
    ASSERT_EQ(runner.ConvertQueue.size(), 1);
    const ConvertQueueClass& job = *runner.ConvertQueue.at(0);
    EXPECT_TRUE(job.TwoPass);
    ASSERT_TRUE(waitAllEnded());
    EXPECT_EQ(job.Status, 2) << job.ConvertString.toStdString() << "\n" << job.ProgressLog.toStdString();
    EXPECT_EQ(ConvertTestUtil::probe(job.OutputMovie).codecs, (QStringList{"mpeg4", "mp2"}));
}

} // namespace

namespace {

// An input that ffmpeg waits on until the end of the test.
QString hangingInput(const QTemporaryDir& dir) {
    // Opening a FIFO for reading waits until somebody opens it for writing, which nobody does
    // here. An empty path tells the test that the FIFO could not be made.
    const QString fifo = dir.filePath("never.ts");
    return ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 ? fifo : QString();
}

// Finds the button by its object name; the result is null if no such button exists in the dialog,
// so the tests check it before they click.
PushButton* waitCancel(wExportMovie* w) {
    return w->findChild<PushButton*>("pbWaitCancel");
}

TEST_F(ExportDialogTest, CancelOnTheAnalysisStopsItAndCancelsTheDialogOfARecording) {
    const QString hanging = hangingInput(dir);
    ASSERT_FALSE(hanging.isEmpty());
    // A file opened later: only its analysis stops; the dialog keeps what it showed.
    probe(copyOfSample("shown.ts"));
    w->CheckMovieFile(hanging);
    // CheckMovieFile() has returned while the analysis is still going on, which is what gives the
    // user a chance to cancel it.
    ASSERT_TRUE(w->probing());
    ASSERT_TRUE(waitCancel(w));
    waitCancel(w)->click();
    EXPECT_FALSE(w->probing());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->stMovieName->text(), "shown.ts");
    EXPECT_TRUE(w->pbExport->isEnabled());

    // The recording the dialog was opened for: Cancel ends the dialog as its own Cancel does,
    // so the movie pane offers no further recording.
    delete w;
    // The new dialog goes into the same member, so TearDown() deletes it. The runner has to be set
    // again, since it belonged to the deleted one.
    w = new wExportMovie;
    w->runner = &runner;
    auto movie = std::make_shared<MoviesClass>();
    movie->Title = "Hanging";
    // With a recording set, Cancel on the analysis closes the whole dialog. Without one, as in the
    // first half, it leaves the dialog open.
    w->myMovieClass = movie;
    w->show();
    w->CheckMovieFile(hanging);
    ASSERT_TRUE(waitCancel(w));
    waitCancel(w)->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(InputModule::state().InputText, "Cancel");
}

} // namespace

namespace {

// The dialog blocks the main window's menu bar: it takes the keys of File > Open and Close.
TEST_F(ExportDialogTest, FileOpenAndCloseKeysReachTheDialog) {
    TestMenuBar menus;
    // Shortcuts go to the active window, so the dialog is activated first. A result of false means
    // that this did not work, and the first call then skips the test.
    auto press = [](wExportMovie* d, Qt::Key key) {
        d->activateWindow();
        if (!QTest::qWaitForWindowActive(d))
            return false;
        QTest::keyClick(d, key, Qt::ControlModifier);
        return true;
    };
    int asked = 0;
    for (bool localFiles : {false, true}) {
        auto d = std::make_unique<wExportMovie>();
        d->dialogs.openFile = [&asked](const QString&) {
            // An empty path is the answer of a user who chooses nothing, so the dialog has no file
            // to probe.
            ++asked;
            return QString();
        };
        if (localFiles)
            d->prepareForLocalFiles();
        d->show();
        if (!press(d.get(), Qt::Key_O))
            GTEST_SKIP() << "this platform plugin does not activate windows";
        EXPECT_EQ(asked, localFiles ? 1 : 0) << "File > Open only while the Open button shows";
        ASSERT_TRUE(press(d.get(), Qt::Key_W));
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(InputModule::state().InputText, "Cancel");
        // InputText is shared state that outlives the dialog. It is emptied so that the "Cancel"
        // of this round cannot satisfy the check in the next.
        InputModule::state().InputText.clear();
    }
}

} // namespace

namespace {

// V plays the source; a second V starts another player and leaves the first one playing: Q
// and closing the dialog stop the newest alone.
TEST_F(ExportDialogTest, AnotherPlayerLeavesTheFirstPlaying) {
    probe(copyOfSample("play.ts"));
    // The path leads to a script written by the test, so VLC itself need not be installed.
    Globals::state().VlcPath = TestScript::argsRecorder(dir.filePath("vlc"), dir.filePath("args"));
    w->DoKeyDown("v", false);
    // The next V replaces myVLCShell, so each player is held on its own. A QPointer is used
    // because a shell may be deleted along the way.
    QPointer<VLCShell> first = w->myVLCShell;
    w->DoKeyDown("V", true);
    QPointer<VLCShell> second = w->myVLCShell;
    ASSERT_TRUE(first && second && first != second);
    w->DoKeyDown("q", false);
    EXPECT_FALSE(second->IsRunning());
    EXPECT_TRUE(first->IsRunning());
    // A third player is started after Q has stopped the second, so that the dialog has a running
    // one to stop when it ends.
    w->DoKeyDown("v", false);
    QPointer<VLCShell> third = w->myVLCShell;
    w->pbCancel_Action();
    delete w;
    // TearDown() deletes w as well; with null that does nothing.
    w = nullptr;
    EXPECT_TRUE(third.isNull() || !third->IsRunning());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsRunning()) << "the dialog's end leaves an earlier player alone";
    // No dialog looks after this player any more, so the test stops it itself.
    first->KillStream();
}

} // namespace
