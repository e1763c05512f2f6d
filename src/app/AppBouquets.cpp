/*
 * Registers the bouquet tools as stored functions; install() itself opens nothing. Tool windows
 * are kept under string names in wMain, while the bouquet import and the channel choice go into
 * slots of wBouquets and PaneLinks.
 */
#include "app/AppBouquets.h"

#include "bouquets/wBouquets.h"
#include "bouquets/wChannelSelection.h"
#include "bouquets/wCompareServices.h"
#include "bouquets/wEditFile.h"
#include "bouquets/wImportBouquet.h"
#include "bouquets/wRemoveSatellites.h"
#include "bouquets/wServiceEdit.h"
#include "bouquets/wServiceTypeDeclaration.h"
#include "mainwindow/wMain.h"
#include "ui/PaneLinks.h"

namespace AppBouquets {

void install() {
    wMain::setToolWindow(QStringLiteral("wServiceEdit"), wServiceEdit::tool);
    wMain::setToolWindow(QStringLiteral("wServiceTypeDeclaration"), wServiceTypeDeclaration::tool);
    wMain::setToolWindow(QStringLiteral("wCompareServices"), wCompareServices::tool);
    wMain::setToolWindow(QStringLiteral("wRemoveSatellites"), wRemoveSatellites::tool);
    wMain::setToolWindow(QStringLiteral("wEditFile"), wEditFile::tool);
    wBouquets::links().importBouquets = [](const QString& folder, const QString& kind) {
        // The main window is looked up when the import runs, not at install, and exists() is asked
        // before instance(); without one the parent is null.
        return wImportBouquet::importFrom(folder, kind, wMain::exists() ? wMain::instance() : nullptr);
    };
    PaneLinks::hooks().chooseChannel = [](const QString& reference, QWidget* parent) {
        return wChannelSelection::choose(reference, parent);
    };
}

} // namespace AppBouquets
