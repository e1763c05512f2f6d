// The Spinner page: frames loaded in playing order, a GIF made into frames and back, the
// context menu, and the spinner got from and put on the emulated receiver.
#include "control/LogoFixture.h"
#include "platform/ui/TabPanel.h"

#include "control/LogoTools.h"
#include "core/GlobalsFiles.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Timer.h"
#include "ui/BevelButtons.h"
#include "support/ChildProcess.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QStringList sortedFiles(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}
} // namespace

TEST_F(LogoPaneTest, FolderFramesPlayByNumberWithSizeAndCount) {
    makePane();
    const QString chosen = temp.filePath("My spinner");
    QList<int> numbers;
    // Written from 12 down to 1, so that neither the order of creation nor the order of names
    // (wait1, wait10, wait11, wait12, wait2) gives the playing order by luck.
    for (int n = 12; n >= 1; --n)
        numbers << n;
    writeFrames(chosen, numbers);
    // Frame 0 and logo.png belong to the folder but are not played: 12 frames are loaded, while
    // the count shows 12 + 2 = 14.
    writeFrames(chosen, {0});
    // The unnamed QFile creates an empty file and closes it again at the end of the statement.
    QFile(chosen + "/logo.png").open(QIODevice::WriteOnly);
    folder = chosen;
    pane->OpenSpinnerFolderDialog();
    ASSERT_EQ(pane->myPNGs.size(), 12);
    // The red value of a frame's pixel tells its number, so index 0 must show 1 and index 11 must
    // show 12. Had wait0.png been loaded, all of them would be off by one.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(pane->myPNGs[i].toImage().pixelColor(0, 0).red(), i + 1) << i;
    EXPECT_EQ(pane->gbSpinnerInfo->Caption(), "My spinner");
    EXPECT_EQ(pane->lGifSize->Text(), "64x48px");
    EXPECT_EQ(pane->lGifCount->Text(), "14"); // every entry of the folder
    EXPECT_EQ(pane->cSpinnerPlayback->size(), QSize(64, 48));
    EXPECT_EQ(pane->spinnerPlaybackTimer->Mode(), Timer::ModeMultiple);
    EXPECT_TRUE(pane->bbSaveSpinner->isEnabled() && pane->bbUploadSpinner->isEnabled());
    // The parent of the opened folder is remembered, not the folder itself.
    EXPECT_EQ(QuarnPrefs::GetPref(QStringLiteral("SpinnerOpenFolder"), QString()), temp.path());
    // The pane works from a copy, and saving later takes the files from there, including those
    // that are not played.
    EXPECT_EQ(pane->SpinnerFolder, wControl::spinnerWorkFolder());
    EXPECT_EQ(sortedFiles(chosen).size(), 14); // the chosen folder is only read

    // Calls the timer's action by hand instead of waiting for real ticks; twelve steps over twelve
    // frames lead back to index 0.
    for (int i = 0; i < 12; ++i)
        pane->spinnerPlaybackTimer_Action();
    EXPECT_EQ(pane->spinnerCount, 0); // after the last frame the first again

    // Saving over a folder of that name replaces it entirely.
    const QString target = temp.filePath("saved");
    // Frames 40 and 41 are names the new spinner lacks, so a save that merely wrote into the
    // folder would leave 16 files instead of 14.
    writeFrames(target, {40, 41});
    saveTo = target;
    pane->SaveSpinnerFolder();
    // The suggestion is the name of the folder that was opened, not that of the work folder the
    // files are in.
    EXPECT_EQ(suggested.last(), "My spinner");
    EXPECT_EQ(sortedFiles(target).size(), 14);
    EXPECT_FALSE(QFileInfo::exists(target + "/wait40.png"));

    // A folder without frames: nothing plays, the buttons go dark.
    const QString empty = temp.filePath("empty");
    // The folder is not quite empty: its one file is no frame, so the page must go by the frames
    // found and not by the number of entries.
    QDir().mkpath(empty);
    QFile(empty + "/logo.png").open(QIODevice::WriteOnly);
    folder = empty;
    pane->OpenSpinnerFolderDialog();
    EXPECT_TRUE(pane->myPNGs.isEmpty());
    EXPECT_EQ(pane->spinnerPlaybackTimer->Mode(), Timer::ModeOff);
    EXPECT_FALSE(pane->bbSaveSpinner->isEnabled());
    EXPECT_FALSE(pane->bbUploadSpinner->isEnabled());
    EXPECT_EQ(pane->gbSpinnerInfo->Caption(), "");
}

