// Renaming, uploading and moving recordings against the emulator: what reaches the receiver,
// what is refused, and that a failed or stopped transfer leaves nothing half written.
#include "MoviesTestUtil.h"

#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "movies/MovieShellJobs.h"
#include "movies/tools/wFtpMovieProgress.h"
#include "platform/ui/PushButton.h"
#include "support/FileModes.h"

#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QTimer>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

class MovieTransferTest : public MoviePaneTest {
protected:
    void TearDown() override {
        wMovie::hooks() = saved;
        MoviePaneTest::TearDown();
    }
    // Renames the selected recording; waits for the FTP job and the list read after it, or
    // for the rename to end before any transfer.
    void rename() {
        QSignalSpy job(pane, &wMovie::ftpJobEnded);
        QSignalSpy ended(pane, &wMovie::renameEnded);
        QSignalSpy loaded(pane, &wMovie::movieListLoaded);
        pane->doRename();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !job.isEmpty() || !ended.isEmpty(); }, 600000));
        if (!job.isEmpty()) {
            ASSERT_TRUE(waitFor(loaded));
        }
    }
    // Moves the selection to the USB disk and waits until the move's own queue has ended (the
    // drive query of the loaded location runs first, in a session of its own).
    void moveToUsb() {
        QSignalSpy completed(pane->telnetJobs(), &TelnetJobRunner::QueueCompleted);
        pane->MoveMovieToOtherLocaten("/media/usb/movie/", false);
        ASSERT_TRUE(waitUntil([&] {
            for (const QList<QVariant>& c : completed)
                if (c.at(0).value<TelnetQueuePtr>()->myActions.value(0) == "Move: ")
                    return true;
            return false;
        }));
    }
    // Selects the first two recordings that are not on the USB disk; those it selected.
    QList<std::shared_ptr<MoviesClass>> selectTwoOffTheUsbDisk() {
        QList<std::shared_ptr<MoviesClass>> out;
        for (int i = 0; i < pane->lbMovies->ListCount() && out.size() < 2; ++i) {
            if (!pane->movieAt(i)->FileName.startsWith("/media/usb/")) {
                pane->lbMovies->setSelected(i, true);
                out << pane->movieAt(i);
            }
        }
        return out;
    }
    // A receiver whose FTP server sends and takes 40 kB a second.
    static FakeBox::Options slowFtp() {
        FakeBox::Options o;
        o.extraArgs = {"--ftp-rate", "40000"};
        return o;
    }
    static QStringList leftParts(const FakeBox& on, const QString& folder) {
        return QDir(on.rootPath(folder)).entryList({"*.part"}, QDir::Files | QDir::Hidden);
    }
    wMovie::Hooks saved = wMovie::hooks();
};

TEST_F(MovieTransferTest, RenameEditsTheMetaFileAndKeepsItsOtherLines) {
    load();
    const int row = rowOf("Tatort");
    pane->lbMovies->setListIndex(row);
    const QString file = pane->movieAt(row)->FileName;
    const QByteArray before = readAll(box.rootPath(file + ".meta"));
    const QStringList lines = QString::fromUtf8(before).split('\n');
    ASSERT_EQ(lines.size(), 8) << "seven lines and the last line end";
    // The user's own file of the hidden name the edited meta file once went up under.
    const QString users = QFileInfo(file).path() + "/." + QFileInfo(file).fileName() + ".meta.part";
    ASSERT_TRUE(writeFile(box.rootPath(users), "the user's own"));

    QString shown;
    wMovie::hooks().renameMovie = [&](const QString& meta, const QString& name) {
        EXPECT_TRUE(name.isEmpty());
        shown = meta;
        QStringList edited = meta.split('\n');
        edited[1] = "Tatort: Schneewelt";
        return edited.join('\n');
    };
    rename();
    EXPECT_EQ(shown, QString::fromUtf8(before)) << "only the title line is set, to the row's title";
    QStringList expected = lines;
    expected[1] = "Tatort: Schneewelt";
    EXPECT_EQ(QString::fromUtf8(readAll(box.rootPath(file + ".meta"))), expected.join('\n'));
    EXPECT_EQ(leftParts(box, QFileInfo(file).path()), QStringList{QFileInfo(users).fileName()});
    EXPECT_EQ(readAll(box.rootPath(users)), "the user's own");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    ASSERT_GE(pane->lbMovies->ListIndex(), 0);
    EXPECT_EQ(pane->movieAt(pane->lbMovies->ListIndex())->FileName, file)
        << "the renamed row is selected again";
    EXPECT_EQ(pane->lbMovies->Cell(pane->lbMovies->ListIndex(), 0), "Tatort: Schneewelt");

    // Cancel writes nothing. The rename's session says QUIT after the rename is done: counted
    // only once it is in the emulator's log.
    ASSERT_TRUE(waitUntil([&] { return box.ftpArguments("QUIT").size() == 1; }));
    const int ftpBefore = int(box.requests("ftp").size());
    wMovie::hooks().renameMovie = [](const QString&, const QString&) { return QString(); };
    rename();
    EXPECT_EQ(box.requests("ftp").size(), ftpBefore);
}

