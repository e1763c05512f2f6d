/*
 * Writes and edits the comma-joined preset records; the position of a field is its only label, so
 * empty fields keep their commas.
 */
#include "streaming/NetworkStreamPresets.h"

#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"

namespace NetworkStreamPresets {

namespace {
const QString kComma = QStringLiteral(",");
}

QStringList defaults() {
    return {QStringLiteral("192,320,32,,m,") + LanguageConstants::kLowQuality() + QStringLiteral(",0"),
            QStringLiteral("250,420,64,,m,") + LanguageConstants::kMidQuality() + QStringLiteral(",0"),
            QStringLiteral("400,640,128,,m,") + LanguageConstants::kHighQuality() + QStringLiteral(",0")};
}

QString untitled() {
    // Ends on a comma so that the seventh field exists and is empty.
    return QStringLiteral("192,320,32,,m,") + LanguageConstants::kUntitled() + kComma;
}

QString name(const QString& record) {
    // Fields count from 1, and the empty fourth one counts too.
    return Globals::NthField(record, kComma, 6);
}

QString withName(const QString& record, const QString& name) {
    return Globals::NthFieldReplace(record, kComma, 6, name);
}

bool isValidName(const QString& name) {
    return !name.contains(QLatin1Char(','));
}

QString compose(const Values& v, const QString& name) {
    // Each flag brings its comma along: 400, 640, 128, all tracks, stereo, "TV" and deinterlaced
    // give "400,640,128,1,s,TV,1"; with both flags off it is "400,640,128,,s,TV,".
    return v.videoBitRate + kComma + v.width + kComma + v.audioBitRate + kComma +
           (v.allAudioTracks ? QStringLiteral("1,") : kComma) +
           (v.mono ? QStringLiteral("m,") : QStringLiteral("s,")) + name +
           (v.deinterlace ? QStringLiteral(",1") : kComma);
}

} // namespace NetworkStreamPresets
