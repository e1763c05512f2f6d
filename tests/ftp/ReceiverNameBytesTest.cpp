// Receiver names that are not UTF-8 (a Latin-1 "caf\xe9"), on their way back to the receiver from
// the FTP browser: shell commands over telnet (moves, copies, link removal) and web-interface
// requests (zap, movie locations, VLC through the relay) name the bytes the receiver holds.
#include "FtpPaneFixture.h"

#include "platform/sys/PathBytes.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Popup.h"
#include "support/ByteNames.h"
#include "support/TestVlc.h"

#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QScopeGuard>

#include <csignal>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kBytesFolder = QStringLiteral("/home/root/bytes");

// The same letter in the receiver's two spellings: a Latin-1 byte, and UTF-8.
struct Spelling {
    const char* what;
    QByteArray name;    // as the receiver's disk holds it
    QByteArray escaped; // as a request carries it
};
const Spelling kSpellings[] = {
    {"Latin-1", "caf\xe9", "caf%E9"},
    {"UTF-8", "caf\xc3\xa9", "caf%C3%A9"},
};

class ReceiverNameBytes : public FtpPaneTest {
protected:
    void SetUp() override {
        FtpPaneTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(box.rootPath(kBytesFolder)));
    }
    void TearDown() override {
        Popup::setRunnerForTest({});
        FtpPaneTest::TearDown();
    }
    // A receiver path as bytes on this machine.
    QByteArray onBox(const QString& folder, const QByteArray& name) const {
        return QFile::encodeName(box.rootPath(folder)) + '/' + name;
    }
    bool there(const QString& folder, const QByteArray& name) const {
        struct stat st {};
        return ::lstat(onBox(folder, name).constData(), &st) == 0;
    }
    // In folder, every spelling as a file holding its own name and as a folder holding one file.
    void makeItems(const QString& folder) {
        ASSERT_TRUE(QDir().mkpath(box.rootPath(folder)));
        for (const Spelling& s : kSpellings) {
            ASSERT_TRUE(ByteNames::writeFile(onBox(folder, s.name + ".txt"), s.name));
            ASSERT_EQ(::mkdir(onBox(folder, "dir " + s.name).constData(), 0755), 0);
            ASSERT_TRUE(ByteNames::writeFile(onBox(folder, "dir " + s.name + "/inner.txt"), "inner"));
        }
    }
    QStringList itemNames() const {
        QStringList out;
        for (const Spelling& s : kSpellings)
            out << PathBytes::decode(s.name + ".txt") << PathBytes::decode("dir " + s.name);
        return out;
    }
    // Waits until the pane has shown path since the spy began.
    static bool shownSince(QSignalSpy& shown, const QString& path) {
        return QTest::qWaitFor(
            [&] {
                for (const QList<QVariant>& args : shown)
                    if (args.value(0).toString() == path)
                        return true;
                return false;
            },
            600000);
    }
    void selectRow(const QByteArray& name) {
        const int r = row(PathBytes::decode(name));
        ASSERT_GE(r, 0) << name.toStdString() << " not in " << names().join("|").toStdString();
        pane->FtpList->setListIndex(r);
    }
    // Raw paths (escapes kept) of the web requests that begin so.
    QStringList httpRequests(const QString& start) const {
        QStringList out;
        for (const QString& p : box.httpPaths())
            if (p.startsWith(start))
                out << p;
        return out;
    }
    // The web requests' status for a raw path; -1 when it was not asked for.
    int statusOf(const QString& rawPath) const {
        for (const QJsonObject& r : box.requests("http"))
            if (r.value("path").toString() == rawPath)
                return r.value("status").toInt();
        return -1;
    }
};

TEST_F(ReceiverNameBytes, MovesAndCopiesOverTelnetTakeTheNamesBytes) {
    const struct {
        const char* how;
        bool copy;
        QString from, to;
    } ways[] = {{"copied by copy and paste", true, kBytesFolder + "/copy", "/tmp/copied"},
                {"moved by a drop onto another tab", false, kBytesFolder + "/move", "/tmp/moved"}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.how);
        ASSERT_TRUE(QDir().mkpath(box.rootPath(w.to)));
        makeItems(w.from);
        list(w.from);
        select(itemNames());
        QSignalSpy telnet(pane, &wFTP::telnetFinished);
        std::optional<QSignalSpy> shown;
        if (w.copy) {
            pane->command("EditCopy");
            list(w.to);
            shown.emplace(pane, &wFTP::listingShown);
            pane->command("EditPaste");
        } else {
            pane->AddNewTab();
            pane->cvTab[1]->setPath(w.to);
            QMimeData rows;
            DragItem::setRawData(rows, "dFTP", "0");
            // The drop comes to a tab that took the drag when it entered.
            QDragEnterEvent enter(QPoint(20, 10), Qt::MoveAction, &rows, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(pane->cvTab[1], &enter);
            QDropEvent drop(QPointF(20, 10), Qt::MoveAction, &rows, Qt::LeftButton, Qt::NoModifier);
            shown.emplace(pane, &wFTP::listingShown);
            QApplication::sendEvent(pane->cvTab[1], &drop);
        }
        ASSERT_EQ(questions.size(), 1) << questions.join("|").toStdString();
        questions.clear();
        ASSERT_TRUE(waitFor(telnet));
        // The folder is listed again before the next is asked for.
        ASSERT_TRUE(shownSince(*shown, pane->myPath));
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        for (const Spelling& s : kSpellings) {
            SCOPED_TRACE(s.what);
            EXPECT_EQ(ByteNames::readFile(onBox(w.to, s.name + ".txt")), s.name);
            EXPECT_EQ(ByteNames::readFile(onBox(w.to, "dir " + s.name + "/inner.txt")), "inner");
            EXPECT_EQ(there(w.from, s.name + ".txt"), w.copy);
            EXPECT_EQ(there(w.from, "dir " + s.name), w.copy);
        }
        // Nothing arrived under another name.
        EXPECT_EQ(ByteNames::sortedNames(box.rootPath(w.to)).size(), 4);
    }
}

