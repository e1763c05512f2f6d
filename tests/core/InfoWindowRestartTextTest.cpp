// The receiver restart shows its text in the floating info window from the desktop (wInfo) and closes
// it once the restart has ended. A job that took the window earlier must not close that text when it
// ends, whatever showed between them.
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "receiver/DeliveryWatch.h"
#include "support/RestoreOnExit.h"

#include <gtest/gtest.h>

#include <functional>

namespace info_window_restart_text {
namespace {

class InfoWindowRestartTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::hooks().showInfoWindow = [](const Globals::InfoRequest&) {};
        Globals::hooks().closeInfoWindow = [] {};
        Globals::CloseInfoWindow();
    }
    void TearDown() override { Globals::CloseInfoWindow(); }

    RestoreOnExit<Globals::Hooks> globalHooks{Globals::hooks()};
};

// Fails: the restart text takes no number, so the job that held the window before a message (or
// the job that holds it now) still owns it and its end closes the restart text.
TEST_F(InfoWindowRestartTextTest, AJobThatTookTheWindowEarlierDoesNotOwnTheRestartText) {
    const struct {
        const char* name;
        std::function<void()> between;
    } cases[] = {
        {"nothing", {}},
        {"a message waiting for its Ok",
         [] { Globals::ShowInfo(QStringLiteral("Download Settings FTP-Error"), true, nullptr, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int job = DeliveryWatch::takeProgress();
        Globals::ShowInfo(QStringLiteral("Loading timers..."), false);
        if (c.between)
            c.between();
        // wInfo::RestartBoxOrEnigma puts its text up this way.
        Globals::InfoWindowShowsDesktopText();
        EXPECT_FALSE(DeliveryWatch::ownsProgress(job));
        Globals::CloseInfoWindow();
    }
}

// Fails: a web job's text (ShowInfoAside) takes no number either. After a message with Ok was
// answered, the job that held the window before it holds it again, and its end closes the web
// job's text while that job still runs.
TEST_F(InfoWindowRestartTextTest, AJobThatTookTheWindowEarlierDoesNotOwnAWebJobsText) {
    const int job = DeliveryWatch::takeProgress();
    Globals::ShowInfo(QStringLiteral("Loading timers..."), false);
    Globals::ShowInfo(QStringLiteral("Download Settings FTP-Error"), true, nullptr, 0);
    Globals::InfoWindowClosed(); // the user answered Ok
    const quint64 web = Globals::NewInfoOwner();
    Globals::ShowInfoAside(QStringLiteral("Zapping..."), web);
    EXPECT_FALSE(DeliveryWatch::ownsProgress(job));
    Globals::CloseInfoAside(web);
}

} // namespace
} // namespace info_window_restart_text
