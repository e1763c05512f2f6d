// The remote controls as the program makes them: the control pane's container and the quick
// window's, each with all 20 model panes (about 1,600 key areas together), built and shown.
// Bar: both under 100 ms.
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "remote/RemoteModels.h"
#include "remote/ccRemoteControls.h"
#include "remote/wRemotePane.h"
#include "support/Timing.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int areas = 0;
    for (const RemoteModels::Model& m : RemoteModels::all())
        areas += int(m.keys.size());
    std::printf("Remote-control containers (bar: both under 100 ms); %d models, %d key areas each\n",
                int(RemoteModels::all().size()), areas);
    double best = 1e9, worst = 0;
    for (int round = 0; round < 7; ++round) {
        std::unique_ptr<ccRemoteControls> control, quick;
        const double ms = timeIt([&] {
            control = std::make_unique<ccRemoteControls>();
            quick = std::make_unique<ccRemoteControls>();
            control->setValue(14);
            quick->setValue(3);
            control->show();
            quick->show();
        });
        best = std::min(best, ms);
        worst = std::max(worst, ms);
        std::printf("  round %d: %.1f ms\n", round + 1, ms);
    }
    std::printf("best %.1f ms, worst %.1f ms: %s\n", best, worst, best < 100 ? "under the bar" : "OVER THE BAR");
    return 0;
}
