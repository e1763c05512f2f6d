/*
 * Works out the reference and name an entry gets from a typed name and stores nothing itself:
 * compute hands back a Result for the caller to apply. The order of the cases matters, as each
 * returns before the next is tried: alternatives first, then a cleared name, then the forms of
 * reference.
 */
#include "bouquets/EntryRename.h"

#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "channels/GlobalsChannels.h"

namespace EntryRename {

namespace {

// The text up to and with the last "::".
QString upToOwnName(const QString& reference) {
    const qsizetype at = reference.lastIndexOf(QLatin1String("::"));
    return at < 0 ? reference : reference.left(at + 2);
}

} // namespace

QString withoutOwnName(const QString& reference) {
    if (!reference.contains(QLatin1String("::")))
        return reference;
    QString s = upToOwnName(reference);
    s.replace(s.indexOf(QLatin1String("::")), 2, QStringLiteral(":"));
    return s;
}

Result compute(const Input& in) {
    Result r;
    QString n = in.typed;
    if (n.contains(QLatin1Char(':'))) {
        r.colonRemoved = true;
        n.remove(QLatin1Char(':'));
    }
    const QString& s = in.reference;
    r.reference = s;
    r.name = in.oldName;
    // Compared after the colons are gone, so typing "A:B" over "AB" sets colonRemoved but leaves
    // changed false.
    if (n == in.oldName)
        return r;
    r.changed = true;
    const auto lookup = [&in](const QString& ref) { return in.channelName ? in.channelName(ref) : QString(); };

    if (Globals::isAlternative(s)) {
        r.name = n.isEmpty() && in.hasAlternatives ? lookup(in.alternativesOriginalRef) : n;
        r.alternativesRenamed = in.hasAlternatives;
        return r;
    }
    if (n.isEmpty() && !BouquetsModule::isMarker(s)) {
        r.reference = withoutOwnName(s);
        r.name = lookup(r.reference);
        return r;
    }
    if (s.contains(QLatin1String("::"))) {
        r.reference = upToOwnName(s) + n;
    } else if (in.enigma2 && ServiceModul::isIPTV(s)) {
        // A stream entry carries its name in the field after the address: replace that one
        // (appending would leave the old name inside the reference).
        r.reference = s.section(QLatin1Char(':'), 0, 10) + QLatin1Char(':') + n;
    } else if (in.enigma2) {
        // The reference brings its own closing colon: "1:0:" with "New" becomes "1:0::New", and
        // the next renaming then finds the "::" and replaces only what follows it.
        r.reference = s + QLatin1Char(':') + n;
    }
    r.name = n;
    return r;
}

} // namespace EntryRename
