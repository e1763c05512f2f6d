// The service database text: reading it into the model and composing it again.
#include <QDir>
#include <QFile>
#include <QHash>

#include "channels/BouquetsModule.h"
#include "channels/ChannelContext.h"
#include "core/ChannelFiles.h"
#include "channels/ChannelsHost.h"
#include "channels/RecordBlocks.h"
#include "channels/ServiceModul.h"
#include "channels/SetFileForm.h"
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

// Where the sections of a database text are.
struct Sections {
    // The line "services": everything before it is the head, kept verbatim.
    qsizetype services = -1;
    // Just after the services section's "end" line.
    qsizetype afterServices = -1;
};

// The body of the section that starts at the line marker, searched from `from`: what follows
// LF marker LF, up to the next line "end". Empty when the marker is missing; *cut is set when
// the section has no "end" line.
QStringView sectionBody(QStringView text, QStringView marker, qsizetype from, bool* cut) {
    *cut = false;
    QString line = kLF;
    line += marker;
    line += kLF;
    const qsizetype at = text.indexOf(line, from);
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
bool parseServices(const QString& text, const QString& sourceName, DbServiceList& services, QString& error,
                   Sections* sections) {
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
    sections->services = marker + 1;
    const qsizetype transponders = text.indexOf(QStringLiteral("\ntransponders\n"));
    if (transponders >= 0 && transponders < marker &&
        !QStringView(text).left(marker + 1).mid(transponders).contains(u"\nend\n")) {
        error = QStringLiteral("%1, line %2: the \"transponders\" section has no \"end\" line")
                    .arg(sourceName)
                    .arg(lineNumberAt(text, marker + 1));
        return false;
    }
    const qsizetype firstLine = lineNumberAt(text, marker + 1) + 1;
    const qsizetype bodyStart = marker + 10;
    const QStringView body = QStringView(text).mid(bodyStart);
    qsizetype pos = 0;
    qsizetype lineNo = firstLine;
    int counter = 0;
    QStringView upper;
    QStringView name;
    qsizetype entryLine = firstLine;
    // Three lines per service: one allocation instead of many.
    const qsizetype most = body.count(QLatin1Char('\n')) / 3 + 1;
    services.reserve(most);
    RecordBlocks<DbService> records(most);
    // The lines of every service in one block of memory, each ended by a null character in
    // place of its line end: no more than the body.
    QString block(body.size() + 1, Qt::Uninitialized);
    char16_t* const blockStart = reinterpret_cast<char16_t*>(block.data());
    qsizetype used = 0;
    while (pos < body.size()) {
        qsizetype nl = body.indexOf(QLatin1Char('\n'), pos);
        const bool last = nl < 0;
        if (last)
            nl = body.size();
        const QStringView line = body.mid(pos, nl - pos);
        pos = nl + 1;
        if (counter == 0 && line == u"end") {
            sections->afterServices = bodyStart + std::min(pos, body.size());
            return true;
        }
        if (last && !line.isEmpty() && line != u"end") {
            // Every line of a database ends in a line end: this one was cut off.
            error = QStringLiteral("%1, line %2: the file ends inside a line (it is cut off)")
                        .arg(sourceName)
                        .arg(lineNo);
            return false;
        }
        if (counter == 0) {
            if (last && line.isEmpty())
                break;
            if (!isKeyLine(line)) {
                error = QStringLiteral("%1, line %2: not a service key line: \"%3\"")
                            .arg(sourceName)
                            .arg(lineNo)
                            .arg(line.left(80).toString());
                return false;
            }
            upper = line;
            entryLine = lineNo;
        } else if (counter == 1) {
            name = line;
        } else {
            // A section that ends inside an entry: "end" stands where its data line would.
            if (line == u"end")
                break;
            std::shared_ptr<DbService> entry = records.make();
            const qsizetype at = used;
            for (const QStringView part : {upper, name, line}) {
                std::copy(part.utf16(), part.utf16() + part.size(), blockStart + used);
                used += part.size();
                blockStart[used++] = u'\0';
            }
            entry->setLinesIn(block, at, upper.size(), name.size(), line.size());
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

void appendService(QString& out, const DbService& s) {
    out += s.UpperRow;
    out += QLatin1Char('\n');
    out += s.Name;
    out += QLatin1Char('\n');
    out += s.LowerRow;
    out += QLatin1Char('\n');
}

void appendServicesBody(QString& out) {
    for (const auto& s : g_servicesState.myServices)
        appendService(out, *s);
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
    const QString lf = SetFileForm::withLFs(text);
    DbServiceList services;
    QString error;
    Sections sections;
    bool subservicesCut = false;
    QStringView sub;
    if (parseServices(lf, sourceName, services, error, &sections) && sections.afterServices >= 0) {
        // Only after the services: a service may be named "subservices".
        sub = sectionBody(lf, u"subservices", sections.afterServices - 1, &subservicesCut);
        if (subservicesCut) {
            error = QStringLiteral("%1, line %2: the \"subservices\" section has no \"end\" line (the file is cut off)")
                        .arg(sourceName)
                        .arg(lf.count(QLatin1Char('\n')) + 1);
        }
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

    // The head: everything before the line "services", kept as it stands (a text without
    // services gets the empty transponders section).
    const QString head = sections.services >= 0 ? lf.left(sections.services) : lf + QStringLiteral("\nend\n");
    QStringView transponders;
    const qsizetype tp = head.indexOf(QStringLiteral("\ntransponders\n"));
    if (tp >= 0) {
        transponders = QStringView(head).mid(tp + 14);
        const qsizetype end = transponders.indexOf(u"\nend\n");
        if (end >= 0)
            transponders = transponders.left(end);
    }
    g_servicesState.myTransponderText = head;

    g_servicesState.mySubservices =
        sub.isEmpty() ? QString()
                      : QStringLiteral("subservices\n") + sub.toString() + QStringLiteral("\nend\n");

    host.showInfo(LanguageConstants::kReadingTransponders(), false);
    GetAllTransponders(transponders.toString());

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
    g_servicesState.myServicesFileText.compose();
    return true;
}

QString ComposedPieces::next() {
    // Composed in memory: a round trip through a file that turns CR into LF would split a
    // name holding a lone CR into two lines, and the saved database would no longer open.
    const auto& st = g_servicesState;
    switch (m_stage++) {
    case 0:
        return st.myTransponderText + QStringLiteral("services\n");
    case 1: {
        QString piece;
        constexpr qsizetype kPiece = 32 * 1024;
        piece.reserve(kPiece + 256);
        for (; m_service < st.myServices.size() && piece.size() < kPiece; ++m_service)
            appendService(piece, *st.myServices.at(m_service));
        if (m_service < st.myServices.size())
            --m_stage;
        if (!piece.isEmpty())
            return piece;
        return next();
    }
    case 2:
        return QStringLiteral("end\n") + st.mySubservices;
    case 3:
        // Ended as every other line is (the writer gives it the file's line end).
        return QStringLiteral("Created with >>Veltrano v") + ChannelContext::shortVersion() +
               QStringLiteral("<< - ") + ChannelContext::makerWebAddress() + QLatin1Char('\n');
    default:
        return {};
    }
}

const QString& ServicesFileText::text() const {
    if (m_pending) {
        QString text;
        text.reserve(g_servicesState.myTransponderText.size() + ServicesBodySize() +
                     g_servicesState.mySubservices.size() + 256);
        ComposedPieces pieces;
        for (QString piece = pieces.next(); !piece.isEmpty(); piece = pieces.next())
            text += piece;
        m_text = std::move(text);
        m_pending = false;
    }
    return m_text;
}

quint64 ServicesContentHash() {
    SetFileForm::Hasher h;
    h.add(g_servicesState.myTransponderText);
    for (const auto& s : g_servicesState.myServices) {
        h.add(s->UpperRow);
        h.add(s->Name);
        h.add(s->LowerRow);
    }
    h.add(g_servicesState.mySubservices);
    return h.value();
}

void GetAllServicesToCompare(const QString& text) {
    ChannelsHost& host = BouquetsModule::host();
    g_servicesState.myCompareServices.clear();
    DbServiceList services;
    QString error;
    Sections sections;
    if (!parseServices(SetFileForm::withLFs(text), QStringLiteral("lamedb"), services, error, &sections)) {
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
