/*
 * Turns the raw numbers of a receiver's timer into dates, clock times, labels and picture names,
 * and fills a timer from a programme event, a list of day words or a log text. The start and end
 * texts go through Start_Date and End_Date, so they share one conversion of the seconds. Repeat
 * decides how days are shown: zero means the start's date, otherwise its bits are read from Monday
 * up. CreateMyLogentries has to run again after Logentries changes, since nothing else here
 * refreshes myLogentries.
 */
#include "receiver/TimerClass.h"

#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Paths.h"
#include "receiver/Dreambox.h"
#include "receiver/EpgClass.h"

#include <QHash>
#include <QLocale>

namespace {

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QDateTime TimerClass::Start_Date() const {
    return Globals::UnixTimeStampToDate(Start);
}

QDateTime TimerClass::End_Date() const {
    // The start moved on by the duration: the same moment as the end.
    return Start_Date().addSecs(Duration);
}

QString TimerClass::StartTime() const {
    const QTime t = Start_Date().time();
    return twoDigits(t.hour()) + ":" + twoDigits(t.minute());
}

// Works from the full end moment, so a timer from 23:30 with a Duration of 3600 shows 00:30.
QString TimerClass::EndTime() const {
    const QTime t = End_Date().time();
    return twoDigits(t.hour()) + ":" + twoDigits(t.minute());
}

QString TimerClass::StartDate() const {
    if (Repeat == 0)
        return QLocale().toString(Start_Date().date(), QLocale::ShortFormat);
    const QString list = LanguageConstants::kWeekDayString();
    // Mask bits Monday..Saturday, then Sunday; the list begins with Sunday.
    static const int fieldOfBit[7] = {2, 3, 4, 5, 6, 7, 1};
    QString out;
    // Repeat 65 has bits 0 and 6 set, which picks fields 2 and 1: Monday first, Sunday last, each
    // followed by a blank.
    for (int bit = 0; bit < 7; ++bit)
        if (Repeat & (1 << bit))
            out += Globals::NthField(list, ",", fieldOfBit[bit]) + " ";
    out.chop(1);
    return out;
}

QString TimerClass::DaysString() const {
    if (Repeat == 0)
        return QLocale().toString(Start_Date().date(), QLocale::ShortFormat);
    // The index is the bit number; each piece brings its own ampersand, so Repeat 96 gives
    // "&sa=on&su=on" with nothing to trim.
    static const char* pairs[7] = {"&mo=on", "&tu=on", "&we=on", "&th=on", "&fr=on", "&sa=on", "&su=on"};
    QString out;
    for (int bit = 0; bit < 7; ++bit)
        if (Repeat & (1 << bit))
            out += QLatin1String(pairs[bit]);
    return out;
}

void TimerClass::Days(const QString& names) {
    qint32 mask = 0;
    if (!names.isEmpty()) {
        static const struct {
            const char* word;
            qint32 bit;
        } words[] = {{"Mo", 1}, {"Tue", 2}, {"Wed", 4}, {"Thu", 8}, {"Fr", 16}, {"Sa", 32}, {"Su", 64}};
        // Whole words are compared without regard to case; an unlisted word or the empty piece
        // between two blanks adds nothing. "Tue Fr" gives 2 + 16 = 18.
        for (const QString& piece : names.split(' ')) {
            for (const auto& w : words)
                if (piece.compare(QLatin1String(w.word), Qt::CaseInsensitive) == 0)
                    mask += w.bit;
        }
    }
    Repeat = mask;
}

// The parts from here to sYear are plain numbers without a leading zero, and those of the end come
// from End_Date, so they may lie in the next day, month or year.
QString TimerClass::eDay() const {
    return QString::number(End_Date().date().day());
}
QString TimerClass::eHour() const {
    return QString::number(End_Date().time().hour());
}
QString TimerClass::eMinute() const {
    return QString::number(End_Date().time().minute());
}
QString TimerClass::eMonth() const {
    return QString::number(End_Date().date().month());
}
QString TimerClass::eYear() const {
    return QString::number(End_Date().date().year());
}
QString TimerClass::sDay() const {
    return QString::number(Start_Date().date().day());
}
QString TimerClass::sHour() const {
    return QString::number(Start_Date().time().hour());
}
QString TimerClass::sMinute() const {
    return QString::number(Start_Date().time().minute());
}
QString TimerClass::sMonth() const {
    return QString::number(Start_Date().date().month());
}
QString TimerClass::sYear() const {
    return QString::number(Start_Date().date().year());
}

void TimerClass::GetValuesFromEPG(const EpgClass& e) {
    ServiceName = e.ServiceName;
    ServiceRef = e.Service;
    Start = e.Start + Globals::BoxTimerStartOffset();
    // Moving the start must not move the end, so the start offset is taken out again: with offsets
    // of -300 and 600, an event of 3600 seconds gets 4500 and the timer ends 600 after the event.
    Duration = e.Duration - Globals::BoxTimerStartOffset() + Globals::BoxTimerEndOffset();
    NameOfTvShow = e.Title;
    DescriptionExtended = e.DescriptionExtended;
    Description = e.Description;
    EventAction = 1;
    RecordPath = "/hdd/movie/";
    if (Dreambox::isEnigma1())
        AfterEventAction = 0;
    else if (Dreambox::isEnigma2())
        AfterEventAction = 3;
}

void TimerClass::CreateMyLogentries() {
    myLogentries.clear();
    // Receivers write an empty log as "[]".
    if (Logentries.trimmed().isEmpty() || Logentries.trimmed() == QLatin1String("[]"))
        return;
    // The separator takes the brackets between entries with it, so only the first piece still has
    // its leading "[(" and the last its trailing ")]". A lone entry is both and loses both.
    const QStringList pieces = Logentries.split(QLatin1String("), ("));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString piece = pieces[i];
        if (i == 0)
            piece.remove(0, 2);
        if (i == pieces.size() - 1)
            piece.chop(2);
        const QDateTime when =
            Globals::UnixTimeStampToDate(Globals::ValInt32(Globals::NthField(piece, ", ", 1)));
        myLogentries << QLocale().toString(when.date(), QLocale::ShortFormat) + "-" +
                            QLocale().toString(when.time(), QLocale::LongFormat) + "," +
                            Globals::NthField(piece, ", ", 2) + "," + Globals::NthField(piece, ", ", 3);
    }
}

