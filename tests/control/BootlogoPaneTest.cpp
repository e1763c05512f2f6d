// The Bootlogo page: the TV format, pictures coming in, the crop tool, the menus, and the
// logos got from, put on, backed up from and restored to the emulated receiver.
#include "control/LogoFixture.h"

#include "control/BootlogoModel.h"
#include "control/LogoTools.h"
#include "control/wBackupBoxLogos.h"
#include "core/GlobalsHooks.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Label.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TabPanel.h"
#include "support/FileModes.h"
#include "support/OkClick.h"
#include "support/RestoreOnExit.h"
#include "tools/wInfo.h"
#include "ui/BevelButtons.h"
#include "ui/PictureButtons.h"
#include "ui/SmallCanvasControls.h"
#include "ui/ccOkCancel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <QUrl>

#include <functional>
#include <sys/stat.h>

namespace {
QString writePng(const QString& path, QSize size, QColor colour) {
    QImage i(size, QImage::Format_RGB32);
    i.fill(colour);
    return i.save(path, "PNG") ? path : QString();
}

ReceiverInfo infoFor(bool enigma2, int format) {
    ReceiverInfo info;
    info.enigma2 = enigma2;
    info.enigma1 = !enigma2;
    info.tvFormat = format;
    return info;
}
} // namespace

// File › Open Image opens where the user last chose a file, as every other dialog does (it
// opened in the home folder every time).
TEST_F(LogoPaneTest, OpenImageOpensInTheLastFolderChosen) {
    makePane();
    pane->initForReceiver(infoFor(true, 2));
    pane->setSubTab(wControl::PageBootlogo);
    ControlDialogs::hooks().chooseOpenFile = nullptr;
    QDir(temp.path()).mkpath("Pictures");
    const QString picture = writePng(temp.filePath("Pictures/logo.png"), {640, 480}, Qt::red);
    QStringList opened;
    FileDialogs::reset();
    FileDialogs::setRunnerForTest([&](const QString&, const QString& start) {
        opened << start;
        return QStringList{picture};
    });
    EXPECT_TRUE(pane->command("FileOpen"));
    EXPECT_EQ(pane->stBootlogoSourceImage->Text(), "logo (640 X 480)");
    EXPECT_TRUE(pane->command("FileOpen"));
    FileDialogs::setRunnerForTest(nullptr);
    FileDialogs::reset();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], QFileInfo(picture).absolutePath());
}

TEST_F(LogoPaneTest, TvFormatFollowsTheReceiverAndIsStoredInItsRow) {
    makePane();
    QList<QPair<int, QString>> cells;
    Globals::hooks().setSelectedBoxCell = [&cells](int column, const QString& value) {
        cells.append({column, value});
        return true;
    };
    pane->initForReceiver(infoFor(true, 3));
    EXPECT_TRUE(pane->rbBootlogoTvFormat(3)->Value());
    EXPECT_TRUE(pane->rbBootlogoTvFormat(2)->isEnabled());
    EXPECT_TRUE(cells.isEmpty()); // setting up is no choice of the user's
    Globals::state().OriginalOpenedBootlogoPic = QImage(800, 600, QImage::Format_RGB32);
    pane->rbBootlogoTvFormat(1)->click();
    EXPECT_EQ(pane->bootlogoTvFormat(), 1);
    EXPECT_FALSE(pane->rbBootlogoTvFormat(3)->Value());
    EXPECT_EQ(Globals::state().BootlogoPic.size(), QSize(1024, 576));
    ASSERT_EQ(cells.size(), 1);
    EXPECT_EQ(cells[0], qMakePair(15, QString("1")));

    pane->initForReceiver(infoFor(false, 0));
    EXPECT_TRUE(pane->rbBootlogoTvFormat(0)->Value());
    EXPECT_FALSE(pane->rbBootlogoTvFormat(2)->isEnabled());
    EXPECT_FALSE(pane->rbBootlogoTvFormat(3)->isEnabled());
    EXPECT_EQ(Globals::state().BootlogoPic.size(), QSize(720, 576)); // rebuilt for the new receiver
    EXPECT_FALSE(pane->bbDownloadSpinner->isEnabled());
    Globals::hooks().setSelectedBoxCell = nullptr;
}

