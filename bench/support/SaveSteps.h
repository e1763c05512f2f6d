#pragma once
// The steps a settings benchmark takes in the process it times: the folder opened as a
// receiver's set, and the save timed.
#include <QElapsedTimer>
#include <QString>

#include "channels/BouquetsModule.h"
#include "channels/ChannelContext.h"
#include "receiver/Dreambox.h"

namespace SaveSteps {

// The folder opened as an Enigma2 receiver's set, its satellites from its own satellites.xml.
inline void openAsReceiverSet(const QString& folder) {
    Dreambox::state().BoxOS = "enigma2";
    ChannelContext::overrides().useSatXml = true;
    BouquetsModule::OpenSettingsFolder(folder, false);
}

// The milliseconds of a save of folder; *saved says whether it was saved.
inline double timedSave(const QString& folder, bool* saved) {
    QElapsedTimer timer;
    timer.start();
    *saved = BouquetsModule::SaveUserSettings(folder);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace SaveSteps