QString TimerClass::EventActionString() const {
    switch (EventAction) {
    case 0:
        return LanguageConstants::kSwitch();
    case 1:
        return LanguageConstants::kRecord();
    case 2:
        return QStringLiteral("nGrab");
    default:
        return {};
    }
}

QString TimerClass::AfterEventActionString() const {
    switch (AfterEventAction) {
    case 0:
        return LanguageConstants::kDoNothing();
    case 1:
        return LanguageConstants::kStandby();
    case 2:
        return LanguageConstants::kDeepSleep();
    case 3:
        return LanguageConstants::kAutomatically();
    default:
        return {};
    }
}

QString TimerClass::StatusString() const {
    if (Disabled)
        return LanguageConstants::kDisabled();
    switch (Status) {
    case -1:
        return LanguageConstants::kFailed();
    case 0:
        return LanguageConstants::kWaiting();
    case 1:
        return LanguageConstants::kUnknown();
    case 2:
        return LanguageConstants::kRecording();
    case 3:
        return LanguageConstants::kFinished();
    default:
        return {};
    }
}

// Disabled wins over Status as in StatusString, but state 1 has a text there and no picture here.
QString TimerClass::StatusPictureName() const {
    if (Disabled)
        return QStringLiteral("DisabledPic.gif");
    switch (Status) {
    case -1:
        return QStringLiteral("FailedPic.gif");
    case 0:
        return QStringLiteral("WaitingPic.png");
    case 2:
        return QStringLiteral("RecordingPic.gif");
    case 3:
        return QStringLiteral("DonePic.png");
    default:
        return {};
    }
}

QPixmap TimerClass::StatusPicture() const {
    const QString name = StatusPictureName();
    if (name.isEmpty())
        return {};
    // Loaded on first use and kept, like the other bundle pictures.
    static QHash<QString, QPixmap> cache;
    // Keyed by file name and shared by all timers; a picture that fails to load is kept as a null
    // pixmap and not tried again.
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.insert(name, QPixmap(Paths::bundleFile(name)));
    return *it;
}
