#include "epg/UserBouquets.h"

#include "receiver/DeliveryWatch.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/DreamboxHooks.h"
#include "receiver/ReceiverQueue.h"

namespace EpgLoads {

void userBouquetsThen(QObject* context, std::function<void()> next, bool tvTwice) {
    const Dreambox::State& s = Dreambox::state();
    if (!s.UserTvBouquet.isEmpty() && !s.UserRadioBouquet.isEmpty()) {
        if (next)
            next();
        return;
    }
    // Dropped (receiver switched, context gone), the load never comes to next, which closes the
    // progress: the drop closes it, unless a later job has put up its own.
    const int progress = DeliveryWatch::takeProgress();
    auto watch = DeliveryWatch::closesOwnProgress(progress);
    ReceiverQueue::post(
        context,
        [tvTwice] {
            Dreambox::State& job = Dreambox::state();
            if (job.UserTvBouquet.isEmpty())
                Dreambox::getUserTvBouquets();
            if (job.UserRadioBouquet.isEmpty())
                Dreambox::getUserRadioBouquets();
            if (tvTwice && job.UserTvBouquet.isEmpty())
                Dreambox::getUserTvBouquets();
            return job;
        },
        [next, watch, progress](const Dreambox::State& loaded) {
            watch->delivered();
            Dreambox::adopt(loaded, Dreambox::Adopt::UserBouquets);
            if (next)
                next();
            else if (DeliveryWatch::ownsProgress(progress) && Dreambox::hooks().closeInfo)
                Dreambox::hooks().closeInfo(); // nothing goes on to close the load's texts
        });
}

} // namespace EpgLoads
