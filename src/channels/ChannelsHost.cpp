/*
 * Default behaviour for a host that overrides nothing: requests return at once without blocking,
 * and the queries give fixed answers.
 */
#include "channels/ChannelsHost.h"

void ChannelsHost::showInfo(const QString&, bool) {}
void ChannelsHost::closeInfo() {}
void ChannelsHost::showWait(const QString& text, const std::function<void()>&) {
    // Virtual call, so a host overriding only showInfo still receives wait texts; endWait is
    // dropped and never runs from here.
    showInfo(text, false);
}
void ChannelsHost::showMessage(const QString&) {}
int ChannelsHost::askSatellitesXmlBehavior() {
    return 1;
}
void ChannelsHost::setSatelliteButton(const QString&) {}
void ChannelsHost::resetFilterButtons() {}
bool ChannelsHost::userTvViewDown() {
    return false;
}
bool ChannelsHost::userRadioViewDown() {
    return false;
}
void ChannelsHost::putUserTvBouquetsInListbox() {}
void ChannelsHost::putUserRadioBouquetsInListbox() {}
void ChannelsHost::putListboxInUserTvBouquets() {}
void ChannelsHost::putListboxInUserRadioBouquets() {}
void ChannelsHost::settingsFolderOpening() {}
void ChannelsHost::settingsFolderOpened(const QString&) {}
// The unused reference needs only the header's forward declaration; an override that uses the
// upload needs its full definition.
void ChannelsHost::settingsUploadStarted(SettingsUpload&) {}
void ChannelsHost::deletingOldBouquets(bool) {}
void ChannelsHost::deletingOldBouquetsEnded() {}
