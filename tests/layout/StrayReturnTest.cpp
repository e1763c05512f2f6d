// A habitual Return at a question whose Yes quits, stops running work, restarts the receiver or
// writes over what is there: the program as it runs, its own questions and windows, and the key
// typed where the keyboard goes in them. Return answers No (Cancel), and nothing is lost.
#include "AppWithReceiver.h"

#include "bouquets/wBouquets.h"
#include "channels/ServiceModul.h"
#include "control/FeedDownload.h"
#include "control/TelnetConsole.h"
#include "control/wControl.h"
#include "control/wHTTPDownload.h"
#include "core/LanguageConstants.h"
#include "ftp/wFTP.h"
#include "mainwindow/ChannelLogger.h"
#include "movies/ConversionPresets.h"
#include "movies/ConvertQueueSource.h"
#include "movies/wConvertQueue.h"
#include "movies/wEditConversionPresets.h"
#include "movies/wExportMovie.h"
#include "movies/wMovie.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/TextField.h"
#include "receiver/BoxesTable.h"
#include "receiver/NfsExports.h"
#include "receiver/PatientTelnet.h"
#include "receiver/VLCRuns.h"
#include "receiver/VLCShell.h"
#include "streaming/wStream.h"
#include "streaming/wStreamToDiskManager.h"
#include "support/BoxKey.h"
#include "tools/wNFSMount.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/PictureButtons.h"

#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

namespace {

namespace L = LanguageConstants;

// Tells whether a message box, or the window named wAskSettingsUpload, is visible at top level.
// Other open windows do not count, so a sheet that stays up under its question cannot hold up the
// wait in returnAt.
bool questionShowing() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (qobject_cast<QMessageBox*>(w) || w->objectName() == "wAskSettingsUpload"))
            return true;
    return false;
}

// A stand-in for VLC: a process that runs until it is stopped.
std::shared_ptr<VLCShell> standIn(bool toNetwork, const QString& file = QString()) {
    // Exactly one of the two stream flags is set, from toNetwork, so a run counts either as a
    // network stream or as a recording. Adding it to VLCRuns is what lets the program's own
    // windows find it.
    auto s = VLCShell::create();
    s->StreamToNetwork = toNetwork;
    s->StreamToDisk = !toNetwork;
    s->StreamFolderItem = file;
    s->BoxName = Dreambox::state().BoxName;
    // The process sleeps for ten minutes unless it is killed. EXPECT and not ASSERT, because an
    // ASSERT returns without a value and this function has one to return.
    EXPECT_TRUE(s->Execute("/bin/sleep", {"600"}));
    VLCRuns::instance().append(s);
    return s;
}

// One preset category with a preset that brings its own ffmpeg code, as a ".vltc" file holds it.
QString presetsWithCode() {
    // The category is named differently from the "Mine" the tests start with, so a replacement
    // shows up in the list of names.
    auto preset = std::make_shared<ConversionPresetClass>();
    preset->Name = "Loud";
    preset->ExtraCode = "-af volume=2";
    auto category = std::make_shared<ConvertContainerClass>();
    category->Name = "From a friend";
    category->myPresets << preset;
    return ConversionPresets::GetConvertPresetString({category});
}

// A conversion queue that converts nothing: it hands out the jobs given to it at a fixed position,
// 1 of 10 seconds with 9 remaining, and counts the requests to stop or cancel instead of acting on
// them. The counts are how a test learns whether Yes was carried out.
class OneConversion : public ConvertQueueSource {
public:
    QList<Job> jobs;
    int stops = 0, cancels = 0;
    int count() const override { return int(jobs.size()); }
    Job job(int index) const override { return jobs.at(index); }
    double CurrentConvertPosition() const override { return 1; }
    QString CurrentConvertPositionString() const override { return "00:00:01.00"; }
    double MovieDuration(int) const override { return 10; }
    QString TimeRemainingString(int) const override { return "9 seconds remaining..."; }
    void StopConverting() override { ++stops; }
    void cancelWaiting(int) override { ++cancels; }
};

