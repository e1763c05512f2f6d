// The tray menu: streaming, the web interface and channels from the system tray icon.
#include "mainwindow/wMain.h"

#include "receiver/GlobalsPrograms.h"
#include "mainwindow/TrayMenu.h"
#include "platform/ui/Beep.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

void wMain::trayCommand(const QString& command) {
    wMain* w = this;
    // Null when the pane is no TrayStreamSource. The stop commands then do nothing, while the row
    // commands still show the tab.
    auto* source = dynamic_cast<TrayStreamSource*>(w->wStream1());
    if (command == QLatin1String("12345")) {
        if (source)
            source->killStreamToNetwork();
    } else if (command == QLatin1String("12346")) {
        w->wPreferences1()->command(QStringLiteral("ToggleWebInterface"));
    } else if (command == QLatin1String("12347")) {
        // Showing the tab is all it does.
        if (!w->showTab(wMain::Streaming))
            Beep::beep();
    } else if (command == QLatin1String("12348")) {
        if (source)
            source->killVlcStream();
    } else if (const int row = TrayMenu::rowOf(command, 'C'); row >= 0) {
        // The row number dates from when the menu was built, and the list may have become shorter
        // since. A row past its end plays nothing.
        if (source && row < source->channels().size())
            source->playChannel(row);
        w->showTab(wMain::Streaming);
    } else if (const int b = TrayMenu::rowOf(command, 'B'); b >= 0) {
        if (source && b < source->bouquets().size())
            source->selectBouquet(b);
        w->showTab(wMain::Streaming);
    }
}

void wMain::setupTray() {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
    auto* menu = new QMenu(this);
    m_tray->setContextMenu(menu);
    // Rebuilt at each opening, so the rows and the web interface entry match the state at that
    // moment.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        TrayMenu::build(menu, dynamic_cast<TrayStreamSource*>(wStream1()), Globals::WebInterfaceIsRunning(),
                        [this](const QString& command) { trayCommand(command); });
    });
    // Fills the menu once before its first opening, with no source and the web interface taken as
    // off, so wStream1() is not called during setup.
    TrayMenu::build(menu, nullptr, false, [this](const QString& command) { trayCommand(command); });
    m_tray->show();
}