// Without the recording dialogs the name is asked in a plain line; a pasted line break there
// would move every later line of the meta text, so the name comes as one line.
TEST_F(MovieTransferTest, ANameAskedWithoutTheRecordingDialogsIsOneLine) {
    load();
    const int row = rowOf("Tatort");
    pane->lbMovies->setListIndex(row);
    const QString file = pane->movieAt(row)->FileName;
    QStringList expected = QString::fromUtf8(readAll(box.rootPath(file + ".meta"))).split('\n');
    ASSERT_EQ(expected.size(), 8);
    wMovie::hooks().renameMovie = nullptr;
    // The question comes once the meta file is read: answered as soon as it shows.
    bool asked = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* ask = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            answer.stop();
            asked = true;
            ask->setTextValue("\nTatort:\r\nSchneewelt\n");
            ask->accept();
        }
    });
    answer.start(10);
    rename();
    EXPECT_TRUE(asked);
    expected[1] = "Tatort: Schneewelt";
    EXPECT_EQ(QString::fromUtf8(readAll(box.rootPath(file + ".meta"))), expected.join('\n'));
}

TEST_F(MovieTransferTest, AMissingMetaFileIsMadeUp) {
    load();
    const int row = rowOf("Tom & Jerry");
    pane->lbMovies->setListIndex(row);
    const QString file = pane->movieAt(row)->FileName;
    const qint32 recorded = pane->movieAt(row)->Time;
    ASSERT_GT(recorded, 0);
    ASSERT_TRUE(QFile::remove(box.rootPath(file + ".meta")));
    QString shown;
    wMovie::hooks().renameMovie = [&](const QString& meta, const QString&) {
        shown = meta;
        return meta;
    };
    rename();
    const QStringList lines = shown.split('\n');
    ASSERT_EQ(lines.size(), 4) << shown.toStdString();
    EXPECT_EQ(lines[0], "  ");
    EXPECT_EQ(lines[1], "Tom & Jerry");
    EXPECT_EQ(lines[2], "");
    bool number = false;
    EXPECT_EQ(lines[3].toLongLong(&number), recorded) << "the recording's own time, not now";
    EXPECT_TRUE(number);
    EXPECT_EQ(QString::fromUtf8(readAll(box.rootPath(file + ".meta"))), shown);
}

TEST_F(MovieTransferTest, AReceiverThatDoesNotAnswerGetsNoMadeUpMetaFile) {
    FakeBox::Options o;
    o.stall = true;
    o.stallAfter = 20;
    o.stallPath = "/file";
    FakeBox stalling(o);
    ASSERT_TRUE(stalling.started());
    aimAt(stalling);
    load();
    const int row = rowOf("Tatort");
    pane->lbMovies->setListIndex(row);
    const QString file = pane->movieAt(row)->FileName;
    const QByteArray before = readAll(stalling.rootPath(file + ".meta"));
    int asked = 0;
    wMovie::hooks().renameMovie = [&](const QString& meta, const QString&) {
        ++asked;
        return meta;
    };
    rename();
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("The recording's information could not be read"))
        << messages[0].toStdString();
    EXPECT_TRUE(stalling.requests("ftp").isEmpty());
    EXPECT_EQ(readAll(stalling.rootPath(file + ".meta")), before);
}

