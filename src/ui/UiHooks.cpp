#include "ui/UiHooks.h"

#include "core/GlobalsHooks.h"
#include "ui/wFatalError.h"
#include "ui/wWait.h"

namespace UiHooks {
void install() {
    auto& h = Globals::hooks();
    h.runWaitWindow = [](const QString& text, qint32 seconds, QWidget* window) {
        wWait::run(text, seconds, window);
    };
    h.runFatalErrorWindow = [](const QString& report) {
        wFatalError* w = wFatalError::instance();
        w->init(report);
        return w->run();
    };
}
} // namespace UiHooks
