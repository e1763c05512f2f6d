#include "app/AppStreaming.h"

#include "app/AppMainWindow.h"
#include "core/BundleResourcesPictures.h"
#include "core/GlobalsHooks.h"
#include "epg/wEpgTimer.h"
#include "mainwindow/wMain.h"
#include "movies/wMovie.h"
#include "platform/ui/BevelButton.h"
#include "ui/BevelButtons.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/Timer.h"
#include "receiver/StreamRuns.h"
#include "receiver/VLCShell.h"
#include "streaming/StreamingPrefsPage.h"
#include "streaming/wEnterStreamRecordingTime.h"
#include "streaming/wStream.h"
#include "streaming/wStreamToDiskManager.h"
#include "streaming/wStreamURL.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QSystemTrayIcon>

namespace AppStreaming {

namespace {

// The window whose streaming pane had its refresh stopped before the pane was built.
QPointer<wMain> g_refreshStoppedFor;

// The program's icon with the status strip along its bottom, as the tray shows it.
QIcon trayIcon(const QImage& strip) {
    QPixmap base = QApplication::windowIcon().pixmap(64, 64);
    if (strip.isNull() || base.isNull())
        return QApplication::windowIcon();
    QPainter p(&base);
    p.drawImage(base.width() / 2 - strip.width() / 2, base.width() - 20, strip);
    return QIcon(base);
}

} // namespace

wStream* streamPane() {
    return wMain::exists() ? dynamic_cast<wStream*>(wMain::instance()->wStream1()) : nullptr;
}

wStream* builtStreamPane() {
    return wMain::exists() ? dynamic_cast<wStream*>(wMain::instance()->builtPane(wMain::Streaming)) : nullptr;
}

void install() {
    wMain::setPaneFactory(wMain::Streaming, [](QWidget* page) {
        auto* p = new wStream(page);
        // The refresh runs from the pane's making; stopped before it was built, it stays stopped.
        if (g_refreshStoppedFor && g_refreshStoppedFor == wMain::instance())
            p->RefreshTimer->setMode(Timer::ModeOff);
        g_refreshStoppedFor = nullptr;
        return p;
    });

    wStream::Hooks& h = wStream::hooks();
    h.showEpgOfService = [](const QString& reference, const QString& name) {
        if (auto* epg = wMain::exists() ? dynamic_cast<wEpgTimer*>(wMain::instance()->wEpgTimer1()) : nullptr)
            epg->showEpgOfService(reference, name);
    };
    h.showAudioTracks = [] {
        if (wMain::exists())
            wMain::instance()->openTool(QStringLiteral("wAudioTracks"));
    };
    h.showStreamURL = [] { wStreamURL::showWithin(wMain::exists() ? wMain::instance() : nullptr); };
    h.showRecordings = [] { wStreamToDiskManager::showWithin(wMain::exists() ? wMain::instance() : nullptr); };
    h.askRecordingLength = [](VLCShell& recording) {
        wStream* p = streamPane();
        QDateTime selectedEnd;
        if (p)
            if (const std::shared_ptr<EpgClass> e = p->selectedEvent())
                selectedEnd = e->EndDate();
        return wEnterStreamRecordingTime::ask(recording, selectedEnd, wMain::exists() ? wMain::instance() : nullptr);
    };
    h.showRunState = [](const QImage& strip, bool vlcActive, bool networkStream) {
        if (!wMain::exists())
            return;
        if (auto* tray = wMain::instance()->findChild<QSystemTrayIcon*>())
            tray->setIcon(trayIcon(strip));
        // The movie pane's stream buttons show the same state; one built later starts with it.
        if (auto* movies = dynamic_cast<wMovie*>(wMain::instance()->builtPane(wMain::Movies))) {
            movies->bbStreamBoxMovieToVlc->setIcon(vlcActive ? VLCpic() : VLCpicOFF());
            movies->bbStreamBoxMovieToNetwork->setIcon(networkStream ? LED_on_pic() : LED_off_pic());
            movies->bbPlayNetworkStream->setEnabled(networkStream);
        }
    };

    VLCShell::Hooks& v = VLCShell::hooks();
    v.preferencesShown = [] {
        return wMain::exists() && wMain::instance()->ToolsPanel->Value() == wMain::Preferences;
    };
    v.closeRecordingLengthSheet = [] { wEnterStreamRecordingTime::closeOpen(); };

    wStreamToDiskManager::hooks().setPaneTimers = [](bool on) {
        if (wStream* p = streamPane()) {
            p->RefreshTimer->setMode(on ? Timer::ModeMultiple : Timer::ModeOff);
            p->stopRecordingTimer->setMode(on ? Timer::ModeMultiple : Timer::ModeOff);
        }
    };
    StreamingPrefsPage::hooks().underlineStreamButtons = [](bool underline) {
        if (wStream* p = streamPane())
            for (BevelButton* b : {p->bbStreamToVlc, p->bbStreamToDisk, p->bbStreamToNetwork}) {
                QFont f = b->font();
                f.setUnderline(underline);
                b->setFont(f);
            }
    };

    QObject::connect(&Globals::Events::instance(), &Globals::Events::rtmpStreamStarted, qApp,
                     [](qint64 pid, const QString& address) {
                         StreamRuns::addExternalPlayer(pid, address);
                         if (wStream* p = streamPane())
                             p->UpdateUserInterface();
                     });

    // The refresh stops with the other panes' timers; a pane not built yet starts stopped.
    AppMainWindow::chainStopAllTimers(QStringLiteral("streaming"), [] {
        if (wStream* p = builtStreamPane())
            p->RefreshTimer->setMode(Timer::ModeOff);
        else if (wMain::exists())
            g_refreshStoppedFor = wMain::instance();
    });
}

} // namespace AppStreaming
