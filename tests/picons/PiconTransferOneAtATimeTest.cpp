// One picon transfer at a time, as the user meets it: behind a transfer's progress window no start of
// another is taken, and a start right after Cancel, while the cancelled download waits for its FTP
// worker, follows that download's end, which still settles the download's folder by itself.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "PiconTransferUser.h"
#include "bouquets/ChannelRows.h"
#include "core/Globals.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "picons/PiconTransfer.h"
#include "picons/wPiconEditor.h"
#include "picons/wPiconWindows.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/DragItem.h"
#include "receiver/Dreambox.h"
#include "support/FakeBox.h"
#include "support/FileBytes.h"
#include "support/FileDialogKeys.h"
#include "support/HeldPicons.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"
#include "ui/CaptionButtons.h"
#include "ui/DropOnRowListbox.h"

namespace {
namespace picon_transfer_one_at_a_time {

namespace L = LanguageConstants;
using FileBytes::namesIn;
using FileBytes::writeFile;

const QString kBoxFolder = QStringLiteral("/usr/share/enigma2/picon/");
const QString kLocalPicon = QStringLiteral("1_0_1_ABCD_1_1_C00000_0_0_0.png");

// The FTP commands the receiver was sent, of the kinds named.
QStringList commands(const FakeBox& box, const QStringList& kinds) {
    QStringList out;
    for (const QJsonObject& entry : box.requests(QStringLiteral("ftp"))) {
        const QString cmd = entry.value("cmd").toString();
        if (kinds.contains(cmd))
            out << cmd + " " + entry.value("arg").toString().section('/', -1);
    }
    return out;
}

bool heldOnTheReceiver(const FakeBox& box) {
    for (const QJsonObject& entry : box.requests(QStringLiteral("ftp")))
        if (entry.value("event").toString() == "held")
            return true;
    return false;
}

class PiconTransferOneAtATime : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.filePath("picons");
        QImage picture(100, 60, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QDir().mkpath(folder);
        ASSERT_TRUE(picture.save(folder + "/" + kLocalPicon, "PNG"));
        Beep::resetCount();
        QuarnPrefs::SetPref(QStringLiteral("UploadAllPicons"), true);
        QuarnPrefs::SetPref(QStringLiteral("UploadSelectedPicons"), false);
        QuarnPrefs::SetPref(QStringLiteral("DeleteBoxPiconsBeforeUpload"), false);
    }
    void TearDown() override {
        wPiconEditor::closeIfOpen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wPiconEditor::hooks() = wPiconEditor::Hooks();
        Dreambox::reset();
        Globals::reset();
    }

