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
#include "support/Figures.h"
#include "support/Timing.h"

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    QApplication app(argc, argv);
    Bench::programLook();
    int areas = 0;
    for (const RemoteModels::Model& m : RemoteModels::all())
        areas += int(m.keys.size());
    std::printf("Remote-control containers (bar: both under 100 ms); %d models, %d key areas each\n",
                int(RemoteModels::all().size()), areas);
    Bench::Figure built(QStringLiteral("both remote containers built and shown"), 100);
    for (int round = 0; round < Bench::rounds(7); ++round) {
        std::unique_ptr<ccRemoteControls> control, quick;
        const double ms = timeIt([&] {
            control = std::make_unique<ccRemoteControls>();
            quick = std::make_unique<ccRemoteControls>();
            control->setValue(14);
            quick->setValue(3);
            control->show();
            quick->show();
        });
        built.add(ms);
        std::printf("  round %d: %.1f ms\n", round + 1, ms);
    }
    built.print();
    return 0;
}