TEST_F(MovieTransferTest, RenameByNameKeepsTheSuffixAndReplacesNothing) {
    const QString folder = "/media/hdd/movie/";
    ASSERT_TRUE(writeFile(box.rootPath(folder + "film.mkv"), QByteArray(3000, 'm')));
    ASSERT_TRUE(writeFile(box.rootPath(folder + "other.mkv"), QByteArray(10, 'o')));
    ASSERT_TRUE(writeFile(box.rootPath(folder + "capture"), QByteArray(10, 'c')));
    load();
    struct Case {
        const char* from;
        const char* typed;
        const char* result; // the file afterwards; empty: nothing renamed
        const char* message;
    };
    const Case cases[] = {
        {"film.mkv", "movie", "movie.mkv", ""},
        {"movie.mkv", "movie.mkv", "movie.mkv.mkv", ""},
        {"movie.mkv.mkv", "other", "", "A file named \"other.mkv\" is there already."},
        {"movie.mkv.mkv", "sub/dir", "", "A file name cannot hold \"/\" or a line break."},
        {"movie.mkv.mkv", "two\nlines", "", "A file name cannot hold \"/\" or a line break."},
        {"movie.mkv.mkv", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.typed);
        messages.clear();
        int row = -1;
        for (int i = 0; i < pane->lbMovies->ListCount(); ++i) {
            if (pane->movieAt(i)->RealFileName() == c.from)
                row = i;
        }
        ASSERT_GE(row, 0);
        pane->lbMovies->setListIndex(row);
        QString offered;
        wMovie::hooks().renameMovie = [&](const QString& meta, const QString& name) {
            EXPECT_TRUE(meta.isEmpty());
            offered = name;
            return QString::fromUtf8(c.typed);
        };
        rename();
        EXPECT_EQ(offered, Globals::RemoveSuffix(c.from, "."));
        if (*c.result) {
            EXPECT_TRUE(QFileInfo::exists(box.rootPath(folder + c.result)));
            EXPECT_FALSE(QFileInfo::exists(box.rootPath(folder + c.from)));
            EXPECT_EQ(pane->movieAt(pane->lbMovies->ListIndex())->RealFileName(), c.result);
        } else {
            EXPECT_TRUE(QFileInfo::exists(box.rootPath(folder + c.from)));
        }
        EXPECT_EQ(messages.join('|'), c.message);
    }
    EXPECT_EQ(readAll(box.rootPath(folder + "other.mkv")), QByteArray(10, 'o'));
}

TEST_F(MovieTransferTest, UploadsGoUpUnderAHiddenNameAndAskBeforeReplacing) {
    load();
    QTemporaryDir dir;
    const QString fresh = dir.filePath("Ferien 2024 – Teil 1.ts");
    const QString clash = dir.filePath("notes.txt");
    ASSERT_TRUE(writeFile(fresh, QByteArray(200000, 'f')));
    ASSERT_TRUE(writeFile(clash, "new text\n"));
    ASSERT_TRUE(writeFile(box.rootPath("/media/hdd/movie/notes.txt"), "old text\n"));
    // A file of the user's own under the hidden name an upload might pick.
    const QString users = "/media/hdd/movie/.Ferien 2024 – Teil 1.ts.part";
    ASSERT_TRUE(writeFile(box.rootPath(users), "the user's own"));
    QStringList answers{"yes", "no"};
    pane->dialogs.askYesNo = [&](const QString& q) {
        questions << q;
        return answers.takeFirst() == "yes";
    };
    QSignalSpy ended(pane, &wMovie::ftpJobEnded);
    pane->doUploadMoviesToCureentLocation({fresh, clash}, QString());
    ASSERT_TRUE(waitFor(ended));
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0], "Really upload to:\r/media/hdd/movie/");
    EXPECT_TRUE(questions[1].contains("notes.txt")) << questions[1].toStdString();
    EXPECT_FALSE(questions[1].contains("Ferien"));
    EXPECT_EQ(readAll(box.rootPath("/media/hdd/movie/Ferien 2024 – Teil 1.ts")), QByteArray(200000, 'f'));
    EXPECT_EQ(readAll(box.rootPath("/media/hdd/movie/notes.txt")), "old text\n") << "kept: the user said no";
    // Sent under a hidden name of its own, then renamed into place.
    const QStringList stored = box.ftpArguments("STOR");
    ASSERT_EQ(stored.size(), 1) << stored.join('|').toStdString();
    EXPECT_TRUE(stored[0].startsWith("/media/hdd/movie/.Ferien 2024 – Teil 1.ts."))
        << stored[0].toStdString();
    EXPECT_TRUE(stored[0].endsWith(".part"));
    EXPECT_NE(stored[0], users);
    EXPECT_EQ(box.ftpArguments("RNTO"), QStringList{"/media/hdd/movie/Ferien 2024 – Teil 1.ts"});
    EXPECT_EQ(readAll(box.rootPath(users)), "the user's own");
    EXPECT_EQ(leftParts(box, "/media/hdd/movie/"), QStringList{QFileInfo(users).fileName()});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// On a receiver whose FTP server refuses SITE CHMOD, a recording uploaded over an older one and a
