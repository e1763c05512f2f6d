#pragma once
#include "channels/ChannelsHost.h"

// The channel database's messages and question shown through the shared helpers (the info
// window, message sheets and dialogs of Globals). The bouquet editor derives from it for its
// own controls and installs it with BouquetsModule::setHost. Calls made off the GUI thread
// are handed to it; the question waits there for the answer.
class GuiChannelsHost : public ChannelsHost {
public:
    void showInfo(const QString& text, bool asSheet) override;
    void closeInfo() override;
    void showWait(const QString& text, const std::function<void()>& endWait) override;
    void showMessage(const QString& text) override;
    int askSatellitesXmlBehavior() override;
};