// A spinner folder holding names in Latin-1 bytes (a frame among them) is copied, played and saved
// under those bytes; the next folder opened takes the work folder's place entirely.
TEST_F(LogoPaneTest, FolderWithNamesInBytesIsCopiedSavedAndReplaced) {
    makePane();
    const QString chosen = temp.filePath("Bytes");
    writeFrames(chosen, {1, 2});
    // The names are joined as bytes and handed straight to open(). The byte 0xE9 before a dot is
    // not valid UTF-8, so an ordinary QString could not carry it to a UTF-8 disk name and back.
    const QByteArray base = QFile::encodeName(chosen);
    for (const QByteArray& name : {QByteArray("wait3 caf\xe9.png"), QByteArray("caf\xe8.txt")}) {
        const QByteArray content = bytes(chosen + "/wait2.png");
        // O_EXCL makes the call fail if the name is already there, so both files are known to be
        // new.
        const int fd = ::open((base + "/" + name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
        ::close(fd);
    }
    // Compares names as bytes, since two different broken names could look alike as text. The list
    // is sorted because a directory has no fixed order.
    const auto names = [](const QString& dir) {
        QList<QByteArray> out;
        for (const QString& n : PathBytes::list(dir))
            out << PathBytes::encode(n);
        std::sort(out.begin(), out.end());
        return out;
    };
    const QList<QByteArray> all{"caf\xe8.txt", "wait1.png", "wait2.png", "wait3 caf\xe9.png"};
    ASSERT_EQ(names(chosen), all);

    folder = chosen;
    pane->OpenSpinnerFolderDialog();
    // Words after the number do no harm: "wait3 caf\xe9.png" is the third frame. The .txt file is
    // copied with the rest but not played.
    EXPECT_EQ(pane->myPNGs.size(), 3);
    EXPECT_EQ(pane->SpinnerFolder, wControl::spinnerWorkFolder());
    EXPECT_EQ(names(wControl::spinnerWorkFolder()), all);

    saveTo = temp.filePath("saved");
    pane->SaveSpinnerFolder();
    EXPECT_EQ(names(saveTo), all);

    const QString plain = temp.filePath("Plain");
    // One file now follows four, so anything left of the former spinner would show up in the work
    // folder's list.
    writeFrames(plain, {1});
    folder = plain;
    pane->OpenSpinnerFolderDialog();
    EXPECT_EQ(pane->myPNGs.size(), 1);
    EXPECT_EQ(names(wControl::spinnerWorkFolder()), QList<QByteArray>{"wait1.png"});
    // No set-aside copy of the former work folder may stay beside it either.
    EXPECT_FALSE(PathBytes::exists(wControl::spinnerWorkFolder() + ".old"));
}

TEST_F(LogoPaneTest, GifBecomesASpinnerAndGoesBackToAGif) {
    makePane();
    pane->cbSpinner8Bit->setValue(true);
    const QString gif = temp.filePath("busy.gif");
    // ffmpeg draws the picture itself through lavfi, so no input file is needed. Four frames at 40
    // x 30 must come back as wait1.png to wait4.png.
    ASSERT_TRUE(LogoTools::run("ffmpeg",
                               {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                "testsrc=size=40x30:rate=10", "-frames:v", "4", gif},
                               60000)
                    .ok());
    pane->OpenAnimGif(gif);
    // The GIF is taken apart in the background, so frames, caption and messages are read after
    // this wait.
    settleLogos();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(pane->myPNGs.size(), 4);
    EXPECT_EQ(pane->gbSpinnerInfo->Caption(), "busy.gif");
    EXPECT_EQ(sortedFiles(pane->SpinnerFolder),
              QStringList({"wait1.png", "wait2.png", "wait3.png", "wait4.png"}));

    saveTo = temp.filePath("export.gif");
    EXPECT_TRUE(pane->command("FileExport") == false); // the Control page's export is not this
    // The same command acts on the page in front, so the Spinner page has to be chosen before it
    // exports the GIF.
    pane->setSubTab(wControl::PageSpinner);
    EXPECT_TRUE(pane->command("FileExport"));
    settleLogos();
    EXPECT_EQ(suggested.last(), "busy.gif");
    // gifsicle reads the written file afresh, so the count comes from the GIF itself and not from
    // what the pane remembers.
    const QString info = LogoTools::run("gifsicle", {"--info", saveTo}, 60000).output;
    EXPECT_TRUE(info.contains("4 images")) << info.toStdString();

    // A text file named .gif is no movie: the page is emptied.
    const QString fake = temp.filePath("fake.gif");
    QFile f(fake);
    f.open(QIODevice::WriteOnly);
    f.write("not a picture");
    f.close();
    // The page is checked without settleLogos(): a file that is no GIF must have emptied it by the
    // time the call returns.
    pane->OpenAnimGif(fake);
    EXPECT_TRUE(pane->SpinnerFolder.isEmpty());
    EXPECT_FALSE(pane->cbSpinner8Bit->isEnabled());
    EXPECT_EQ(pane->gbSpinnerInfo->Caption(), "");

    // Saving with nothing loaded beeps; a dropped address that names no GIF too.
    pane->SaveSpinnerGif();
    EXPECT_EQ(beeps, 1);
    QMimeData drop;
    // Picture data travels along, yet the dropped text decides. The first address names a PNG and
    // the second is a file: address, so each adds one beep to the one from the empty save, giving
    // 3.
    drop.setImageData(QImage(10, 10, QImage::Format_RGB32));
    for (const char* address : {"http://example.org/anim.png", "file:///etc/anim.gif"}) {
        drop.setText(address);
        pane->gbSpinner_DropObject(&drop, 0);
    }
    EXPECT_EQ(beeps, 3);
}

// A FIFO named as a GIF (or a link to one), opened, chosen or dropped, is no GIF: the page is
// emptied, and nothing waits for a writer. (A watchdog ends a child that waits.)
TEST_F(LogoPaneTest, AFifoNamedAsAGifIsNoGif) {
    makePane();
    const QString fifo = temp.filePath("busy.gif");
    // Opening a FIFO for reading normally blocks until someone opens it for writing, so the kind
    // of file has to be found out before any such open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The link is tried as well because its target has to be looked at: a check of the link itself
    // would not show a FIFO.
    const QString link = temp.filePath("link.gif");
    ASSERT_TRUE(QFile::link(fifo, link));
    const QString frames = temp.filePath("frames");
    writeFrames(frames, {1, 2});
    // The three ways a GIF reaches the page: by path, through the file dialog, which answers with
    // openFile, and as a dropped local URL.
    const std::function<void(const QString&)> ways[] = {
        [this](const QString& path) { pane->OpenAnimGif(path); },
        [this](const QString& path) {
            openFile = path;
            pane->OpenAnimGifDialog();
        },
        [this](const QString& path) {
            QMimeData drop;
            drop.setUrls({QUrl::fromLocalFile(path)});
            pane->gbSpinner_DropObject(&drop, 0);
        },
    };
    for (const QString& path : {fifo, link}) {
        for (size_t way = 0; way < std::size(ways); ++way) {
            SCOPED_TRACE(path.toStdString() + " way " + std::to_string(way));
            // Loads a spinner before each way, so that the empty page found afterwards is the work
            // of the refused GIF and not the state left by the round before.
            folder = frames;
            pane->OpenSpinnerFolderDialog();
            ASSERT_FALSE(pane->SpinnerFolder.isEmpty());
            // The call runs in a child because a blocked open would hang the whole test program;
            // the alarm ends the child after 60 seconds. The page is checked in there too, as what
            // the child does to the pane stays in the child.
            const int result = inChild([&] {
                ::alarm(60);
                ways[way](path);
                return pane->SpinnerFolder.isEmpty() && pane->gbSpinnerInfo->Caption().isEmpty() &&
                               !pane->bbSaveSpinner->isEnabled()
                           ? 0
                           : 1;
            });
            EXPECT_EQ(result, 0);
        }
    }
}

// A folder whose copy cannot be made is told with the system's own reason: on a read-only disk,
// "Read-only file system".
TEST_F(LogoPaneTest, ACopyThatCannotBeMadeTellsTheSystemsReason) {
    makePane();
    const QString frames = temp.filePath("frames");
    writeFrames(frames, {1, 2});
    const QString work = Globals::TempFolder();
    // The mount below hides whatever the temporary folder held before, so the frames must lie
    // outside it or the copy would fail for want of a source.
    ASSERT_FALSE(frames.startsWith(work + "/"));
    // Differs from the failure codes 1 to 3, so a system that does not allow the private mount
    // leads to a skip and not to a failure.
    constexpr int kNoNamespace = 77;
    const int result = inChild([&]() -> int {
        ::alarm(60);
        // The small tmpfs covers the work folder, so the read-only state set next applies to this
        // mount and leaves the real disk alone.
        if (!mountPrivateTmpfs(work, "size=1m"))
            return kNoNamespace;
        // MS_REMOUNT changes the mount just made instead of adding another. From here on a write
        // below the folder fails with EROFS, whose system text is the one looked for in the
        // message.
        if (::mount(nullptr, QFile::encodeName(work).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return 1;
        folder = frames;
        pane->OpenSpinnerFolderDialog();
        if (messages.size() != 1 || !messages.first().contains(": Read-only file system")) {
            // Printed inside the child, because the parent gets no more than a number back.
            std::fprintf(stderr, "told: %s\n", qPrintable(messages.join(" | ")));
            return 2;
        }
        // Code 3 means the failure was told, but the page still names a spinner folder although no
        // copy exists.
        return pane->SpinnerFolder.isEmpty() ? 0 : 3;
    });
    if (result == kNoNamespace)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

TEST_F(LogoPaneTest, SpinnerContextMenuFollowsFirmwareAndPlayback) {
    makePane();
    // The firmware is read from shared state when the menu is built, so it has to be set before
    // each call.
    Dreambox::state().BoxOS = "enigma2";
    pane->showSpinnerContextMenu(true);
    EXPECT_TRUE(menuEntries.value("Get from Box"));
    // With no spinner loaded there is nothing to upload or save, while getting and opening stay
    // possible. A missing entry reads as false just like a disabled one, so the true checks are
    // those that prove an entry is present.
    EXPECT_FALSE(menuEntries.value("Put in Box..."));
    EXPECT_TRUE(menuEntries.value("Open/Animated GIF File folder..."));
    EXPECT_FALSE(menuEntries.value("Save/Animated GIF File"));
    Dreambox::state().BoxOS = "enigma1";
    pane->showSpinnerContextMenu(false);
    EXPECT_FALSE(menuEntries.value("Get from Box"));
    // Called directly, past the disabled menu entry: the method itself must refuse to start a
    // transfer on enigma1.
    pane->getSpinnerFromBox();
    EXPECT_FALSE(pane->spinnerTransferRunning());
}

TEST_F(LogoPaneTest, SpinnerGotFromAndPutOnTheReceiver) {
    FakeBox box(options(FakeBox::Generation::OpenWebif));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    getSpinnerFrom(box);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(pane->myPNGs.size(), 8);
    EXPECT_EQ(pane->gbSpinnerInfo->Caption(), "Box spinner");
    EXPECT_EQ(pane->lGifSize->Text(), "40x40px");

    const QString spinner = box.rootPath("/usr/share/enigma2/skin_default/spinner");
    // Read before the upload replaces the file, to be compared with the backup further down.
    const QByteArray oldFirst = bytes(spinner + "/wait1.png");
    const QString mine = putThreeFrames();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    // The order counts: the upload is confirmed first, and the restart is asked about after it.
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0], "Really upload to: \"" + Dreambox::state().BoxName + "\"");
    EXPECT_EQ(questions[1], "Really Restart enigma2 ?");
    // Exactly the new frames; no folder of the swap is left.
    EXPECT_EQ(sortedFiles(spinner), QStringList({"wait1.png", "wait2.png", "wait3.png"}));
    EXPECT_EQ(bytes(spinner + "/wait2.png"), bytes(mine + "/wait2.png"));
    // Hidden entries are listed too, because the folder an upload fills beside the old spinner has
    // a name that starts with a dot.
    EXPECT_EQ(QDir(box.rootPath("/usr/share/enigma2/skin_default"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"spinner"});
    const QDir backups(wControl::receiverBackupFolder("Spinner"));
    const QStringList stamps = backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // One upload leaves one backup folder, which holds the receiver's former eight frames under
    // "spinner".
    ASSERT_EQ(stamps.size(), 1);
    EXPECT_EQ(sortedFiles(backups.filePath(stamps[0] + "/spinner")).size(), 8);
    EXPECT_EQ(bytes(backups.filePath(stamps[0] + "/spinner/wait1.png")), oldFirst);
    // The restart goes out as an HTTP request of its own and may reach the box after the upload
    // has ended, so it is waited for.
    ASSERT_TRUE(waitUntil([&box] { return box.httpPaths().join(" ").contains("powerstate"); }));
}

// A frame the receiver refuses: the spinner is not taken, and the message names that frame and
// the refusal, not the success that ended the folder's transfer.
TEST_F(LogoPaneTest, ASpinnerGotWithAFrameRefusedNamesTheFrame) {
    FakeBox box(options(FakeBox::Generation::OpenWebif, {"--ftp-refuse", "wait3.png"}));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    getSpinnerFrom(box);
    ASSERT_EQ(messages.size(), 1) << messages.join("|").toStdString();
    EXPECT_TRUE(messages[0].contains("/spinner/wait3.png: 550 wait3.png: Permission denied"))
        << messages[0].toStdString();
    // 226 is the FTP reply for a completed transfer; quoting it would hide the 550 that matters.
    EXPECT_FALSE(messages[0].contains("226")) << messages[0].toStdString();
    EXPECT_NE(pane->gbSpinnerInfo->Caption(), "Box spinner");
}

TEST_F(LogoPaneTest, RefusedSpinnerUploadLeavesTheOldSpinner) {
    // The pattern meets the second new frame inside the folder being filled, so the upload breaks
    // off after it has begun but before the new folder takes the old one's place.
    FakeBox box(
        options(FakeBox::Generation::OpenWebif, {"--ftp-refuse-stor", "*/.veltrano-spinner-new/wait2.png"}));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    logoReceiver(box);
    const QString spinner = box.rootPath("/usr/share/enigma2/skin_default/spinner");
    const QStringList before = sortedFiles(spinner);
    ASSERT_EQ(before.size(), 8);
    const QString mine = putThreeFrames();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("The receiver keeps its spinner")) << messages[0].toStdString();
    EXPECT_EQ(questions.size(), 1); // no restart question
    EXPECT_EQ(sortedFiles(spinner), before);
    // The half-filled folder has to be cleared away as well, or it would show up here as a hidden
    // entry.
    EXPECT_EQ(QDir(box.rootPath("/usr/share/enigma2/skin_default"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"spinner"});
    // The backup is kept although the upload failed.
    EXPECT_EQ(
        QDir(wControl::receiverBackupFolder("Spinner")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
        1);
}

// The Open and Save menus open on a click, once the button is up again, and stay until chosen.
TEST_F(LogoPaneTest, OpenAndSaveMenusOpenOnAClick) {
    makePane();
    pane->tpControl->setValue(wControl::PageSpinner);
    window->show();
    int shown = 0;
    // Takes the place of the menu's own loop, which would wait for a user. Returning nullptr
    // stands for a menu left without a choice, so no action runs.
    ControlDialogs::hooks().chooseMenuItem = [&](QMenu* menu, bool) -> QAction* {
        ++shown;
        // Without this the entries of the Open menu would remain, and the last check would find
        // "Animated GIF File" there even if the Save menu lacked it.
        menuEntries.clear();
        collect(menu);
        return nullptr;
    };
    const QPoint middle(pane->bbOpen->width() / 2, pane->bbOpen->height() / 2);
    QTest::mousePress(pane->bbOpen, Qt::LeftButton, {}, middle);
    EXPECT_EQ(shown, 0);
    QTest::mouseRelease(pane->bbOpen, Qt::LeftButton, {}, middle);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(menuEntries.keys(),
              (QStringList{"'spinner' folder...", "Animated GIF File", "Animated GIF File folder..."}));
    EXPECT_FALSE(pane->bbOpen->Value()); // up again once the menu is gone

    // No spinner is loaded, so the button is enabled by hand; a disabled one would not react to
    // the click.
    pane->bbSaveSpinner->setEnabled(true);
    QTest::mouseClick(pane->bbSaveSpinner, Qt::LeftButton, {}, middle);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(menuEntries.contains("Animated GIF File"));
}

namespace {
// A GIF of frames frames, 40 x 30, at the path given in bytes.
bool makeGifAt(const QByteArray& path, int frames, const QString& scratch) {
    // Made under a plain name first, since the arguments for ffmpeg are strings, and then renamed
    // to the byte path. rename() does not cross file systems, so scratch and path must lie on the
    // same one; a file already at path is replaced.
    const QString plain = QDir(scratch).filePath("made.gif");
    if (!LogoTools::run("ffmpeg",
                        {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=40x30:rate=10",
                         "-frames:v", QString::number(frames), plain},
                        60000)
             .ok())
        return false;
    return ::rename(QFile::encodeName(plain).constData(), path.constData()) == 0;
}
} // namespace

// Every frame the page plays goes into the GIF, a frame named in Latin-1 too, and the count
// names every entry of the folder.
TEST_F(LogoPaneTest, AGifOfFramesNamedInBytesHoldsEveryFrame) {
    makePane();
    const QString chosen = temp.filePath("Bytes frames");
    writeFrames(chosen, {1, 2});
    const QByteArray named = QFile::encodeName(chosen) + "/wait3 caf\xe9.png";
    // decode() gives a string that writeFile() turns back into the same bytes, so the Latin-1 name
    // arrives on disk unchanged.
    ASSERT_TRUE(PathBytes::writeFile(PathBytes::decode(named), bytes(chosen + "/wait2.png")));
    folder = chosen;
    pane->OpenSpinnerFolderDialog();
    ASSERT_EQ(pane->myPNGs.size(), 3);
    // Three here, because every entry of this folder is a frame.
    EXPECT_EQ(pane->lGifCount->Text(), "3");

    saveTo = temp.filePath("all frames.gif");
    pane->SaveSpinnerGif();
    settleLogos();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    const QString info = LogoTools::run("gifsicle", {"--info", saveTo}, 60000).output;
    // Two images here would mean that the frame named in bytes was played but lost on its way into
    // the GIF.
    EXPECT_TRUE(info.contains("3 images")) << info.toStdString();
}

// The GIF library offers a GIF named in Latin-1 among the others, and it opens.
TEST_F(LogoPaneTest, TheGifLibraryOffersAndOpensAGifNamedInBytes) {
    makePane();
    const QString library = temp.filePath("library");
    QDir().mkpath(library);
    const QByteArray base = QFile::encodeName(library);
    // The two GIFs differ in length, 2 frames against 4, so the number of loaded frames tells
    // which one was opened.
    ASSERT_TRUE(makeGifAt(base + "/plain.gif", 2, temp.path()));
    ASSERT_TRUE(makeGifAt(base + "/caf\xe9.gif", 4, temp.path()));
    pane->GifLibraryFolder = library;
    // The menu shows the decoded form of the name, so the test needs the same form to find the
    // entry and to pick it.
    const QString name = PathBytes::decode("caf\xe9.gif");
    pick = library + "/" + name;
    pane->DoGifLibrary();
    // The menu was filled during DoGifLibrary(), so its entries can be checked before the chosen
    // GIF has finished loading.
    EXPECT_TRUE(menuEntries.contains(name)) << menuEntries.keys().join("|").toStdString();
    EXPECT_TRUE(menuEntries.contains("plain.gif"));
    settleLogos();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(pane->myPNGs.size(), 4);
    EXPECT_EQ(pane->gbSpinnerInfo->Caption(), name);
}