// Runs the program against the receiver of AppWithReceiver, but leaves the questions for the
// test's own key. A test makes the state, brings the question through returnAt and then checks
// that the state is unchanged.
class StrayReturn : public AppWithReceiver {
protected:
    void SetUp() override {
        AppWithReceiver::SetUp();
        // The questions stay up for the key; the start's own boxes were answered already.
        messageGuard.stop();
        main = wMain::instance();
        // Kept for TearDown, because a test may install hooks that refer to its own local
        // variables.
        savedMain = wMain::hooks();
    }
    void TearDown() override {
        for (const auto& s : std::as_const(shells))
            s->KillStream();
        VLCRuns::instance().RemoveKilledVlcShell();
        // Put back before the base class tears down: hooks that capture a test's locals by
        // reference must not be called once the test body has returned.
        wMain::hooks() = savedMain;
        AppWithReceiver::TearDown();
    }

    // Return at the question what brings it: the text, explanation and default of the one that
    // came up.
    struct Asked {
        QString text, informative, defaultCaption;
    };
    // Brings a question, lets Return be pressed at it and waits until it has gone. When window is
    // not empty it names a question window of the program's own to wait for. If no question comes,
    // the wait runs out and the fields returned are empty, so the caller's comparisons fail as
    // well.
    Asked returnAt(const std::function<void()>& bringQuestion, const QString& window = QString()) {
        // Set up before the question is brought: a modal question can hold bringQuestion until it
        // is answered, and then nothing after that call could press the key.
        const KeyAtNextBox returnKey(Qt::Key_Return, window);
        bringQuestion();
        EXPECT_TRUE(waitUntil([&] { return !returnKey.text().isEmpty(); })) << "no question came";
        EXPECT_TRUE(waitUntil([] { return !questionShowing(); })) << "the question stayed";
        // Lets the events that follow the answer run, so that the caller checks the state after
        // the answer has taken effect.
        settle();
        return {returnKey.text(), returnKey.informative(), returnKey.defaultCaption()};
    }

    std::shared_ptr<VLCShell> running(bool toNetwork) {
        shells << standIn(toNetwork, home.filePath(toNetwork ? "" : "Das Erste.ts"));
        return shells.last();
    }

    // The bouquet editor once the receiver's settings are in it; null when they did not come.
    wBouquets* bouquetEditorShown() {
        AppMainWindow::setToolsPanelValue(wMain::Bouquets);
        auto* bouquets = pane<wBouquets>(main, wMain::Bouquets);
        // Services alone are not enough: the bouquet list must have rows, must not be filling any
        // more, and no modal window may be in front, or a later selection or key could go astray.
        const bool shown = waitUntil([bouquets] {
            settle();
            return !ServiceModul::state().myServices.isEmpty() && bouquets->lbUserBouquet->ListCount() > 0 &&
                   !bouquets->isFilling() && !QApplication::activeModalWidget();
        });
        return shown ? bouquets : nullptr;
    }

    // Keeps the requests to the receiver that contain the text, wherever it stands in them and
    // with case observed. An empty list means that no such request arrived.
    QStringList pathsStarting(const QString& prefix) const { return box.httpPaths().filter(prefix); }

    wMain* main = nullptr;
    wMain::Hooks savedMain;
    QList<std::shared_ptr<VLCShell>> shells;
};

