// The service database text: reading it into the model and composing it again.
#include <QDir>
#include <QFile>
#include <QHash>

#include "channels/BouquetsModule.h"
#include "channels/ChannelContext.h"
#include "channels/ChannelFiles.h"
#include "channels/ChannelsHost.h"
#include "channels/ServiceModul.h"
#include "core/LanguageConstants.h"
#include "receiver/Dreambox.h"

namespace ServiceModul {
namespace {

State g_state;

const QString kLF = QStringLiteral("\n");

// The three lines of one service.
struct Entry {
    QString key;
    QString name;
    QString data;
};

// A key line: service id, namespace, transport stream id and network id in hexadecimal,
// then the service type and number in decimal (a seventh field may follow).
bool isKeyLine(QStringView line) {
    const auto fields = line.split(QLatin1Char(':'));
    if (fields.size() < 6)
        return false;
    for (int i = 0; i < 6; ++i) {
        const QStringView f = fields.at(i);
        if (f.isEmpty())
            return false;
        for (const QChar c : f) {
            const bool ok = i < 4 ? isxdigit(c.unicode()) && c.unicode() < 128
                                  : c >= QLatin1Char('0') && c <= QLatin1Char('9');
            if (!ok)
                return false;
        }
    }
    return true;
}

qsizetype lineNumberAt(const QString& text, qsizetype pos) {
    return QStringView(text).left(pos).count(QLatin1Char('\n')) + 1;
}

// The body of a section: what follows LF marker LF, up to the next line "end" (the text's
// end when there is none). Empty when the marker is missing.
QString sectionBody(const QString& text, const QString& marker, bool* found = nullptr) {
    const qsizetype at = text.indexOf(kLF + marker + kLF);
    if (found)
        *found = at >= 0;
    if (at < 0)
        return {};
    const QString rest = text.mid(at + marker.size() + 2);
    if (rest == QLatin1String("end") || rest.startsWith(QLatin1String("end\n")))
        return {};
    const qsizetype end = rest.indexOf(QStringLiteral("\nend\n"));
    if (end >= 0)
        return rest.left(end);
    if (rest.endsWith(QLatin1String("\nend")))
        return rest.left(rest.size() - 4);
    return rest;
}

// Cuts the services section into entries. The section ends at a line "end" where a key line
// would begin (a service may be named "end"), or at the text's end. Anything that is not
// three lines per service is refused with the line it happened on.
bool parseServices(const QString& text, const QString& sourceName, QList<Entry>& entries, QString& error) {
    entries.clear();
    const qsizetype marker = text.indexOf(QStringLiteral("\nservices\n"));
    if (marker < 0) {
        if (text.trimmed().isEmpty())
            return true;
        error = QStringLiteral("%1: no \"services\" section found").arg(sourceName);
        return false;
    }
    const qsizetype transpondersEnd = text.indexOf(QStringLiteral("\nend\n"));
    if (text.contains(QStringLiteral("\ntransponders\n")) && transpondersEnd > marker) {
        error = QStringLiteral("%1, line %2: the \"transponders\" section has no \"end\" line")
                    .arg(sourceName)
                    .arg(lineNumberAt(text, marker + 1));
        return false;
    }
    const qsizetype firstLine = lineNumberAt(text, marker + 1) + 1;
    const QStringView body = QStringView(text).mid(marker + 10);
    qsizetype pos = 0;
    qsizetype lineNo = firstLine;
    int counter = 0;
    Entry entry;
    qsizetype entryLine = firstLine;
    while (pos < body.size()) {
        qsizetype nl = body.indexOf(QLatin1Char('\n'), pos);
        const bool last = nl < 0;
        if (last)
            nl = body.size();
        const QStringView line = body.mid(pos, nl - pos);
        pos = nl + 1;
        if (counter == 0) {
            if (line == u"end")
                return true;
            if (last && line.isEmpty())
                break;
            if (!isKeyLine(line)) {
                error = QStringLiteral("%1, line %2: not a service key line: \"%3\"")
                            .arg(sourceName)
                            .arg(lineNo)
                            .arg(line.left(80).toString());
                return false;
            }
            entry.key = line.toString();
            entryLine = lineNo;
        } else if (counter == 1) {
            entry.name = line.toString();
        } else {
            // A section that ends inside an entry: "end" stands where its data line would.
            if (line == u"end")
                break;
            entry.data = line.toString();
            entries.append(std::move(entry));
            entry = Entry();
        }
        counter = (counter + 1) % 3;
        ++lineNo;
    }
    if (counter != 0) {
        error = QStringLiteral("%1, line %2: the service entry is cut off (three lines per service)")
                    .arg(sourceName)
                    .arg(entryLine);
        return false;
    }
    return true;
}

DbServiceList makeServices(const QList<Entry>& entries) {
    // Satellite names by position: the first satellite of a position wins.
    QHash<qint32, QString> names;
    for (const auto& sat : g_state.mySatellites) {
        const qint32 p = qint32(sat->Position);
        if (double(p) == sat->Position && !names.contains(p))
            names.insert(p, sat->Name);
    }
    QHash<qint32, QString> resolved;
    DbServiceList list;
    list.reserve(entries.size());
    for (const Entry& e : entries) {
        auto s = std::make_shared<DbService>();
        s->UpperRow = e.key;
        s->Name = e.name;
        s->LowerRow = e.data;
        const qint32 position = GetSatPositionFromNamespace(s->Name_Space());
        s->SatPosition = position;
        auto it = resolved.constFind(position);
        if (it == resolved.constEnd()) {
            QString name;
            if (!NonSatelliteName(position).isEmpty() || !names.contains(position))
                name = GetSatNameFromSatPosition(position);
            else
                name = names.value(position);
            it = resolved.insert(position, name);
        }
        s->SatName = *it;
        s->getLowerRowValues();
        list.append(std::move(s));
    }
    return list;
}

QString normalizedLineEnds(const QString& text) {
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString copy = text;
    copy.replace(QStringLiteral("\r\n"), kLF);
    return copy;
}

bool buildServicesText(QString& out) {
    const QString path =
        ChannelFiles::join(ChannelContext::tempFolder(), QStringLiteral("-AllServicesText-"));
    QFile::remove(path);
    {
        QFile f(path);
        const QByteArray bytes = ChannelFiles::encode(ServicesBodyText());
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush()) {
            BouquetsModule::host().showMessage(QStringLiteral("Error: write - GetServiceText"));
            return false;
        }
    }
    QString text;
    if (!ChannelFiles::readText(path, text)) {
        BouquetsModule::host().showMessage(QStringLiteral("Error: read - GetServiceText"));
        return false;
    }
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out = text;
    return true;
}

} // namespace

