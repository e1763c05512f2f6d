// The movie pane's actions on recordings against the emulator: delete, information, the list
// as files, the context menu, conversion presets from outside and export to the queue.
#include "MoviesTestUtil.h"

#include "core/GlobalsHooks.h"
#include "core/GlobalsStrings.h"
#include "support/RestoreOnExit.h"
#include "movies/ConversionPresets.h"
#include "movies/MovieShellJobs.h"
#include "ui/DropOnRowListbox.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

namespace {

// Runs the pane's commands on the emulator's recordings and replaces everything around the pane:
// file dialogs, questions, the 3D player, the export dialog and the queue window are callbacks
// that note what they get and return a scripted answer. Tests that need rows load the list first
// and find a recording by title with rowOf(), since row numbers depend on what is loaded. The
// callbacks in wMovie::hooks() are shared by the whole process, so the class keeps a copy and puts
// it back after each test. Those in pane->dialogs belong to the pane.
class MovieActionsTest : public MoviePaneTest {
protected:
    void TearDown() override {
        // Comes before the base class's cleanup: the test's lambdas refer to local variables that
        // no longer exist at this point, so nothing may call them any more.
        wMovie::hooks() = saved;
        MoviePaneTest::TearDown();
    }
    // The identifiers of the context menu's items, "-" for a separator, "(off)" after a
    // disabled item.
    QStringList menuItems() const {
        // Filled but not shown, so the items can be read without a popup waiting for a choice.
        QMenu menu;
        pane->buildContextMenu(menu);
        QStringList items;
        for (QAction* a : menu.actions())
            items << (a->isSeparator() ? QStringLiteral("-")
                                       : a->data().toString() + (a->isEnabled() ? QString() : QStringLiteral("(off)")));
        return items;
    }
    // Copied while the fixture is constructed, which is before a test body can replace a hook.
    wMovie::Hooks saved = wMovie::hooks();
};

TEST_F(MovieActionsTest, DeletesTheConfirmedRowsAndNamesTheRefusedOnes) {
    load();
    reloadAllLocations();
    const int tatort = rowOf("Tatort");
    const int tom = rowOf("Tom & Jerry");
    const int alpen = rowOf("Die Alpen von oben");
    // The paths are copied now, because the rows and their entries go away with the deletion while
    // the files still have to be checked.
    const QString tatortFile = pane->movieAt(tatort)->FileName;
    const QString tomFile = pane->movieAt(tom)->FileName;
    const QString alpenFile = pane->movieAt(alpen)->FileName;

    // One row: the question names it.
    pane->lbMovies->setListIndex(tatort);
    pane->dialogs.askYesNo = [this](const QString& q) {
        questions << q;
        return false;
    };
    pane->DeleteMovie();
    EXPECT_EQ(questions, QStringList{"Really delete movie:\n\"Tatort\""});
    EXPECT_TRUE(QFileInfo::exists(box.rootPath(tatortFile))) << "No deletes nothing";

    // Three rows; one of them is gone from the receiver already. The selection changes as soon
    // as the question is answered: the rows confirmed are the rows deleted.
    ASSERT_TRUE(QFile::remove(box.rootPath(alpenFile)));
    pane->lbMovies->setListIndex(tatort);
    // setListIndex() selects a single row; setSelected() then adds to that selection.
    pane->lbMovies->setSelected(tom, true);
    pane->lbMovies->setSelected(alpen, true);
    pane->dialogs.askYesNo = [this](const QString& q) {
        questions << q;
        // Queued, so it runs after this callback has returned and the event loop turns again,
        // while the deletion is under way. Code that read the selection at that point would delete
        // "The Big Bang Theory", which the last check expects to survive.
        QMetaObject::invokeMethod(pane, [this] { pane->lbMovies->setListIndex(rowOf("The Big Bang Theory")); },
                                  Qt::QueuedConnection);
        return true;
    };
    QSignalSpy deleted(pane, &wMovie::moviesDeleted);
    pane->DeleteMovie();
    ASSERT_TRUE(waitFor(deleted));
    // With more than one row the question gives the number in place of a title.
    EXPECT_EQ(questions.last(), "Really delete  3 Movies ?");
    EXPECT_FALSE(QFileInfo::exists(box.rootPath(tatortFile)));
    EXPECT_FALSE(QFileInfo::exists(box.rootPath(tomFile)));
    EXPECT_FALSE(QFileInfo::exists(box.rootPath(tatortFile + ".meta"))) << "the receiver removes companions";
    // Three requests for three rows: the refused one does not stop those after it.
    EXPECT_EQ(box.httpPaths().filter("/web/moviedelete").size(), 3);
    // The refusal is collected into a single message for the run, and that names only the
    // recording that stayed.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("The receiver did not delete:\n\"Die Alpen von oben\""))
        << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains("Tatort"));
    QSignalSpy loaded(pane, &wMovie::movieListLoaded);
    // The list may have been read again before the spy was made, and waiting for a signal that has
    // already come would run into the timeout. One row left (four less the three) means the
    // reading is done.
    if (pane->lbMovies->ListCount() != 1) {
        ASSERT_TRUE(waitFor(loaded));
    }
    EXPECT_EQ(titles(), QStringList{"The Big Bang Theory"});
}

