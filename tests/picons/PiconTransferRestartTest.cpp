// A picon transfer started while the last one waits for its FTP worker (running() is true then):
// the one closed is not told, and the end that comes is the new one's, once. One stopped for another
// (abandon) is told, once its worker has stopped.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

#include "picons/PiconTransfer.h"
#include "platform/ftp/FTPSocket.h"
#include "receiver/Dreambox.h"
#include "support/FakeBox.h"
#include "support/FileBytes.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"

namespace {
namespace picon_transfer_restart {

const QString kBoxFolder = QStringLiteral("/usr/share/enigma2/picon/");

struct End {
    bool ok = false;
    QString message;
};

// The transfer t at a box aimed at whose FTP server holds each transfer of a path with "a.png" in it
// after its first 64 KiB, until the file release exists; t's ends are noted.
class PiconTransferRestart : public ::testing::Test {
protected:
    void startBox(const QString& release) {
        FakeBox::Options options;
        options.extraArgs = QStringList{"--ftp-hold", "*a.png*", "--ftp-release", release};
        box = std::make_unique<FakeBox>(options);
        ASSERT_TRUE(box->started()) << box->errorString().toStdString();
        aimAtFakeBox(*box, QStringLiteral("Test box"), QStringLiteral("enigma2"));
        Dreambox::state().BoxPiconPath = kBoxFolder;
        boxFolder = box->rootPath(kBoxFolder);
        QObject::connect(&t, &PiconTransfer::finished,
                         [this](bool ok, const QString& message, const QStringList&) {
                             ends.append({ok, message});
                         });
    }
    // The box's picon folder emptied of the picons it came with.
    void emptyBoxFolder() {
        for (const QString& old : QDir(boxFolder).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(boxFolder + "/" + old);
    }
    // A local picon of the bytes; its path.
    QString local(const QString& name, const QByteArray& bytes) {
        FileBytes::writeFile(dir.filePath(name), bytes);
        return dir.filePath(name);
    }
    // Held on the receiver, or ended before.
    bool heldOrEnded() const {
        for (const QJsonObject& entry : box->requests("ftp"))
            if (entry.value("event").toString() == "held")
                return true;
        return !ends.isEmpty();
    }
    void TearDown() override { Dreambox::reset(); }

    QTemporaryDir dir;
    std::unique_ptr<FakeBox> box;
    QString boxFolder;
    PiconTransfer t;
    QList<End> ends;
};

TEST_F(PiconTransferRestart, ATransferStartedWhileTheLastOneWaitsForItsWorkerIsTheOneThatEnds) {
    // The first picon's upload is held on the receiver; cancelled there, its worker removes the part
    // file over a connection of its own before it stops, so the end waits for it.
    ASSERT_NO_FATAL_FAILURE(startBox(dir.filePath("release")));
    const QString first = local("a.png", QByteArray(300 * 1024, 'a'));
    const QString second = local("b.png", "second");

    t.start(PiconTransfer::uploadQueue({first}, kBoxFolder), {});
    ASSERT_TRUE(waitUntil([&] { return heldOrEnded(); }));
    ASSERT_TRUE(ends.isEmpty()) << "the upload ended before it was held";
    t.cancel();
    if (!(t.running() && ends.isEmpty()))
        GTEST_SKIP() << "the cancelled transfer's worker had stopped already";

    // Started while the cancelled one waits for its worker: a running transfer is closed first.
    t.start(PiconTransfer::uploadQueue({second}, kBoxFolder), {});
    ends.clear();
    ASSERT_TRUE(waitUntil([&] { return !ends.isEmpty(); }));
    // The end told now is the second transfer's: it sent its picon.
    EXPECT_TRUE(ends.first().ok) << "the end told: \"" << ends.first().message.toStdString() << "\"";
    QFile sent(box->rootPath(kBoxFolder + "b.png"));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly)) << "the end was told before the picon was on the receiver";
    EXPECT_EQ(sent.readAll(), QByteArray("second"));
    ASSERT_TRUE(waitUntil([&] { return !t.running(); }));
    EXPECT_EQ(ends.size(), 1) << "one start, one end";
}

// Stopped for another while its second picon is part way on the receiver: the end comes once the FTP
// worker has stopped, and says how many picons were sent; on the receiver each picon stands whole under
// its name, the old one where the new did not arrive, and no part file is left. The next one then runs.
TEST_F(PiconTransferRestart, OneStoppedForAnotherTellsWhatItLeftAndTheReceiverKeepsEveryPiconWhole) {
    ASSERT_NO_FATAL_FAILURE(startBox(dir.filePath("never")));
    emptyBoxFolder();
    FileBytes::writeFile(boxFolder + "/a.png", "old a");
    const QStringList files = {local("b.png", "new b"), local("a.png", QByteArray(300 * 1024, 'a'))};

    QStringList onBoxAtEnd;
    int threadsAtEnd = -1;
    QObject::connect(&t, &PiconTransfer::finished, [&](bool, const QString&, const QStringList&) {
        onBoxAtEnd = FileBytes::namesIn(boxFolder);
        threadsAtEnd = t.socket()->ConnectionThreads();
    });
    t.start(PiconTransfer::uploadQueue(files, kBoxFolder), {});
    ASSERT_TRUE(waitUntil([&] { return heldOrEnded(); }));
    ASSERT_TRUE(ends.isEmpty()) << "the upload ended before it was held";
    t.abandon();
    ASSERT_TRUE(waitUntil([&] { return !ends.isEmpty(); }));
    EXPECT_FALSE(ends.first().ok);
    EXPECT_FALSE(t.cancelled()) << "not the user's Cancel";
    EXPECT_EQ(
        ends.first().message,
        "A new transfer was started, so the one under way was stopped; the picons on the receiver were not "
        "deleted.\n1 of 2 picons were sent; the others on the receiver are as they were.");
    EXPECT_EQ(threadsAtEnd, 0) << "the end came while the FTP worker still ran";
    EXPECT_EQ(onBoxAtEnd, QStringList({"a.png", "b.png"})) << "no part file is left";
    EXPECT_EQ(FileBytes::contentOf(boxFolder + "/a.png"), "old a");
    EXPECT_EQ(FileBytes::contentOf(boxFolder + "/b.png"), "new b");

    t.start(PiconTransfer::uploadQueue({local("c.png", "new c")}, kBoxFolder), {});
    ASSERT_TRUE(waitUntil([&] { return ends.size() == 2; }));
    EXPECT_TRUE(ends.last().ok) << ends.last().message.toStdString();
    EXPECT_EQ(FileBytes::contentOf(boxFolder + "/c.png"), "new c");
    t.abandon(); // nothing runs: nothing more is told
    QCoreApplication::processEvents();
    EXPECT_EQ(ends.size(), 2);
}

// An upload that deletes the old picons, whose completion the FTP worker has told (posted) but the
// editor has not heard when a new start stops it: the question about the old picons is not asked
// inside that start, and none is deleted; the end says so.
TEST_F(PiconTransferRestart, AnUploadCompletedWhenANewStartStopsItAsksNothingAndDeletesNoOldPicon) {
    ASSERT_NO_FATAL_FAILURE(startBox(dir.filePath("never")));
    emptyBoxFolder();
    FileBytes::writeFile(boxFolder + "/old.png", "old");

    int asked = 0;
    t.askDeleteOld = [&asked](int, const QString&) { return ++asked, true; };
    const FTPQueuePtr queue =
        PiconTransfer::uploadQueue({local("a.png", QByteArray(300 * 1024, 'a'))}, kBoxFolder);
    // Started and stopped here, not by input: in the editor no input passes the upload's progress window.
    t.start(queue, {}, true);
    ASSERT_TRUE(waitUntil([&] { return heldOrEnded(); }));
    ASSERT_TRUE(ends.isEmpty()) << "the upload ended before it was held";
    // The completion, posted to the socket as the worker posts it, not yet delivered.
    FTPSocket* socket = t.socket();
    QMetaObject::invokeMethod(socket, [socket, queue] { emit socket->QueueCompleted(queue); }, Qt::QueuedConnection);
    t.abandon();
    EXPECT_EQ(asked, 0) << "asked inside the new start";
    ASSERT_TRUE(waitUntil([&] { return !ends.isEmpty() && !t.running(); }));
    EXPECT_TRUE(ends.first().ok);
    EXPECT_EQ(ends.first().message, "A new transfer was started, so the one under way was stopped; the old "
                                    "picons on the receiver were not deleted.");
    EXPECT_EQ(ends.size(), 1);
    EXPECT_EQ(FileBytes::contentOf(boxFolder + "/old.png"), "old");
    for (const QJsonObject& entry : box->requests("ftp"))
        EXPECT_FALSE(entry.value("cmd").toString() == "DELE" &&
                     entry.value("arg").toString().endsWith("old.png"))
            << "the old picon was sent a deletion";
}

} // namespace picon_transfer_restart
} // namespace
