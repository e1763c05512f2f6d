// A picon download that the receiver cuts off tells what became of the picons on this computer;
// it deletes nothing on the receiver, so it does not speak of the receiver's picons as kept.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "picons/PiconTransfer.h"
#include "receiver/Dreambox.h"
#include "support/FakeBox.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"

namespace {
const QString kBoxFolder = QStringLiteral("/usr/share/enigma2/picon/");
} // namespace

TEST(PiconDownloadCutMessage, ACutDownloadDoesNotSayTheReceiversPiconsWereKept) {
    FakeBox::Options o;
    o.extraArgs = {"--picons", "3"};
    FakeBox probe(o);
    ASSERT_TRUE(probe.started()) << probe.errorString().toStdString();
    const QStringList names = QDir(probe.rootPath(kBoxFolder)).entryList(QDir::Files);
    ASSERT_GE(names.size(), 2);
    probe.stop();

    // The session drops half way through the second picon.
    o.extraArgs << "--ftp-drop" << names.at(1);
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAtFakeBox(box, QStringLiteral("Test box"), QStringLiteral("enigma2"));
    Dreambox::state().BoxPiconPath = kBoxFolder;

    QTemporaryDir local;
    auto queue = std::make_shared<FTPQueue>();
    for (const QString& name : names)
        queue->DownloadFile(kBoxFolder + name, local.filePath(name));
    PiconTransfer transfer;
    bool done = false, ok = true;
    QString message;
    QObject::connect(&transfer, &PiconTransfer::finished,
                     [&](bool good, const QString& told, const QStringList&) {
                         ok = good;
                         message = told;
                         done = true;
                     });
    transfer.start(queue, QStringLiteral("DownlodPiconFolder"));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    Dreambox::reset();

    EXPECT_FALSE(ok);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(message.contains(QStringLiteral("on the receiver were not deleted")))
        << message.toStdString();
    // The picon before the cut is here whole; the one cut and the one after are not.
    EXPECT_EQ(message, QStringLiteral("The connection to the receiver broke off; 1 of %1 picons were received, the "
                                      "others in the picon folder are as they were.")
                           .arg(names.size()));
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList{names.first()});
}