TEST_F(MovieActionsTest, InformationText) {
    MoviesClass m;
    m.Title = "News &amp; Weather";
    m.FileName = "/media/hdd/movie/news.ts";
    // Channel, length and size have no line while they are empty, but "Tags: " stays. The entity
    // in the title is passed on undecoded.
    EXPECT_EQ(pane->getMovieInfo(m), "Title: News &amp; Weather \nPath: /media/hdd/movie/news.ts\nTags: ");
    m.Description = "Evening";
    m.ServiceName = "Das Erste";
    m.Length = "15:00";
    m.FileSize = 2048;
    m.Tags = "News";
    m.DescriptionExtended = "All the news.";
    const QStringList lines = pane->getMovieInfo(m).split('\n');
    // The three lines from above plus five: channel, length, size, the rule of dashes and the
    // extended text. The description joins the title's line and the tags fill a line that was
    // there before.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "Title: News &amp; Weather (Evening)");
    EXPECT_EQ(lines[1], "Channel: Das Erste");
    EXPECT_EQ(lines[2], "Length: 15:00");
    EXPECT_TRUE(lines[3].startsWith("Size: "));
    EXPECT_EQ(lines[5], "Tags: News");
    EXPECT_EQ(lines[6], QString(37, '-'));
    EXPECT_EQ(lines[7], "All the news.");
}

TEST_F(MovieActionsTest, SavesTheListAndItsPlaylistsWithoutTheLogin) {
    // The colon shows how the suggested names treat the receiver's name: the text list drops it,
    // the two playlists keep it.
    Dreambox::state().BoxName = "Living:Room";
    load();
    reloadAllLocations();
    QTemporaryDir dir;
    QStringList suggested;
    QStringList revealed;
    // Accepts each suggested name but puts the file into the temporary folder, which is removed at
    // the end of the test.
    pane->dialogs.chooseSaveFile = [&](const QString&, const QString& name) {
        suggested << name;
        return dir.filePath(name);
    };
    pane->dialogs.revealFile = [&](const QString& path) { revealed << path; };

    pane->command("FileSaveAs");
    pane->ExportAsVlcPlaylist();
    pane->ExportAs3DPlayerPlaylist();
    ASSERT_EQ(suggested, QStringList({"Movie List LivingRoom.txt", "Living:Room Movies.m3u", "Living:Room 3D-Movies.l3dp"}));
    EXPECT_EQ(readAll(dir.filePath(suggested[0])),
              "Die Alpen von oben\nTatort\nThe Big Bang Theory\nTom & Jerry\n");

    const QString m3u = QString::fromUtf8(readAll(dir.filePath(suggested[1])));
    const QStringList lines = m3u.split('\n');
    // The header, two lines for each of the four recordings, and the empty part that split()
    // returns after the final line break: 1 + 8 + 1 = 10.
    ASSERT_EQ(lines.size(), 1 + 2 * 4 + 1);
    EXPECT_EQ(lines[0], "#EXTM3U");
    const int row = rowOf("Tom & Jerry");
    const int at = lines.indexOf("#EXTINF:-1, Tom & Jerry");
    ASSERT_GT(at, 0);
    EXPECT_EQ(lines[at + 1], Dreambox::getMovieFileAddress(pane->movieAt(row)->FileName));
    EXPECT_TRUE(lines[at + 1].contains("/file?file=/media/hdd/movie/")) << lines[at + 1].toStdString();
    const QByteArray player = readAll(dir.filePath(suggested[2]));
    EXPECT_EQ(player.count('\n'), 3);
    for (const QByteArray& text : {m3u.toUtf8(), player}) {
        EXPECT_FALSE(text.contains(box.options().password.toUtf8()));
        // A login inside an address is followed by "@", so this catches a user name even without
        // its password.
        EXPECT_FALSE(text.contains("@"));
    }
    // Three files were saved but only two are shown to the user afterwards.
    EXPECT_EQ(revealed.size(), 2);

    // Cancel writes nothing; a file that cannot be written is named.
    pane->dialogs.chooseSaveFile = [](const QString&, const QString&) { return QString(); };
    pane->ExportAsVlcPlaylist();
    pane->dialogs.chooseSaveFile = [&](const QString&, const QString&) { return dir.filePath("no/such/list.txt"); };
    pane->SaveMovieListAsText();
    // Exactly one message, from the path whose folder does not exist; the cancelled dialog before
    // it has added none.
    EXPECT_EQ(messages, QStringList{"Error: Saving Movie List"});
}