TEST_F(ReceiverNameBytes, ADeletedLinkIsRemovedByItsBytes) {
    for (const Spelling& s : kSpellings)
        ASSERT_EQ(::symlink("/media/hdd", onBox(kBytesFolder, "link " + s.name).constData()), 0);
    list(kBytesFolder);
    QStringList links;
    for (const Spelling& s : kSpellings)
        links << PathBytes::decode("link " + s.name);
    select(links);
    QSignalSpy done(pane, &wFTP::linksFinished);
    pane->doDelete();
    ASSERT_TRUE(waitFor(done));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    for (const Spelling& s : kSpellings)
        EXPECT_FALSE(there(kBytesFolder, "link " + s.name)) << s.what;
    EXPECT_TRUE(QFileInfo(box.rootPath("/media/hdd")).isDir());
}

TEST_F(ReceiverNameBytes, ZapAndMovieLocationAskForTheNamesBytes) {
    int cleared = 0;
    wFTP::hooks().clearMovies = [&] { ++cleared; };
    const auto unhook = qScopeGuard([] { wFTP::hooks().clearMovies = nullptr; });
    for (const Spelling& s : kSpellings) {
        ASSERT_TRUE(ByteNames::writeFile(onBox(kBytesFolder, s.name + ".ts"), "G"));
        ASSERT_EQ(::mkdir(onBox(kBytesFolder, "dir " + s.name).constData(), 0755), 0);
    }
    list(kBytesFolder);
    for (const Spelling& s : kSpellings) {
        SCOPED_TRACE(s.what);
        selectRow(s.name + ".ts");
        const qsizetype zaps = httpRequests("/web/zap").size();
        pane->doFTPKeyDown("z");
        ReceiverQueue::waitForIdle();
        ASSERT_EQ(httpRequests("/web/zap").size(), zaps + 1);
        EXPECT_EQ(
            httpRequests("/web/zap").last().toStdString(),
            ("/web/zap?sRef=4097:0:0:0:0:0:0:0:0:0:" + kBytesFolder + "/" + s.escaped + ".ts").toStdString());

        selectRow("dir " + s.name);
        Popup::setRunnerForTest([](QMenu* menu) -> QAction* {
            for (QAction* a : menu->actions())
                if (a->data().toString() == "Add to Movie Location")
                    return a;
            return nullptr;
        });
        const qsizetype before = messages.size();
        pane->doContextualClick(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() > before; }, 600000));
        EXPECT_EQ(httpRequests("/web/addlocation").last().toStdString(),
                  ("/web/addlocation?dirname=" + kBytesFolder + "/dir%20" + s.escaped).toStdString());
        // The receiver found the folder of that name.
        EXPECT_TRUE(messages.last().contains("added successfully")) << messages.last().toStdString();
        EXPECT_EQ(cleared, 1);
        cleared = 0;
    }
}

TEST_F(ReceiverNameBytes, VlcPlaysARecordingNamedInLatin1) {
    USE_TEST_VLC();
    list("/media/hdd/movie");
    QString recording;
    for (const QString& n : names())
        if (n.endsWith(".ts"))
            recording = n;
    ASSERT_FALSE(recording.isEmpty());
    ASSERT_TRUE(ByteNames::writeFile(onBox("/media/hdd/movie", "caf\xe9.ts"),
                                     readAll(box.rootPath("/media/hdd/movie/" + recording))));
    list("/media/hdd/movie");
    selectRow("caf\xe9.ts");
    const qint64 vlc = playByKey();
    ASSERT_GT(vlc, 0);
    const bool fetched = QTest::qWaitFor([&] { return !httpRequests("/file?file=").isEmpty(); }, 600000);
    endVlc(vlc);
    ASSERT_TRUE(fetched);
    const QString asked = "/file?file=/media/hdd/movie/caf%E9.ts";
    EXPECT_EQ(httpRequests("/file?file=").first().toStdString(), asked.toStdString());
    EXPECT_EQ(statusOf(asked), 200);
}

} // namespace