// "Really quit?" lists only what the quit stops or drops: Return there, by Control-Q or by the
// window's close box, keeps the program, the unsaved bouquets and whatever runs. Each row adds
// one more thing to the list, the first the unsaved bouquets alone.
TEST_F(StrayReturn, TheQuitQuestionKeepsTheProgramTheEditsAndWhatRuns) {
    wBouquets* bouquets = bouquetEditorShown();
    ASSERT_NE(bouquets, nullptr);
    // The first bouquet chosen, once what the start still shows in the lists has come.
    ASSERT_TRUE(waitUntil([bouquets] {
        bouquets->lbUserBouquet->setListIndex(0);
        settle();
        return bouquets->shownBouquet() != nullptr;
    }));
    // Held as a shared pointer so that the later comparison is one of identity: the editor must
    // still show this very object, not a bouquet read again from the settings.
    const std::shared_ptr<Bouquet> edited = bouquets->shownBouquet();
    ASSERT_NE(edited, nullptr);
    const int channelsBefore = int(edited->Channels.size());

    bool converting = false, conversionStopped = false;
    // Both hooks refer to the locals above. Setting converting to true is all it takes to have a
    // conversion under way, and a request to stop it leaves its mark in conversionStopped.
    wMain::hooks().convertRunning = [&] { return converting; };
    wMain::hooks().stopConverting = [&] { conversionStopped = true; };
    std::shared_ptr<VLCShell> network, disk;

    // Each start runs once and its effect stays for the rows after it. With two ways to quit, the
    // four rows bring eight questions.
    const struct {
        const char* what;
        std::function<void()> start;
        QString listed;
    } rows[] = {
        {"unsaved bouquets",
         [&] {
             // A channel dropped into the bouquet: an edit not saved anywhere.
             bouquets->lbAllServices->clearSelection();
             bouquets->lbAllServices->setSelected(0, true);
             QMimeData drag;
             // The drag data of the first service goes straight to the drop handler, without
             // moving the pointer. The bouquet then has one channel more than before, and that
             // count must hold through all later rounds.
             ASSERT_TRUE(bouquets->lbAllServices_DragRow(drag, 0));
             bouquets->lbUserChannels_DropObject(&drag, -1, false, bouquets->lbAllServices, 0);
             ASSERT_TRUE(bouquets->HasChanged);
             ASSERT_EQ(int(edited->Channels.size()), channelsBefore + 1);
         },
         L::kSettingsInBouquetToolHasChanged()},
        {"a conversion", [&] { converting = true; }, L::kMovieConversionInProgress()},
        {"a stream to the network", [&] { network = running(true); }, L::kStreamToNetworkInProgress()},
        {"a recording", [&] { disk = running(false); }, L::kStreamToDiskInProgress()},
    };
    // Control-Q is sent to the window rather than to a widget, so that it takes the way of a typed
    // key through the shortcuts.
    const struct {
        const char* how;
        std::function<void()> quit;
    } ways[] = {
        {"Control-Q", [&] { QTest::keyClick(main->windowHandle(), Qt::Key_Q, Qt::ControlModifier); }},
        {"the close box", [&] { main->close(); }},
    };
    // Grows by one text per row: at the recording, the fourth row, the question must name all four
    // things.
    QStringList listed;
    for (const auto& row : rows) {
        row.start();
        listed << row.listed;
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(row.what) + " by " + way.how);
            const Asked asked = returnAt(way.quit);
            EXPECT_EQ(asked.text, L::kReallyQuitApplication());
            for (const QString& item : listed)
                EXPECT_TRUE(asked.informative.contains(item)) << item.toStdString();
            EXPECT_EQ(asked.defaultCaption, L::kAnswerNO());
            // The program goes on (its quit would fail the test), with all there was.
            EXPECT_TRUE(main->isVisible());
            EXPECT_TRUE(bouquets->HasChanged);
            EXPECT_EQ(bouquets->shownBouquet(), edited);
            EXPECT_EQ(int(edited->Channels.size()), channelsBefore + 1);
            EXPECT_FALSE(conversionStopped);
            // A stream whose row has not come yet is null and passes. During the third row, for
            // example, network is checked and disk is still null.
            for (const auto& s : {network, disk})
                EXPECT_TRUE(!s || s->IsRunning());
        }
    }
}

