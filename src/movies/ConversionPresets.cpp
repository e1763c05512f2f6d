/*
 * Converts preset categories to one text and back. Writing goes from category to preset to field:
 * line breaks and NULs are taken out of each text, fields are joined by one separator character,
 * and names, presets and categories by carriage returns and the two longer separators from
 * Globals. Reading splits in the opposite order, and turns odd numbers or blank positions into
 * usable values without reporting an error. Nothing escapes the field separator, so
 * unstorableField has to be asked before a preset is stored.
 */
#include "movies/ConversionPresets.h"

#include "core/GlobalsStrings.h"

#include <limits>

namespace {

const QChar kField(0x2206);

QString boolText(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// A text as the preset text can carry it. A line break would end the field text when it is
// read again, and a CR before a NUL would begin a separator: a name starting with
// NUL "PRESET: " NUL after its category's CR would split the category there.
QString oneLine(const QString& text) {
    // Each character is replaced on its own, so a CR LF pair becomes two blanks.
    QString s = text;
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.remove(QChar(0));
    return s;
}

// Whatever is not "True" in some letter case reads as false, an empty piece included.
bool readBool(const QString& piece) {
    return piece.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// The leading number of a piece, as the text's writer left it ("12", "-3", " 7 px").
qint32 readInt(const QString& piece) {
    // Blanks, one sign, then digits up to the first other character: " 7 px" gives 7, and a piece
    // without leading digits gives 0.
    int i = 0;
    while (i < piece.size() && piece.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece.at(i) == QLatin1Char('-') || piece.at(i) == QLatin1Char('+'))) {
        negative = piece.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < piece.size() && piece.at(i).isDigit(); ++i) {
        value = value * 10 + piece.at(i).digitValue();
        // Holding the value at one past the maximum keeps a long run of digits from overflowing
        // the 64 bits. One past, and not the maximum itself, because its negative is exactly the
        // smallest qint32: "-99999999999" gives -2147483648, the same digits without the sign
        // 2147483647.
        if (value > std::numeric_limits<qint32>::max())
            value = qint64(std::numeric_limits<qint32>::max()) + 1;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

// Only a blank piece is replaced; other text is kept as it is, even if it is no valid time.
QString position(const QString& piece) {
    return piece.trimmed().isEmpty() ? QStringLiteral("0:0:0") : piece;
}

} // namespace

// The order of this list is the format: setPresetFromString finds each field by its index alone. A
// field put in the middle would shift the later ones in texts already stored, so list and case
// numbers have to change together.
QString ConversionPresetClass::PresetString() const {
    const QStringList fields{oneLine(FileSuffix),
                             oneLine(vCodec),
                             oneLine(vBitrate),
                             oneLine(vWidth),
                             oneLine(vHeight),
                             oneLine(aCodec),
                             oneLine(aBitrate),
                             oneLine(aSamplerate),
                             boolText(VideoON),
                             boolText(AudioON),
                             boolText(KeepAspectRatio),
                             QString::number(aChannels),
                             boolText(Deinterlace),
                             boolText(AddUseCode),
                             oneLine(ExtraCode),
                             boolText(TwoPass),
                             QString::number(h264Preset),
                             boolText(AllAudioTracks),
                             oneLine(RatioWidth),
                             oneLine(RatioHeight),
                             oneLine(StartPosition),
                             boolText(StartPositionEnabled),
                             oneLine(EndPosition),
                             boolText(EndPositionEnabled),
                             oneLine(CropString),
                             boolText(CropEnabled)};
    return fields.join(kField);
}

void ConversionPresetClass::setPresetFromString(const QString& name, const QString& text) {
    Name = oneLine(name);
    // oneLine comes first, so a line break at the end of the text is a blank by now and is trimmed
    // off. An empty text still gives one empty piece, which empties FileSuffix and leaves the
    // other fields alone.
    const QStringList pieces = oneLine(text).trimmed().split(kField);
    // Both lengths are tolerated: a text of 10 pieces sets the fields up to AudioON and leaves the
    // rest as they were, and pieces after the 26th are ignored.
    for (int k = 0; k < pieces.size() && k < 26; ++k) {
        const QString& p = pieces[k];
        switch (k) {
        case 0: FileSuffix = p; break;
        case 1: vCodec = p; break;
        case 2: vBitrate = p; break;
        case 3: vWidth = p; break;
        case 4: vHeight = p; break;
        case 5: aCodec = p; break;
        case 6: aBitrate = p; break;
        case 7: aSamplerate = p; break;
        case 8: VideoON = readBool(p); break;
        case 9: AudioON = readBool(p); break;
        case 10: KeepAspectRatio = readBool(p); break;
        case 11: aChannels = readInt(p); break;
        case 12: Deinterlace = readBool(p); break;
        case 13: AddUseCode = readBool(p); break;
        case 14: ExtraCode = p; break;
        case 15: TwoPass = readBool(p); break;
        case 16: h264Preset = readInt(p); break;
        case 17: AllAudioTracks = readBool(p); break;
        case 18: RatioWidth = p; break;
        case 19: RatioHeight = p; break;
        case 20: StartPosition = position(p); break;
        case 21: StartPositionEnabled = readBool(p); break;
        case 22: EndPosition = position(p); break;
        case 23: EndPositionEnabled = readBool(p); break;
        case 24: CropString = p; break;
        case 25: CropEnabled = readBool(p); break;
        default: break;
        }
    }
}

// Only texts are checked, since the numbers and booleans are written without the separator. The
// result is the member's name as spelled in the table, and the table's order decides which one is
// reported first.
QString ConversionPresetClass::unstorableField() const {
    const QList<std::pair<const char*, const QString*>> texts{
        {"Name", &Name},           {"FileSuffix", &FileSuffix},   {"vCodec", &vCodec},
        {"vBitrate", &vBitrate},   {"vWidth", &vWidth},           {"vHeight", &vHeight},
        {"aCodec", &aCodec},       {"aBitrate", &aBitrate},       {"aSamplerate", &aSamplerate},
        {"ExtraCode", &ExtraCode}, {"RatioWidth", &RatioWidth},   {"RatioHeight", &RatioHeight},
        {"StartPosition", &StartPosition}, {"EndPosition", &EndPosition}, {"CropString", &CropString}};
    for (const auto& [name, text] : texts) {
        if (text->contains(kField))
            return QString::fromLatin1(name);
    }
    return {};
}

namespace ConversionPresets {

QString fieldSeparator() {
    return QString(kField);
}

// A category is written as its name, CR, preset name, CR, fields; each further preset follows a
// preset separator as name, CR, fields. Separators stand only between items, so reading finds no
// empty item at the end.
QString GetConvertPresetString(const ConvertContainerList& categories) {
    QString text;
    for (int c = 0; c < categories.size(); ++c) {
        const ConvertContainerClass& category = *categories[c];
        text += oneLine(category.Name) + QLatin1Char('\r');
        for (int p = 0; p < category.myPresets.size(); ++p) {
            const ConversionPresetClass& preset = *category.myPresets[p];
            text += oneLine(preset.Name) + QLatin1Char('\r') + preset.PresetString();
            if (p + 1 < category.myPresets.size())
                text += Globals::ConvertPresetSeparator();
        }
        if (c + 1 < categories.size())
            text += Globals::ConvertContainerSeparator();
    }
    return text;
}

void setConvertContainersFromPresetString(ConvertContainerList& categories, const QString& text,
                                          bool clearFirst) {
    if (clearFirst)
        categories.clear();
    // Tested after the clearing, so an empty text with clearFirst leaves an empty list. Without
    // this test the split would yield one empty chunk and add a nameless category.
    if (text.isEmpty())
        return;
    const QString cr = QStringLiteral("\r");
    for (const QString& chunk : text.split(Globals::ConvertContainerSeparator())) {
        // The category's name and first preset end where its second preset begins.
        const QStringList presets = chunk.split(Globals::ConvertPresetSeparator());
        auto category = std::make_shared<ConvertContainerClass>();
        // The fields count from 1. The first piece begins with the category's name, so its preset
        // sits in fields 2 and 3; later pieces begin with the preset itself and use 1 and 2.
        category->Name = oneLine(Globals::NthField(presets[0], cr, 1));
        auto first = std::make_shared<ConversionPresetClass>();
        first->setPresetFromString(Globals::NthField(presets[0], cr, 2), Globals::NthField(presets[0], cr, 3));
        // Created whatever the chunk holds, so a category that is read has at least one preset,
        // even if it was written with none.
        category->myPresets << first;
        for (int i = 1; i < presets.size(); ++i) {
            auto preset = std::make_shared<ConversionPresetClass>();
            preset->setPresetFromString(Globals::NthField(presets[i], cr, 1), Globals::NthField(presets[i], cr, 2));
            category->myPresets << preset;
        }
        categories << category;
    }
}

} // namespace ConversionPresets
