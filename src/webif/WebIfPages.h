#pragma once
// The desktop pages behind the dispatcher (files of this folder only).
#include <QString>
#include <memory>

#include "webif/WebIfModule.h"

class Bouquet;

namespace WebIfModule {

// Selection of receiver, bouquet and channel.
void SelectBox(const QString& query, const Reply& reply);
void SelectBouquet(const QString& query, const Reply& reply);
void SelectChannel(const QString& query, const Reply& reply);
// The bouquet of the current mode at index, or none.
std::shared_ptr<Bouquet> UserTvOrRadioBouquet(qint32 index);
// The name of a receiver, bouquet or channel the selection rows log; false when n names none.
bool boxName(qint32 n, QString* name);
bool bouquetName(qint32 n, QString* name);
bool channelName(qint32 n, QString* name);
QString tabs(qint32 count);
bool isMarker(const QString& reference);

// Option lists, from what the state holds now (no receiver request).
QString htmlBoxes(const QList<bool>& usable);
QString getHtmlBouquets();
QString getHtmlChannels();
QString getHtmlSubChannels();
// A receiver choice of a request (row of the list) that would switch the program's receiver
// while the desktop's bouquet editor holds unsaved changes: true when refused. The caller then
// changes nothing, and the receiver list its page builds at once says why.
bool refuseBoxChoice(qint32 row);
// The same question without the notice: whether that choice would be refused.
bool boxChoiceRefused(qint32 row);
// The row of the list now that holds the receiver the pages offered as number n (-1: none).
qint32 rowOfPageChoice(qint32 n);
// A receiver choice of a request: the receiver of that row with its first bouquet and channel
// and no sub-channels, unless refuseBoxChoice refuses it or the row names no receiver of the list.
void chooseBox(qint32 row);
// Builds the receiver list: switches the program's receiver when the web interface chose
// another one, fetches the mode's bouquets when empty, pings; then done(list, notice). While the
// desktop's bouquet editor holds unsaved changes nothing switches: the list shows the receiver
// in use. notice says why a choice of this request was refused (empty otherwise).
void getHtmlBoxes(const std::function<void(const QString& boxes, const QString& notice)>& done);
// The page with notice as its message under its heading; the page unchanged when notice is empty
// or it has no heading.
QString withNotice(const QString& page, const QString& notice);

// TV and radio page.
void WebTvRadioPage(const Reply& reply);
// The page from the lists already built (no receiver request).
QString tvRadioPageText(const QString& boxes);
void getSubChannelsFromBox(const std::function<void()>& next);
// After the streams were stopped: zaps (when zap), lets an Enigma1 receiver settle, refreshes the
// sub-channels (choosing none first when freshSubChannels), reads the running service and event,
// starts the network stream of service, waits settleMs, then next.
void zapAndStream(const QString& service, bool zap, bool freshSubChannels, int settleMs,
                  const std::function<void()>& next);
// A stream that could not be made: into the web-interface log and onto the next TV or radio page
// (never a message box on the desktop, where nobody may be).
void tellStreamProblem(const QString& problem);

// Stream set-up.
QString StreamSetupPage(const QString& message = QString());
WebAnswer doStreamSetup(const WebRequest& request);
// The log text of a stream set-up: the fields joined by ", ", the password left out.
QString streamSetupLogText(const QString& fields);
void KillAllStreams();

// EPG and box control.
void EpgPage(const Reply& reply);
void epgZap(const QString& query, const QString& client, const Reply& reply);
// query: the request's query, or the posted form; power actions only when posted.
void doBoxControl(const QString& query, bool posted, const QString& client, const Reply& reply);
void BoxControlPage(const Reply& reply);

} // namespace WebIfModule
