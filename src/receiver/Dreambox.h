#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

class Bouquet;

// The program's one current receiver and every request made of its web interface.
namespace Dreambox {

struct State {
    // Connection values, copied from the selected row of the receiver list.
    QString BoxName;
    QString BoxIP;
    QString BoxPort;
    QString BoxUserName;
    QString BoxPassword;
    QString BoxModel;
    QString BoxOS; // "enigma1" or "enigma2"
    bool BoxIsInternet = false;
    QString BoxServerHttpPort;
    QString BoxServerFtpPort;
    QString BoxServerTelnetPort;
    bool BoxUsingHTTPS = false;
    qint32 BoxRemoteControlType = 0;
    qint32 BoxTvFormat = 0;
    QString BoxPiconPath;
    QString BoxWebinterface;
    QString BoxFirmeware;
    QString BoxImage;
    QString BoxFrontProcessor;
    QString BoxTuners;
    // Mirror of the receiver list's cable check box (field 14 of the selected row); the
    // receiver list keeps it current. Only isE1cableBox reads it.
    bool CableBoxChecked = false;

    // While true nothing is sent to the receiver.
    bool OFFLINE = false;

    // Running service and its current and next event.
    QString CurrenteServiceReference;
    QString CurrentServiceName;
    QString CurrentEventName;
    QString CurrentEventDescription;
    QString CurrentEventDescriptionExtended;
    QString CurrentEventStart;
    QDateTime CurrentEventStartDate;
    QDateTime CurrentEventEndDate;
    qint32 CurrentEventDuration = 0;
    qint32 CurrentEventRemaining = 0;
    QString NextEventName;
    QString NextEventDescription;
    QString NextEventDescriptionExtended;
    QString NextEventStart;
    QDateTime NextEventStartDate;
    QDateTime NextEventEndDate;
    qint32 NextEventDuration = 0;

    // Bouquets and parental state.
    QList<std::shared_ptr<Bouquet>> UserTvBouquet;
    QList<std::shared_ptr<Bouquet>> UserRadioBouquet;
    QList<std::shared_ptr<Bouquet>> LockedBouquets;
    bool ParentalLockIsActiv = false;
    bool ParentalUseWhitelist = false;
    QString ParentalWhitelist;
    QString ParentalBlacklist;

    bool VolumeMute = false;
    bool StreamToVlcFullscreen = false;

    // The availability check is repeating after "Check again".
    bool SearchForBoxAgain = false;
};

// The calling thread's receiver: on the GUI thread the program's one receiver; inside a job
// of the receiver work queue the job's own snapshot of it.
State& state();
// Back to the start values (tests).
void reset();

// Makes state() on this thread answer the given snapshot until the scope ends (the work
// queue uses it for its jobs).
class SnapshotScope {
public:
    explicit SnapshotScope(State& snapshot);
    ~SnapshotScope();
    SnapshotScope(const SnapshotScope&) = delete;
    SnapshotScope& operator=(const SnapshotScope&) = delete;

private:
    State* previous_;
};

// The connection values that tell one receiver from another; a result made for a receiver
// with other values belongs to a receiver the user has switched away from.
bool sameReceiver(const State& a, const State& b);

bool isEnigma1();
bool isEnigma2();
bool isOpenWebIF();
bool isE1cableBox();
// 1: Enigma1, 2: Enigma2, else the current receiver's generation.
QString TestedWebInterface(qint32 kind);
QString DreamLogin();
QString BoxIpHtml();
QString BoxIpFTP();
QString BoxIpTelnet();
qint32 BoxTelnetPort();
QString RemoveEverythingAfterTheLastColon(const QString& text);

// Number at the start of a text, 0 when it does not begin with one.
qint32 leadingInt(const QString& text);

} // namespace Dreambox
