#include "app/AppPreferences.h"

#include "app/App.h"
#include "mainwindow/wMain.h"
#include "tools/wPreferences.h"
#include "webif/WebServer.h"

namespace AppPreferences {

void install() {
    WebServerSocket::factory() = [](QObject* parent) -> WebServerSocket* { return new WebServer(parent); };
    wPreferences::Links& l = wPreferences::links();
    l.showTooltips = [](bool show) {
        if (App* app = App::instance())
            app->SetShowToolTips(show);
    };
    const auto pane = [](MainPane* (::wMain::*which)() const, const QString& command) {
        if (::wMain::exists())
            if (MainPane* p = (::wMain::instance()->*which)())
                p->command(command);
    };
    l.telnetColored = [pane](bool on, bool byUser) {
        pane(&::wMain::wControl1, QStringLiteral("TelnetColored:%1:%2").arg(int(on)).arg(int(byUser)));
    };
    l.showPicons = [pane](bool show) {
        pane(&::wMain::wStream1, show ? QStringLiteral("setPicon=True") : QStringLiteral("setPicon=False"));
    };
}

} // namespace AppPreferences
