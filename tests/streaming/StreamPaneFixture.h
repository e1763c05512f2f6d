#pragma once
// The streaming pane against the receiver emulator: a pane in a window, the current receiver
// pointed at an emulator, the dialogs answered by the test.
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/StreamRuns.h"
#include "receiver/VLCRuns.h"
#include "receiver/VLCShell.h"
#include "streaming/wStream.h"
#include "tools/wInfo.h"
#include "support/FakeBox.h"
#include "support/QtPrinting.h"
#include "support/Wait.h"
#include "ui/DropOnRowListbox.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace StreamPaneTest {

inline const QString kPaneArd = "1:0:19:283D:3FB:1:C00000:0:0:0:";
inline const QString kPaneZdf = "1:0:19:2B66:3F3:1:C00000:0:0:0:";

inline void pointAt(const FakeBox& box, const QString& name, bool enigma1 = false) {
    auto& s = Dreambox::state();
    s.BoxName = name;
    s.BoxIP = "127.0.0.1";
    s.BoxPort = QString::number(box.httpPort());
    s.BoxUserName = box.options().user;
    s.BoxPassword = box.options().password;
    s.BoxOS = enigma1 ? "enigma1" : "enigma2";
    s.BoxIsInternet = false;
    s.OFFLINE = false;
    s.UserTvBouquet.clear();
    s.UserRadioBouquet.clear();
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        QuarnPrefs::reset();
        Globals::reset();
        Dreambox::reset();
        VLCRuns::reset();
        StreamRuns::resetTimerRecordings();
        saved = wStream::hooks();
        savedShell = VLCShell::hooks();
        wStream::Hooks& h = wStream::hooks();
        h.showMessage = [this](const QString& m, const QString&) { messages << m; };
        h.askYesNo = [this](const QString& q, Globals::DefaultAnswer) {
            questions << q;
            return answer;
        };
        h.showProgress = [](const QString&) {};
        h.closeProgress = [] {};
        h.beep = [this] { ++beeps; };
        h.shiftKey = [this] { return shift; };
        h.optionKey = [] { return false; };
        h.commandKey = [] { return false; };
        h.setClipboard = [this](const QString& t) { clipboard = t; };
        h.reveal = [](const QString&) {};
        h.chooseRecordingFile = [this](const QString& name, const QString&) {
            suggested = name;
            return recordingFile;
        };
        h.askRecordingLength = [this](VLCShell&) { return recordingLength; };
        VLCShell::hooks().showNotPlayable = [this](const QString& m) { messages << m; };
        VLCShell::hooks().preferencesShown = [] { return false; };
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        pane.reset();
        ReceiverQueue::waitForIdle();
        VLCRuns::reset();
        StreamRuns::resetTimerRecordings();
        wStream::hooks() = saved;
        VLCShell::hooks() = savedShell;
        Dreambox::reset();
        Globals::reset();
        QuarnPrefs::reset();
    }

    std::unique_ptr<FakeBox> startBox(FakeBox::Options o = {}) {
        auto box = std::make_unique<FakeBox>(o);
        EXPECT_TRUE(box->started()) << box->errorString().toStdString();
        return box;
    }

    // The pane in a window, shown as the main window shows its tab.
    void openPane(bool enigma2 = true) {
        showPaneLoading(enigma2);
        idle();
    }

    // openPane() without waiting for the loads.
    void showPaneLoading(bool enigma2) {
        window = std::make_unique<QWidget>();
        window->resize(700, 560);
        pane.reset(new wStream(window.get()));
        pane->setGeometry(20, 32, 655, 488);
        window->show();
        ReceiverInfo info;
        info.enigma2 = enigma2;
        info.enigma1 = !enigma2;
        info.name = Dreambox::state().BoxName;
        pane->initForReceiver(info);
        pane->showPane();
    }

    static void idle() {
        // Answers lead to further jobs (bouquets, then the chosen bouquet's channels).
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(ReceiverQueue::waitForIdle());
            QCoreApplication::processEvents();
        }
    }

    int rowOf(const QString& reference) const {
        for (int row = 0; row < pane->lbStreamEpgDescription->ListCount(); ++row)
            if (const auto e = pane->rowEvent(row); e && e->Service.compare(reference, Qt::CaseInsensitive) == 0)
                return row;
        return -1;
    }

    static bool httpPathStarts(const FakeBox& box, const QString& prefix) {
        for (const QString& p : box.httpPaths())
            if (p.startsWith(prefix))
                return true;
        return false;
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<wStream> pane;
    wStream::Hooks saved;
    VLCShell::Hooks savedShell;
    QStringList messages;
    QStringList questions;
    QString clipboard;
    QString suggested;
    QString recordingFile;
    std::optional<qint64> recordingLength;
    bool answer = true;
    bool shift = false;
    int beeps = 0;
    QTemporaryDir dir;
};

// The pane's progress goes to the program's real info window; shown collects its texts.
class InfoWindowFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        savedGlobals = Globals::hooks();
        Globals::hooks().showInfoWindow = [](const Globals::InfoRequest& r) { wInfo::show(r); };
        Globals::hooks().closeInfoWindow = [] { wInfo::closeIfOpen(); };
        wStream::hooks().showProgress = [this](const QString& t) {
            shown << t;
            Globals::ShowInfo(t, false);
        };
        wStream::hooks().closeProgress = [] { Globals::CloseInfoWindow(); };
    }
    void TearDown() override {
        pane.reset();
        ReceiverQueue::waitForIdle();
        wInfo::closeIfOpen();
        Globals::hooks() = savedGlobals;
        Fixture::TearDown();
    }
    Globals::Hooks savedGlobals;
    QStringList shown;
};

} // namespace StreamPaneTest