TEST_F(MovieActionsTest, ContextMenuItemsFollowTheState) {
    // Without ffplay the menu ends at "Export3Dplaylist": the 3D items are left out, not greyed.
    wMovie::hooks().ffplayFound = [] { return false; };
    load();
    // The drive query of the reading is a telnet job: while one runs, the menu offers its window.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !pane->telnetJobs()->busy(); }, 600000));
    // With no row selected, the items that act on a recording are off, while those for the list as
    // a whole stay available.
    pane->lbMovies->setListIndex(-1);
    EXPECT_EQ(menuItems(), QStringList({"ReloadList", "OpenDownloadManager", "-", "Download(off)", "Upload", "-",
                                        "StreamToVLC(off)", "ZapBox(off)", "-", "imdb(off)", "KinoDe(off)", "TVDB(off)",
                                        "-", "export(off)", "-", "Delete(off)", "-", "Rename(off)",
                                        "EditDescription(off)", "-", "ExportVlcPlaylist", "Export3Dplaylist"}));
    wMovie::hooks().ffplayFound = [] { return true; };
    pane->lbMovies->setListIndex(rowOf("Tatort"));
    const QStringList items = menuItems();
    EXPECT_TRUE(items.contains("EditDescription")) << "a .ts recording on Enigma2";
    EXPECT_TRUE(items.contains("Delete"));
    EXPECT_EQ(items.mid(items.size() - 3), QStringList({"-", "Live3D", "Live3DPref"}));

    // Several locations: no upload into "the" current one.
    for (int i = 0; i < pane->lbMovieLocations->ListCount(); ++i)
        pane->lbMovieLocations->setSelected(i, true);
    EXPECT_TRUE(menuItems().contains("Upload(off)"));

    // 3D playback gets the relay's address, never the login.
    QStringList played;
    wMovie::hooks().play3D = [&](const QString& address, const QString& title, bool flat) {
        played << address << title << (flat ? "flat" : "3d");
    };
    wMovie::hooks().live3DPreferences = [] { return true; };
    // The identifier is given in lower case although the menu carries "Live3DPref". The
    // preferences hook answers true, and the selected recording then plays at once.
    pane->runContextMenuItem("live3dpref");
    // One playback adds three entries (address, title, mode), so a second call would make it six.
    ASSERT_EQ(played.size(), 3);
    EXPECT_TRUE(played[0].startsWith("http://127.0.0.1:")) << played[0].toStdString();
    EXPECT_FALSE(played[0].contains(box.options().password));
    EXPECT_EQ(played[1], "Tatort");
    EXPECT_EQ(played[2], "3d");
}

TEST_F(MovieActionsTest, PresetsFromOutsideShowTheirOwnCodeFirst) {
    const int before = int(pane->myConverContainers.size());
    ASSERT_GT(before, 0) << "the bundled defaults";
    auto own = std::make_shared<ConversionPresetClass>();
    own->Name = "Copy all";
    // Own code counts as such here when this switch is on and ExtraCode holds something; such a
    // preset is shown to the user before it is taken in.
    own->AddUseCode = true;
    own->ExtraCode = "-map 0 -c copy";
    auto plain = std::make_shared<ConversionPresetClass>();
    plain->Name = "Plain";
    auto cat = std::make_shared<ConvertContainerClass>();
    cat->Name = "Imported";
    // The preset without code comes first on purpose: the order has to survive the text form, as
    // myPresets[1] is checked later.
    cat->myPresets = {plain, own};
    const QString text = ConversionPresets::GetConvertPresetString({cat});

    pane->dialogs.askYesNo = [this](const QString& q) {
        questions << q;
        return false;
    };
    // A "No" makes the command return false and leaves the presets as they were.
    EXPECT_FALSE(pane->command("AddConversionPresets:" + text));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("Imported / Copy all:\n    -map 0 -c copy")) << questions[0].toStdString();
    EXPECT_FALSE(questions[0].contains("Plain"));
    EXPECT_EQ(pane->myConverContainers.size(), before);

    pane->dialogs.askYesNo = [this](const QString& q) {
        questions << q;
        return true;
    };
    EXPECT_TRUE(pane->command("AddConversionPresets:" + text));
    EXPECT_EQ(pane->myConverContainers.size(), before + 1);
    EXPECT_EQ(pane->myConverContainers.last()->myPresets[1]->ExtraCode, "-map 0 -c copy");
    // Replacing drops the defaults and the category added just before, so one category remains.
    EXPECT_TRUE(pane->command("ReplaceConversionPresets:" + text));
    ASSERT_EQ(pane->myConverContainers.size(), 1);

    // Presets without own code come in without a question.
    questions.clear();
    cat->myPresets = {plain};
    EXPECT_TRUE(pane->command("AddConversionPresets:" + ConversionPresets::GetConvertPresetString({cat})));
    EXPECT_TRUE(questions.isEmpty());
    // The category has the same name as the one already there, yet it is added beside it and not
    // merged: 1 + 1 = 2.
    EXPECT_EQ(pane->myConverContainers.size(), 2);
}

