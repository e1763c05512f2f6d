#include "receiver/DreamboxHooks.h"

#include "core/GlobalsDialogs.h"
#include "platform/sys/Desktop.h"

#include <QApplication>
#include <QThread>

namespace Dreambox {

Hooks& hooks() {
    static Hooks h = [] {
        Hooks d;
        d.showInfo = [](const QString& text) { Globals::ShowInfo(text, false); };
        d.closeInfo = [] { Globals::CloseInfoWindow(); };
        d.showMessage = [](const QString& text) { Globals::ShowInfo(text, nullptr, QString()); };
        d.beep = [] { QApplication::beep(); };
        d.openUrl = [](const QString& url) { Desktop::openUrl(url); };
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
    QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

} // namespace Dreambox
