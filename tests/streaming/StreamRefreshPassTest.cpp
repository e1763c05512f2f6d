// The streaming pane's refresh pass on the real main window, with the program's info window,
// against a receiver one of whose user bouquet lists is empty: the pass shows no progress text,
// leaves no window over the main window and does not ask for that list again and again.
#include "StreamPaneFixture.h"

#include "app/AppStreaming.h"
#include "app/InstalledHooks.h"
#include "core/GlobalsHooks.h"
#include "mainwindow/wMain.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/TabPanel.h"
#include "tools/wInfo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <optional>

namespace {

using namespace StreamPaneTest;

// The emulator's settings with one bouquet list emptied ("bouquets.tv" or "bouquets.radio").
QString settingsWithEmptyList(const QTemporaryDir& dir, const QString& emptied) {
    const QString from = QStringLiteral(FIXTURES_DIR "/settings/e2-3360");
    const QString to = dir.filePath(QStringLiteral("settings"));
    EXPECT_TRUE(QDir().mkpath(to));
    for (const QString& f : QDir(from).entryList(QDir::Files))
        EXPECT_TRUE(QFile::copy(from + '/' + f, to + '/' + f)) << qPrintable(f);
    QFile list(to + '/' + emptied);
    EXPECT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write(emptied.endsWith(QLatin1String(".tv")) ? "#NAME User - bouquets (TV)\n"
                                                      : "#NAME User - bouquets (Radio)\n");
    return to;
}

class StreamRefreshPass : public ::testing::Test {
protected:
    void SetUp() override {
        QuarnPrefs::reset();
        Globals::reset();
        Dreambox::reset();
        VLCRuns::reset();
        installed.emplace();
        wMain::destroy();
        wMain::clearPaneFactories();
        wMain::hooks() = wMain::Hooks();
        wMain::hooks().optionKey = [] { return false; };
        wMain::hooks().openToolWindow = [](const QString&, const QVariant&) { return true; };
        AppStreaming::install();
        // The info window as the program installs it, with every text it was asked to show.
        Globals::hooks().showInfoWindow = [this](const Globals::InfoRequest& r) {
            shown << r.text;
            wInfo::show(r);
        };
        Globals::hooks().closeInfoWindow = [] { wInfo::closeIfOpen(); };
        main = wMain::instance();
        main->MainPanel->setValue(1);
        main->show();
        main->activateWindow();
    }
    void TearDown() override {
        wInfo::closeIfOpen();
        ReceiverQueue::waitForIdle();
        wMain::destroy();
        wMain::clearPaneFactories();
        wMain::hooks() = wMain::Hooks();
        // The streaming wiring and the real info window were this test's own.
        if (installed)
            installed->restore();
        VLCRuns::reset();
        Dreambox::reset();
        Globals::reset();
        QuarnPrefs::reset();
    }
    std::optional<InstalledHooks> installed;

    // One pass of the refresh timer, to its end.
    void onePass(wStream* pane) {
        bool applied = false;
        const auto c = QObject::connect(pane, &wStream::passApplied, [&] { applied = true; });
        pane->RefreshTimer_Action();
        EXPECT_TRUE(waitUntil([&] { return applied; }));
        QObject::disconnect(c);
        // Whatever the pass handed to the GUI thread has arrived.
        ReceiverQueue::waitForIdle();
        QCoreApplication::processEvents();
    }

    static qsizetype listReads(const FakeBox& box) {
        qsizetype n = 0;
        for (const QString& p : box.httpPaths())
            if (p.startsWith(QLatin1String("/web/getservices")) && p.contains(QLatin1String("%22bouquets.")))
                ++n;
        return n;
    }

    wMain* main = nullptr;
    QStringList shown;
};

// Both roads that take the form with one event per channel: the streaming option on, and a web
// interface older than 1.7.1; the empty list is the one not shown, or (no TV bouquets, a radio
// channel running) the TV list while the radio bouquets show.
TEST_F(StreamRefreshPass, ShowsNoBouquetTextAndAsksForNoListAgain) {
    const struct {
        const char* name;
        FakeBox::Generation generation;
        QStringList extra;
        QString webInterface;
        bool optimize;
        QString emptied;
        QString current;
        bool radioShown;
    } cases[] = {
        {"Open Webif, the streaming option on, no radio bouquets",
         FakeBox::Generation::OpenWebif,
         {},
         "Open Webif: OWIF 1.5.2",
         true,
         "bouquets.radio",
         {},
         false},
        {"web interface 1.6.8, no radio bouquets",
         FakeBox::Generation::WebInterface,
         {"--webif-version", "1.6.8"},
         "1.6.8",
         false,
         "bouquets.radio",
         {},
         false},
        {"web interface 1.6.8, no TV bouquets, a radio channel shown",
         FakeBox::Generation::WebInterface,
         {"--webif-version", "1.6.8", "--no-alternatives"},
         "1.6.8",
         false,
         "bouquets.tv",
         "1:0:2:A9:7:85:C00000:0:0:0:",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        FakeBox::Options o;
        o.generation = c.generation;
        o.extraArgs = c.extra;
        o.settings = settingsWithEmptyList(dir, c.emptied);
        o.current = c.current;
        FakeBox box(o);
        ASSERT_TRUE(box.started()) << qPrintable(box.errorString());
        pointAt(box, QStringLiteral("Wohnzimmer"));
        Dreambox::state().BoxWebinterface = c.webInterface;
        Dreambox::state().StreamToolOptimize = c.optimize;

        // The receiver chosen on another tab, then the streaming tab shown.
        main->ToolsPanel->setValue(wMain::Movies);
        main->initGUI();
        main->ToolsPanel->setValue(wMain::Streaming);
        wStream* pane = AppStreaming::streamPane();
        ASSERT_TRUE(pane);
        ASSERT_TRUE(waitUntil(
            [&] { return ReceiverQueue::pending() == 0 && pane->lbStreamEpgDescription->ListCount() > 0; }));
        ReceiverQueue::waitForIdle();
        QCoreApplication::processEvents();
        ASSERT_EQ(pane->rbStreamBouquetType[1]->Value(), c.radioShown);
        // The channel load closed what it showed.
        EXPECT_FALSE(wInfo::isOpen()) << qPrintable(wInfo::instance()->Text());
        const int rows = pane->lbStreamEpgDescription->ListCount();
        const qsizetype readsBefore = listReads(box);
        const qsizetype epgBefore = box.httpPaths().filter(QStringLiteral("/web/epgbouquet?")).size();

        shown.clear();
        for (int pass = 0; pass < 3; ++pass) {
            SCOPED_TRACE(pass);
            onePass(pane);
            EXPECT_FALSE(wInfo::isOpen()) << qPrintable(wInfo::instance()->Text());
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
        EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join(" | "));
        EXPECT_EQ(listReads(box), readsBefore);
        // The passes still refreshed the events, in the same form, row for row.
        EXPECT_EQ(box.httpPaths().filter(QStringLiteral("/web/epgbouquet?")).size(), epgBefore + 3);
        EXPECT_EQ(pane->lbStreamEpgDescription->ListCount(), rows);

        // A channel load closes what it showed.
        bool loaded = false;
        const auto loadDone = QObject::connect(pane, &wStream::channelsLoaded, [&] { loaded = true; });
        pane->RefreshChannelList(false);
        EXPECT_TRUE(waitUntil([&] { return loaded; }));
        QObject::disconnect(loadDone);
        ReceiverQueue::waitForIdle();
        QCoreApplication::processEvents();
        EXPECT_FALSE(wInfo::isOpen());

        wInfo::closeIfOpen();
    }
}

} // namespace
