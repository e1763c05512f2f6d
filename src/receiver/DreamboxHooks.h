#pragma once
#include <QString>
#include <functional>

// The windows that the receiver requests drive (info window, main window title, the
// availability question, the telnet restart). The receiver layer cannot include them, so
// the main window installs its parts here; until then plain fallbacks run. Every hook is
// called on the GUI thread: requests running on the work queue hand their calls over.
namespace Dreambox {

struct Hooks {
    // The floating info window without button, and closing it. Default: Globals::ShowInfo
    // and Globals::CloseInfoWindow.
    std::function<void(const QString& text)> showInfo;
    std::function<void()> closeInfo;
    // A message with one "Ok" button on the main window. Default: Globals::ShowInfo.
    std::function<void(const QString& text)> showMessage;
    // The system beep.
    std::function<void()> beep;
    // Opens an address in the default web browser. Default: Desktop::openUrl.
    std::function<void(const QString& url)> openUrl;
    // wInfo.RestartBoxOrEnigma: restarts the receiver's GUI (Enigma2) or the receiver (Enigma1)
    // over telnet after a settings upload; done(ok, error text) when the command went out or
    // the session failed.
    std::function<void(std::function<void(bool ok, const QString& error)> done)> restartBoxOrEnigma;
    // The answer of the settings-upload question for the upload that runs now: "2" bouquets
    // and channels, "1" bouquets only; empty when that upload asked none. The bouquet editor
    // installs it.
    std::function<QString()> uploadChoice;

    // The availability check.
    // Whether the receiver answers a ping within seconds (runs off the GUI thread).
    // Default: Globals::CheckPing.
    std::function<bool(const QString& address, qint32 seconds)> ping;
    // The main window's title. Default: Globals' main window.
    std::function<void(const QString& title)> setMainWindowTitle;
    // Switches the streaming pane's RefreshTimer on when that pane is shown.
    std::function<void()> startStreamRefreshIfShown;
    // Resumes the Control pane's wait for the answer to a message when that pane is shown (the
    // check that failed stopped it with the other timers).
    std::function<void()> resumeAnswerWaitIfShown;
    // Globals::StopAllTimers.
    std::function<void()> stopAllTimers;
    // The question when the receiver does not answer: 0 check again, 1 stay offline, 2 quit.
    // Default: Globals::AskUser as a sheet on the main window.
    std::function<int(const QString& message, const QString& explanation)> askNotResponding;
    // Quits the program. Default: Globals' requestQuit, else QCoreApplication::quit.
    std::function<void()> quit;
};

Hooks& hooks();

// Runs f on the GUI thread: at once when called there, else queued in order.
void onGuiThread(std::function<void()> f);

} // namespace Dreambox
