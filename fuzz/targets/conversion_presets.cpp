// A ".vltc" preset file: read, written, read again. The second reading must give the same
// categories and presets (a blank start or end position means the same as "0:0:0", as the
// conversion takes it), and writing that gives the same text again.
#include "../FuzzTarget.h"

#include "movies/ConversionPresets.h"

namespace {

QString position(const QString& p) {
    return p.trimmed().isEmpty() ? QStringLiteral("0:0:0") : p;
}

QString meaning(const ConversionPresetClass& preset) {
    ConversionPresetClass p = preset;
    p.StartPosition = position(p.StartPosition);
    p.EndPosition = position(p.EndPosition);
    return p.Name + QLatin1Char('\n') + p.PresetString();
}

QStringList meaning(const ConvertContainerList& categories) {
    QStringList out;
    for (const ConvertContainerPtr& c : categories) {
        out << QStringLiteral("category ") + c->Name;
        for (const ConversionPresetPtr& p : c->myPresets)
            out << meaning(*p);
    }
    return out;
}

} // namespace

FUZZ_TARGET(conversion_presets) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    ConvertContainerList read;
    ConversionPresets::setConvertContainersFromPresetString(read, text, false);
    for (const ConvertContainerPtr& c : std::as_const(read))
        for (const ConversionPresetPtr& p : std::as_const(c->myPresets))
            p->unstorableField();
    const QString saved = ConversionPresets::GetConvertPresetString(read);
    ConvertContainerList again;
    ConversionPresets::setConvertContainersFromPresetString(again, saved, true);
    FUZZ_CHECK(meaning(again) == meaning(read), saved);
    const QString savedAgain = ConversionPresets::GetConvertPresetString(again);
    ConvertContainerList third;
    ConversionPresets::setConvertContainersFromPresetString(third, savedAgain, true);
    FUZZ_CHECK(ConversionPresets::GetConvertPresetString(third) == savedAgain, savedAgain);
    return 0;
}
