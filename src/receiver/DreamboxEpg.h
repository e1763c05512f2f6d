#pragma once
#include <QString>

#include "receiver/Dreambox.h"
#include "receiver/EpgClass.h"

// The receiver's programme guide, Enigma1 and Enigma2. Every operation appends to the list
// it is given and never clears it. Values (references, search texts) are passed as they are
// and encoded here.
namespace Dreambox {

// The events of one bouquet now: Enigma1 zap page, or on Enigma2 one event per channel or
// now and next per service (by web-interface version, reference and StreamToolOptimize).
// Where the bouquets must be read first, an infoOwner (Globals::NewInfoOwner) puts their progress
// texts aside, as for any work the desktop user did not start (a web request).
// The form with one event per channel reads an empty user bouquet list first (ReadWhenEmpty);
// a caller whose bouquet came from these lists, read already, takes them as they are (AsTheyAre):
// a list the receiver has empty is then not asked for again, and no progress text shows.
enum class UserBouquetLists { ReadWhenEmpty, AsTheyAre };
void getEpgFromBouquet(EpgList& list, const QString& bouquetReference, bool radio, quint64 infoOwner = 0,
                       UserBouquetLists lists = UserBouquetLists::ReadWhenEmpty);
void getEpgFromBouquetE2(EpgList& list, const QString& bouquetReference, bool radio, quint64 infoOwner = 0,
                         UserBouquetLists lists = UserBouquetLists::ReadWhenEmpty);
void getEpgNowNext(EpgList& list, const QString& bouquetReference);
// The events of one service; closes the floating info window afterwards.
void getEpgFromService(EpgList& list, const QString& serviceReference);
void getEpgFromServiceE2(EpgList& list, const QString& serviceReference);
// Now (moment 0), next (1) or at a Unix time of the receiver's reckoning.
EpgList getMultiEpgE2(const QString& bouquetReference, qint32 moment);
// The search text as the user typed it.
void getEpgFromSearch(EpgList& list, const QString& searchText, const QString& serviceReference);
void getEpgSimilar(EpgList& list, const QString& serviceReference, const QString& eventId);

void getEpgFromServiceE1(EpgList& list, const QString& reference);
void getEpgFromBouquetE1(EpgList& list, const QString& bouquetReference, bool radio);
// Opens the Enigma1 receiver's multi-EPG page of a bouquet in the web browser.
void ShowE1MultiEPG(const QString& bouquetReference);

// The reading of an Enigma2 event list answer, for the benchmark and tests.
enum class EpgCleanup { AsSent, LineBreaks };
EpgList readEpgAnswer(const QString& answer, EpgCleanup cleanup);

} // namespace Dreambox
