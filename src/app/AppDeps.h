#pragma once
// The calls the application shell makes into other modules, in one place. Most go straight
// to the shared helpers; those marked STAND-IN wait for modules that are still being built and
// name the real call they stand for, so switching is a change of AppDeps.cpp only.
#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace AppDeps {

// Globals::AskYesNo
bool AskYesNo(const QString& message, QWidget* window, const QString& explanation);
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

// STAND-IN for Globals::CheckPing(host, seconds): one ping with the limit. Safe off the GUI
// thread; callers that must pass at once for a receiver reached over the internet check that
// themselves.
bool CheckPing(const QString& host, int seconds);
// STAND-IN for Globals::GetVlcVersion.
QString GetVlcVersion();
// STAND-IN for Globals::CheckVlcExists.
bool CheckVlcExists();
// STAND-IN for Globals::killRtmpdump.
void killRtmpdump();
// STAND-IN for Globals::EnableMenu: shows or hides File, Edit, Tools, Special and Box.
void EnableMenu(bool visible);
// STAND-IN for Globals::VeltranoMovieFolder: the program's movie folder, created when missing.
QString VeltranoMovieFolder();

// STAND-IN for the debug window (wDebug.Show).
void ShowDebugWindow();

// STAND-INs for the receiver module's requests (Dreambox::).
bool CheckBoxAvailable();
void Reboot();
void RestartEnigma();
void DeepSleep();
void ToggleStandby();
void RemoteControlKey(const QString& code);
bool ReloadUserBouquets();

// STAND-INs for the receiver shell (Debug::): a command in a telnet session, and the
// internet-movie player.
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
    std::function<void(const QString& what)> receiverCall; // requests and shell commands
};
Hooks& hooks();

} // namespace AppDeps