State& state() {
    return g_state;
}
void reset() {
    g_state = State();
}

void GetAllServicesFromBox() {
    if (Dreambox::isEnigma1()) {
        GetAllServicesFromText(
            ChannelContext::urlTextFromBox(QStringLiteral("/root/var/tuxbox/config/enigma/services"), 60),
            true, QStringLiteral("services"));
    } else if (Dreambox::isEnigma2()) {
        GetAllServicesFromText(
            ChannelContext::urlTextFromBox(QStringLiteral("/file?file=/etc/enigma2/lamedb"), 60), true,
            QStringLiteral("lamedb"));
    } else {
        GetAllServicesFromText(QString(), true);
    }
}

bool GetAllServicesFromText(const QString& text, bool satellitesFromBox, const QString& sourceName) {
    ChannelsHost& host = BouquetsModule::host();
    const QString lf = normalizedLineEnds(text);
    QList<Entry> entries;
    QString error;
    if (!parseServices(lf, sourceName, entries, error)) {
        g_state.LastReadError = error;
        host.showInfo(error, true);
        return false;
    }
    g_state.LastReadError.clear();
    g_state.myServicesFileText = text;

    host.showInfo(LanguageConstants::kReadingSatellites(), false);
    GetAllSatellites(satellitesFromBox);

    const qsizetype end = lf.indexOf(QStringLiteral("\nend\n"));
    const QString head = end >= 0 ? lf.left(end) : lf;
    g_state.myTransponderText = head + QStringLiteral("\nend\n");
    QString transponders;
    const qsizetype tp = head.indexOf(QStringLiteral("\ntransponders\n"));
    if (tp >= 0)
        transponders = head.mid(tp + 14);

    const QString sub = sectionBody(lf, QStringLiteral("subservices"));
    g_state.mySubservices =
        sub.isEmpty() ? QString() : QStringLiteral("subservices\n") + sub + QStringLiteral("\nend\n");

    host.showInfo(LanguageConstants::kReadingTransponders(), false);
    GetAllTransponders(transponders);

    host.showInfo(
        LanguageConstants::kReading() + QString::number(entries.size()) + QStringLiteral(" Services"), false);
    g_state.myServices = makeServices(entries);

    host.showInfo(LanguageConstants::kCountigSatellites(), false);
    SetAllBoxSatellites();
    host.showInfo(LanguageConstants::kCountigProvider(), false);
    SetAllBoxProvider();
    CreateServiceNameDictionary();
    return true;
}

QString ServicesBodyText() {
    qsizetype size = 0;
    for (const auto& s : g_state.myServices)
        size += s->UpperRow.size() + s->Name.size() + s->LowerRow.size() + 3;
    QString body;
    body.reserve(size);
    for (const auto& s : g_state.myServices) {
        body += s->UpperRow;
        body += QLatin1Char('\n');
        body += s->Name;
        body += QLatin1Char('\n');
        body += s->LowerRow;
        body += QLatin1Char('\n');
    }
    return body;
}

QString GetServicesText() {
    QString text;
    return buildServicesText(text) ? text : QString();
}

bool ComposeMyServicesFileText() {
    QString body;
    if (!buildServicesText(body))
        return false;
    g_state.myServicesFileText =
        g_state.myTransponderText + QStringLiteral("services\n") + body + QStringLiteral("end\n") +
        g_state.mySubservices + QStringLiteral("Created on a Mac with >>Veltrano v") +
        ChannelContext::shortVersion() + QStringLiteral("<< - ") + ChannelContext::makerWebAddress();
    return true;
}

void GetAllServicesToCompare(const QString& text) {
    ChannelsHost& host = BouquetsModule::host();
    g_state.myCompareServices.clear();
    QList<Entry> entries;
    QString error;
    if (!parseServices(normalizedLineEnds(text), QStringLiteral("lamedb"), entries, error)) {
        host.closeInfo();
        host.showInfo(error, true);
        return;
    }
    const qsizetype lines = entries.size() * 3;
    const QString heading =
        LanguageConstants::kReading() + QString::number(entries.size()) + QStringLiteral(" Services");
    host.showInfo(heading, false);
    for (qsizetype i = 0; i < lines; i += 111) {
        host.showInfo(heading + QLatin1Char('\r') + LanguageConstants::kChannel() + QStringLiteral(": ") +
                          QString::number(i / 3),
                      false);
    }
    g_state.myCompareServices = makeServices(entries);
    host.closeInfo();
}

} // namespace ServiceModul