// meta file written by a rename go in all the same, and the end names the mode each one lost.
TEST_F(MovieTransferTest, AModeTheServerDidNotKeepIsTold) {
    FakeBox::Options o;
    o.extraArgs = {"--ftp-refuse-chmod"};
    FakeBox refusing(o);
    ASSERT_TRUE(refusing.started());
    aimAt(refusing);
    load();
    const int row = rowOf("Tatort");
    ASSERT_GE(row, 0);
    const QString recording = pane->movieAt(row)->FileName;
    const QString meta = recording + ".meta";
    const QString uploaded = "/media/hdd/movie/Kept private.ts";
    ASSERT_TRUE(writeFile(refusing.rootPath(uploaded), "the old one"));
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("Kept private.ts"), QByteArray(100000, 'k')));
    wMovie::hooks().renameMovie = [](const QString& text, const QString&) {
        QStringList edited = text.split('\n');
        edited[1] = "Tatort: Private";
        return edited.join('\n');
    };
    const struct {
        const char* what;
        QString path;
        std::function<void()> run;
    } cases[] = {
        {"an upload over an older recording", uploaded,
         [&] {
             QSignalSpy ended(pane, &wMovie::ftpJobEnded);
             pane->doUploadMoviesToCureentLocation({dir.filePath("Kept private.ts")}, "/media/hdd/movie/");
             ASSERT_TRUE(waitFor(ended));
         }},
        {"the meta file of a rename", meta,
         [&] {
             load();
             ASSERT_GE(rowOf("Tatort"), 0);
             pane->lbMovies->setListIndex(rowOf("Tatort"));
             rename();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(QFile::encodeName(refusing.rootPath(c.path)).constData(), 0600), 0);
        messages.clear();
        ASSERT_NO_FATAL_FAILURE(c.run());
        const int now = FileModes::modeOf(refusing.rootPath(c.path));
        ASSERT_NE(now, 0600) << "the server kept the mode after all";
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages.first().startsWith("The receiver's FTP server did not take the mode"))
            << messages.first().toStdString();
        EXPECT_TRUE(messages.first().endsWith("\n" + c.path + ": 0600 before, now " +
                                              QString::number(now, 8).rightJustified(4, '0')))
            << messages.first().toStdString();
    }
    EXPECT_EQ(readAll(refusing.rootPath(uploaded)), QByteArray(100000, 'k'));
    EXPECT_TRUE(QString::fromUtf8(readAll(refusing.rootPath(meta))).contains("\nTatort: Private\n"));
}

