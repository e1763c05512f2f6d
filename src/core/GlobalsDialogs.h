#pragma once
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QWidget;

// Questions, messages, the floating info window, the timed wait window and the short
// pause of telnet dialogues. With a window the dialog is a sheet (window-modal) on it;
// with nullptr it is application-modal. The questions return after the answer; a message
// returns at once.
namespace Globals {

// Which button Return presses. A question whose action replaces or deletes what the user has
// asks with Safe: a stray Return then answers No / Cancel. Escape is the cancel either way.
enum class DefaultAnswer { Action, Safe };

// true for Yes; false for No and any other way of closing.
bool AskYesNo(const QString& message, QWidget* window, const QString& explanation,
              DefaultAnswer answer = DefaultAnswer::Action);
// true for Ok.
bool AskOkCancel(const QString& message, QWidget* window, const QString& explanation,
                 DefaultAnswer answer = DefaultAnswer::Action);
// 0 action, 1 cancel, 2 alternate. Cancel and alternate show only with a caption. Safe makes
// Cancel the default; without a Cancel button the action stays the default.
qint32 AskUser(const QString& message, const QString& explanation, QWidget* window,
               const QString& actionCaption, const QString& cancelCaption, const QString& alternateCaption,
               DefaultAnswer answer = DefaultAnswer::Action);
// 0 action, 1 cancel, 2 alternate; all three buttons always show. Safe makes Cancel the default.
qint32 AskWithTreeOptions(const QString& message, const QString& actionCaption, const QString& cancelCaption,
                          const QString& alternateCaption, const QString& explanation, QWidget* window,
                          DefaultAnswer answer = DefaultAnswer::Action);

// A message with one "Ok" button, a sheet on window; returns at once and the message stays
// until Ok. One such message shows at a time: one that comes while another shows waits for
// its Ok (the same text is not queued twice). ShowInfoThen runs then after the Ok: the
// caller's next step follows the user's Ok, as after a modal message.
void ShowInfo(const QString& message, QWidget* window, const QString& explanation);
void ShowInfoThen(const QString& message, QWidget* window, const QString& explanation,
                  std::function<void()> then);
// With the button: as above on the main window. Without: the floating info window, 96
// pixels high, no button. Returns at once.
void ShowInfo(const QString& message, bool withButton);
// The floating info window within window (width 0 keeps its width); returns at once.
void ShowInfo(const QString& message, bool withButton, QWidget* window, qint32 width);
// The floating info window over the main window for work under way, with a Cancel button:
// onCancel runs when the user presses it or closes the window, not on CloseInfoWindow.
void ShowInfoWithCancel(const QString& message, std::function<void()> onCancel);
// Closes the floating info window (wInfo.Close).
void CloseInfoWindow();
// The floating info window is one for the whole program. A job that shows its progress there and
// ends it on every road takes the window (TakeInfoWindow, on the GUI thread, once shown); a job
// that is dropped closes it only while it still holds it (InfoWindowHeldBy). A message that waits
// for its button, work shown with Cancel, a web job's text and the restart's hold the window while
// they show, so no drop closes them; once such a text goes, the job that held the window before
// holds it again.
int TakeInfoWindow();
bool InfoWindowHeldBy(int taken);

// Work the desktop user did not start (a web request) shares the floating info window with the
// desktop's own: its texts show there only while the window shows nothing of the desktop's, so
// they never take the place of a desktop progress or message, and its end closes only a text of
// its own. owner tells such work apart (NewInfoOwner, never 0). Every other call above is the
// desktop's, and takes the window over from such work.
quint64 NewInfoOwner();
void ShowInfoAside(const QString& message, quint64 owner);
void CloseInfoAside(quint64 owner);
// What the floating info window tells of itself: that it shows a text of the desktop's put
// there directly (not through these calls), and that it closed, whichever way.
void InfoWindowShowsDesktopText();
void InfoWindowClosed();

// The timed wait window as a sheet on window; returns when it has closed itself.
void ShowWaitWindow(const QString& text, qint32 seconds, QWidget* window);

// The fatal-error report of an unhandled exception. callStack holds the entries in the
// form "Owner.Owner.Member%signature" (or "Module.Member%signature"); each kept entry
// becomes the line "<className>: <Owner> <Member>".
QString FatalErrorReport(const QString& className, const QStringList& callStack);
// Shows the report in the fatal-error window and carries out the choice: "resume" returns
// true; "quit" asks the application to quit and returns false; "kill" kills the program's
// children and ends the process at once.
bool FatalErrorMessage(const QString& className, const QStringList& callStack);
// For a C++ exception, which carries no call stack: the report names the exception's class
// and its message.
bool FatalErrorMessage(const std::exception& e);
// The same for an exception that is no std::exception.
bool FatalErrorMessageUnknown();

} // namespace Globals
