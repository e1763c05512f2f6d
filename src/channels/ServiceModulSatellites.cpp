// satellites.xml: which one is used and the satellite names of positions.
#include <QDir>
#include <QFileInfo>

#include <cmath>

#include "channels/BouquetsModule.h"
#include "channels/BouquetsModuleInternal.h"
#include "channels/ChannelContext.h"
#include "core/ChannelFiles.h"
#include "channels/ChannelsHost.h"
#include "channels/ServiceModul.h"
#include "core/LanguageConstants.h"
#include "receiver/Dreambox.h"

namespace ServiceModul {
namespace {

// Largest distance from zero that is accepted, the limit included. The test in ParseSatellitesXml
// is written as a negated "<=" so that a NaN, which fails every comparison, is dropped too.
constexpr double kMaxPosition = 36000;

// The value of attribute (given with its "=") inside one start tag; quotes of either kind.
QStringView attribute(QStringView tag, QStringView name, bool* found) {
    *found = false;
    // Only the first match in the tag is tried, and the quote must follow the "=" directly: with a
    // space between them the attribute counts as not found. The result is a view into the tag's
    // text, so that text must outlive it.
    const qsizetype at = tag.indexOf(name, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const qsizetype q = at + name.size();
    if (q >= tag.size() || (tag.at(q) != QLatin1Char('"') && tag.at(q) != QLatin1Char('\'')))
        return {};
    // The value ends at the same kind of quote that opened it, so an apostrophe inside double
    // quotes stays part of it.
    const qsizetype close = tag.indexOf(tag.at(q), q + 1);
    if (close < 0)
        return {};
    *found = true;
    return tag.mid(q + 1, close - q - 1);
}

QString satellitesXmlFromBox() {
    if (Dreambox::isEnigma1())
        return ChannelContext::urlTextFromBox(QStringLiteral("/root/var/etc/satellites.xml"), 60);
    if (Dreambox::isEnigma2())
        return ChannelContext::urlTextFromBox(QStringLiteral("/file?file=/etc/tuxbox/satellites.xml"), 60);
    // A receiver of neither kind gives an empty text.
    return {};
}

} // namespace

SatelliteList ParseSatellitesXml(const QString& xml) {
    SatelliteList list;
    const QStringView text(xml);
    qsizetype pos = 0;
    for (;;) {
        // Tags are found by plain text search, not by an XML parser. The space after "<sat" keeps
        // the enclosing "<satellites>" from matching.
        const qsizetype start = text.indexOf(u"<sat ", pos, Qt::CaseInsensitive);
        if (start < 0)
            break;
        qsizetype end = text.indexOf(QLatin1Char('>'), start);
        // An unclosed last tag runs to the end of the text; the next search then finds nothing and
        // the loop ends.
        if (end < 0)
            end = text.size();
        const QStringView tag = text.mid(start, end - start);
        auto sat = std::make_shared<SatelliteClass>();
        bool found = false;
        // " name=" so that an attribute ending in "name" is not taken for it.
        sat->Name = attribute(tag, u" name=", &found).toString();
        const QStringView flags = attribute(tag, u"flags=", &found);
        sat->Flags = found ? flags.trimmed().toInt() : 0;
        const QStringView position = attribute(tag, u"position=", &found);
        // A missing or unreadable position becomes 0 and the entry is still kept.
        sat->Position = found ? position.trimmed().toDouble() : 0;
        // Moved on before the range check, since its "continue" would otherwise find the same tag
        // again without end.
        pos = end;
        // Tenths of a degree: a position no service can have is not taken.
        if (!(std::fabs(sat->Position) <= kMaxPosition))
            continue;
        list.append(std::move(sat));
    }
    return list;
}

QString NonSatelliteName(qint32 position) {
    if (position == 15 || position == 0 || position == -1)
        return QStringLiteral("DVB-C");
    if (position == 3 || position == -4370)
        return QStringLiteral("DVB-T");
    return {};
}

// Fixed names come before the list, so an entry at position 0 in the XML is not used here. Of
// several satellites at one position the first wins. An unlisted one gives the unknown-position
// text followed by, for example, ": 19.2°E".
QString GetSatNameFromSatPosition(qint32 position) {
    if (const QString other = NonSatelliteName(position); !other.isEmpty())
        return other;
    for (const auto& sat : state().mySatellites) {
        // Exact comparison: an entry with a fraction, such as 192.5, matches no whole position.
        if (sat->Position == double(position))
            return sat->Name;
    }
    return LanguageConstants::kUnknownPosition() + QStringLiteral(": ") +
           GetSatPositionStringFromSatPosition(position);
}

// With fromBox the stored text is replaced even if the box returns nothing, which leaves the list
// empty. Otherwise a text already stored is parsed again, and the built-in one serves only when
// there is none.
void GetAllSatellites(bool fromBox) {
    State& s = state();
    s.mySatellites.clear();
    if (fromBox) {
        s.mySatellitesXML = satellitesXmlFromBox();
    } else if (s.mySatellitesXML.isEmpty()) {
        s.mySatellitesXML = ChannelContext::builtInSatellitesXml();
    }
    s.mySatellites = ParseSatellitesXml(s.mySatellitesXML);
}

qint32 AskSatellitesXmlBehavior() {
    return BouquetsModule::host().askSatellitesXmlBehavior();
}

// Only stores the text; mySatellites changes when GetAllSatellites(false) parses it afterwards.
// False means that the file could not be read or that the question was answered with neither
// source. True can also mean that nothing was changed, when use of the file is switched off.
bool getSatelliteXmlFromSettingFolder(const QString& folder) {
    ChannelsHost& host = BouquetsModule::host();
    host.closeInfo();
    if (!ChannelContext::useSatXml())
        return true;
    const QString item = ChannelFiles::findItem(folder, QStringLiteral("satellites.xml"));
    if (!item.isEmpty()) {
        BouquetsModule::detail::noteReadAs(QStringLiteral("satellites.xml"), item);
        QByteArray bytes;
        if (BouquetsModule::detail::readSetBytes(ChannelFiles::join(folder, item), bytes) !=
            BouquetsModule::detail::ReadResult::Ok) {
            host.showInfo(QStringLiteral("Error loading \"\"satellites.xml\""), false);
            return false;
        }
        // Assigned only after a successful read, so a failed one leaves the earlier text in place.
        state().mySatellitesXML = ChannelFiles::decode(bytes);
        return true;
    }
    const QString download =
        QDir::cleanPath(QFileInfo(ChannelContext::downloadSettingsFolder()).absoluteFilePath());
    // Both paths are made absolute and cleaned, so a trailing slash or a ".." does not make the
    // same folder look different. For the download folder the box is asked directly, without a
    // question to the user.
    if (QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) == download) {
        state().mySatellitesXML = satellitesXmlFromBox();
        return true;
    }
    switch (AskSatellitesXmlBehavior()) {
    case 1:
        state().mySatellitesXML = ChannelContext::builtInSatellitesXml();
        return true;
    case 2:
        state().mySatellitesXML = satellitesXmlFromBox();
        return true;
    default:
        return false;
    }
}

} // namespace ServiceModul
