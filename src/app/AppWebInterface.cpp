#include "app/AppWebInterface.h"

#include "app/AppStreaming.h"
#include "mainwindow/wMain.h"
#include "receiver/Dreambox.h"
#include "receiver/StreamRuns.h"
#include "streaming/wStream.h"
#include "webif/WebIfMobileModule.h"
#include "webif/WebIfModule.h"
#include "webif/WebServer.h"
#include "webif/wWebInterfaceInfo.h"

namespace AppWebInterface {

void install() {
    WebIfModule::install();
    WebIfMobileModule::install();
    WebServer::answerer() = WebIfModule::answerRawRequest;

    WebIfModule::Hooks& h = WebIfModule::hooks();
    h.killAllStreams = [] {
        if (wStream* pane = AppStreaming::streamPane())
            pane->KillAllStreams();
        else
            StreamRuns::KillAllStreams(Dreambox::state().BoxName);
    };
    h.streamToNetWork = [](const QString& reference, const std::function<void(const QString&)>& tell) {
        if (wStream* pane = AppStreaming::streamPane())
            pane->StreamToNetWork(reference, QString(), tell);
    };
    h.networkStreamURL = [] {
        const wStream* pane = AppStreaming::streamPane();
        return pane ? pane->getNetworkStreamURL() : QString();
    };
    wStream::hooks().webClientAddress = [] { return WebIfModule::shared().PassedIP; };
    wStream::hooks().streamCameraToNetwork = [] { return WebIfMobileModule::StreamCameraToNetwork(); };

    wWebInterfaceInfo::install();
    wMain::setToolWindow(QStringLiteral("wWebInterfaceInfo"), [](const QString& action, const QVariant&) {
        if (action == QLatin1String("close"))
            wWebInterfaceInfo::closeIfOpen();
        else
            wWebInterfaceInfo::instance();
        return true;
    });
    // The log window's lamp follows the streaming pane's state.
    auto previous = wStream::hooks().showRunState;
    wStream::hooks().showRunState = [previous](const QImage& strip, bool vlcActive, bool networkStream) {
        if (previous)
            previous(strip, vlcActive, networkStream);
        if (wWebInterfaceInfo* log = wWebInterfaceInfo::ifOpen())
            log->showNetworkStream(networkStream);
    };
}

} // namespace AppWebInterface
