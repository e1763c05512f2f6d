/*
 * Connects the control pane and its quick window to the rest of the program through stored
 * functions. Those that need the main window or the pane look it up anew at each call, so
 * install() needs neither to exist, and they cope with finding none.
 */
#include "app/AppControlPane.h"

#include "app/AppMainWindow.h"
#include "control/wControl.h"
#include "control/wQuickControll.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "ftp/wFTP.h"
#include "mainwindow/wMain.h"
#include "platform/ui/Beep.h"
#include "platform/ui/TabPanel.h"
#include "receiver/DreamboxHooks.h"

namespace AppControlPane {

void install() {
    wMain::setPaneFactory(wMain::Control, [](QWidget* page) -> MainPane* { return new wControl(page); });
    wMain::setToolWindow(QStringLiteral("wQuickControll"), [](const QString& action, const QVariant&) {
        const bool open = Globals::state().QuickControllWindowOpen;
        // With the window open, toggle closes it; with it closed, toggle falls through to
        // showWithin, as does an action other than these two. close returns true even when nothing
        // was open.
        if (action == QLatin1String("close") || (action == QLatin1String("toggle") && open)) {
            wQuickControll::closeIfOpen();
            return true;
        }
        return wQuickControll::showWithin(wMain::exists() ? wMain::instance() : nullptr);
    });
    wControl::Hooks& h = wControl::hooks();
    h.paneShown = [] { return wMain::exists() && wMain::instance()->ToolsPanel->Value() == wMain::Control; };
    h.showFtpPane = [] {
        if (wMain::exists() && !wMain::instance()->showTab(wMain::FTP))
            Beep::beep();
    };
    h.telnetInTerminal = [] {
        if (wMain::exists())
            wMain::instance()->doTelnetInTerminal();
    };
    h.revealInFtp = [](const QString& folder, const QString& name) {
        if (!wMain::exists())
            return;
        // The cast gives null for a missing pane or one of another type, and the request is then
        // dropped.
        if (auto* ftp = dynamic_cast<wFTP*>(wMain::instance()->wFTP1()))
            ftp->revealInListing(folder, name);
    };

    // The answer poll stops with the other panes' timers, and goes on once the receiver answers
    // again while the pane is shown.
    AppMainWindow::chainStopAllTimers(QStringLiteral("control"), [] {
        if (auto* pane = dynamic_cast<wControl*>(RemoteControlHost::controlPane()))
            pane->stopAnswerPolling();
    });
    Dreambox::hooks().resumeAnswerWaitIfShown = [] {
        auto* pane = dynamic_cast<wControl*>(RemoteControlHost::controlPane());
        // paneShown is tested before the call because calling an empty std::function throws.
        if (pane && wControl::hooks().paneShown && wControl::hooks().paneShown())
            pane->resumeAnswerWait();
    };
}

} // namespace AppControlPane
