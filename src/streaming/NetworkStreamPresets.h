#pragma once
#include <QString>
#include <QStringList>

// The network-stream preset records: seven fields joined by "," (video bit rate, width, audio
// bit rate, "1" for all audio tracks, "m" mono or "s" stereo, the name, "1" deinterlaced).
// The record has no escape for its separator, so a name may not hold a comma.
namespace NetworkStreamPresets {

// The three presets of a first start (names in the current language).
QStringList defaults();
// A new preset as the editor's "+" makes it: 192 kb/s, 320 pixels, 32 kb/s, mono.
QString untitled();

// Field 6; empty when the record has fewer fields.
QString name(const QString& record);
// The record with field 6 replaced (unchanged when it has fewer than six fields).
QString withName(const QString& record, const QString& name);
bool isValidName(const QString& name);

// What the transcoding controls show, in record form.
struct Values {
    QString videoBitRate, width, audioBitRate;
    bool allAudioTracks = false;
    bool mono = false;
    bool deinterlace = false;
};
// The record of the selected preset written from the controls: mono "m", anything else "s";
// the two flags "1" or empty.
QString compose(const Values& v, const QString& name);

} // namespace NetworkStreamPresets
