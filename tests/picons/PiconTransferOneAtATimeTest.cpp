// The picon editor starts no transfer while the last one has not ended: after Cancel a download
// ends only once its FTP worker has stopped, and a transfer started meanwhile would take that
// end as its own, settling the download's folder with its own outcome.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "core/Globals.h"
#include "core/QuarnPrefs.h"
#include "picons/PiconTransfer.h"
#include "picons/wPiconEditor.h"
#include "picons/wPiconWindows.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "receiver/Dreambox.h"
#include "support/FakeBox.h"
#include "support/FileBytes.h"
#include "support/HeldPicons.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"
#include "ui/CaptionButtons.h"
#include "ui/PiconEditorLink.h"

namespace {
namespace picon_transfer_one_at_a_time {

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

class PiconTransferOneAtATime : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.filePath("picons");
        QImage picture(100, 60, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QDir().mkpath(folder);
        ASSERT_TRUE(picture.save(folder + "/" + kLocalPicon, "PNG"));
        Beep::resetCount();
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

// A download into a folder that stands under the name, held part way on the receiver and
// cancelled: each start of another transfer until its end beeps and sends nothing, the end
// leaves the old folder as it was, and once it has come a transfer starts again.
TEST_F(PiconTransferOneAtATime, NoTransferStartsWhileACancelledDownloadWaitsForItsWorker) {
    FakeBox::Options o;
    o.extraArgs = {"--ftp-hold", kBoxFolder + "*", "--ftp-release", dir.filePath("never")};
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
    wPiconEditor::Hooks& h = answeredPiconEditor(messages);
    const QString target = dir.filePath("Old");
    writeFile(target + "/old.png", "old");
    writeFile(target + "/notes.txt", "mine");
    h.chooseSaveName = [&](const QString&, const QString&, const QString&) { return target; };

    QuarnPrefs::SetPref(QStringLiteral("PiconFolderForEditor"), folder);
    wPiconEditor* e = wPiconEditor::instance();
    ASSERT_TRUE(waitUntil([e] { return !e->busy(); }));
    ASSERT_TRUE(e->bbPutInBox->isEnabled());
    QList<bool> ends;
    QObject listening;
    QObject::connect(e, &wPiconEditor::transferFinished, &listening, [&](bool ok, const QString&) { ends << ok; });

    QTest::mouseClick(e->bbGetFromBox, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        for (const QJsonObject& entry : box.requests(QStringLiteral("ftp")))
            if (entry.value("event").toString() == "held")
                return true;
        return !ends.isEmpty();
    }));
    ASSERT_TRUE(ends.isEmpty()) << "the download ended before it was held";
    ASSERT_TRUE(waitUntil([&] { return e->transferWindow && e->transferWindow->isVisible(); }));
    const int logins = int(commands(box, {"USER"}).size());
    // Put in Box, Get from Box and the bouquet pane's upload of a picon, each a start refused.
    auto queue = std::make_shared<FTPQueue>();
    queue->UploadFile(folder + "/" + kLocalPicon, kBoxFolder + kLocalPicon, true, false);
    const auto startEach = [&] {
        QTest::mouseClick(e->bbPutInBox, Qt::LeftButton);
        QTest::mouseClick(e->bbGetFromBox, Qt::LeftButton);
        PiconEditorLink::current()->setFTPQueue(queue);
        PiconEditorLink::current()->ConnectToFTP(QString());
    };
    // While the download runs: its progress window keeps the user from these, but each start
    // checks for itself.
    startEach();
    EXPECT_EQ(Beep::count(), 3);
    QTest::mouseClick(e->transferWindow->pbCancel, Qt::LeftButton);
    // After Cancel, while its worker stops: no event has been handled since, so the end cannot
    // have been heard, but the worker, cut off at once, may have stopped already (the end then
    // came with Cancel).
    if (e->myFTPSocket->running()) {
        ASSERT_TRUE(ends.isEmpty());
        startEach();
        EXPECT_EQ(Beep::count(), 6);
    }

    ASSERT_TRUE(waitUntil([&] { return !ends.isEmpty() && !e->myFTPSocket->running(); }));
    ASSERT_TRUE(waitUntil([e] { return !e->busy(); }));
    EXPECT_EQ(ends, QList<bool>{false}) << "one end, the download's";
    EXPECT_EQ(int(commands(box, {"USER"}).size()), logins) << "no transfer started meanwhile";
    EXPECT_EQ(commands(box, {"STOR", "DELE"}), QStringList());
    EXPECT_EQ(namesIn(target), QStringList({"notes.txt", "old.png"})) << "the old folder stays as it was";
    EXPECT_EQ(e->myPiconFolder.path(), folder);
    EXPECT_EQ(messages, QStringList{QStringLiteral("\"%1\" was left as it was.").arg(target)});
    for (const QString& item : namesIn(dir.path()))
        EXPECT_FALSE(item.startsWith('.')) << "left beside it: " << item.toStdString();

    // The end has come: Put in Box goes, and its end settles nothing of the download.
    Beep::resetCount();
    QTest::mouseClick(e->bbPutInBox, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return ends.size() == 2 && !e->myFTPSocket->running(); }));
    EXPECT_EQ(Beep::count(), 0);
    EXPECT_TRUE(ends.last());
    EXPECT_TRUE(QFileInfo::exists(boxFolder + "/" + kLocalPicon)) << "the upload went through";
    EXPECT_EQ(namesIn(target), QStringList({"notes.txt", "old.png"}));
    EXPECT_EQ(e->myPiconFolder.path(), folder);
}

} // namespace picon_transfer_one_at_a_time
} // namespace
