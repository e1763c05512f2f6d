#include "receiver/AutoNetworkClass.h"

#include "receiver/GlobalsPrograms.h"
#include "receiver/DreamboxMovies.h"

namespace {

void removeLocationOnReceiver(const QString& path) {
    Dreambox::RemoveMovieLocation(path);
}

bool isAddressChar(QChar c) {
    return c.isDigit() || c == QLatin1Char('.');
}

} // namespace

AutoNetworkClass::AutoNetworkClass(const QString& text)
    : LocalIP([] { return Globals::getLocalIP(); }), RemoveMovieLocation(removeLocationOnReceiver) {
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& piece : t.split(QLatin1Char('\n')))
        if (!piece.isEmpty())
            myLines.append(piece);
}

bool AutoNetworkClass::isMacLine(const QString& line, const QString& ip) {
    if (ip.isEmpty())
        return false;
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('#')))
        return false;
    for (qsizetype at = trimmed.indexOf(ip); at >= 0; at = trimmed.indexOf(ip, at + 1)) {
        const qsizetype end = at + ip.size();
        const bool before = at > 0 && isAddressChar(trimmed.at(at - 1));
        const bool after = end < trimmed.size() && isAddressChar(trimmed.at(end));
        if (!before && !after)
            return true;
    }
    return false;
}

QString AutoNetworkClass::MountNameOf(const QString& line) {
    const QString trimmed = line.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    return blank < 0 ? trimmed : trimmed.left(blank);
}

QString AutoNetworkClass::MapPath(const QString& path) {
    static const QString special = QStringLiteral("&*?()'");
    QString out;
    for (QChar c : path) {
        if (special.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString AutoNetworkClass::CleanMountName(const QString& name) {
    QString out = name.trimmed();
    for (QChar& c : out)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    return out;
}

QStringList AutoNetworkClass::LocationsOf(const QString& mountName) {
    return {"/media/net/" + mountName + "/", "/media/net/autofs/" + mountName + "/"};
}

AutoNetworkClass::MapAnswer AutoNetworkClass::Classify(const Dreambox::FileText& answer) {
    if (answer.status == 404)
        return MapAnswer::Missing;
    if (!answer.ok())
        return MapAnswer::Failed;
    const QString t = answer.text.trimmed();
    if (t.isEmpty())
        return MapAnswer::Text; // an empty map
    if (t.startsWith(QStringLiteral("File '"), Qt::CaseInsensitive) &&
        t.contains(QStringLiteral("not found"), Qt::CaseInsensitive) && !t.contains(QLatin1Char('\n')))
        return MapAnswer::Missing;
    static const char* const errorMarks[] = {"<html",
                                             "<!doctype",
                                             "<?xml",
                                             "<e2simplexmlresult",
                                             "401 Unauthorized",
                                             "Access Denied",
                                             "404 - No Such Resource"};
    for (const char* mark : errorMarks)
        if (t.contains(QLatin1String(mark), Qt::CaseInsensitive))
            return MapAnswer::Failed;
    if (t.compare(QStringLiteral("Unauthorized"), Qt::CaseInsensitive) == 0)
        return MapAnswer::Failed;
    return MapAnswer::Text;
}

void AutoNetworkClass::RemoveAllMacMovieLocations() {
    const QString ip = LocalIP();
    const int count = int(myLines.size());
    for (int i = 0; i < count; ++i) {
        if (!isMacLine(myLines.at(i), ip))
            continue;
        for (const QString& location : LocationsOf(MountNameOf(myLines.at(i))))
            RemoveMovieLocation(location);
    }
}

QString AutoNetworkClass::GetMountName(const QString& text) const {
    for (const QString& line : myLines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.startsWith(QLatin1Char('#')) && line.contains(text, Qt::CaseInsensitive))
            return MountNameOf(line);
    }
    return QString();
}

void AutoNetworkClass::RemoveAllMacLines() {
    const QString ip = LocalIP();
    RemoveLines(myLines, [&ip](const QString& line) { return isMacLine(line, ip); });
}

void AutoNetworkClass::CreateMacLines(const QList<MountRow>& rows) {
    for (const MountRow& row : rows) {
        const QString name = CleanMountName(row.mountName);
        // The map is read line by line: a line break in the path would split the entry and
        // leave a broken line in the receiver's map.
        if (name.isEmpty() || row.path.contains(QLatin1Char('\n')) || row.path.contains(QLatin1Char('\r')))
            continue;
        myLines.append(name + NFSString() + LocalIP() + ":" + MapPath(row.path));
    }
}

QString AutoNetworkClass::GetAutoNetworkString() const {
    return myLines.join(QLatin1Char('\n'));
}
