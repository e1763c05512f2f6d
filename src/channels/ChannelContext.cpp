#include "channels/ChannelContext.h"

#include "app/QuarnPrefs.h"
#include "channels/ChannelFiles.h"
#include "core/BundleResourcesTexts.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsFilters.h"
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
    // STAND-IN until Globals::UseSatXml lands: the stored check box.
    return QuarnPrefs::GetPref(QStringLiteral("cbSatellitesXML"), true);
}

bool deleteBouquetsBeforeUpload() {
    if (g_overrides.deleteBouquetsBeforeUpload)
        return *g_overrides.deleteBouquetsBeforeUpload;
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
