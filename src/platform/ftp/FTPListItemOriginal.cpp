#include "platform/ftp/FTPListItemOriginal.h"

#include "platform/ftp/FTPModule.h"

#include <QList>
#include <QMutex>
#include <QVarLengthArray>

namespace {

QMutex& factoryMutex() {
    static QMutex m;
    return m;
}

FTPListItemOriginal::Factory& factory() {
    static FTPListItemOriginal::Factory f;
    return f;
}

struct Token {
    QStringView text;
    qsizetype end; // index just past the token in the line
};

using Tokens = QVarLengthArray<Token, 12>;

Tokens tokenize(QStringView line, int maxTokens) {
    Tokens tokens;
    qsizetype i = 0;
    while (i < line.size() && tokens.size() < maxTokens) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i >= line.size())
            break;
        const qsizetype start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        tokens.append({line.mid(start, i - start), i});
    }
    return tokens;
}

int monthNumber(QStringView t) {
    static const char* names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};
    if (t.size() != 3)
        return 0;
    for (int m = 0; m < 12; ++m)
        if (t.compare(QLatin1String(names[m]), Qt::CaseInsensitive) == 0)
            return m + 1;
    return 0;
}

bool allDigits(QStringView t) {
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

// "2020", "9:05", "12:34" or "12:34:56" (no shared regular expression: listings are parsed on
// several threads at once).
bool isTimeOrYear(QStringView t) {
    if (t.size() == 4 && allDigits(t))
        return true;
    const auto parts = t.split(':');
    if (parts.size() < 2 || parts.size() > 3 || parts[0].size() > 2)
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (!allDigits(parts[i]) || (i > 0 && parts[i].size() != 2))
            return false;
    return true;
}

} // namespace

FTPListItemOriginal::FTPListItemOriginal(const QString& line, const QString& path) {
    Parse(line, path);
}

QString FTPListItemOriginal::Type() const {
    if (IsDirectory())
        return QStringLiteral("Directory");
    if (IsFile())
        return QStringLiteral("File");
    if (IsLink())
        return QStringLiteral("Link");
    return {};
}

bool FTPListItemOriginal::Parse(const QString& rawLine, const QString& folder, const QDateTime& now) {
    *this = FTPListItemOriginal();
    QString line = rawLine;
    while (line.endsWith('\r') || line.endsWith('\n'))
        line.chop(1);
    m_text = line;
    if (line.size() < 10 || !QStringLiteral("-dlcbps").contains(line[0]))
        return false;

    const Tokens t = tokenize(line, 12);
    if (t.size() < 5 || t[0].text.size() < 10)
        return false;
    // The date is the first "Mon DD HH:MM|YYYY" after the size; everything before it is the
    // permissions, link count, owner, group and size (a device shows "major, minor" there).
    int month = -1;
    for (int i = 2; i + 2 < t.size(); ++i) {
        if (monthNumber(t[i].text) && allDigits(t[i + 1].text) && t[i + 1].text.size() <= 2 &&
            isTimeOrYear(t[i + 2].text)) {
            month = i;
            break;
        }
    }
    if (month < 0)
        return false;
    const qsizetype nameStart = t[month + 2].end + 1;
    if (nameStart > line.size())
        return false;
    QString name = line.mid(nameStart);
    if (name.isEmpty())
        return false;

    const QChar kind = line[0];
    // Size: the token before the date, unless this is a device ("29,   0" or "29,0").
    QStringView sizeText = t[month - 1].text;
    int ownerEnd = month - 1; // tokens [2, ownerEnd) are owner and group
    bool device = false;
    if (sizeText.contains(',')) {
        device = true;
    } else if (month - 2 >= 2 && t[month - 2].text.endsWith(',')) {
        device = true;
        ownerEnd = month - 2;
    }
    if (!device && !allDigits(sizeText))
        return false;

    m_kind = kind;
    m_permissions = t[0].text.left(10).toString();
    m_count = allDigits(t[1].text) ? t[1].text.toInt() : 0;
    const int firstOwner = allDigits(t[1].text) ? 2 : 1;
    if (ownerEnd > firstOwner)
        m_owner = t[firstOwner].text.toString();
    if (ownerEnd > firstOwner + 1)
        m_group = t[firstOwner + 1].text.toString();
    m_size = device ? 0.0 : sizeText.toDouble();

    const int mon = monthNumber(t[month].text);
    const int day = t[month + 1].text.toInt();
    const QStringView when = t[month + 2].text;
    QDate date;
    QTime time(0, 0);
    if (when.contains(':')) {
        const auto parts = when.split(':');
        time = QTime(parts[0].toInt(), parts[1].toInt(), parts.size() > 2 ? parts[2].toInt() : 0);
        // ls gives a time instead of the year for the last six months, so a date that would lie
        // in the future belongs to last year.
        // Compared on the calendar: a local-time conversion per line costs a time-zone lookup.
        date = QDate(now.date().year(), mon, day);
        const QDate tomorrow = now.date().addDays(1);
        if (date.isValid() && (date > tomorrow || (date == tomorrow && time > now.time())))
            date = date.addYears(-1);
    } else {
        date = QDate(when.toInt(), mon, day);
    }
    m_modified = QDateTime(date, time);

    if (kind == 'l') {
        const qsizetype arrow = name.indexOf(QStringLiteral(" -> "));
        if (arrow >= 0) {
            m_linksTo = name.mid(arrow + 4);
            name = name.left(arrow);
        }
        // A link with no name before its arrow would stand for the folder itself.
        if (name.isEmpty())
            return false;
    }
    m_name = name;
    m_path = FTPModule::JoinPath(folder, name);
    m_valid = true;
    return true;
}

void FTPListItemOriginal::SetFactory(Factory f) {
    QMutexLocker lock(&factoryMutex());
    factory() = std::move(f);
}

std::shared_ptr<FTPListItemOriginal> FTPListItemOriginal::Create() {
    Factory f;
    {
        QMutexLocker lock(&factoryMutex());
        f = factory();
    }
    if (f)
        if (auto item = f())
            return item;
    return std::make_shared<FTPListItemOriginal>();
}
