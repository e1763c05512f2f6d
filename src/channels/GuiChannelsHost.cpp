/*
 * Shows the channel database's messages and its satellites.xml question from whichever thread
 * asks. Messages pass through later(), which runs them at once on the GUI thread and otherwise
 * queues them there, so a worker goes on without waiting.
 */
#include "channels/GuiChannelsHost.h"

#include <QCoreApplication>
#include <QThread>

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"

namespace {

bool onGuiThread() {
    return !qApp || QThread::currentThread() == qApp->thread();
}

void later(std::function<void()> f) {
    if (onGuiThread())
        f();
    else
        QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection);
}

} // namespace

void GuiChannelsHost::showInfo(const QString& text, bool asSheet) {
    later([text, asSheet] { Globals::ShowInfo(text, asSheet); });
}

void GuiChannelsHost::closeInfo() {
    later([] { Globals::CloseInfoWindow(); });
}

void GuiChannelsHost::showWait(const QString& text, const std::function<void()>& endWait) {
    later([text, endWait] { Globals::ShowInfoWithCancel(text, endWait); });
}

void GuiChannelsHost::showMessage(const QString& text) {
    later([text] { Globals::ShowInfo(text, nullptr, QString()); });
}

int GuiChannelsHost::askSatellitesXmlBehavior() {
    auto ask = [] {
        QWidget* window = Globals::mainWindowIfAny();
        const qint32 answer = Globals::AskWithTreeOptions(
            LanguageConstants::kSatelliteXmlIsMissing(), LanguageConstants::kUseBuildInSatellitesXml(),
            LanguageConstants::kCancel(), LanguageConstants::kUseSatellitesXmlFromBox(),
            LanguageConstants::kHowDoYouLikeToProceed(), window);
        // The dialog's 0 becomes 1 and its 2 stays 2; any other answer, 1 included, becomes 0.
        return answer == 0 ? 1 : answer == 2 ? 2 : 0;
    };
    // Asked directly here: a blocking queued call to the caller's own thread would deadlock.
    if (onGuiThread())
        return ask();
    int answer = 0;
    // The reference to the local answer stays valid because this call returns only after the
    // question was answered.
    QMetaObject::invokeMethod(
        qApp, [&answer, ask] { answer = ask(); }, Qt::BlockingQueuedConnection);
    return answer;
}