TEST_F(LogoPaneTest, PicturesComeInByFilePasteAndDragWithTheirLabels) {
    makePane();
    pane->initForReceiver(infoFor(true, 2));
    pane->setSubTab(wControl::PageBootlogo);
    openFile = writePng(temp.filePath("my.logo.png"), {640, 480}, Qt::red);
    EXPECT_TRUE(pane->command("FileOpen"));
    EXPECT_EQ(pane->stBootlogoSourceImage->Text(), "my.logo (640 X 480)");
    EXPECT_EQ(Globals::state().BootlogoPic.size(), QSize(1280, 720));
    EXPECT_TRUE(pane->bbCropBootlogo->isEnabled());

    // A file that is no picture: told, and the editor keeps what it had.
    openFile = temp.filePath("notes.txt");
    QFile(openFile).open(QIODevice::WriteOnly);
    pane->OpenDialogBootlogo();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Can't open \"notes.txt\" as a picture!");
    EXPECT_EQ(pane->stBootlogoSourceImage->Text(), "my.logo (640 X 480)");

    QImage green(300, 200, QImage::Format_RGB32);
    green.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(green);
    EXPECT_TRUE(pane->command("EditPaste"));
    EXPECT_EQ(pane->stBootlogoSourceImage->Text(), "From Clipboard (300 X 200)");
    QGuiApplication::clipboard()->setText("only text");
    pane->doPasteBootlogo();
    EXPECT_EQ(Globals::state().OriginalOpenedBootlogoPic.size(), QSize(300, 200));

    QMimeData drag;
    drag.setImageData(green);
    drag.setText("http://example.org/pics/logo.png");
    pane->gbBootlogoPreview_DropObject(&drag, 0);
    EXPECT_EQ(pane->stBootlogoSourceImage->Text(), "logo.png (300 X 200)");
    QMimeData textOnly;
    textOnly.setText("just words");
    pane->gbBootlogoPreview_DropObject(&textOnly, 0);
    EXPECT_EQ(pane->stBootlogoSourceImage->Text(), "logo.png (300 X 200)");

    // Option-click on the source label clears both pictures and the label.
    option = true;
    EXPECT_TRUE(pane->stBootlogoSourceImage_MouseDown(1, 1));
    EXPECT_TRUE(Globals::state().BootlogoPic.isNull());
    EXPECT_TRUE(Globals::state().OriginalOpenedBootlogoPic.isNull());
    EXPECT_EQ(pane->stBootlogoSourceImage->Text(), "");
    EXPECT_FALSE(pane->bbCropBootlogo->isEnabled());
}

