/*
 * Routes the application's dialogs, checks and receiver commands through one place where a
 * replacement can step in. Each function looks at its slot in the shared Hooks when called: a
 * filled slot answers instead of the real call, an empty one lets it through. Menu commands for
 * the receiver go through command() onto the work queue; the shell and quick-stream calls go
 * straight to Debug.
 */
#include "app/AppDeps.h"

#include "tools/wDebug.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsLog.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/Debug.h"
#include "tools/DebugQuickStream.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/DreamboxControl.h"
#include "receiver/ReceiverQueue.h"

#include <QApplication>
#include <QMessageBox>

namespace AppDeps {

Hooks& hooks() {
    static Hooks h;
    return h;
}

bool AskYesNo(const QString& message, QWidget* window, const QString& explanation,
              Globals::DefaultAnswer answer) {
    // The hook sees only the message; the explanation and the default answer do not reach it.
    if (hooks().askYesNo)
        return hooks().askYesNo(message);
    return Globals::AskYesNo(message, window, explanation, answer);
}

int AskWithTreeOptions(const QString& message, const QString& action, const QString& cancel,
                       const QString& alternate, const QString& explanation, QWidget* window) {
    // The hook's number is returned as it is and must keep the meaning of 0, 1 and 2:
    // App::Event_OpenDocument adds presets on 0, does nothing on 1 and asks again before replacing
    // on 2.
    if (hooks().askThree)
        return hooks().askThree(message);
    return Globals::AskWithTreeOptions(message, action, cancel, alternate, explanation, window);
}

void ShowInfo(const QString& message, QWidget* window, const QString& explanation) {
    if (hooks().showMessage)
        return hooks().showMessage(message);
    Globals::ShowInfo(message, window, explanation);
}

void MsgBox(const QString& text) {
    if (hooks().showMessage)
        return hooks().showMessage(text);
    // A widget needs a QApplication; with no application object, or a plain QCoreApplication, the
    // cast gives null and the message is dropped.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QMessageBox::information(nullptr, QString(), text);
}

bool FatalErrorMessage(const std::exception& e) {
    if (hooks().fatalError)
        return hooks().fatalError(QString::fromLocal8Bit(e.what()));
    return Globals::FatalErrorMessage(e);
}

bool FatalErrorMessageUnknown() {
    if (hooks().fatalError)
        return hooks().fatalError(QString());
    return Globals::FatalErrorMessageUnknown();
}

bool CheckPing(const QString& host, int seconds) {
    if (hooks().ping)
        return hooks().ping(host, seconds);
    return Globals::CheckPing(host, seconds);
}

bool CheckVlcExists() {
    if (hooks().checkVlc)
        return hooks().checkVlc();
    return Globals::CheckVlcExists();
}

namespace {

// A receiver command as a job of the work queue, or the test seam.
void command(const QString& what, std::function<void()> work) {
    // The hook gets the command's name at once, on the caller's thread; work is then never run and
    // the hook's answer is ignored.
    if (hooks().receiverCall) {
        hooks().receiverCall(what);
        return;
    }
    ReceiverQueue::post(QCoreApplication::instance(), std::move(work));
}

} // namespace

void Reboot() {
    command(QStringLiteral("Reboot"), [] { Dreambox::Reboot(); });
}
void RestartEnigma() {
    command(QStringLiteral("RestartEnigma"), [] { Dreambox::RestartEnigma(); });
}
void DeepSleep() {
    command(QStringLiteral("DeepSleep"), [] { Dreambox::DeepSleep(); });
}
void ToggleStandby() {
    command(QStringLiteral("ToggleStandby"), [] { Dreambox::ToggleStandby(); });
}
void RemoteControlKey(const QString& code) {
    // code is captured by copy, since the job may run after the caller's string is gone. A code of
    // 12 reaches the hook as "RemoteControlKey 12".
    command(QStringLiteral("RemoteControlKey ") + code, [code] { Dreambox::RemoteControlKey(code); });
}

void ReloadUserBouquets(const std::function<void(bool)>& done) {
    if (hooks().receiverCall) {
        // Here done runs before the function returns, with the hook's answer as the result. It is
        // not tested for being empty, unlike in CheckBoxAvailable, so a callable must be passed.
        done(hooks().receiverCall(QStringLiteral("ReloadUserBouquets")));
        return;
    }
    ReceiverQueue::post(
        QCoreApplication::instance(), [] { return Dreambox::ReloadUserBouquets(); }, done);
}

// ---- STAND-INs ------------------------------------------------------------------------

void CheckBoxAvailable(std::function<void(bool)> done) {
    if (hooks().receiverCall) {
        const bool answers = hooks().receiverCall(QStringLiteral("CheckBoxAvailable"));
        if (done)
            done(answers);
        return;
    }
    // The check asks its own questions and sets the offline state; the start goes on meanwhile.
    Dreambox::CheckBoxAvailable(std::move(done));
}
void ShowDebugWindow() {
    if (hooks().receiverCall) {
        hooks().receiverCall(QStringLiteral("wDebug.Show"));
        return;
    }
    wDebug* w = wDebug::instance();
    w->show();
    // show() does nothing for a window that is already visible, so raise() is what brings it
    // forward then.
    w->raise();
}

// ---- the receiver shell --------------------------------------------------------------------

void DebugDoCommand(const QString& command) {
    if (hooks().receiverCall) {
        // The prefix tells shell commands from the menu commands that share this hook: "ls"
        // arrives as "doCommand ls".
        hooks().receiverCall(QStringLiteral("doCommand ") + command);
        return;
    }
    Debug::doCommand(command);
}
void QuickStream() {
    if (hooks().receiverCall) {
        hooks().receiverCall(QStringLiteral("QuickStream"));
        return;
    }
    Debug::QuickStream();
}
void QuickStreamClipboard() {
    if (hooks().receiverCall) {
        hooks().receiverCall(QStringLiteral("QuickStreamClipboard"));
        return;
    }
    Debug::QuickStreamClipboard();
}

} // namespace AppDeps
