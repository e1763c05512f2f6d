/*
 * Supplies the default actions behind the receiver layer's calls to windows and the desktop, and
 * carries work to the GUI thread. Callers reach one shared table through hooks(), whose entries
 * can be replaced at run time, and wrap their calls in onGuiThread() when they run on another
 * thread.
 */
#include "receiver/DreamboxHooks.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "receiver/GlobalsPrograms.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Desktop.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

namespace Dreambox {

Hooks& hooks() {
    // Hooks without a default here, such as restartBoxOrEnigma and uploadChoice, stay empty;
    // calling an empty std::function throws, so test them first.
    static Hooks h = [] {
        Hooks d;
        d.showInfo = [](const QString& text) { Globals::ShowInfo(text, false); };
        d.closeInfo = [] { Globals::CloseInfoWindow(); };
        d.showMessage = [](const QString& text) { Globals::ShowInfo(text, nullptr, QString()); };
        d.beep = [] { QApplication::beep(); };
        d.openUrl = [](const QString& url) { Desktop::openUrl(url); };
        d.ping = [](const QString& address, qint32 seconds) { return Globals::CheckPing(address, seconds); };
        d.setMainWindowTitle = [](const QString& title) {
            if (QWidget* w = Globals::mainWindowIfAny())
                w->setWindowTitle(title);
        };
        d.stopAllTimers = [] { Globals::StopAllTimers(); };
        d.askNotResponding = [](const QString& message, const QString& explanation) {
            QWidget* w = Globals::mainWindowIfAny();
            // The button order must match the codes 0, 1 and 2 that callers expect.
            return int(Globals::AskUser(message, explanation, w, LanguageConstants::kCheckAgain(),
                                        LanguageConstants::kStayOffline(), LanguageConstants::kQuit()));
        };
        d.quit = [] {
            if (Globals::hooks().requestQuit)
                Globals::hooks().requestQuit();
            else
                QCoreApplication::quit();
        };
        return d;
    }();
    return h;
}

void onGuiThread(std::function<void()> f) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        f();
        return;
    }
    // The caller does not wait, so whatever f captures must outlive this call.
    QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

} // namespace Dreambox
