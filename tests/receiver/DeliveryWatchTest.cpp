// A dropped load's watch closes its progress: the info window, or a pane's progress while it is
// still that load's; a delivered one closes nothing.
#include "receiver/DeliveryWatch.h"
#include "receiver/DreamboxHooks.h"

#include <QObject>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Pane : QObject {
    int shown = 0;
};

TEST(DeliveryWatchTest, ADropClosesTheInfoWindowAndADeliveryDoesNot) {
    int closed = 0;
    const auto kept = Dreambox::hooks().closeInfo;
    const auto restore = qScopeGuard([&] { Dreambox::hooks().closeInfo = kept; });
    Dreambox::hooks().closeInfo = [&closed] { ++closed; };

    DeliveryWatch::closesInfo().reset();
    EXPECT_EQ(closed, 1) << "dropped";
    std::shared_ptr<DeliveryWatch> watch = DeliveryWatch::closesInfo();
    watch->delivered();
    watch.reset();
    EXPECT_EQ(closed, 1) << "delivered";
    Dreambox::hooks().closeInfo = nullptr;
    DeliveryWatch::closesInfo().reset(); // no window hook: nothing to call
}

TEST(DeliveryWatchTest, ADroppedLoadClosesThePanesProgressOnlyWhileItIsThatLoads) {
    const struct {
        const char* what;
        int shownAtDrop; // the load whose progress the pane shows when the watch goes
        bool paneGone;
        bool delivered;
        bool closes;
    } cases[] = {
        {"its own progress", 3, false, false, true},
        {"a newer load's progress", 4, false, false, false},
        {"the pane gone", 4, true, false, true},
        {"delivered", 3, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pane = std::make_unique<Pane>();
        pane->shown = 3;
        int closed = 0;
        std::shared_ptr<DeliveryWatch> watch =
            DeliveryWatch::closesProgressOf(pane.get(), &Pane::shown, 3, [&closed] { ++closed; });
        pane->shown = c.shownAtDrop;
        if (c.paneGone)
            pane.reset();
        if (c.delivered)
            watch->delivered();
        watch.reset();
        EXPECT_EQ(closed, c.closes ? 1 : 0);
    }
}

} // namespace
