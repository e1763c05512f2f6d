/*
 * Turns event data into labels, tool tips and file names, builds the argument lists for VLC and
 * the address of the stream, and does minute and calendar arithmetic. The functions keep nothing
 * between calls and are handed what they work on, the current time included, so their order does
 * not matter. Seconds become minutes in different ways, rounded, cut off or rounded up, so one
 * function cannot simply stand in for another.
 */
#include "streaming/StreamTexts.h"

#include "core/GlobalsFiles.h"
#include "core/GlobalsParse.h"
#include "receiver/EpgClass.h"
#include "receiver/VLCShell.h"
#include "core/ShortDateTimeTexts.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace StreamTexts {

namespace {

QString shortTime(const QDateTime& date) {
    return ShortDateTimeTexts::shortTime(date.time());
}

// "Title (Description)" or the title alone.
QString titleLine(const QString& title, const QString& description) {
    return description.isEmpty() ? title : title + QStringLiteral(" (") + description + QLatin1Char(')');
}

} // namespace

QString eventNameLabel(const QString& name, const QString& description) {
    QString label = name;
    if (!description.isEmpty())
        label += QStringLiteral(" (") + description + QLatin1Char(')');
    return label;
}

QString minutesText(qint64 seconds, bool atLeastZero) {
    // Rounds to the nearest minute with halves away from zero: 89 seconds give 1, 90 give 2 and
    // -30 give -1, which atLeastZero turns into 0.
    qint64 minutes = qint64(std::llround(double(seconds) / 60.0));
    if (atLeastZero && minutes < 0)
        minutes = 0;
    return QString::number(minutes) + QStringLiteral(" min");
}

QString withLineBreaks(const QString& text) {
    QString out = text;
    // The character 0x8A serves as the line break inside event texts; a label would not break the
    // line at it.
    out.replace(QChar(0x8A), QLatin1Char('\n'));
    return out;
}

QString selectedEventText(const EpgClass& e, const QDateTime& now) {
    // An event already over has 0 left instead of a negative time. The division below cuts off, so
    // 119 seconds read as 1 min.
    const qint64 left = std::max<qint64>(0, now.secsTo(e.EndDate()));
    QString text = titleLine(e.Title, e.Description);
    if (!text.isEmpty())
        text += QLatin1Char('\n') + e.StartTime() + QStringLiteral(" - ") + e.EndShortTime() + QStringLiteral(" (") +
                QString::number(left / 60) + QStringLiteral(" min.)");
    // Added even when the heading is empty; the text then starts with the two line ends, without a
    // line of times.
    text += QStringLiteral("\n\n") + e.DescriptionExtended;
    return withLineBreaks(text);
}

QString eventInfoText(const EpgClass& e) {
    // Divides as a floating-point number, so part minutes show: 5400 seconds read as 90 and 5430
    // as 90.5.
    return e.Title + QStringLiteral(" (") + e.ServiceName + QStringLiteral(")\n") + e.StartTime() +
           QStringLiteral(" - ") + e.EndShortTime() + QStringLiteral(" (") +
           QString::number(double(e.Duration) / 60.0) + QStringLiteral(" min)\n") + e.Description;
}

QString eventToolTip(const EpgClass& e) {
    // Qt shows no tool tip for an empty text, so an event without a title gets none.
    if (e.Title.isEmpty())
        return QString();
    const auto block = [](const QString& title, const QString& description) {
        return title + QLatin1Char(' ') +
               (description.isEmpty() ? QString() : QLatin1Char('(') + description + QLatin1Char(')')) +
               QLatin1Char('\n');
    };
    QString t = block(e.Title, e.Description);
    t += e.StartTime() + QStringLiteral(" - ") + shortTime(e.EndDate()) + QLatin1Char('\n');
    t += e.DescriptionExtended + QStringLiteral("\n\n");
    t += QString(25, QLatin1Char('-')) + QStringLiteral("\n\n");
    t += block(e.NextTitle, e.NextDescription);
    t += shortTime(e.NextStartDate()) + QStringLiteral(" - ") + shortTime(e.NextEndDate()) + QLatin1Char('\n');
    t += e.NextDescriptionExtended;
    return t;
}

QString suggestedRecordingName(const QString& title) {
    // Enigma1 hands its titles over undecoded; a title that came decoded keeps its own "&".
    // A file name here may hold any character but "/" and NUL; "/" is replaced below.
    QString name = Globals::ClearAmp(title);
    name.remove(QChar(0));
    // From here on each character is swapped for a plainer one: "News & Sport: 1/2 (live)" becomes
    // "News + Sport- 1-2 [live]".
    name.replace(QLatin1Char('&'), QLatin1Char('+'));
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QLatin1Char(':'), QLatin1Char('-'));
    name.replace(QLatin1Char('('), QLatin1Char('['));
    name.replace(QLatin1Char(')'), QLatin1Char(']'));
    name.remove(QLatin1Char('\''));
    // A leading dot would hide the file on Unix systems. A title made up of dots alone ends as an
    // empty name.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // A name takes 255 bytes; ".ts" still has to fit.
    return Globals::CutToUtf8Bytes(name, 255 - 3);
}