    QTemporaryDir dir;
    QString folder;
    QStringList messages;
};

// The user's start of a transfer after Cancel, by one road of the editor.
struct Road {
    const char* road;
    std::function<void(wPiconEditor*, const QTemporaryDir&)> start;
    // Taken once the download's end has come and the picon list is read again: the menu acts on the
    // list's selection, which that reading sets anew.
    bool afterTheEnd = false;
};

// The row of the local picon right-clicked, and "Upload selected Picons to Box..." clicked in its
// menu.
void uploadFromTheListsMenu(wPiconEditor* e) {
    const auto chosen = PiconTransferUser::chooseInNextMenu(L::kUploadSelectedPiconsToBox());
    ASSERT_EQ(e->lbPicons->ListCount(), 1);
    WindowMouse::click(e->lbPicons, e->lbPicons->RowRect(0).center(), Qt::RightButton);
    EXPECT_TRUE(*chosen) << "the menu offered the upload";
}

// A download held part way on the receiver into a folder that stands under the name; behind its
// progress window the user's clicks on both buttons and the picon list start nothing. Cancel is
// clicked, and at once another transfer is started by one road of the editor: it starts once the
// download's end has come (right away where its worker had stopped with Cancel), that end leaves the
// old folder as it was, and the new transfer runs whole.
TEST_F(PiconTransferOneAtATime, AStartRightAfterCancelFollowsTheDownloadsEndAndNothingStartsBehindItsWindow) {
    const Road roads[] = {
        {"Put in Box", [](wPiconEditor* e, const QTemporaryDir&) { PiconTransferUser::clickPutInBox(e); }},
        {"Get from Box",
         [](wPiconEditor* e, const QTemporaryDir& d) {
             PiconTransferUser::downloadInto(e, d.filePath("Box Picons"));
         }},
        {"the picon list's menu", [](wPiconEditor* e, const QTemporaryDir&) { uploadFromTheListsMenu(e); },
         true},
        {"channel rows dropped on Put in Box",
         [](wPiconEditor* e, const QTemporaryDir&) {
             QMimeData data;
             DragItem::setRawData(
                 data, QLatin1String(ChannelRows::kDragType),
                 ChannelRows::encode({{"Channel", Globals::PiconFileToServiceReference(kLocalPicon)},
                                      {"News", "1:64:0:0:0:0:0:0:0:0::News"}}));
             EXPECT_TRUE(WindowMouse::drop(e->bbPutInBox, WindowMouse::centre(e->bbPutInBox), &data));
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.road);
        const QString release = dir.filePath(QString("release %1").arg(road.road));
        FakeBox::Options o;
        o.extraArgs = {"--ftp-hold", kBoxFolder + "*", "--ftp-release", release};
        FakeBox box(o);
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        const QString boxFolder = box.rootPath(kBoxFolder);
        for (const QString& old : QDir(boxFolder).entryList(QDir::Files))
            QFile::remove(boxFolder + "/" + old);
        // The first picon passes whole; the second is held after its first 64 KiB.
        const QString small = QStringLiteral("1_0_1_E000_1_1_C00000_0_0_0.png");
        const QString large = QStringLiteral("1_0_1_E001_1_1_C00000_0_0_0.png");
        writeFile(boxFolder + "/" + small, QByteArray(3000, 'p'));
        writeFile(boxFolder + "/" + large, QByteArray(300000, 'q'));
        aimPiconEditorAt(box);
        messages.clear();
        wPiconEditor::Hooks& h = answeredPiconEditor(messages);
        int sheets = 0, menus = 0;
        h.uploadDownloadSheet = [&sheets](bool) { return ++sheets, true; };
        h.contextMenu = [&menus](const QStringList&) { return ++menus, QString(); };
        const QString target = dir.filePath(QString("Old %1").arg(road.road));
        writeFile(target + "/old.png", "old");
        writeFile(target + "/notes.txt", "mine");

        QuarnPrefs::SetPref(QStringLiteral("PiconFolderForEditor"), folder);
        wPiconEditor* e = wPiconEditor::instance();
        ASSERT_TRUE(waitUntil([e] { return !e->busy(); }));
        ASSERT_EQ(e->lbPicons->ListCount(), 1);
        QList<bool> ends;
        QObject listening;
        QObject::connect(e, &wPiconEditor::transferFinished, &listening,
                         [&](bool ok, const QString&) { ends << ok; });
        {
            FileDialogKeys::Questions replace(FileDialogKeys::Questions::click(QMessageBox::Yes));
            PiconTransferUser::downloadInto(e, target);
            ASSERT_NO_FATAL_FAILURE(
                FileDialogKeys::expectAskedToReplace(replace, QFileInfo(target).fileName()));
        }
        ASSERT_TRUE(waitUntil([&] { return heldOnTheReceiver(box) || !ends.isEmpty(); }));
        ASSERT_TRUE(ends.isEmpty()) << "the download ended before it was held";
        ASSERT_TRUE(waitUntil([&] { return e->transferWindow && e->transferWindow->isVisible(); }));
        const int logins = int(commands(box, {"USER"}).size());

        // Behind the progress window: the clicks reach neither the buttons nor the list (where one did,
        // the hooks answer in place of the sheet, the folder dialog and the menu, which are counted).
        sheets = 0;
        int folderDialogs = 0;
        h.chooseSaveName = [&folderDialogs](const QString&, const QString&, const QString&) {
            return ++folderDialogs, QString();
        };
        WindowMouse::click(e->bbPutInBox);
        WindowMouse::click(e->bbGetFromBox);
        WindowMouse::click(e->lbPicons, e->lbPicons->RowRect(0).center(), Qt::RightButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(sheets, 0);
        EXPECT_EQ(folderDialogs, 0);
        EXPECT_EQ(menus, 0);
        EXPECT_TRUE(ends.isEmpty());
        EXPECT_TRUE(e->transferWindow && e->transferWindow->isVisible());
        EXPECT_EQ(int(commands(box, {"USER"}).size()), logins) << "no transfer started behind the window";

        // Cancel, and the next start at once, by the road, with the real sheet, dialog and menu.
        WindowMouse::click(e->transferWindow->pbCancel);
        writeFile(release, "go"); // what comes after passes
        h.uploadDownloadSheet = nullptr;
        h.chooseSaveName = nullptr;
        h.contextMenu = nullptr;
        // Where the end came with Cancel (its worker had stopped), the picon list is read again
        // meanwhile, and Put in Box waits for it.
        if (!ends.isEmpty() || road.afterTheEnd) {
            ASSERT_TRUE(
                waitUntil([&] { return !ends.isEmpty() && !e->myFTPSocket->running() && !e->busy(); }));
        }
        road.start(e, dir);

        ASSERT_TRUE(waitUntil([&] { return ends.size() == 2 && !e->myFTPSocket->running(); }));
        ASSERT_TRUE(waitUntil([e] { return !e->busy(); }));
        EXPECT_EQ(ends, QList<bool>({false, true})) << "the download's end, then the new transfer's";
        EXPECT_EQ(Beep::count(), 0);
        EXPECT_EQ(messages, QStringList{QStringLiteral("\"%1\" was left as it was.").arg(target)});
        EXPECT_EQ(namesIn(target), QStringList({"notes.txt", "old.png"})) << "the old folder stays as it was";
        for (const QString& item : namesIn(dir.path()))
            EXPECT_FALSE(item.startsWith('.')) << "left beside it: " << item.toStdString();
        EXPECT_GT(int(commands(box, {"USER"}).size()), logins) << "the new transfer logged in";
        if (QString(road.road) == "Get from Box") {
            const QString fetched = dir.filePath("Box Picons");
            EXPECT_EQ(e->myPiconFolder.path(), fetched);
            EXPECT_TRUE(namesIn(fetched).contains(small)) << namesIn(fetched).join(", ").toStdString();
            EXPECT_EQ(FileBytes::contentOf(fetched + "/" + large), QByteArray(300000, 'q'));
        } else {
            EXPECT_EQ(e->myPiconFolder.path(), folder);
            EXPECT_EQ(FileBytes::contentOf(boxFolder + "/" + kLocalPicon),
                      FileBytes::contentOf(folder + "/" + kLocalPicon))
                << "the upload went through";
        }
        wPiconEditor::closeIfOpen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Dreambox::reset();
    }
}

// A folder download held on the receiver, whose completion its FTP worker has told (posted) but the
// editor has not heard, when the bouquet tool's picon download for the old picon folder is started:
// that start waits for the download's end, which replaces the picon folder; the waiting start is
// dropped, told, and the old folder's picon stays as it was.
TEST_F(PiconTransferOneAtATime, AStartMadeForTheOldPiconFolderIsDroppedWhereTheLastEndReplacedIt) {
    FakeBox::Options o;
    o.extraArgs = {"--ftp-hold", "*E001*", "--ftp-release", dir.filePath("never")};
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    const QString boxFolder = box.rootPath(kBoxFolder);
    for (const QString& old : QDir(boxFolder).entryList(QDir::Files))
        QFile::remove(boxFolder + "/" + old);
    writeFile(boxFolder + "/1_0_1_E000_1_1_C00000_0_0_0.png", QByteArray(3000, 'p'));
    writeFile(boxFolder + "/1_0_1_E001_1_1_C00000_0_0_0.png", QByteArray(300000, 'q'));
    writeFile(boxFolder + "/" + kLocalPicon, "from the receiver");
    aimPiconEditorAt(box);
    answeredPiconEditor(messages);
    const QString fetched = dir.filePath("Box Picons");
    QuarnPrefs::SetPref(QStringLiteral("PiconFolderForEditor"), folder);
    const QByteArray mine = FileBytes::contentOf(folder + "/" + kLocalPicon);
    wPiconEditor* e = wPiconEditor::instance();
    ASSERT_TRUE(waitUntil([e] { return !e->busy(); }));
    QList<bool> ends;
    QObject listening;
    QObject::connect(e, &wPiconEditor::transferFinished, &listening, [&](bool ok, const QString&) { ends << ok; });

    PiconTransferUser::downloadInto(e, fetched);
    ASSERT_TRUE(waitUntil([&] { return heldOnTheReceiver(box) || !ends.isEmpty(); }));
    ASSERT_TRUE(ends.isEmpty()) << "the download ended before it was held";
    ASSERT_TRUE(waitUntil([&] { return e->transferWindow && e->transferWindow->isVisible(); }));
    // Its completion, posted to the socket as the worker posts it, not yet delivered.
    FTPSocket* socket = e->myFTPSocket->socket();
    const FTPQueuePtr download = e->myFTPQueue;
    QMetaObject::invokeMethod(socket, [socket, download] { emit socket->QueueCompleted(download); },
                              Qt::QueuedConnection);
    // The bouquet tool's download of one picon, its queue made for the picon folder of now.
    // Called: no input passes the progress window, and after Cancel a download ends with no start waiting.
    e->myFTPQueue = std::make_shared<FTPQueue>();
    e->myFTPQueue->DownloadFile(kBoxFolder + kLocalPicon, folder + "/" + kLocalPicon, true, false);
    e->ConnectToFTP(QStringLiteral("DownlodPiconFolder"));

    ASSERT_TRUE(waitUntil([&] { return !ends.isEmpty() && !e->myFTPSocket->running() && !e->busy(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, QList<bool>{true}) << "the folder download's end only";
    EXPECT_EQ(e->myPiconFolder.path(), fetched);
    EXPECT_EQ(messages, QStringList{"The picon folder changed meanwhile: start the transfer again."});
    EXPECT_EQ(FileBytes::contentOf(folder + "/" + kLocalPicon), mine) << "the old folder's picon stays";
}

} // namespace picon_transfer_one_at_a_time
} // namespace