// Every other question whose Yes stops what runs, restarts or switches off the receiver,
// replaces the user's presets or writes over files: Return answers the safe way.
TEST_F(StrayReturn, AQuestionThatStopsRestartsOrReplacesAnswersNo) {
    auto* control = pane<wControl>(main, wMain::Control);
    auto* stream = pane<wStream>(main, wMain::Streaming);
    auto* movies = pane<wMovie>(main, wMain::Movies);
    auto* ftp = pane<wFTP>(main, wMain::FTP);
    ASSERT_TRUE(control && stream && movies && ftp);

    // One question and how to judge its answer. The work is in two halves: ask prepares the state
    // and brings the question while returnAt waits with the key, and the function it returns runs
    // once the question has gone, checks the state and clears up what the row opened.
    struct Row {
        const char* name;
        QString question; // how it begins
        QString window;   // a question window of the program's own; empty for a message box
        QString safe;     // the caption of the button Return presses
        // Makes what the question is about and brings it; then tells whether all is as it was.
        std::function<std::function<bool()>()> ask;
    };
    // Builds the ask of a power button. For state "3" the check looks for
    // "/web/powerstate?newstate=3" among the requests and expects none.
    const auto power = [&](BevelButton* button, const char* state) {
        return [this, button, state]() -> std::function<bool()> {
            emit button->Action();
            return [this, state] {
                // A request still in the queue would not be in the list yet, so the queue is
                // emptied before the absence of one is taken as proof.
                ReceiverQueue::waitForIdle();
                return pathsStarting(QString("/web/powerstate?newstate=") + state).isEmpty();
            };
        };
    };
    // The rows run in this order against one program and one receiver, so what a row leaves behind
    // is there for the next. Nothing in a row's ask happens until the loop calls it.
    const QList<Row> rows = {
        {"restart", L::kReallyRestart(), {}, L::kAnswerNO(), power(control->bbRestartEnigma, "3")},
        {"reboot", L::kReallyReboot(), {}, L::kAnswerNO(), power(control->bbRebootBox, "2")},
        {"switch off", L::kReallySwitchOff(), {}, L::kAnswerNO(), power(control->bbDeepSleep, "1")},
        {"a new telnet session over the running one",
         L::kTelnetSessionIsRunning(),
         {},
         L::kAnswerNO(),
         [control]() -> std::function<bool()> {
             control->tpControl->setValue(wControl::PageTelnet);
             TelnetConsole* console = control->telnetConsole;
             console->session()->loginTimeoutSec = kPatientTelnetLoginSec;
             control->bbStartTelnet->click();
             EXPECT_TRUE(waitUntil([console] { return console->session()->loggedIn(); }));
             // What the session shows so far; a new one starts on an empty console.
             control->efShellIn->setText("echo still-the-first-session");
             QTest::keyClick(control->efShellIn, Qt::Key_Return);
             // The text must be seen twice, once in the command typed and once in its output. A
             // single occurrence would show just the command, not that the shell has run it.
             EXPECT_TRUE(waitUntil(
                 [control] { return control->efShellOut->Text().count("still-the-first-session") >= 2; }));
             // With the first session logged in, the same button now brings the question.
             control->bbStartTelnet->click();
             return [control, console] {
                 // Being logged in is not enough, since a new session could have logged in as
                 // well; the earlier output tells the two apart.
                 const bool kept = console->session()->loggedIn() &&
                                   control->efShellOut->Text().contains("still-the-first-session");
                 // The session is ended and waited for, so that none is running when the next rows
                 // start.
                 control->bbExit->click();
                 waitUntil([console] { return !console->isRunning(); });
                 return kept;
             };
         }},
        {"the network stream, from the streaming tab",
         L::kReallyStopNetworkStream(),
         {},
         L::kAnswerNO(),
         [this, stream]() -> std::function<bool()> {
             const auto s = running(true);
             stream->bbStreamToNetwork_Action();
             return [s] { return s->IsRunning(); };
         }},
        {"the network stream, from the movies tab",
         L::kReallyStopNetworkStream(),
         {},
         L::kAnswerNO(),
         [this, movies]() -> std::function<bool()> {
             const auto s = running(true);
             movies->bbStreamBoxMovieToNetwork_Action();
             return [s] { return s->IsRunning(); };
         }},
        {"a recording, from its list",
         L::kReallyStopStreamToDisk(),
         {},
         L::kAnswerNO(),
         [this]() -> std::function<bool()> {
             const auto s = running(false);
             auto* sheet = new wStreamToDiskManager(main);
             sheet->setAttribute(Qt::WA_DeleteOnClose);
             sheet->show();
             // The recording just started was added to the runs last, so the last row is chosen
             // and not the first.
             sheet->lbRecordings->setListIndex(sheet->lbRecordings->ListCount() - 1);
             sheet->doStopRecording();
             // The sheet deletes itself when closed, so the check holds a guarded pointer that
             // turns null if it has gone already.
             const QPointer<wStreamToDiskManager> open(sheet);
             return [s, open] {
                 if (open)
                     open->close();
                 return s->IsRunning();
             };
         }},
        {"a conversion, from the queue",
         L::kReallyStopConversion(),
         {},
         L::kAnswerNO(),
         []() -> std::function<bool()> {
             // The queue window gets a plain pointer to this source. The check therefore keeps the
             // source alive and deletes the window before letting go of it.
             auto source = std::make_shared<OneConversion>();
             ConvertQueueSource::Job j;
             j.OutputMovie = "/tmp/film.mp4";
             j.Status = 1;
             j.StatusText = "converting...";
             source->jobs = {j};
             auto* queue = new wConvertQueue(source.get());
             queue->setAttribute(Qt::WA_DeleteOnClose);
             queue->show();
             // The click needs a window that is really on the screen, or it may not reach the
             // button.
             EXPECT_TRUE(QTest::qWaitForWindowExposed(queue, kEventWaitMs));
             QTest::mouseClick(queue->elements().at(0).cvStopDownload, Qt::LeftButton);
             const QPointer<wConvertQueue> open(queue);
             return [source, open] {
                 if (open)
                     delete open.data();
                 // Either count above zero would mean that the answer was taken as Yes, whichever
                 // of the two calls the window chose.
                 return source->stops == 0 && source->cancels == 0;
             };
         }},
        {"presets that take the place of the user's own",
         "These presets bring their own ffmpeg options",
         {},
         L::kAnswerNO(),
         [movies]() -> std::function<bool()> {
             auto mine = std::make_shared<ConvertContainerClass>();
             mine->Name = "Mine";
             movies->myConverContainers = {mine};
             // False is the answer for presets not taken over; the check then makes sure that the
             // user's own category is still the one in the list.
             EXPECT_FALSE(movies->takeConversionPresets(presetsWithCode(), true));
             return [movies, mine] { return movies->myConverContainers == ConvertContainerList{mine}; };
         }},
        {"presets imported in place of the categories shown",
         "These presets bring their own ffmpeg code",
         {},
         L::kAnswerNO(),
         [this]() -> std::function<bool()> {
             // The editor goes before the export window and the categories it works on.
             struct Editing {
                 // Members are destroyed in reverse order of declaration, so the editor must stay
                 // the last one: it was given the export window, the categories and the address of
                 // lastUsed.
                 wExportMovie exportDialog;
                 ConvertContainerList categories;
                 ConversionPresetPtr lastUsed;
                 std::unique_ptr<wEditConversionPresets> editor;
             };
             auto e = std::make_shared<Editing>();
             auto mine = std::make_shared<ConvertContainerClass>();
             mine->Name = "Mine";
             e->categories = {mine};
             e->editor =
                 std::make_unique<wEditConversionPresets>(&e->exportDialog, e->categories, &e->lastUsed);
             const QString file = home.filePath("friend.vltc");
             QFile out(file);
             EXPECT_TRUE(out.open(QIODevice::WriteOnly));
             out.write(presetsWithCode().toUtf8());
             out.close();
             // Stands in for the file dialog, so that the import reads the file just written
             // without anything to click.
             e->editor->dialogs.openFile = [file](const QString&) { return file; };
             e->editor->show();
             e->editor->_FileImport_Action(true);
             return [e] {
                 // The names are read from the list on screen. Had the import gone through, "From
                 // a friend" would be among them.
                 const QStringList shown = [&] {
                     QStringList names;
                     for (int r = 0; r < e->editor->lbContainer->ListCount(); ++r)
                         names << e->editor->lbContainer->List(r);
                     return names;
                 }();
                 return shown == QStringList{"Mine"};
             };
         }},
        {"files dropped on the receiver's folder",
         L::kReallyUploadTo(),
         {},
         L::kAnswerNO(),
         [this, ftp]() -> std::function<bool()> {
             const QString file = home.filePath("upload.txt");
             QFile out(file);
             EXPECT_TRUE(out.open(QIODevice::WriteOnly));
             out.write("new");
             out.close();
             ftp->doDropAction({file});
             // STOR is the FTP command for an upload. No transfer window and no STOR at the
             // receiver together show that nothing was sent or begun.
             return [this, ftp] { return !ftp->TransferWindowIsOpen && box.ftpArguments("STOR").isEmpty(); };
         }},
        {"the computer's NFS exports",
         L::kNfsChangeExportsQuestion(),
         {},
         L::kAnswerNO(),
         [this]() -> std::function<bool()> {
             // The map must be in the receiver's files before the window is shown, because the
             // window loads when it opens.
             QFile map(box.rootPath("/etc/auto.network"));
             EXPECT_TRUE(map.open(QIODevice::WriteOnly));
             map.write("NAS -fstype=cifs,rw ://192.168.1.20/x\r\n");
             map.close();
             const QString exports = home.filePath("exports");
             QFile old(exports);
             EXPECT_TRUE(old.open(QIODevice::WriteOnly));
             old.write("/srv/shared 192.168.1.50(ro)\n");
             old.close();
             // The new exports would go to a file that does not exist yet, apart from the one
             // read, so its mere existence gives a write away.
             const QString target = home.filePath("target-exports");
             auto sheet = std::make_shared<QPointer<wNFSMount>>(new wNFSMount);
             wNFSMount* w = *sheet;
             w->ExportsFilePath = exports;
             w->LocalIP = [] { return QString("192.168.1.2"); };
             w->myTelnetSocket->TimeoutSec = kPatientTelnetLoginSec;
             auto& c = w->myExportsWriter->config;
             c.target = target;
             // With no elevation and /bin/true, which does nothing and succeeds, in place of both
             // programs, the computer's real NFS service is left alone even if the answer were
             // Yes.
             c.autoElevate = false;
             c.exportfsProgram = "/bin/true";
             c.showmountProgram = "/bin/true";
             w->show();
             EXPECT_TRUE(waitUntil([w] { return !w->isLoading(); }));
             // Shared with the signal's handler and with the check, as both outlive this function.
             auto written = std::make_shared<bool>(false);
             QObject::connect(w->myExportsWriter, &NfsExports::Writer::finished, w,
                              [written] { *written = true; });
             w->pbOk->Push();
             return [sheet, target, written] {
                 const bool kept =
                     *sheet && !(*sheet)->myExportsWriter->isRunning() && !*written && !QFile::exists(target);
                 delete sheet->data();
                 return kept;
             };
         }},
        {"a download under way",
         "Really stop download",
         {},
         L::kAnswerNO(),
         [this]() -> std::function<bool()> {
             // A second receiver that serves this download alone. The check keeps it alive, so
             // that the connection stays stalled and does not break while the question is up.
             auto stalled = std::make_shared<FakeBox>([] {
                 FakeBox::Options o;
                 o.extraArgs = {"--stall"}; // the file never comes
                 return o;
             }());
             EXPECT_TRUE(stalled->started());
             auto* download = new FeedDownload(
                 {{QStringLiteral("http://127.0.0.1:%1/feeds/a_1.0_all.ipk").arg(stalled->httpPort()),
                   "a_1.0_all.ipk"}},
                 home.path(), main);
             auto* sheet = new wHTTPDownload(download, main);
             sheet->setWindowModality(Qt::WindowModal);
             sheet->show();
             download->start();
             // Closing must find a download under way, and the file name on the sheet shows that
             // it has begun.
             EXPECT_TRUE(waitUntil([sheet] { return sheet->labFileName->text() == "a_1.0_all.ipk"; }));
             const QPointer<wHTTPDownload> open(sheet);
             const QPointer<FeedDownload> going(download);
             auto ended = std::make_shared<bool>(false);
             QObject::connect(download, &FeedDownload::finished, download, [ended] { *ended = true; });
             sheet->close();
             return [stalled, open, going, ended] {
                 // Judged before the clearing up below, because cancelling the download ends it
                 // and would set the very flag that is tested.
                 const bool kept = open && open->isVisible() && !*ended;
                 // Stopped now, before its receiver goes.
                 if (going)
                     going->cancel();
                 waitUntil([ended] { return *ended; });
                 // Hidden rather than closed, as close() is the call that brought the question.
                 // The sheet is then deleted before the download it was built on; deleting a null
                 // pointer does nothing.
                 if (open)
                     open->hide();
                 delete open.data();
                 delete going.data();
                 return kept;
             };
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::function<bool()> kept;
        const Asked asked = returnAt([&] { kept = row.ask(); }, row.window);
        // Only the beginning is compared, since some rows give just the first words of the
        // question.
        EXPECT_TRUE(asked.text.startsWith(row.question))
            << asked.text.toStdString() << " / " << row.question.toStdString();
        EXPECT_EQ(asked.defaultCaption, row.safe);
        // Stops here if ask gave no check back, because calling an empty std::function throws.
        ASSERT_TRUE(kept);
        // Called exactly once per row, since it also closes and deletes what the row opened.
        EXPECT_TRUE(kept()) << "what Yes would have changed changed";
        EXPECT_TRUE(main->isVisible());
    }
}

} // namespace
