#include "core/BundleResourcesScripts.h"

#include "core/GlobalsLog.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "platform/sys/Scripts.h"
#include "platform/ui/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace BundleResources {

QString scriptParameter(const QVariantList& params, int n) {
    if (n < 1 || n > params.size())
        return {};
    const QVariant& v = params.at(n - 1);
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return QString::number(v.toLongLong());
    if (v.typeId() == QMetaType::Bool)
        return Globals::BooleanToString(v.toBool());
    return v.toString();
}

namespace {

QString vlcProgram() {
    const QString path = Globals::state().VlcPath;
    return path.isEmpty() ? QStringLiteral("vlc") : path;
}

void playFile(const QVariantList& params, bool fullScreen) {
    const QString file = scriptParameter(params, 1);
    if (!Scripts::playInVlc(vlcProgram(), file, fullScreen))
        Globals::WriteToDebugWindow(QStringLiteral("VLC could not be started for: ") + file);
}

} // namespace

} // namespace BundleResources

using BundleResources::scriptParameter;

void ipk_extract_script(const QVariantList& params) {
    const QString file = FileDialogs::getOpenFileName(nullptr, scriptParameter(params, 1), QDir::homePath(),
                                                      QStringLiteral("ipk (*.ipk);;* (*)"));
    if (file.isEmpty())
        return;
    const QString already = scriptParameter(params, 2);
    Scripts::extractIpk(file, nullptr, [file, already](Scripts::IpkResult result, const QString&) {
        if (result == Scripts::IpkResult::AlreadyExtracted)
            QMessageBox::information(nullptr, QString(), already);
        else if (result == Scripts::IpkResult::Failed)
            Globals::WriteToDebugWindow(QStringLiteral("Extracting failed: ") + file);
    });
}

QString getVLCpath(const QVariantList&) {
    return Scripts::vlcFolder();
}

void QuitVLC(const QVariantList&) {
    Scripts::quitOwnVlc();
}

void TelnetInTerminal(const QVariantList& params) {
    // User name and password (2, 3) are not put on a command line; the user types them.
    if (!Scripts::telnetInTerminal(scriptParameter(params, 1)))
        Globals::WriteToDebugWindow(QStringLiteral("Could not open a terminal with telnet"));
}

void PlayVlcFileFullScreen(const QVariantList& params) {
    BundleResources::playFile(params, true);
}

void PlayVlcFile(const QVariantList& params) {
    BundleResources::playFile(params, false);
}

void PlayVLCStream(const QVariantList& params) {
    if (!Scripts::playInVlc(BundleResources::vlcProgram(), scriptParameter(params, 1), false,
                            scriptParameter(params, 2)))
        Globals::WriteToDebugWindow(QStringLiteral("VLC could not be started for the stream"));
}

void OpenWithAppScript(const QVariantList& params) {
    const QString file = scriptParameter(params, 2);
    if (!Scripts::openWithApp(scriptParameter(params, 1), file))
        Globals::WriteToDebugWindow(QStringLiteral("Could not open: ") + file);
}

void DreamboxMount(const QVariantList& params) {
    // The address carries the login: it is never written to the log.
    if (!Scripts::mountShare(scriptParameter(params, 1)))
        Globals::WriteToDebugWindow(QStringLiteral("Mounting the receiver share failed"));
}

QString CopyExportsToTemp(const QVariantList& params) {
    return Scripts::copyExportsTo(scriptParameter(params, 1)) ? QStringLiteral("true")
                                                              : QStringLiteral("false");
}

void CopyTempToExports(const QVariantList& params, std::function<void(const QString& result)> done) {
    Scripts::installExports(scriptParameter(params, 1), QStringLiteral("/etc/exports"),
                            QStringLiteral("pkexec"), nullptr, [done](bool installed) {
                                if (done)
                                    done(installed ? QStringLiteral("true") : QStringLiteral("false"));
                            });
}

QString Install_rtmpdump_script(const QVariantList&) {
    return Scripts::rtmpdumpAvailable() ? QStringLiteral("true") : QStringLiteral("false");
}
