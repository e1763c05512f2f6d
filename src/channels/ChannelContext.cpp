#include "channels/ChannelContext.h"

#include "core/QuarnPrefs.h"
#include "core/ChannelFiles.h"
#include "core/BundleResourcesTexts.h"
#include "channels/GlobalsChannels.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsFilters.h"
#include "core/GlobalsHooks.h"
#include "receiver/Dreambox.h"

namespace ChannelContext {
namespace {
Overrides g_overrides;
} // namespace

Overrides& overrides() {
    return g_overrides;
}
void resetOverrides() {
    g_overrides = Overrides();
}

QString urlTextFromBox(const QString& path, int timeoutSeconds) {
    if (g_overrides.urlTextFromBox)
        return g_overrides.urlTextFromBox(path, timeoutSeconds);
    return Dreambox::getUrlTextFromBox(path, timeoutSeconds);
}

bool useSatXml() {
    if (g_overrides.useSatXml)
        return *g_overrides.useSatXml;
    return Globals::UseSatXml();
}

bool deleteBouquetsBeforeUpload() {
    if (g_overrides.deleteBouquetsBeforeUpload)
        return *g_overrides.deleteBouquetsBeforeUpload;
    // The preferences pane's check box when it is there, else what it stored.
    if (const auto& control = Globals::hooks().prefsControl) {
        const QVariant value = control(QStringLiteral("cbDeleteBouquetsBeforeUpload"));
        if (value.isValid())
            return value.toBool();
    }
    return QuarnPrefs::GetPref(QStringLiteral("cbDeleteBouquetsBeforeUpload"), false);
}

QString builtInSatellitesXml() {
    if (g_overrides.builtInSatellitesXml)
        return *g_overrides.builtInSatellitesXml;
    // The bundle reads its bytes as ISO-8859-1; taken back to bytes they are kept as they are.
    return ChannelFiles::decode(::satellitesxml().toLatin1());
}

QString shortVersion() {
    return QStringLiteral(VELTRANO_VERSION);
}

QString makerWebAddress() {
    return QuarnPrefs::GetPref(QStringLiteral("MakerWebAddress"), QStringLiteral("https://veltrano.example"));
}

QString tempFolder() {
    return Globals::TempFolder();
}

QString downloadSettingsFolder() {
    if (g_overrides.downloadSettingsFolder)
        return *g_overrides.downloadSettingsFolder;
    return Globals::DownloadSettingsFolder();
}

QString filterCategory(const QString& typeNumber) {
    return Globals::getFilterDictonaryType(typeNumber);
}

} // namespace ChannelContext
