#pragma once
#include <QString>
#include <QStringView>

#include "channels/AlternativesClass.h"
#include "channels/DbService.h"
#include "receiver/Bouquet.h"

// Which loaded services the user bouquets and alternatives lists use, and which bouquet
// entries name a service that is gone. References compare ignoring letter case; a bouquet
// entry counts without its own name ("…:0:0:0::Sport" uses "…:0:0:0:"), an alternatives
// member as stored.
namespace ServiceUse {

// Sets ServiceIsInUse of every service: one pass over the entries, one over the services.
// Of several services with one reference only the last in the list counts: the receiver keeps
// the later of two equal keys, so the earlier copies stay unused.
void markServices(const DbServiceList& services, const BouquetList& tv, const BouquetList& radio,
                  const QList<std::shared_ptr<AlternativesClass>>& alternatives);

// True for an entry that stands for a service of the service database ("1:0:<type>:…"):
// not a marker, sub-bouquet, alternatives group, stream or a numbered or hidden entry.
bool namesDatabaseService(const QString& entryReference);

// Removes from the bouquets the entries that name a database service missing from
// services; every other entry stays. The number removed.
int pruneMissing(const BouquetList& bouquets, const DbServiceList& services);

} // namespace ServiceUse
