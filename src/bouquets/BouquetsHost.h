#pragma once
#include "channels/GuiChannelsHost.h"

class wBouquets;

// The channel database's host while the bouquet editor exists: messages go through the
// shared helpers, the bouquet editor's controls through the pane.
class BouquetsHost : public GuiChannelsHost {
public:
    explicit BouquetsHost(wBouquets* pane) : m_pane(pane) {}

    // Messages with an Ok button and the satellites.xml question go through the pane's hooks.
    void showInfo(const QString& text, bool asSheet) override;
    void showMessage(const QString& text) override;
    int askSatellitesXmlBehavior() override;

    void setSatelliteButton(const QString& caption) override;
    void resetFilterButtons() override;
    bool userTvViewDown() override;
    bool userRadioViewDown() override;
    void putUserTvBouquetsInListbox() override;
    void putUserRadioBouquetsInListbox() override;
    void putListboxInUserTvBouquets() override;
    void putListboxInUserRadioBouquets() override;
    void settingsFolderOpening() override;
    void settingsFolderOpened(const QString& sourceName) override;
    void settingsUploadStarted(SettingsUpload& upload) override;
    void deletingOldBouquets(bool alternativesOnly) override;
    void deletingOldBouquetsEnded() override;

private:
    wBouquets* m_pane;
};
