// Cleaning the channel lists: placeholder entries out of every bouquet, unused services out
// of the channel database.
#include "bouquets/wBouquets.h"

#include <QSet>

#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "receiver/Dreambox.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"

namespace {

// The names that stand for a deleted or unknown service; the TV and radio lists differ.
QSet<QString> placeholderNames(bool radio) {
    QSet<QString> names{LanguageConstants::kUnknown().toLower(), QStringLiteral("<n/a>"),
                        QStringLiteral(".")};
    names.insert(radio ? QStringLiteral("unnamed service") : QStringLiteral("(...)"));
    return names;
}

int removePlaceholderEntries(const BouquetList& bouquets, bool radio) {
    const QSet<QString> names = placeholderNames(radio);
    int removed = 0;
    for (const auto& b : bouquets)
        removed += int(b->Channels.removeIf(
            [&names](const std::shared_ptr<Bouquet>& e) { return names.contains(e->Name.toLower()); }));
    return removed;
}

} // namespace

void wBouquets::RemoveAllUnknownChannels() {
    const int bouquetRow = lbUserBouquet->ListIndex();
    storeShownMode();
    lbUserBouquet->setListIndex(-1);
    const Dreambox::State& box = Dreambox::state();
    const int tv = removePlaceholderEntries(box.UserTvBouquet, false);
    const int radio = removePlaceholderEntries(box.UserRadioBouquet, true);
    listShownMode();
    if (tv > 0 || radio > 0)
        SetHasChanged(true);
    lbUserBouquet->setListIndex(bouquetRow);
    lbUserBouquet->Refresh();
    showSheet(QString::number(tv) + QLatin1Char(' ') + LanguageConstants::kTVChannelsRemoved() +
              QLatin1Char('\n') + QString::number(radio) + QLatin1Char(' ') +
              LanguageConstants::kRadioChannelsRemoved());
}

// Every service whose reference a bouquet entry (without its own name) or an alternatives
// list uses stays; of several services with one reference only the last does.
void wBouquets::DeleteAllUnusedChannel() {
    SetServiceInUse();
    DbServiceList& services = ServiceModul::state().myServices;
    const int removed =
        int(services.removeIf([](const std::shared_ptr<DbService>& s) { return !s->ServiceIsInUse; }));
    if (removed > 0)
        ServiceModul::CreateServiceNameDictionary();
    Sort_lbAllChannels();
    UpdateAllServicesListbox();
    AllServicesHasChanged = true;
    closeInfo();
    if (removed > 0)
        SetHasChanged(true);
    const QString word = removed == 1 ? LanguageConstants::kChannel()
                                      : QString(LanguageConstants::kChannels()).remove(QLatin1Char(':'));
    showSheet(QString::number(removed) + QLatin1Char(' ') + word + QLatin1Char(' ') +
              LanguageConstants::kRemoved() + QLatin1Char('!'));
}