TEST_F(LogoPaneTest, CropFrameKeepsTheFormatsProportionsAndCropsTheSource) {
    makePane();
    pane->initForReceiver(infoFor(true, 2));
    pane->setSubTab(wControl::PageBootlogo);
    QImage source(800, 600, QImage::Format_RGB32);
    source.fill(Qt::white);
    source.setPixelColor(0, 0, Qt::black);
    {
        QPainter p(&source);
        p.fillRect(400, 0, 400, 600, Qt::red);
    }
    pane->doDragedBootlogo(source, "");
    pane->bbCropBootlogo->setValue(true);
    pane->doBootlogoCropButton();
    EXPECT_FALSE(pane->bbBootlogoPutInBox->isEnabled());
    const QRect edit = pane->bootlogoEditRect();
    ASSERT_FALSE(edit.isEmpty());
    // Drawing from the middle of the picture to its right edge: a 16:9 frame.
    const int midX = edit.left() + edit.width() / 2;
    EXPECT_TRUE(pane->cBootlogo_MouseDown(midX, edit.top()));
    pane->cBootlogo_MouseDrag(edit.right() + 50, edit.top() + 10); // beyond the picture: stops at its edge
    const int w = edit.left() + edit.width() - midX;
    EXPECT_EQ(pane->cCropBootlogo->width(), w);
    EXPECT_EQ(pane->cCropBootlogo->height(), qRound(w / (16.0 / 9.0)));
    // Return crops at once, without a question.
    pane->Event_KeyDown(QString(QChar(13)));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(pane->bbCropBootlogo->Value());
    const QImage& cut = Globals::state().BootlogoPic;
    EXPECT_EQ(cut.size(), QSize(1280, 720));
    EXPECT_EQ(cut.pixelColor(640, 100), QColor(Qt::red));
    EXPECT_TRUE(pane->bbBootlogoPutInBox->isEnabled());

    // Crop mode on and off again without a frame asks nothing and keeps the picture.
    const qint64 key = cut.cacheKey();
    pane->bbCropBootlogo->setValue(true);
    pane->doBootlogoCropButton();
    pane->bbCropBootlogo->setValue(false);
    pane->doBootlogoCropButton();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(Globals::state().BootlogoPic.cacheKey(), key);

    // Format 0 makes 4:3 frames; a new format brings the whole picture back.
    pane->rbBootlogoTvFormat(0)->click();
    EXPECT_EQ(Globals::state().BootlogoPic.pixelColor(100, 288), QColor(Qt::white));
    pane->bbCropBootlogo->setValue(true);
    pane->doBootlogoCropButton();
    const QRect edit0 = pane->bootlogoEditRect();
    pane->cBootlogo_MouseDown(edit0.left() + 100, edit0.top() + 10);
    pane->cBootlogo_MouseDrag(edit0.left() + 20, edit0.top() + 200); // leftwards and down
    EXPECT_EQ(pane->cCropBootlogo->width(), 80);
    EXPECT_EQ(pane->cCropBootlogo->height(), 60);
    EXPECT_EQ(pane->cCropBootlogo->x(), pane->clickX - 80);
    answerYes = false;
    pane->bbCropBootlogo->setValue(false);
    pane->doBootlogoCropButton();
    EXPECT_EQ(questions, QStringList({"Perform Crop?"}));
    EXPECT_FALSE(pane->cCropBootlogo->isVisible());
}

TEST_F(LogoPaneTest, MenusOfferTheFirmwaresKindsEnabledByThePicture) {
    makePane();
    Dreambox::state().BoxOS = "enigma2";
    pane->initForReceiver(infoFor(true, 2));
    QGuiApplication::clipboard()->setText("no picture");
    pane->showBootlogoContextMenu(false);
    EXPECT_TRUE(menuEntries.value("Open Image..."));
    EXPECT_TRUE(menuEntries.value("Get from Box/Bootlogo (bootlogo.mvi)"));
    EXPECT_FALSE(menuEntries.value("Put in Box/Bootlogo (bootlogo.mvi)"));
    EXPECT_FALSE(menuEntries.value("Export Logo..."));
    EXPECT_FALSE(menuEntries.value("Copy Logo to Clipboard"));
    EXPECT_FALSE(menuEntries.value("Paste Picture from Clipboard"));
    EXPECT_TRUE(menuEntries.value("Backup Box Logos..."));
    EXPECT_FALSE(menuEntries.value("Set Background Color..."));

    pane->bbBootlogoPutInBox_MouseDown(1, 1);
    EXPECT_EQ(menuEntries.size(), 6);
    for (auto it = menuEntries.begin(); it != menuEntries.end(); ++it)
        EXPECT_FALSE(it.value()) << it.key().toStdString();
    EXPECT_FALSE(pane->bbBootlogoPutInBox->Value());

    Dreambox::state().BoxOS = "enigma1";
    pane->initForReceiver(infoFor(false, 0));
    pane->bbBootlogoGetFromBox_MouseDown(1, 1);
    EXPECT_EQ(menuEntries.keys(), QStringList({"Bootlogo (Bild)", "Radio Background (Scan.mvi)"}));
    EXPECT_TRUE(menuEntries.value("Bootlogo (Bild)"));

    // The background colour: Option sets black without the picker.
    QImage tall(100, 400, QImage::Format_RGB32);
    tall.fill(Qt::white);
    pane->doDragedBootlogo(tall, "");
    ControlDialogs::hooks().chooseColor = [](const QString&, QColor& c) {
        c = Qt::yellow;
        return true;
    };
    pick = QString("bColor") + QChar(0) + "bColor";
    pane->showBootlogoContextMenu(true);
    EXPECT_EQ(Globals::state().BootlogoPic.pixelColor(5, 5), QColor(Qt::yellow));
    option = true;
    pane->showBootlogoContextMenu(true);
    EXPECT_EQ(Globals::state().BootlogoPic.pixelColor(5, 5), QColor(Qt::black));
    EXPECT_EQ(Globals::state().BootlogoPic.pixelColor(360, 288), QColor(Qt::white));
}

