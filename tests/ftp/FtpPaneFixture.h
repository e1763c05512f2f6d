#pragma once
// The FTP browser offscreen against the emulator: the pane in a host window, its messages,
// questions and sheets kept, and the emulator's FTP and telnet logs at hand.
#include "movies/MoviesTestUtil.h"

#include "core/GlobalsFiles.h"
#include "core/QuarnPrefs.h"
#include "ftp/FtpTabCanvas.h"
#include "ftp/wEditFTPFavorites.h"
#include "ftp/wFTP.h"
#include "ftp/wFtpEdit.h"
#include "ftp/wFtpInput.h"
#include "ftp/wFtpTransfer.h"
#include "ftp/wTelnetSymlink.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "receiver/PatientTelnet.h"
#include "receiver/TelnetSocketQNL.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/PictureButtons.h"
#include "ui/ccLiveSearch.h"
#include "ui/wTelnetProgress.h"
#include "platform/sys/Shell.h"
#include "support/OkClick.h"
#include "support/TestVlc.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

#include <sys/stat.h>

inline const QString kSpecial = QStringLiteral("/home/root/special");

// The permission bits of a receiver file, set-id and sticky bits included.
inline int modeOf(const FakeBox& box, const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(box.rootPath(path)).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Waits until the pane spied on shows path: a listing under way when path was asked for (the
// pane's own first one, say) is shown before it.
inline bool waitForListing(QSignalSpy& shown, const QString& path) {
    auto bare = [](QString p) {
        while (p.size() > 1 && p.endsWith('/'))
            p.chop(1);
        return p;
    };
    for (qsizetype seen = 0;; ++seen) {
        if (!waitFor(shown, int(seen + 1)))
            return false;
        if (bare(shown.at(seen).at(0).toString()) == bare(path))
            return true;
    }
}

// The FTP pane, made in the process that calls this (a child has no thread of the parent's
// engine), shows folder and selects the entries named (by their exact spelling: the pane's own
// lookup ignores case); start then begins a transfer, which downloads into downloadFolder. What
// the pane said by the time the transfer ended, or why it could not be made in *wrong.
inline QStringList transferInPane(const QString& folder, const QStringList& entries,
                                  const std::function<void(wFTP&)>& start, const QString& downloadFolder,
                                  QString* wrong) {
    QStringList messages;
    QWidget host;
    host.resize(676, 519);
    auto* pane = new wFTP(&host);
    pane->resize(676, 519);
    pane->dialogs.showInfo = [&messages](const QString& m) { messages << m; };
    pane->dialogs.askYesNo = [](const QString&) { return false; };
    pane->dialogs.chooseDownloadFolder = [downloadFolder] { return downloadFolder; };
    host.show();
    patientTelnetLogins();
    ReceiverInfo info;
    info.enigma2 = true;
    pane->initForReceiver(info);
    {
        QSignalSpy shown(pane, &wFTP::listingShown);
        pane->showPane();
        if (!waitFor(shown)) {
            *wrong = "the pane showed no listing";
            return messages;
        }
    }
    {
        QSignalSpy shown(pane, &wFTP::listingShown);
        pane->doListFiles(folder, true);
        if (!waitForListing(shown, folder)) {
            *wrong = "the pane did not show " + folder;
            return messages;
        }
    }
    pane->FtpList->setListIndex(-1);
    for (const QString& name : entries) {
        int row = pane->FtpList->ListCount() - 1;
        while (row >= 0 && pane->FtpList->Cell(row, 0) != name)
            --row;
        if (row < 0) {
            *wrong = "the listing has no " + name;
            return messages;
        }
        pane->FtpList->setSelected(row, true);
    }
    QSignalSpy finished(pane, &wFTP::queueFinished);
    QSignalSpy shown(pane, &wFTP::listingShown);
    start(*pane);
    if (!waitFor(finished) || !waitFor(shown))
        *wrong = "the transfer did not end";
    return messages;
}

class FtpPaneTest : public MoviesTest {
protected:
    FtpPaneTest() = default;
    explicit FtpPaneTest(const FakeBox::Options& options) : box(options) {}
    void SetUp() override {
        MoviesTest::SetUp();
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        ASSERT_TRUE(downloads.isValid());
        aimAt(box);
        Globals::state().FtpTabCount = 1;
        host = new QWidget;
        host->resize(676, 519);
        pane = new wFTP(host);
        pane->resize(676, 519);
        pane->dialogs.showInfo = [this](const QString& m) { messages << m; };
        pane->dialogs.askYesNo = [this](const QString& q) {
            questions << q;
            return answer;
        };
        pane->dialogs.chooseDownloadFolder = [this] { return downloads.path(); };
        pane->dialogs.showSheet = [this](QWidget* w) {
            if (auto* s = qobject_cast<wFtpInput*>(w)) {
                sheet = s;
                s->showMessage = [this](const QString& m) { refusals << m; };
            } else if (auto* l = qobject_cast<wNewSymLink*>(w)) {
                linkSheet = l;
                l->showMessage = [this](const QString& m) { refusals << m; };
            }
            w->show();
        };
        host->show();
        // The pane's telnet session logs in however slow the machine.
        patientTelnetLogins();
        ReceiverInfo info;
        info.enigma2 = true;
        pane->initForReceiver(info);
        QSignalSpy shown(pane, &wFTP::listingShown);
        pane->showPane();
        ASSERT_TRUE(waitFor(shown));
    }
    void TearDown() override {
        delete host;
        MoviesTest::TearDown();
        // The favourites and listing choices the pane stored were this test's own.
        QuarnPrefs::reset();
    }
    // Lists path and waits until it is the folder shown: a listing under way when it was asked
    // for (the pane's own first one, say) is shown before it.
    void list(const QString& path) {
        // A listing still under way (the one that follows an upload) may have read the folder
        // before the test changed it, and its end would pass for this one's.
        ASSERT_TRUE(waitUntil([&] { return !pane->myFTPSocket->IsBusy(); }));
        QSignalSpy shown(pane, &wFTP::listingShown);
        pane->doListFiles(path, true);
        ASSERT_TRUE(waitForListing(shown, path));
    }
    QStringList names() const {
        QStringList out;
        for (int r = 0; r < pane->FtpList->ListCount(); ++r)
            out << pane->FtpList->Cell(r, 0);
        return out;
    }
    int row(const QString& name) const { return pane->rowOfName(name); }
    void select(const QStringList& rowNames) {
        pane->FtpList->setListIndex(-1);
        for (const QString& n : rowNames) {
            ASSERT_GE(row(n), 0) << n.toStdString();
            pane->FtpList->setSelected(row(n), true);
        }
    }
    // Waits for the pane's queue to finish and the folder to be shown again.
    void waitForQueueAndListing() {
        QSignalSpy finished(pane, &wFTP::queueFinished);
        QSignalSpy shown(pane, &wFTP::listingShown);
        ASSERT_TRUE(waitFor(finished));
        ASSERT_TRUE(waitFor(shown));
    }
    void confirmSheet(const QString& text) {
        ASSERT_TRUE(sheet);
        sheet->efInput->setText(text);
        clickOk(sheet->ccOkCancel1);
    }
    // confirmSheet, then waits for the queue its OK starts and the folder shown again. The waits
    // are set before the click: the engine works on its own thread, and the events the click
    // handles may already bring the queue's end.
    void confirmSheetAndWait(const QString& text) {
        QSignalSpy finished(pane, &wFTP::queueFinished);
        QSignalSpy shown(pane, &wFTP::listingShown);
        confirmSheet(text);
        ASSERT_TRUE(waitFor(finished));
        ASSERT_TRUE(waitFor(shown));
    }

    FakeBox box;
    QTemporaryDir downloads;
    QWidget* host = nullptr;
    // The transfer sheet the pane shows, or nullptr.
    static wFtpTransfer* shownTransferSheet() {
        wFtpTransfer* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<wFtpTransfer*>(w); s && s->isVisible())
                shown = s;
        return shown;
    }

    // Plays the selected row by the key "v", which says nothing: the VLC it started, once that
    // runs; 0 where none came.
    qint64 playByKey() {
        const QList<qint64> before = ChildProcesses::running();
        pane->doFTPKeyDown("v");
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        qint64 vlc = 0;
        const bool started = QTest::qWaitFor(
            [&] {
                for (qint64 pid : ChildProcesses::running())
                    if (!before.contains(pid))
                        vlc = pid;
                return vlc > 0;
            },
            600000);
        return started ? vlc : 0;
    }
    static void endVlc(qint64 vlc) {
        ::kill(pid_t(vlc), SIGTERM);
        EXPECT_TRUE(QTest::qWaitFor([&] { return TestVlc::processGone(vlc); }, 600000));
    }

    wFTP* pane = nullptr;
    QPointer<wFtpInput> sheet;
    QPointer<wNewSymLink> linkSheet;
    QStringList messages, questions, refusals;
    bool answer = true;
};

class FtpEditorTest : public FtpPaneTest {
protected:
    // Fetches a file of /home/root/texts into the built-in editor.
    void openInEditor(const QString& name) {
        Globals::state().App_Name = "Veltrano";
        list("/home/root/texts");
        pane->FtpList->setListIndex(row(name));
        pane->TemporaryEditApplication = "Veltrano";
        QSignalSpy finished(pane, &wFTP::queueFinished);
        ASSERT_TRUE(pane->doEdit()) << name.toStdString() << " is not in the listing";
        ASSERT_TRUE(waitFor(finished));
    }
    bool editorOpen() const { return pane->m_editor && pane->m_editor->isVisible(); }
    void putInBox() {
        ASSERT_TRUE(pane->m_editor);
        QSignalSpy done(pane->m_editor.data(), &wFtpEdit::putInBoxDone);
        clickOk(pane->m_editor->ccOkCancel1);
        ASSERT_TRUE(waitFor(done));
    }
};
