/*
 * Classifies and converts names by their text alone, without touching the disk. The tests count
 * separators, so seven of them mean eight fields, and what the fields hold is not checked except
 * for the marker's second one.
 */
#include "picons/PiconNames.h"

#include "core/GlobalsFiles.h"
#include "platform/sys/FolderWalk.h"
#include "receiver/GlobalsPicons.h"

namespace PiconNames {

QString fileName(const QString& reference) {
    return Globals::PiconStoredName(reference);
}

bool isMarker(const QString& reference) {
    return reference.section(QLatin1Char(':'), 1, 1) == QLatin1String("64") && reference.contains(QLatin1Char(':'));
}

bool isReference(const QString& text) {
    return text.count(QLatin1Char(':')) >= 7;
}

bool isReferenceName(const QString& name) {
    return name.count(QLatin1Char('_')) >= 7;
}

bool hasServiceFields(const QString& reference) {
    return reference.count(QLatin1Char(':')) >= 8;
}

QString referenceForm(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Letter by letter, so a byte of a name in Latin-1 stays that byte.
    if (dot < 0)
        return FolderWalk::toUpper(fileName);
    // "1_0_19_ab.png" becomes "1_0_19_AB.png"; a ".PNG" suffix would stay in capitals.
    return FolderWalk::toUpper(fileName.left(dot)) + fileName.mid(dot);
}

QString channelForm(const QString& channelName) {
    return Globals::SafeFileName(channelName) + QStringLiteral(".png");
}

} // namespace PiconNames
