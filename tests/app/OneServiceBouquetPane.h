#pragma once
// The whole program opened with the bouquet editor in front: the one service of kOneServiceLamedb in
// its list of all services, which has the focus as after a click, and its picon button enabled as
// once settings are loaded. The picon editor opens on piconFolder, with no other picon folder.
#include "AppFixture.h"

#include "bouquets/wBouquets.h"
#include "channels/ServiceModul.h"
#include "core/GlobalsDialogs.h"
#include "mainwindow/wMain.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/TabPanel.h"
#include "support/Focus.h"
#include "support/OneServiceLamedb.h"
#include "support/Wait.h"
#include "ui/DropOnRowListbox.h"

inline void openOneServiceBouquetPane(App& app, const QString& piconFolder, wMain*& w, wBouquets*& bouquets) {
    app.Event_Open();
    AppMainWindow::Open();
    QuarnPrefs::SetPref(QStringLiteral("PiconFolderForEditor"), piconFolder);
    QuarnPrefs::SetPref(QStringLiteral("OtherPiconFolderForEditor"), QString());
    w = wMain::instance();
    bouquets = dynamic_cast<wBouquets*>(w->wBouquets1());
    ASSERT_TRUE(bouquets);
    Dreambox::state().BoxOS = "enigma2";
    ASSERT_TRUE(ServiceModul::GetAllServicesFromText(QString::fromLatin1(kOneServiceLamedb), false));
    AppMainWindow::setMainPanelValue(1);
    w->ToolsPanel->setValue(wMain::Bouquets);
    bouquets->UpdateAllServicesListbox();
    wBouquets* pane = bouquets;
    ASSERT_TRUE(waitUntil([pane] { return !pane->isFilling() && pane->lbAllServices->ListCount() == 1; }));
    bouquets->bbPicons->setEnabled(true);
    // The reading's progress, as the editor's own opening of the settings closes it: a modal window
    // takes the main window's keys.
    Globals::CloseInfoWindow();
    ASSERT_TRUE(activateWithFocus(w, bouquets->lbAllServices));
}
