// Picon file names made from service references and channel names (both come from the
// receiver's lists and from settings packs): a name is a file inside the picon folder or none,
// and a name made from a reference leads back to a reference that gives the same name.
// The input is a reference, a line "----", and a channel name.
#include "../FuzzTarget.h"

#include "picons/PiconNames.h"
#include "receiver/GlobalsPicons.h"

namespace {

bool isCanonical(const QString& reference) {
    for (const QChar c : reference)
        if (!(c == QLatin1Char(':') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'))))
            return false;
    return true;
}

void checkFileName(const QString& name, const QString& from) {
    FUZZ_CHECK(name.endsWith(QStringLiteral(".png")) && name.size() > 4, name + QStringLiteral(" from ") + from);
    FUZZ_CHECK(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QStringLiteral(".."),
               name);
    FUZZ_CHECK(QStringView(name).isValidUtf16(), from);
}

} // namespace

FUZZ_TARGET(picon_names) {
    const QList<QByteArray> texts = Fuzz::parts(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), 2);
    const QString reference = QString::fromUtf8(texts.at(0)).section(QLatin1Char('\n'), 0, 0);
    const QString channel = QString::fromUtf8(texts.at(1));

    const QString name = Globals::PiconStoredName(reference);
    FUZZ_CHECK(PiconNames::fileName(reference) == name, name);
    Globals::PiconLookupName(reference);
    Globals::PiconReceiverName(reference);
    PiconNames::isMarker(reference);
    PiconNames::isReference(reference);
    PiconNames::hasServiceFields(reference);
    PiconNames::isReferenceName(reference);
    if (!name.isEmpty()) {
        checkFileName(name, reference);
        FUZZ_CHECK(Globals::PiconFileFromServiceReverence(reference, QStringLiteral("/p")) == QStringLiteral("/p/") + name,
                   name);
        const QString back = Globals::PiconFileToServiceReference(QStringLiteral("/p/") + name);
        if (isCanonical(reference)) {
            FUZZ_CHECK(Globals::PiconStoredName(back) == name, back);
            FUZZ_CHECK(PiconNames::referenceForm(name) == name, name);
        }
    }
    const QString saved = PiconNames::channelForm(channel);
    checkFileName(saved, channel);
    for (const QChar c : saved)
        FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7F, saved);
    PiconNames::referenceForm(channel);
    return 0;
}