TEST_F(MovieActionsTest, ExportOpensTheDialogPerRecordingUntilCancel) {
    load();
    reloadAllLocations();
    QStringList opened;
    // Each opened dialog takes the next answer from the front, so a run must be given at least as
    // many answers as it opens dialogs.
    QList<wMovie::Hooks::ExportAnswer> answers;
    int queueShown = 0;
    wMovie::hooks().exportMovie = [&](const std::shared_ptr<MoviesClass>& m) {
        opened << m->Title;
        return answers.takeFirst();
    };
    wMovie::hooks().showConvertQueue = [&] { ++queueShown; };
    // Rows not next to each other, in list order.
    pane->lbMovies->setListIndex(0);
    pane->lbMovies->setSelected(2, true);
    pane->lbMovies->setSelected(3, true);
    // Rows 0, 2 and 3; row 1 is left out to show that the export goes by the selection and not by
    // a range.
    const QStringList chosen{pane->lbMovies->Cell(0, 0), pane->lbMovies->Cell(2, 0), pane->lbMovies->Cell(3, 0)};
    using A = wMovie::Hooks::ExportAnswer;
    answers = {A::Continue, A::Continue, A::Continue};
    pane->command("FileExport");
    EXPECT_EQ(opened, chosen);
    // The queue window appears once after the last recording, not once for each.
    EXPECT_EQ(queueShown, 1);

    opened.clear();
    // Cancel on the second dialog ends the run: the third recording is not opened and its answer
    // stays unused.
    answers = {A::Continue, A::Cancel, A::Continue};
    pane->doExportMovie();
    EXPECT_EQ(opened, chosen.mid(0, 2));
    // Unchanged from the first run: a cancelled run does not bring up the queue, even though one
    // recording was accepted before it.
    EXPECT_EQ(queueShown, 1);

    // An empty hook has to lead to a message and not to a call.
    wMovie::hooks().exportMovie = nullptr;
    pane->doExportMovie();
    EXPECT_EQ(messages, QStringList{"Converting recordings is not available."});
}

TEST_F(MovieActionsTest, PlayersReadTheRelayOrTheEnigma1FtpServerWhenScrubbingIsAllowed) {
    MoviesClass movie;
    movie.FileName = "/hdd/movie/Tom & Jerry.ts";
    bool scrub = false;
    // Puts the hook back however the test ends. That matters because the new lambda refers to the
    // local variable "scrub".
    RestoreOnExit restoreControl(Globals::hooks().prefsControl);
    // Answers for this one control and gives an invalid QVariant for any other name.
    Globals::hooks().prefsControl = [&](const QString& name) {
        return name == "rbAllowVlcScrubYes" ? QVariant(scrub) : QVariant();
    };
    struct Case {
        bool enigma1;
        bool scrub;
        bool ftp;
    };
    // FTP needs both conditions. The first case has both, and each of the others lacks one of
    // them.
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << "enigma1 " << c.enigma1 << ", scrubbing " << c.scrub);
        aimAt(box, c.enigma1 ? "enigma1" : "enigma2");
        ReceiverInfo info;
        info.enigma1 = c.enigma1;
        info.enigma2 = !c.enigma1;
        pane->initForReceiver(info);
        // The hook reads this variable when it is called, so the new value counts from the next
        // playerAddress() on.
        scrub = c.scrub;
        const Dreambox::State& d = Dreambox::state();
        // In the FTP address the slashes stay and the name is encoded: "Tom & Jerry.ts" becomes
        // "Tom%20%26%20Jerry.ts". In the other cases the player gets what UnixPath() returns.
        if (c.ftp)
            EXPECT_EQ(pane->playerAddress(movie),
                      "ftp://" + d.BoxUserName + ":" + d.BoxPassword + "@" + d.BoxIP + "/hdd/movie/Tom%20%26%20Jerry.ts");
        else
            EXPECT_EQ(pane->playerAddress(movie), movie.UnixPath());
    }
}

} // namespace
