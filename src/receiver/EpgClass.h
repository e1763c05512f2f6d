#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <algorithm>
#include <limits>
#include <memory>

// One event of the receiver's programme guide, with the event that follows it (the Next
// fields, filled only by the now/next answer). Times are Unix seconds as the receiver sends
// them; every date and text handed out shows them shifted by the receiver's hour offset.
class EpgClass {
public:
    qint32 ID = 0;
    qint32 Start = 0;    // 0: the receiver gave none
    qint32 Duration = 0; // seconds; 0: the receiver gave none
    QString Title;
    QString Description;
    QString DescriptionExtended;
    QString Service;
    QString ServiceName;
    bool isPlayble = false;
    QString NextTitle;
    qint32 NextStart = 0;
    qint32 NextDuration = 0;
    QString NextDescription;
    QString NextDescriptionExtended;
    qint32 NextID = 0;
    QString NextService;
    QString NextServiceName;

    virtual ~EpgClass() = default;

    // The start as the platform's short date and short time.
    QString StartDate() const;
    QString StartTime() const;
    qint32 EndT() const {
        return qint32(std::clamp<qint64>(qint64(Start) + Duration, std::numeric_limits<qint32>::min(),
                                         std::numeric_limits<qint32>::max()));
    }
    // "05.03" for 5 March, whatever the system's date format.
    QString ShortStartDate() const;
    // "(45%) ", "(-05%) "; nine blanks when unknown, over or more than a duration ahead.
    QString ProzentRunningTime() const;
    QString ProzentRunningTime(qint32 nowUnix) const;
    // Start and Duration from a clock text such as "20:15 (90)": a start within the last
    // 24 hours and the length in minutes.
    void CreateStartAndDurationFromString(const QString& text);
    void CreateStartAndDurationFromString(const QString& text, const QDateTime& now);
    QString EndShortTime() const;
    bool isMarker() const;
    QDateTime EndDate() const;
    QDateTime EventEndDate() const { return EndDate(); }
    QDateTime EventStartDate() const;
    // The start for the week-day and time-stamp texts of the date controls.
    QDateTime StartDateQNL() const { return EventStartDate(); }
    // "(+12min)" or "(0 min)".
    QString RemaingTime() const;
    QString RemaingTime(qint32 nowUnix) const;
    // The service reference without the name of a renamed entry.
    QString RenamedServiseReverence() const;
    QDateTime NextStartDate() const;
    QDateTime NextEndDate() const;

    // The current moment as a Unix time in the receiver's reckoning.
    static qint32 nowUnix();
};

using EpgList = QList<std::shared_ptr<EpgClass>>;