TEST_F(LogoPaneTest, BackupDialogAnswersTheFolderAndOneFlagPerBox) {
    makePane();
    Dreambox::state().BoxOS = "enigma2";
    folder = temp.path();
    wBackupBoxLogos* dialog = wBackupBoxLogos::instance(window.get());
    EXPECT_EQ(dialog->PagePanel1->Value(), 1);
    dialog->cbE2files(1)->setValue(false);
    dialog->cbE2files(3)->setValue(false);
    for (int i : {0, 2, 4, 5})
        dialog->cbE2files(i)->setValue(false);
    EXPECT_FALSE(dialog->ccOkCancel1->pbOk()->isEnabled());
    dialog->cbE2files(4)->setValue(true);
    EXPECT_TRUE(dialog->ccOkCancel1->pbOk()->isEnabled());
    for (int i : {0, 2, 5})
        dialog->cbE2files(i)->setValue(true);
    clickOk(dialog->ccOkCancel1);
    const QChar nul(0);
    EXPECT_EQ(InputModule::state().InputText,
              temp.path() + nul + "1" + nul + "0" + nul + "1" + nul + "0" + nul + "1" + nul + "1");

    // A cancelled folder choice keeps the dialog open; Cancel leaves no answer.
    Dreambox::state().BoxOS = "enigma1";
    wBackupBoxLogos* e1 = wBackupBoxLogos::instance(window.get());
    EXPECT_EQ(e1->PagePanel1->Value(), 0);
    EXPECT_TRUE(e1->cbE1files(0)->Value() && e1->cbE1files(1)->Value());
    folder.clear();
    clickOk(e1->ccOkCancel1);
    EXPECT_TRUE(InputModule::state().InputText.isEmpty());
    e1->ccOkCancel1_CancelAction();
    EXPECT_TRUE(InputModule::state().InputText.isEmpty());
}

