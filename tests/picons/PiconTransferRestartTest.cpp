// A picon transfer started while the last one waits for its FTP worker (running() is true then):
// the one closed is not told, and the end that comes is the new one's, once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include "picons/PiconTransfer.h"
#include "receiver/Dreambox.h"
#include "support/FakeBox.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"

namespace {
namespace picon_transfer_restart {

const QString kBoxFolder = QStringLiteral("/usr/share/enigma2/picon/");

struct End {
    bool ok = false;
    QString message;
};

TEST(PiconTransferRestart, ATransferStartedWhileTheLastOneWaitsForItsWorkerIsTheOneThatEnds) {
    QTemporaryDir dir;
    // The first picon's upload is held on the receiver; cancelled there, its worker removes the part
    // file over a connection of its own before it stops, so the end waits for it.
    const QString release = dir.filePath("release");
    FakeBox::Options options;
    options.extraArgs = QStringList{"--ftp-hold", "*a.png*", "--ftp-release", release};
    FakeBox box(options);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAtFakeBox(box, QStringLiteral("Test box"), QStringLiteral("enigma2"));
    Dreambox::state().BoxPiconPath = kBoxFolder;
    const auto local = [&dir](const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString first = local("a.png", QByteArray(300 * 1024, 'a'));
    const QString second = local("b.png", "second");

    PiconTransfer t;
    QList<End> ends;
    QObject::connect(&t, &PiconTransfer::finished,
                     [&ends](bool ok, const QString& message, const QStringList&) {
                         ends.append({ok, message});
                     });
    t.start(PiconTransfer::uploadQueue({first}, kBoxFolder), {});
    ASSERT_TRUE(waitUntil([&box] {
        for (const QJsonObject& entry : box.requests("ftp"))
            if (entry.value("event").toString() == "held")
                return true;
        return false;
    }));
    t.cancel();
    if (!(t.running() && ends.isEmpty()))
        GTEST_SKIP() << "the cancelled transfer's worker had stopped already";

    // Started while the cancelled one waits for its worker: a running transfer is closed first.
    t.start(PiconTransfer::uploadQueue({second}, kBoxFolder), {});
    ends.clear();
    ASSERT_TRUE(waitUntil([&ends] { return !ends.isEmpty(); }));
    // The end told now is the second transfer's: it sent its picon.
    EXPECT_TRUE(ends.first().ok) << "the end told: \"" << ends.first().message.toStdString() << "\"";
    QFile sent(box.rootPath(kBoxFolder + "b.png"));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly)) << "the end was told before the picon was on the receiver";
    EXPECT_EQ(sent.readAll(), QByteArray("second"));
    ASSERT_TRUE(waitUntil([&t] { return !t.running(); }));
    EXPECT_EQ(ends.size(), 1) << "one start, one end";
    Dreambox::reset();
}

} // namespace picon_transfer_restart
} // namespace