QStringList recordingArgs(const QString& input, const QString& file, bool allAudioTracks) {
    QStringList args{QStringLiteral("-vvv"), input, QStringLiteral("--intf=dummy"), VLCShell::fileOutput(file)};
    if (allAudioTracks)
        args << QStringLiteral("--sout-all");
    return args;
}

QStringList playFileArgs(const QString& file, bool fullScreen, bool deinterlace, const QString& deinterlaceMode) {
    QStringList args{file};
    if (fullScreen)
        args << QStringLiteral("--fullscreen");
    if (deinterlace)
        args << QStringLiteral("--deinterlace=1") << QStringLiteral("--deinterlace-mode=") + deinterlaceMode;
    return args;
}

QString networkStreamURL(const QString& outsideName, const QString& localAddress, int localPrefixLength,
                         const QString& clientAddress, const QString& port, const QString& login) {
    QString host = outsideName.trimmed();
    const QHostAddress client(clientAddress);
    const QHostAddress local(localAddress);
    // The null check matters because two unreadable addresses would compare equal and pass for
    // this computer.
    const bool thisComputer = client.isLoopback() || (!client.isNull() && client == local);
    // A prefix length of 0 would take in every address, so it counts as not known, and the client
    // is then treated as being outside.
    const bool sameSubnet = !client.isNull() && !local.isNull() && localPrefixLength > 0 &&
                            client.isInSubnet(local, localPrefixLength);
    // Clients on this computer or in its subnet get the local address; others get the outside
    // name, unless none is set.
    if (thisComputer || sameSubnet || host.isEmpty())
        host = localAddress;
    // The login goes in as it stands, so it must be empty or already end in "@", as streamLogin
    // makes it.
    return QStringLiteral("http://") + login + host + QLatin1Char(':') + port;
}

QString streamLogin(const QString& user, const QString& password) {
    if (user.isEmpty() || password.isEmpty())
        return QString();
    return user + QLatin1Char(':') + password + QLatin1Char('@');
}

// Parts may lie outside their usual ranges and carry over. Year 2024, month 14, day 0, hour 25
// gives 1 February 2025 as the first; 1500 minutes are one extra day and 60 minutes, so the result
// is 1 February 2025, 01:00.
QDateTime dateFromParts(int year, int month, int day, int hour, int minute) {
    // Carry months into years first, then let the day, hour and minute run on from the 1st.
    qint64 months = qint64(year) * 12 + (month - 1);
    // floor, unlike integer division, also carries downwards: month 0 of 2024 becomes December
    // 2023.
    const int y = int(std::floor(double(months) / 12.0));
    const int m = int(months - qint64(y) * 12) + 1;
    const QDate first(y, m, 1);
    // QDate knows no year 0, so parts that lead there give an invalid date, which the caller has
    // to test for.
    if (!first.isValid())
        return QDateTime();
    // Wall-clock arithmetic, so a daylight-saving change in between moves nothing.
    const qint64 minutes = qint64(hour) * 60 + minute;
    // Rounding down keeps inDay within 0-1439 for negative times too: -1 minute is one day back
    // plus 1439, thus 23:59 of the day before.
    const qint64 extraDays = qint64(std::floor(double(minutes) / 1440.0));
    const qint64 inDay = minutes - extraDays * 1440;
    const QDate date = first.addDays(qint64(day) - 1 + extraDays);
    return QDateTime(date, QTime(int(inDay / 60), int(inDay % 60)));
}

qint64 lengthInMinutes(const QDateTime& start, const QDateTime& end) {
    const qint64 seconds = start.secsTo(end);
    // A started minute counts in full: 3600 seconds give 60 and 3601 give 61.
    return qint64(std::ceil(double(seconds) / 60.0));
}

// Reads the number a text begins with and ignores the rest: "90 min" gives 90, "-5x" gives -5. A
// text without a leading digit, a lone "-" included, gives 0.
qint64 leadingNumber(const QString& text) {
    qsizetype i = 0;
    const QString t = text.trimmed();
    if (i < t.size() && t.at(i) == QLatin1Char('-'))
        ++i;
    const qsizetype digits = i;
    // Stopping after 15 digits keeps the value well within a qint64, so the conversion cannot
    // overflow.
    while (i < t.size() && t.at(i).isDigit() && i - digits < 15)
        ++i;
    if (i == digits)
        return 0;
    return t.left(i).toLongLong();
}

} // namespace StreamTexts