TEST_F(LogoPaneTest, GetPutBackupAndRestoreAgainstTheReceiver) {
    FakeBox box(options(FakeBox::Generation::OpenWebif));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    logoReceiver(box);
    pane->setSubTab(wControl::PageBootlogo);

    // Get: the receiver's boot logo becomes the source picture.
    pane->DownloadBootlogoFromBox("bootlogo.mvi");
    settleLogos();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(pane->stBootlogoSourceImage->Text(), "bootlogo (1280 X 720)");
    EXPECT_GT(Globals::state().OriginalOpenedBootlogoPic.pixelColor(640, 360).red(), 150);

    // Put: a new picture in place of the receiver's, the old one kept on this computer.
    const QByteArray oldLogo = bytes(box.rootPath("/usr/share/bootlogo.mvi"));
    // A file of the user's under a hidden name beside the logo is not the upload's to take.
    {
        QFile own(box.rootPath("/usr/share/.bootlogo.mvi.new"));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("the user's own");
    }
    QImage blue(1280, 720, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    pane->doDragedBootlogo(blue, "");
    pane->PutBootlogoToBox("bootlogo.mvi");
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0],
              "Really upload image as \"bootlogo.mvi\"\rto box: \"" + Dreambox::state().BoxName + "\" ?");
    settleLogos();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    const QString onBox = box.rootPath("/usr/share/bootlogo.mvi");
    EXPECT_NE(bytes(onBox), oldLogo);
    EXPECT_TRUE(LogoTools::run("ffprobe",
                               {"-v", "error", "-f", "mpegvideo", "-show_entries", "stream=codec_name,width",
                                "-of", "csv=p=0", onBox},
                               60000)
                    .output.contains("mpeg2video,720")); // the receiver's format 0
    EXPECT_TRUE(QDir(box.rootPath("/usr/share")).entryList({"*.part"}, QDir::Hidden | QDir::Files).isEmpty());
    EXPECT_EQ(bytes(box.rootPath("/usr/share/.bootlogo.mvi.new")), "the user's own");
    const QDir backups(wControl::receiverBackupFolder("Boot Logos"));
    const QStringList stamps = backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(stamps.size(), 1);
    EXPECT_EQ(bytes(backups.filePath(stamps[0] + "/bootlogo.mvi")), oldLogo);

    // Restore from that backup: the old logo is back, and the current one saved first.
    folder = backups.filePath(stamps[0]);
    const QByteArray putLogo = bytes(onBox);
    pane->RestoreBootlogos();
    settleLogos();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(bytes(onBox), oldLogo);
    EXPECT_EQ(backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);

    // Backup: the chosen kinds land in the chosen folder; a file there of a kind not chosen stays.
    const QString dest = temp.filePath("backup");
    QDir().mkpath(dest);
    QFile(dest + "/reboot.mvi").open(QIODevice::WriteOnly);
    ControlDialogs::hooks().runDialog = [this, dest](QWidget* w) {
        auto* d = static_cast<wBackupBoxLogos*>(w);
        for (int i = 0; i < 6; ++i)
            d->cbE2files(i)->setValue(i == 0 || i == 3);
        folder = dest;
        d->ccOkCancel1->PushActionButton();
    };
    pane->BackupBoxLogos();
    settleLogos();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(QDir(dest).entryList(QDir::Files), QStringList({"bootlogo.mvi", "radio.mvi", "reboot.mvi"}));
    EXPECT_EQ(bytes(dest + "/radio.mvi"), bytes(box.rootPath("/usr/share/enigma2/radio.mvi")));
    EXPECT_EQ(bytes(dest + "/reboot.mvi"), QByteArray());
    Q_UNUSED(putLogo);
}

TEST_F(LogoPaneTest, RefusedUploadLeavesTheOldLogoAndSaysSo) {
    FakeBox box(options(FakeBox::Generation::OpenWebif, {"--ftp-refuse-stor", "*bootlogo*"}));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    logoReceiver(box);
    const QByteArray oldLogo = bytes(box.rootPath("/usr/share/bootlogo.mvi"));
    QImage blue(1280, 720, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    pane->doDragedBootlogo(blue, "");
    option = true; // no question
    pane->PutBootlogoToBox("bootlogo.mvi");
    settleLogos();
    EXPECT_TRUE(questions.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("its old file stays")) << messages[0].toStdString();
    EXPECT_EQ(bytes(box.rootPath("/usr/share/bootlogo.mvi")), oldLogo);
    const QDir backups(wControl::receiverBackupFolder("Boot Logos"));
    const QStringList stamps = backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(stamps.size(), 1);
    EXPECT_EQ(bytes(backups.filePath(stamps[0] + "/bootlogo.mvi")), oldLogo);
}

// A server that refuses SITE CHMOD: the logo still goes in, and the end names its mode before
// and now, for a put and for a restore alike.
TEST_F(LogoPaneTest, AnUploadNamesTheLogoWhoseModeTheServerDidNotKeep) {
    FakeBox box(options(FakeBox::Generation::OpenWebif, {"--ftp-refuse-chmod"}));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    logoReceiver(box);
    const QString logo = "/usr/share/bootlogo.mvi";
    const QString onBox = box.rootPath(logo);
    QImage blue(1280, 720, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    pane->doDragedBootlogo(blue, "");
    option = true; // no question
    const struct {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"put", [&] { pane->PutBootlogoToBox("bootlogo.mvi"); }},
        {"restore",
         [&] {
             const QDir backups(wControl::receiverBackupFolder("Boot Logos"));
             const QStringList stamps = backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
             ASSERT_FALSE(stamps.isEmpty());
             folder = backups.filePath(stamps.first());
             pane->RestoreBootlogos();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(QFile::encodeName(onBox).constData(), 0600), 0);
        const QByteArray before = bytes(onBox);
        messages.clear();
        ASSERT_NO_FATAL_FAILURE(c.run());
        settleLogos();
        EXPECT_NE(bytes(onBox), before) << "the logo went in all the same";
        const int now = FileModes::modeOf(onBox);
        ASSERT_NE(now, 0600) << "the server kept the mode after all";
        ASSERT_EQ(messages.size(), 1) << messages.join("|").toStdString();
        EXPECT_TRUE(messages[0].startsWith("The receiver's FTP server did not take the mode of these files"))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].endsWith("\n" + logo + ": 0600 before, now " +
                                         QString::number(now, 8).rightJustified(4, '0')))
            << messages[0].toStdString();
    }
}

