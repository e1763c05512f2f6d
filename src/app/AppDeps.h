#pragma once
// The calls the application shell makes into other modules, in one place, with seams for the
// tests. Those marked STAND-IN wait for modules that are still being built and name the real
// call they stand for, so switching is a change of AppDeps.cpp only.
#include <QString>
#include <exception>
#include <functional>

#include "core/GlobalsDialogs.h"

class QWidget;

namespace AppDeps {

// Globals::AskYesNo
bool AskYesNo(const QString& message, QWidget* window, const QString& explanation,
              Globals::DefaultAnswer answer = Globals::DefaultAnswer::Action);
// Globals::AskWithTreeOptions: 0 action, 1 cancel, 2 alternate.
int AskWithTreeOptions(const QString& message, const QString& action, const QString& cancel,
                       const QString& alternate, const QString& explanation, QWidget* window);
// Globals::ShowInfo(message, window, explanation): a message with an "Ok" button.
void ShowInfo(const QString& message, QWidget* window, const QString& explanation);
// A plain application-modal message box with OK.
void MsgBox(const QString& text);
// Globals::FatalErrorMessage: true resumes.
bool FatalErrorMessage(const std::exception& e);
bool FatalErrorMessageUnknown();
// Globals::CheckPing; safe off the GUI thread.
bool CheckPing(const QString& host, int seconds);
// Globals::CheckVlcExists (may ask the user).
bool CheckVlcExists();

// Receiver commands of the Debug menu, each run as a job of the receiver work queue.
void Reboot();
void RestartEnigma();
void DeepSleep();
void ToggleStandby();
void RemoteControlKey(const QString& code);
// Dreambox::ReloadUserBouquets on the work queue; done(success) on the GUI thread.
void ReloadUserBouquets(const std::function<void(bool)>& done);

// The receiver check with its questions, beside the GUI; done(answers) once they are answered.
void CheckBoxAvailable(std::function<void(bool)> done = {});
// STAND-IN for the debug window (wDebug.Show).
void ShowDebugWindow();
// The receiver shell (Debug::): a command in a telnet session, and the internet-movie player.
void DebugDoCommand(const QString& command);
void QuickStream();
void QuickStreamClipboard();

// Test seams: when set, they take the place of the dialogs and outside calls above.
struct Hooks {
    std::function<bool(const QString& message)> askYesNo;
    std::function<int(const QString& message)> askThree;
    std::function<void(const QString& message)> showMessage; // ShowInfo and MsgBox
    std::function<bool(const QString& what)> fatalError;     // true resumes
    std::function<bool(const QString& host, int seconds)> ping;
    std::function<bool()> checkVlc;
    // Receiver commands and shell commands; reload answers with its result.
    std::function<bool(const QString& what)> receiverCall;
};
Hooks& hooks();

} // namespace AppDeps