TEST_F(MovieTransferTest, AStoppedUploadLeavesNoFile) {
    FakeBox slow(slowFtp());
    ASSERT_TRUE(slow.started());
    aimAt(slow);
    load();
    QTemporaryDir dir;
    const QString file = dir.filePath("Long.ts");
    ASSERT_TRUE(writeFile(file, QByteArray(2000000, 'l'))); // an upload that takes a while
    const QString users = "/media/hdd/movie/.Long.ts.part";
    ASSERT_TRUE(writeFile(slow.rootPath(users), "the user's own"));
    bool stopped = false;
    wMovie::hooks().ftpTransferProgress = [&](double done, double, const QString&, const QString&) {
        if (!stopped && done > 0) {
            stopped = true;
            QMetaObject::invokeMethod(
                pane, [this] { pane->stopFtpTransfer(); }, Qt::QueuedConnection);
        }
    };
    QSignalSpy ended(pane, &wMovie::ftpJobEnded);
    pane->doUploadMoviesToCureentLocation({file}, QString());
    ASSERT_TRUE(waitFor(ended));
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(questions.contains("Really stop progress?")) << questions.join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(slow.rootPath("/media/hdd/movie/Long.ts")));
    // The upload's own hidden part goes; the user's file of the old fixed name stays as it was.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return leftParts(slow, "/media/hdd/movie/") == QStringList{".Long.ts.part"}; }, 600000))
        << leftParts(slow, "/media/hdd/movie/").join('|').toStdString();
    EXPECT_EQ(readAll(slow.rootPath(users)), "the user's own");
    for (const QString& deleted : slow.ftpArguments("DELE"))
        EXPECT_NE(deleted, users);
}

// The progress window's Stop, clicked: the upload ends, and the removal of its hidden part
// that follows runs unseen; the window does not come back for it.
TEST_F(MovieTransferTest, AfterStopTheProgressWindowStaysClosed) {
    FakeBox slow(slowFtp());
    ASSERT_TRUE(slow.started());
    aimAt(slow);
    load();
    QTemporaryDir dir;
    const QString file = dir.filePath("Long.ts");
    ASSERT_TRUE(writeFile(file, QByteArray(2000000, 'l'))); // an upload that takes a while
    // The progress window as the program wires it.
    int opened = 0;
    bool stopped = false;
    wMovie::Hooks& h = wMovie::hooks();
    h.ftpProgress = [&](const QString& task, const QString& status) {
        ++opened;
        wFtpMovieProgress* w = wFtpMovieProgress::instance();
        w->stop = [this] { pane->stopFtpTransfer(); };
        w->init(task, status);
    };
    h.ftpTransferProgress = [&](double done, double total, const QString& line, const QString& remaining) {
        if (!wFtpMovieProgress::isOpen())
            return;
        wFtpMovieProgress* w = wFtpMovieProgress::instance();
        w->transferProgress(done, total, line, remaining);
        if (!stopped && done > 0) {
            stopped = true;
            QPointer<PushButton> button(w->PushButton1);
            QMetaObject::invokeMethod(
                pane,
                [button] {
                    if (button)
                        QTest::mouseClick(button, Qt::LeftButton);
                },
                Qt::QueuedConnection);
        }
    };
    h.closeFtpProgress = [] {
        if (wFtpMovieProgress::isOpen())
            wFtpMovieProgress::instance()->close();
    };
    QSignalSpy ended(pane, &wMovie::ftpJobEnded);
    pane->doUploadMoviesToCureentLocation({file}, QString());
    ASSERT_TRUE(waitFor(ended));
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(questions.contains("Really stop progress?")) << questions.join('|').toStdString();
    const int openedBeforeCleanUp = opened;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return leftParts(slow, "/media/hdd/movie/").isEmpty() && !pane->ftpJobs()->busy(); }, 600000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(opened, openedBeforeCleanUp);
    EXPECT_FALSE(wFtpMovieProgress::isOpen());
    EXPECT_FALSE(Globals::state().wFtpMovieProgressIsOpen);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<wFtpMovieProgress*>(w) && w->isVisible());
}

