#include "app/AppDeps.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsLog.h"
#include "receiver/Dreambox.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

namespace AppDeps {

Hooks& hooks() {
    static Hooks h;
    return h;
}

bool AskYesNo(const QString& message, QWidget* window, const QString& explanation) {
    if (hooks().askYesNo)
        return hooks().askYesNo(message);
    return Globals::AskYesNo(message, window, explanation);
}

int AskWithTreeOptions(const QString& message, const QString& action, const QString& cancel,
                       const QString& alternate, const QString& explanation, QWidget* window) {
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

// ---- STAND-INs ------------------------------------------------------------------------

bool CheckPing(const QString& host, int seconds) {
    if (hooks().ping)
        return hooks().ping(host, seconds);
    if (host.isEmpty() || host.startsWith('-'))
        return false;
    QProcess p;
    p.start(QStringLiteral("ping"), {"-c", "1", "-W", QString::number(seconds), host});
    if (!p.waitForFinished((seconds + 2) * 1000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString GetVlcVersion() {
    return QString();
}

bool CheckVlcExists() {
    return true;
}

void killRtmpdump() {}

void EnableMenu(bool) {}

QString VeltranoMovieFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) +
           QStringLiteral("/Veltrano Movies");
}

namespace {
void receiverCall(const QString& what) {
    if (hooks().receiverCall)
        return hooks().receiverCall(what);
    Globals::WriteToDebugWindow(QStringLiteral(">not available yet: ") + what);
}
} // namespace

void ShowDebugWindow() {
    receiverCall(QStringLiteral("wDebug.Show"));
}

bool CheckBoxAvailable() {
    receiverCall(QStringLiteral("CheckBoxAvailable"));
    return !Dreambox::state().OFFLINE;
}
void Reboot() {
    receiverCall(QStringLiteral("Reboot"));
}
void RestartEnigma() {
    receiverCall(QStringLiteral("RestartEnigma"));
}
void DeepSleep() {
    receiverCall(QStringLiteral("DeepSleep"));
}
void ToggleStandby() {
    receiverCall(QStringLiteral("ToggleStandby"));
}
void RemoteControlKey(const QString& code) {
    receiverCall(QStringLiteral("RemoteControlKey ") + code);
}
bool ReloadUserBouquets() {
    receiverCall(QStringLiteral("ReloadUserBouquets"));
    return false;
}
void DebugDoCommand(const QString& command) {
    receiverCall(QStringLiteral("doCommand ") + command);
}
void QuickStream() {
    receiverCall(QStringLiteral("QuickStream"));
}
void QuickStreamClipboard() {
    receiverCall(QStringLiteral("QuickStreamClipboard"));
}

} // namespace AppDeps
