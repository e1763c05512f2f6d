#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "receiver/AudioTracksClass.h"
#include "receiver/Bouquet.h"
#include "receiver/EpgClass.h"
#include "receiver/MoviesClass.h"
#include "receiver/TimerClass.h"

// The pages of the phone web interface, built from the bundle's templates. Every builder is
// GUI-free and works only on the values it is given; outside text (names, titles, answers,
// paths) goes into a page HTML-safe; receiver texts arrive decoded from the receiver layer
// and are escaped once here.
namespace MobilePages {

// ---- query reading --------------------------------------------------------------------
// The text between the first and the second "=" of a query (empty without "=").
QString firstValue(const QString& query);
// The number at the start of firstValue, 0 when it does not begin with one.
qint32 firstNumber(const QString& query);
// The value of key in a query of "&"-separated fields (key case ignored, the last one wins);
// null when the key is not there. Not percent-decoded.
QString field(const QString& query, const QString& key);
// Percent-decoding of a form value ("+" as a blank), once.
QString formDecoded(const QString& value);

// ---- shared pieces --------------------------------------------------------------------
QString iTunesColor(qint32 row, bool selected);
// The waiting page: shows message (markup, callers escape names) and then loads nextPath.
QString waiting_for_something(const QString& message, const QString& nextPath);
// A page that tells the user something and stays until the back button takes them to backPath.
QString notice(const QString& boxName, const QString& message, const QString& backPath);
// A picture button that requests path (by a form that posts when post).
QString MobileBackButton(const QString& path, const QString& picture, bool post = false);

// ---- login, welcome, player page ------------------------------------------------------
QString loginMobileHtml(const QString& appName, const QString& message = QString());
QString MobileWelcomePage(const QString& appName, const QString& version);
// The HTTPS notice: plain HTTP is switched on the desktop only.
QString MobileHttpsWarning();
QString ShowOpenWithDaroonPlayer(const QString& streamAddress);
QString Extract_User_Agent(const QString& request);

// ---- receiver and list pages -----------------------------------------------------------
struct BoxRow {
    QString name;
    bool current = false;
};
QString SelectBoxHtml(const QString& appName, const QList<BoxRow>& boxes, bool enigma1, bool dontZap);
QString bouquetList(const QString& appName, const QString& boxName, const BouquetList& bouquets);
// picons: show picon paths (else the default picon); piconName gives the path of an entry.
QString channelList(const QString& appName, const QString& boxName, const EpgList& entries, bool isRadio,
                    bool picons, const QStringList& piconPaths);
QString SelectSubchannels(const QString& appName, const QString& boxName, const BouquetList& subChannels);
// The picon path of a reference: "picon/" and the reference in upper case with ":" as "_",
// its last character dropped, ".png" added.
QString piconPath(const QString& reference);

// ---- stream preparation ---------------------------------------------------------------
enum class Source { Live, Movie, File };
struct ReadyValues {
    QString channelName, eventName, description;
    QDateTime start, end;
};
QString ReadyToStream(Source source, const ReadyValues& v);
QString StreamMobileSetupPage(const QStringList& presets, qint32 selectedPreset, bool isDesktopBrowser,
                              bool isAndroid);
QString setMovieStart(Source source);
QString getAudioTracks(const QString& appName, const QString& serviceName, const AudioTracksClass* tracks,
                       qint32 currentTrack);
QString ShowMovieLocations(const QString& appName, const QString& boxName, const QStringList& locations);
QString GetMovieList(const QString& boxName, const MovieList& movies);

// ---- portal, control, messages --------------------------------------------------------
QString Mobile_Portal(const QString& boxName, bool networkStreamRunning);
QString Mobile_Portal2(const QString& boxName);
struct BoxNowNext {
    QString boxName, serviceName, eventName, eventDescription, nextName, nextDescription;
    QDateTime start, end, nextStart, nextEnd;
    qint32 remainingSeconds = 0;
};
QString showMobileBoxControl(const BoxNowNext& v);
QString ShowBoxRemote(const QString& boxName, bool standby);
QString ShowMobileMessage(const QString& query, const QString& boxName, bool enigma2, qint32 time,
                          qint32 type);
// The Exit key ends a question nobody answered; the answer text is the receiver's own.
QString messageAnswerPath(const QString& state);

// ---- EPG and timers -------------------------------------------------------------------
QString SelectEpgMobile(const QString& boxName, const QString& channelName, const EpgList& events,
                        const QString& timerMessage);
QString EpgDescription(const QString& appName, const QString& boxName, const EpgClass& event);
QString ShowTimerList(const QString& boxName, const TimerList& timers);

} // namespace MobilePages
