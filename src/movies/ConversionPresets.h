#pragma once
#include <QList>
#include <QString>

#include <memory>

// One ffmpeg conversion preset: a name and the settings of the export dialog it mirrors.
class ConversionPresetClass {
public:
    QString Name;
    QString FileSuffix;
    QString vCodec;
    QString vBitrate;
    QString vWidth;
    QString vHeight;
    QString aCodec;
    QString aBitrate;
    QString aSamplerate;
    bool VideoON = false;
    bool AudioON = false;
    bool KeepAspectRatio = false;
    qint32 aChannels = 0;
    bool Deinterlace = false;
    // True: ExtraCode is used alone, in place of the generated options.
    bool AddUseCode = false;
    QString ExtraCode;
    bool TwoPass = false;
    qint32 h264Preset = 0;
    bool AllAudioTracks = false;
    QString RatioWidth;
    QString RatioHeight;
    QString StartPosition;
    bool StartPositionEnabled = false;
    QString EndPosition;
    bool EndPositionEnabled = false;
    QString CropString;
    bool CropEnabled = false;

    // The settings as one text, fields joined by "∆". A line break inside a text field is
    // written as a blank (it would cut the field text when read) and a NUL is left out (it
    // could form a separator of the preset text).
    QString PresetString() const;
    // Sets the preset from a name and a field text, both as the text can carry them (line
    // breaks as blanks, no NUL); missing fields keep their values.
    void setPresetFromString(const QString& name, const QString& text);
    // The name of the first text field (or the preset name) that holds "∆", which would shift
    // every field after it; empty when the preset can be stored.
    QString unstorableField() const;
};
using ConversionPresetPtr = std::shared_ptr<ConversionPresetClass>;

// One preset category.
class ConvertContainerClass {
public:
    QString Name;
    QList<ConversionPresetPtr> myPresets;
};
using ConvertContainerPtr = std::shared_ptr<ConvertContainerClass>;
using ConvertContainerList = QList<ConvertContainerPtr>;

// The one text form of preset categories: the stored preference and ".vltc" files.
namespace ConversionPresets {

QString GetConvertPresetString(const ConvertContainerList& categories);
// Appends the categories read from text (after emptying categories when clearFirst). An
// empty text appends nothing.
void setConvertContainersFromPresetString(ConvertContainerList& categories, const QString& text,
                                          bool clearFirst);
// "∆", the field separator.
QString fieldSeparator();

} // namespace ConversionPresets