// A logo that cannot be made (ffmpeg missing, or no file to upload) is told in the floating
// info window without a button, and nothing connects; the next transfer takes the window over
// and closes it at its end.
TEST_F(LogoPaneTest, ALogoNotMadeIsToldInTheFloatingWindowAndConnectsNowhere) {
    RestoreOnExit restoreShow(Globals::hooks().showInfoWindow);
    RestoreOnExit restoreClose(Globals::hooks().closeInfoWindow);
    // What the application installs.
    Globals::hooks().showInfoWindow = [](const Globals::InfoRequest& request) { wInfo::show(request); };
    Globals::hooks().closeInfoWindow = [] { wInfo::closeIfOpen(); };
    const auto closeInfo = qScopeGuard([] { wInfo::closeIfOpen(); });
    FakeBox box(options(FakeBox::Generation::OpenWebif));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    logoReceiver(box);
    pane->setSubTab(wControl::PageBootlogo);
    QImage blue(1280, 720, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    pane->doDragedBootlogo(blue, "");
    option = true; // no question

    const std::pair<const char*, std::function<void()>> roads[] = {
        {"put without ffmpeg",
         [&] {
             QuarnPrefs::SetPref(QString("Path_ffmpeg"), temp.filePath("no-such-ffmpeg"));
             pane->PutBootlogoToBox("bootlogo.mvi");
         }},
        {"upload of a missing file", [&] { pane->UploadMviFileToBox(temp.filePath("bootlogo.mvi")); }},
    };
    for (const auto& [road, run] : roads) {
        SCOPED_TRACE(road);
        wInfo::closeIfOpen();
        run();
        settleLogos();
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        ASSERT_TRUE(wInfo::isOpen());
        wInfo* info = wInfo::instance();
        EXPECT_EQ(info->Text(), "Error converting logo!");
        EXPECT_TRUE(info->OkButton->isHidden());
        EXPECT_TRUE(box.requests("ftp").isEmpty());
    }

    QuarnPrefs::SetPref(QString("Path_ffmpeg"), QString());
    QPointer<wInfo> info = wInfo::instance();
    pane->DownloadBootlogoFromBox("bootlogo.mvi");
    EXPECT_EQ(info->Text(), "download: " + Dreambox::state().BoxName);
    settleLogos();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_TRUE(waitUntil([&] { return info.isNull(); }));
}

TEST_F(LogoPaneTest, Enigma1PutsBildSqueezedAndGetsMissingKindsAsErrors) {
    FakeBox box(options(FakeBox::Generation::Enigma1));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    logoReceiver(box);
    QImage wide(1024, 576, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    pane->doDragedBootlogo(wide, "");
    pane->PutBootlogoToBox("bild");
    settleLogos();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_TRUE(LogoTools::run("ffprobe",
                               {"-v", "error", "-f", "mpegvideo", "-show_entries", "stream=width,height",
                                "-of", "csv=p=0", box.rootPath("/root/platform/kernel/bild")},
                               60000)
                    .output.contains("720,576"));
    // A kind the receiver does not have: an error, the editor keeps its picture.
    QFile::remove(box.rootPath("/share/tuxbox/enigma/pictures/scan.mvi"));
    const qint64 key = Globals::state().OriginalOpenedBootlogoPic.cacheKey();
    pane->DownloadBootlogoFromBox("scan.mvi");
    settleLogos();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Error transferring file!")) << messages[0].toStdString();
    EXPECT_EQ(Globals::state().OriginalOpenedBootlogoPic.cacheKey(), key);

    // A restore puts both Enigma1 kinds back, the radio background included.
    const QString saved = temp.filePath("e1backup");
    QDir().mkpath(saved);
    ASSERT_TRUE(QFile::copy(box.rootPath("/root/platform/kernel/bild"), saved + "/bild"));
    QFile scan(saved + "/Scan.mvi");
    ASSERT_TRUE(scan.open(QIODevice::WriteOnly));
    scan.write("radio background");
    scan.close();
    folder = saved;
    messages.clear();
    pane->RestoreBootlogos();
    settleLogos();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(bytes(box.rootPath("/share/tuxbox/enigma/pictures/scan.mvi")), QByteArray("radio background"));
}

TEST_F(LogoPaneTest, CropFrameFollowsTheMouse) {
    openWhiteBootlogo(infoFor(true, 2));
    pane->bbCropBootlogo->setValue(true);
    pane->doBootlogoCropButton();
    dragCropFrame(QPoint(100, 30));
    EXPECT_TRUE(pane->cCropBootlogo->isVisible());
    EXPECT_EQ(pane->cCropBootlogo->width(), 100);
    EXPECT_EQ(pane->cCropBootlogo->height(), qRound(100 / (16.0 / 9.0)));
}

// Keys typed on the Bootlogo page work the crop frame and the menu; on the Spinner page they
// flip the 8-bit switch and open the spinner menu.
TEST_F(LogoPaneTest, KeysOfTheBootlogoAndSpinnerPages) {
    openWhiteBootlogo(infoFor(true, 2));
    QTest::keyClick(pane, Qt::Key_C);
    ASSERT_TRUE(pane->bbCropBootlogo->Value());
    dragCropFrame(QPoint(100, 30));
    QWidget* frame = pane->cCropBootlogo;
    const QPoint at = frame->pos();
    QTest::keyClick(pane, Qt::Key_Right);
    EXPECT_EQ(frame->pos(), at + QPoint(1, 0));
    QTest::keyClick(pane, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(frame->pos(), at + QPoint(1, 10));
    // Never past the picture's right edge.
    for (int i = 0; i < 80; ++i)
        QTest::keyClick(pane, Qt::Key_Right, Qt::ShiftModifier);
    const int canvasLeft = pane->cBootlogo->mapTo(frame->parentWidget(), QPoint(0, 0)).x();
    EXPECT_EQ(frame->x() + frame->width(), canvasLeft + pane->BootlogoEditPicRight);
    // Escape leaves crop mode (asking whether to crop); X opens the boot-logo menu.
    answerYes = false;
    QTest::keyClick(pane, Qt::Key_Escape);
    EXPECT_FALSE(pane->bbCropBootlogo->Value());
    EXPECT_EQ(questions, QStringList{"Perform Crop?"});
    menuEntries.clear();
    QTest::keyClick(pane, Qt::Key_X);
    EXPECT_FALSE(menuEntries.isEmpty());

    pane->setSubTab(wControl::PageSpinner);
    const bool eightBit = pane->cbSpinner8Bit->Value();
    QTest::keyClick(pane, Qt::Key_8);
    EXPECT_NE(pane->cbSpinner8Bit->Value(), eightBit);
    menuEntries.clear();
    QTest::keyClick(pane, Qt::Key_X);
    EXPECT_TRUE(menuEntries.contains("Get from Box"));
}
