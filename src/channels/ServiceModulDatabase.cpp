// The service database text: reading it into the model and composing it again.
#include <QDir>
#include <QFile>
#include <QHash>

#include "channels/BouquetsModule.h"
#include "channels/ChannelContext.h"
#include "core/ChannelFiles.h"
#include "channels/ChannelsHost.h"
#include "channels/ServiceModul.h"
#include "core/LanguageConstants.h"
#include "receiver/Dreambox.h"

namespace ServiceModul {
namespace {

State g_servicesState;

const QString kLF = QStringLiteral("\n");

// A key line: service id, namespace, transport stream id and network id in hexadecimal,
// then the service type and number in decimal (a seventh field may follow).
bool isKeyLine(QStringView line) {
    int field = 0;
    qsizetype length = 0;
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u == u':') {
            if (length == 0)
                return false;
            if (++field == 6)
                return true;
            length = 0;
            continue;
        }
        const bool ok = field < 4 ? (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')
                                  : u >= u'0' && u <= u'9';
        if (!ok)
            return false;
        ++length;
    }
    return field == 5 && length > 0;
}

qsizetype lineNumberAt(const QString& text, qsizetype pos) {
    return QStringView(text).left(pos).count(QLatin1Char('\n')) + 1;
}

// The body of a section: what follows LF marker LF, up to the next line "end". Empty when
// the marker is missing; *cut is set when the section has no "end" line.
QStringView sectionBody(QStringView text, QStringView marker, bool* cut) {
    *cut = false;
    QString line = kLF;
    line += marker;
    line += kLF;
    const qsizetype at = text.indexOf(line);
    if (at < 0)
        return {};
    const QStringView rest = text.mid(at + marker.size() + 2);
    if (rest == u"end" || rest.startsWith(u"end\n"))
        return {};
    const qsizetype end = rest.indexOf(u"\nend\n");
    if (end >= 0)
        return rest.left(end);
    if (rest.endsWith(u"\nend"))
        return rest.left(rest.size() - 4);
    *cut = true;
    return rest;
}

// Cuts the services section into entries. The section ends at a line "end" where a key line
// would begin (a service may be named "end"). A section without its "end" line is a file cut
// short: taking it would make the loss permanent at the next save. Anything that is not
// three lines per service is refused with the line it happened on.
bool parseServices(const QString& text, const QString& sourceName, DbServiceList& services, QString& error) {
    services.clear();
    const qsizetype marker = text.indexOf(QStringLiteral("\nservices\n"));
    if (marker < 0) {
        if (text.trimmed().isEmpty())
            return true;
        error = QStringLiteral("%1, line %2: no \"services\" section found")
                    .arg(sourceName)
                    .arg(text.count(QLatin1Char('\n')) + 1);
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
    std::shared_ptr<DbService> entry;
    qsizetype entryLine = firstLine;
    // About a tenth of the body's characters per service: one allocation instead of many.
    services.reserve(body.size() / 100 + 1);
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
            entry = std::make_shared<DbService>();
            entry->UpperRow = line.toString();
            entryLine = lineNo;
        } else if (counter == 1) {
            entry->Name = line.toString();
        } else {
            // A section that ends inside an entry: "end" stands where its data line would.
            if (line == u"end")
                break;
            entry->LowerRow = line.toString();
            services.append(std::move(entry));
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
    error = QStringLiteral("%1, line %2: the \"services\" section has no \"end\" line (the file is cut off)")
                .arg(sourceName)
                .arg(lineNo);
    return false;
}

// Gives read services their position, satellite name and data-line values.
void completeServices(const DbServiceList& list) {
    // Satellite names by position: the first satellite of a position wins.
    QHash<qint32, QString> names;
    for (const auto& sat : g_servicesState.mySatellites) {
        const qint32 p = qint32(sat->Position);
        if (double(p) == sat->Position && !names.contains(p))
            names.insert(p, sat->Name);
    }
    QHash<qint32, QString> resolved;
    DbService::TextPool pool;
    for (const auto& s : list) {
        const qint32 position = GetSatPositionFromNamespace(ChannelFiles::field(s->UpperRow, u":", 2));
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
        s->getLowerRowValues(&pool);
    }
}

qsizetype ServicesBodySize() {
    qsizetype size = 0;
    for (const auto& s : g_servicesState.myServices)
        size += s->UpperRow.size() + s->Name.size() + s->LowerRow.size() + 3;
    return size;
}

void appendServicesBody(QString& out) {
    for (const auto& s : g_servicesState.myServices) {
        out += s->UpperRow;
        out += QLatin1Char('\n');
        out += s->Name;
        out += QLatin1Char('\n');
        out += s->LowerRow;
        out += QLatin1Char('\n');
    }
}

// The first line's end tells the file's kind: a file written with CR LF ends is read with LF
// ones. In a file whose first line ends in LF alone (every saved one) a CR before an LF belongs
// to its line (a name may end with one): it stays, so that the file reads back as it was saved.
QString normalizedLineEnds(const QString& text) {
    const qsizetype firstLF = text.indexOf(QLatin1Char('\n'));
    if (firstLF <= 0 || text.at(firstLF - 1) != QLatin1Char('\r'))
        return text;
    QString copy = text;
    copy.replace(QStringLiteral("\r\n"), kLF);
    return copy;
}

} // namespace

State& state() {
    return g_servicesState;
}
void reset() {
    g_servicesState = State();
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
    DbServiceList services;
    QString error;
    bool subservicesCut = false;
    const QStringView sub = sectionBody(lf, u"subservices", &subservicesCut);
    if (parseServices(lf, sourceName, services, error) && subservicesCut) {
        error = QStringLiteral("%1, line %2: the \"subservices\" section has no \"end\" line (the file is cut off)")
                    .arg(sourceName)
                    .arg(lf.count(QLatin1Char('\n')) + 1);
    }
    if (!error.isEmpty()) {
        g_servicesState.LastReadError = error;
        host.showInfo(error, true);
        return false;
    }
    g_servicesState.LastReadError.clear();
    g_servicesState.myServicesFileText = text;

    host.showInfo(LanguageConstants::kReadingSatellites(), false);
    GetAllSatellites(satellitesFromBox);

    qsizetype end = lf.indexOf(QStringLiteral("\nend\n"));
    // A last line "end" without its LF ends a section as well.
    if (end < 0 && lf.endsWith(QLatin1String("\nend")))
        end = lf.size() - 4;
    const QString head = end >= 0 ? lf.left(end) : lf;
    g_servicesState.myTransponderText = head + QStringLiteral("\nend\n");
    QString transponders;
    const qsizetype tp = head.indexOf(QStringLiteral("\ntransponders\n"));
    if (tp >= 0)
        transponders = head.mid(tp + 14);

    g_servicesState.mySubservices =
        sub.isEmpty() ? QString()
                      : QStringLiteral("subservices\n") + sub.toString() + QStringLiteral("\nend\n");

    host.showInfo(LanguageConstants::kReadingTransponders(), false);
    GetAllTransponders(transponders);

    host.showInfo(
        LanguageConstants::kReading() + QString::number(services.size()) + QStringLiteral(" Services"), false);
    completeServices(services);
    g_servicesState.myServices = std::move(services);

    host.showInfo(LanguageConstants::kCountigSatellites(), false);
    SetAllBoxSatellites();
    host.showInfo(LanguageConstants::kCountigProvider(), false);
    SetAllBoxProvider();
    CreateServiceNameDictionary();
    return true;
}

QString ServicesBodyText() {
    QString body;
    body.reserve(ServicesBodySize());
    appendServicesBody(body);
    return body;
}

QString GetServicesText() {
    return ServicesBodyText();
}

bool ComposeMyServicesFileText() {
    // Composed in memory: a round trip through a file that turns CR into LF would split a
    // name holding a lone CR into two lines, and the saved database would no longer open.
    const QString footer = QStringLiteral("Created with >>Veltrano v") + ChannelContext::shortVersion() +
                           QStringLiteral("<< - ") + ChannelContext::makerWebAddress();
    // The old text is not needed for the new one: let it go first rather than hold both.
    g_servicesState.myServicesFileText = QString();
    QString text;
    text.reserve(g_servicesState.myTransponderText.size() + ServicesBodySize() +
                 g_servicesState.mySubservices.size() + footer.size() + 16);
    text += g_servicesState.myTransponderText;
    text += QStringLiteral("services\n");
    appendServicesBody(text);
    text += QStringLiteral("end\n");
    text += g_servicesState.mySubservices;
    text += footer;
    g_servicesState.myServicesFileText = std::move(text);
    return true;
}

void GetAllServicesToCompare(const QString& text) {
    ChannelsHost& host = BouquetsModule::host();
    g_servicesState.myCompareServices.clear();
    DbServiceList services;
    QString error;
    if (!parseServices(normalizedLineEnds(text), QStringLiteral("lamedb"), services, error)) {
        host.closeInfo();
        host.showInfo(error, true);
        return;
    }
    const qsizetype lines = services.size() * 3;
    const QString heading =
        LanguageConstants::kReading() + QString::number(services.size()) + QStringLiteral(" Services");
    host.showInfo(heading, false);
    for (qsizetype i = 0; i < lines; i += 111) {
        host.showInfo(heading + QLatin1Char('\r') + LanguageConstants::kChannel() + QStringLiteral(": ") +
                          QString::number(i / 3),
                      false);
    }
    completeServices(services);
    g_servicesState.myCompareServices = std::move(services);
    host.closeInfo();
}

} // namespace ServiceModul
