// The channel database's messages reach the info window on the GUI thread, from any thread.
#include "ChannelsTestSupport.h"

#include <QCoreApplication>
#include <QThread>

#include "channels/GuiChannelsHost.h"
#include "core/GlobalsHooks.h"
#include "support/Wait.h"

namespace {

TEST(GuiChannelsHostTest, InfoTextsReachTheInfoWindowOnTheGuiThread) {
    QStringList shown;
    bool closed = false;
    QThread* seenOn = nullptr;
    auto& hooks = Globals::hooks();
    // The hooks are shared by the whole process, so the old ones are put back at the end.
    const auto savedShow = hooks.showInfoWindow;
    const auto savedClose = hooks.closeInfoWindow;
    hooks.showInfoWindow = [&](const Globals::InfoRequest& r) {
        shown << r.text;
        seenOn = QThread::currentThread();
    };
    hooks.closeInfoWindow = [&] { closed = true; };

    GuiChannelsHost host;
    host.showInfo("on the GUI thread", false);
    // Nothing ran the event loop in between, so on the GUI thread the text is shown before
    // showInfo returns.
    EXPECT_EQ(shown, QStringList{"on the GUI thread"});

    std::unique_ptr<QThread> worker(QThread::create([&host] {
        host.showInfo("from a worker", false);
        host.closeInfo();
    }));
    worker->start();
    // This blocks the GUI thread, so the worker's calls must not wait for it; they are delivered
    // while waitUntil runs the event loop.
    worker->wait();
    waitUntil([&] { return closed; });
    EXPECT_EQ(shown, (QStringList{"on the GUI thread", "from a worker"}));
    EXPECT_TRUE(closed);
    // Holds the thread of the last text, the worker's.
    EXPECT_EQ(seenOn, qApp->thread());

    hooks.showInfoWindow = savedShow;
    hooks.closeInfoWindow = savedClose;
}

} // namespace
