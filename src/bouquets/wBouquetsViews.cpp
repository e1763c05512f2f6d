// Views of the all-channels list by a service's transponder data, and hiding what no list
// uses. Each view is one pass over the services; the list then fills in slices.
#include "bouquets/wBouquets.h"

#include <cmath>

#include "channels/ServiceModul.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsDialogs.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"

namespace L = LanguageConstants;

void wBouquets::doShowSameTransponder(const DbService& service) {
    {
        Globals::DontActScope quiet;
        efSearch->setText(QString());
        stSearch->setVisible(true);
        SetProviderButton(L::kAllProviders());
        DeactivateFilterButtons();
    }
    const QString transponder = service.TransponderID();
    // Every type class passes (the data view still narrows to data services).
    ServiceFilter filter = currentFilter();
    filter.all = true;
    showView(
        [&](const DbService& s) {
            return s.TransponderID().compare(transponder, Qt::CaseInsensitive) == 0 && filter.passes(s, true);
        },
        true);
}

void wBouquets::doShowSameSymbolrate(const QString& symbolRate) {
    CheckFilterButtons();
    const double wanted = std::trunc(Globals::Val(symbolRate));
    const ServiceFilter filter = currentFilter();
    showView([&](const DbService& s) { return filter.passes(s, true) && Globals::Val(s.SymbolRate()) == wanted; },
             true);
    m_channelType[3]->setValue(false);
}

void wBouquets::doShowSameFEC(const QString& fec) {
    CheckFilterButtons();
    const ServiceFilter filter = currentFilter();
    showView([&](const DbService& s) { return filter.passes(s, true) && s.FEC().compare(fec, Qt::CaseInsensitive) == 0; },
             true);
}

void wBouquets::doShowSamePolrisation(const QString& polarisation) {
    CheckFilterButtons();
    const ServiceFilter filter = currentFilter();
    showView(
        [&](const DbService& s) {
            return filter.passes(s, true) && s.Polarisation().compare(polarisation, Qt::CaseInsensitive) == 0;
        },
        true);
    m_channelType[3]->setValue(false);
}

// Hides what no bouquet or alternatives list uses. The flags live in the service database, so
// the settings count as changed (a quit without saving would lose them unasked).
void wBouquets::HIdeAllUnusedChannel() {
    showInfo(L::kHideAllUnusedChannels());
    SetServiceInUse();
    bool hidden = false;
    for (const auto& s : ServiceModul::state().myServices)
        if (!s->ServiceIsInUse && !s->isHiddenService()) {
            s->setHideFlag(false);
            hidden = true;
        }
    if (hidden) {
        AllServicesHasChanged = true;
        SetHasChanged(true);
    }
    assignListIndex(lbAllServices, lbAllServices->ListIndex());
    lbAllServices->Refresh();
    closeInfo();
}
