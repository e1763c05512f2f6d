#pragma once
#include <QString>

#include <functional>

// What the channel database asks of the windows: messages, the satellites.xml question and
// the bouquet editor's controls. The bouquet editor installs its own host; without one the
// calls do nothing (and the question answers "built-in copy"), which is what tests use.
// Calls come from the thread that runs the channel database; a host that touches widgets
// hands them to the GUI thread itself.
class SettingsUpload;

class ChannelsHost {
public:
    virtual ~ChannelsHost() = default;

    // Globals::ShowInfo(text, asSheet): progress texts (false) or a message sheet (true).
    virtual void showInfo(const QString& text, bool asSheet);
    // Closes the floating info window.
    virtual void closeInfo();
    // A wait the user may end: text in the floating info window with a Cancel button that
    // calls endWait (closeInfo() ends nothing). Without one of its own, showInfo(text, false).
    virtual void showWait(const QString& text, const std::function<void()>& endWait);
    // A modal message box.
    virtual void showMessage(const QString& text);
    // "satellites.xml is missing": 1 built-in copy, 2 the receiver's, 0 cancel.
    virtual int askSatellitesXmlBehavior();

    // Bouquet editor.
    virtual void setSatelliteButton(const QString& caption);
    virtual void resetFilterButtons();
    virtual bool userTvViewDown();
    virtual bool userRadioViewDown();
    virtual void putUserTvBouquetsInListbox();
    virtual void putUserRadioBouquetsInListbox();
    virtual void putListboxInUserTvBouquets();
    virtual void putListboxInUserRadioBouquets();
    // Opening a settings folder begins: the parental-lock button is disabled.
    virtual void settingsFolderOpening();
    // A settings folder was opened: the put-in-box, save-as and picon buttons are enabled,
    // the picon editor's list is refreshed when it is open, the settings source becomes
    // sourceName, the main window's title shows it, the user channel list loses its sorted
    // column, the used channels are marked and the settings count as unchanged.
    virtual void settingsFolderOpened(const QString& sourceName);
    // The settings upload removes the receiver's old bouquet files (alternativesOnly: only
    // the alternatives files); ended follows when that step is over, whatever its outcome.
    // The settings upload has started: the host shows its transfer (steps, Cancel) until it
    // finishes.
    virtual void settingsUploadStarted(SettingsUpload& upload);
    virtual void deletingOldBouquets(bool alternativesOnly);
    virtual void deletingOldBouquetsEnded();
};
