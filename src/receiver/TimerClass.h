#pragma once
#include <algorithm>
#include <limits>
#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <memory>

class EpgClass;

// One timer kept by the receiver: a recording, channel switch or grab, once or on week days.
// Raw values as the receiver gives them (Unix seconds, codes); dates and texts are made on
// demand, shifted by the receiver's hour offset.
class TimerClass {
public:
    qint32 Start = 0;
    qint32 Duration = 0;
    QString ServiceRef;
    QString ServiceName;
    QString NameOfTvShow;
    qint32 Status = 0;           // -1 failed, 0 waiting, 1 unknown, 2 recording, 3 finished
    qint32 Repeat = 0;           // bit 0 Monday ... bit 6 Sunday
    qint32 EventAction = 0;      // 0 switch, 1 record, 2 grab
    qint32 AfterEventAction = 0; // 0 nothing, 1 standby, 2 deep sleep, 3 automatic
    // The timer as the receiver listed it, for a change request.
    QString OldChannel;
    QString OldEnd;
    QString OldStartTime;
    QString ID;
    qint32 OldType = 0;
    QString TypeData;
    QString RecordPath;
    QString DescriptionExtended;
    bool Disabled = false;
    qint32 Type = 0; // 0 single, 1 repeating
    qint32 OldEventAction = 0;
    QString OldTypeData;
    QString Logentries;
    QStringList myLogentries;
    QString Description;
    QString MovieTags;

    virtual ~TimerClass() = default;

    QString StartTime() const; // "07:05"
    // The repeat days as names, or the start's short date for a single timer.
    QString StartDate() const;
    QString EndTime() const;
    QDateTime End_Date() const;
    QString eDay() const;
    QString eHour() const;
    QString eMinute() const;
    QString eMonth() const;
    QString eYear() const;
    QString sDay() const;
    QString sHour() const;
    QString sMinute() const;
    QString sMonth() const;
    QString sYear() const;
    // Sets Repeat from the blank-separated day words of an Enigma1 timer list.
    void Days(const QString& names);
    // A recording of the event with the timer margins of the preferences.
    void GetValuesFromEPG(const EpgClass& event);
    qint32 EndT() const {
        return qint32(std::clamp<qint64>(qint64(Start) + Duration, std::numeric_limits<qint32>::min(),
                                         std::numeric_limits<qint32>::max()));
    }
    // "&mo=on&we=on" for the Enigma1 requests; the short date for a single timer.
    QString DaysString() const;
    // Splits Logentries into "date-time,code,text" entries.
    void CreateMyLogentries();
    QDateTime Start_Date() const;
    QString EventActionString() const;
    QString AfterEventActionString() const;
    QString StatusString() const;
    // The bundle picture of the state; a null pixmap for none. GUI thread only.
    QPixmap StatusPicture() const;
    // The bundle file StatusPicture shows ("WaitingPic.png"), empty for none.
    QString StatusPictureName() const;
};

using TimerList = QList<std::shared_ptr<TimerClass>>;
