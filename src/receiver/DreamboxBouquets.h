#pragma once
#include <QImage>
#include <QList>
#include <QString>
#include <memory>

#include "receiver/Dreambox.h"
#include "receiver/EpgClass.h"

class Bouquet;
class TunerClass;

// User bouquets and their channels, sub-channels, the reload after a settings upload,
// playable services, parental lists, tuners and the channel icon.
namespace Dreambox {

// Empty and refill state().UserTvBouquet / UserRadioBouquet with the user bouquets and
// their channels. A receiver of neither generation leaves the list as it was.
void getUserTvBouquets();
void getUserRadioBouquets();
// The one of the two that radio names. With an infoOwner (Globals::NewInfoOwner) the fetch is
// for work the desktop user did not start: its progress texts go aside (Globals::ShowInfoAside).
void getUserBouquets(bool radio, quint64 infoOwner = 0);
void getUserTvBouquestE1();
void getUserRadioBouquestE1();
void getUserTvBouquestE2();
void getUserRadioBouquestE2();
// Appends to each bouquet's Channels what the receiver lists for its Service.
void getChannelFromBouquet(const QList<std::shared_ptr<Bouquet>>& bouquets);

// Appends the sub-channels of the running service to bouquet.Channels (a single entry
// counts as none on Enigma2).
void GetCurrentSubChannels(Bouquet& bouquet);
void GetCurrentSubChannelsE1(Bouquet& bouquet);
void GetCurrentSubChannelsE2(Bouquet& bouquet);

// Makes the receiver reload its lists over the web interface; true on success.
bool ReloadUserBouquets();

// Whether a settings upload ends with a restart instead of a reload: the receiver's restart
// flag is set and the upload question answered "bouquets and channels" (hooks().uploadChoice).
bool RestartChosenAfterUpload();

// The services of a bouquet with only Service and isPlayble set; empty on Enigma1.
EpgList GetPlayableServices(const QString& reference);
// Sets isPlayble of each event by position, when the counts match.
void doSetPlayableFlag(const QString& reference, EpgList& events);
// Reads the parental state and lists of an Enigma2 receiver into the state.
void SetParentalStatus();
QString ParentalBlackOrWhiteList();
// The tuners of a "/web/about" answer; nullptr on Enigma1.
std::shared_ptr<TunerClass> GetTuner(const QString& about);
// The picon of a service (the running one for an empty reference), or a drawn picture with
// the running service's name when no picon folder is chosen; a null image for none.
// GUI thread.
QImage CurrentChannelIcon(const QString& reference);

} // namespace Dreambox
