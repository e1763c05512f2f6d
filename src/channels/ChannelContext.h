#pragma once
#include <QString>
#include <functional>
#include <optional>

// What the channel database takes from the rest of the program besides the current receiver
// (Dreambox::state()): receiver files over the web interface, settings and bundle files.
// Tests replace any of them through overrides().
namespace ChannelContext {

// Dreambox::getUrlTextFromBox: the body of a GET on the receiver's web interface, empty on
// failure.
QString urlTextFromBox(const QString& path, int timeoutSeconds);
// Satellites and their names come from satellites.xml (the preferences' cbSatellitesXML).
bool useSatXml();
// Delete the receiver's bouquet files before an upload (cbDeleteBouquetsBeforeUpload).
bool deleteBouquetsBeforeUpload();
// The satellites.xml that comes with the program.
QString builtInSatellitesXml();
// The program's short version and the maker's web address (footer of the service database).
QString shortVersion();
QString makerWebAddress();
// The program's temp folder and the folder downloaded receiver settings go into.
QString tempFolder();
QString downloadSettingsFolder();
// Filter category of a service-type number ("TV", "HD-TV", "Radio", "Option", "Data").
QString filterCategory(const QString& typeNumber);

struct Overrides {
    std::function<QString(const QString& path, int timeoutSeconds)> urlTextFromBox;
    std::optional<bool> useSatXml;
    std::optional<bool> deleteBouquetsBeforeUpload;
    std::optional<QString> builtInSatellitesXml;
    std::optional<QString> downloadSettingsFolder;
};
Overrides& overrides();
void resetOverrides();

} // namespace ChannelContext