// The receiver ends the session in the middle of a move (deep standby): the message says how far
// it got, the recording done stands at the target, the one the cut came in is whole where it was.
TEST_F(MovieTransferTest, AMoveCutOffMidQueueSaysHowFarItGotAndALeftoverIsNamed) {
    FakeBox::Options o;
    o.extraArgs = {"--telnet-cut-after", "2"};
    FakeBox cutting(o);
    ASSERT_TRUE(cutting.started());
    aimAt(cutting);
    load();
    const QList<std::shared_ptr<MoviesClass>> moved = selectTwoOffTheUsbDisk();
    ASSERT_EQ(moved.size(), 2);
    const QString first = moved[0]->RealFileName();
    const QString second = moved[1]->RealFileName();
    const QByteArray secondBytes = readAll(cutting.rootPath(moved[1]->FileName));
    ASSERT_NO_FATAL_FAILURE(moveToUsb());
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].startsWith("Move cut off after 1 of 2 recordings")) << messages[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(cutting.rootPath("/media/usb/movie/" + first)));
    EXPECT_FALSE(QFileInfo::exists(cutting.rootPath(moved[0]->FileName)));
    EXPECT_EQ(readAll(cutting.rootPath(moved[1]->FileName)), secondBytes);
    EXPECT_TRUE(QFileInfo::exists(cutting.rootPath(moved[1]->FileName + ".meta")));
    EXPECT_FALSE(QFileInfo::exists(cutting.rootPath("/media/usb/movie/" + second)));
    const QList<QJsonObject> log = cutting.requests("telnet");
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const QJsonObject& j) { return j.value("event").toString() == "cut"; }));

    // A cut during the copy leaves a hidden copy at the target: the next move of that recording
    // names it, and puts the recording in whole.
    const QString leftover = "/media/usb/movie/." + second + ".veltrano-move";
    ASSERT_TRUE(writeFile(cutting.rootPath(leftover), secondBytes.left(secondBytes.size() / 2)));
    load();
    for (int i = 0; i < pane->lbMovies->ListCount(); ++i)
        pane->lbMovies->setSelected(i, pane->movieAt(i)->FileName == moved[1]->FileName);
    ASSERT_EQ(pane->selectedMovies().size(), 1);
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(moveToUsb());
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].startsWith("A copy that an earlier move or copy left unfinished"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith("\n" + leftover)) << messages[0].toStdString();
    EXPECT_EQ(readAll(cutting.rootPath("/media/usb/movie/" + second)), secondBytes);
    EXPECT_FALSE(QFileInfo::exists(cutting.rootPath(leftover)));
    EXPECT_FALSE(QFileInfo::exists(cutting.rootPath(moved[1]->FileName)));
}

// The progress sheet's Stop before the second recording: the message says how far the move got,
// and does not put the end on the receiver.
TEST_F(MovieTransferTest, AMoveStoppedMidQueueSaysHowFarItGot) {
    load();
    const QList<std::shared_ptr<MoviesClass>> moved = selectTwoOffTheUsbDisk();
    ASSERT_EQ(moved.size(), 2);
    // What the Stop of wTelnetProgress does, once the first recording is done.
    wMovie::hooks().showTelnetProgress = [](TelnetSocketQNL* socket, const TelnetQueuePtr& queue,
                                            qint32 index) {
        if (index == 1 && queue->myActions.value(0) == "Move: ")
            socket->Disconnect();
    };
    ASSERT_NO_FATAL_FAILURE(moveToUsb());
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].startsWith("Move cut off after 1 of 2 recordings")) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains("receiver ended")) << messages[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(box.rootPath("/media/usb/movie/" + moved[0]->RealFileName())));
    EXPECT_TRUE(QFileInfo::exists(box.rootPath(moved[1]->FileName)));
}

TEST_F(MovieTransferTest, ANameWithALineBreakIsNotMoved) {
    const QString folder = "/media/hdd/movie/";
    ASSERT_TRUE(writeFile(box.rootPath(folder + "two\nlines.ts"), QByteArray(100, 't')));
    load();
    int row = -1;
    for (int i = 0; i < pane->lbMovies->ListCount(); ++i) {
        if (pane->movieAt(i)->RealFileName() == "two\nlines.ts")
            row = i;
    }
    ASSERT_GE(row, 0) << "the emulator lists it";
    pane->lbMovies->setListIndex(row);
    pane->MoveMovieToOtherLocaten("/media/usb/movie/", false);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Not moved, a line break")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith("two lines.ts"));
    EXPECT_TRUE(QFileInfo::exists(box.rootPath(folder + "two\nlines.ts")));
    for (const QString& line : box.telnetLines())
        EXPECT_FALSE(line.contains("mv ")) << line.toStdString();
}

} // namespace
