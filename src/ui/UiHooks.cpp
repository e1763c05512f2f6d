/*
 * Gives shared code its windows and its failure message through stored lambdas. The ones stored
 * here capture nothing, so they stay valid after install returns.
 */
#include "ui/UiHooks.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Desktop.h"
#include "ui/wFatalError.h"
#include "ui/wWait.h"

#include <QCoreApplication>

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
    // Whatever asked the desktop to open something goes on; the message follows.
    Desktop::setFailureHandler([](const QString& what) {
        // Queued, so the message opens from the event loop and not inside the failed call. The
        // inner lambda keeps its own copy of the text, because the reference may be gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [what] {
                Globals::ShowInfo(LanguageConstants::kCouldNotOpen() + QLatin1Char('\n') + what,
                                  Globals::mainWindowIfAny(), LanguageConstants::kNoDesktopProgram());
            },
            Qt::QueuedConnection);
    });
}
} // namespace UiHooks
