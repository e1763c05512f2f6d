#pragma once
#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// What the boot-logo editor knows without a window: the receiver's logo kinds and their
// paths, the TV formats, how a picture is fitted into a format and cropped, and its labels.
namespace BootlogoModel {

// One of the receiver's fixed full-screen pictures, named by its file name on the receiver.
struct Kind {
    QString menuText;
    QString fileName;
    QString path;
    bool enigma2 = true;
    // In the Enigma2 menu a separator line stands before it.
    bool separatorBefore = false;
};

// Every kind: the Enigma2 list, then the Enigma1 list, each in menu order.
const QList<Kind>& allKinds();
// The kinds offered for a receiver: the Enigma2 list on Enigma2, the Enigma1 list otherwise.
QList<Kind> kindsFor(bool enigma2);
// The receiver path of the kind with that file name (letter case ignored); empty for others.
QString getLogoPathFromFileName(const QString& name);
// The file name of the kind as the table spells it ("Radio.MVI" gives "radio.mvi"); empty
// for an unknown name.
QString kindFileName(const QString& name);
// An MVI file by its name: it ends in ".mvi" or is "bild" (letter case ignored).
bool isMviName(const QString& name);
// Whether the name is a kind of the receiver's firmware: "bild" and "scan.mvi" on Enigma1,
// the other six on Enigma2; never for a receiver of neither generation.
bool isKindOfFirmware(const QString& name, bool enigma1, bool enigma2);
// The names a restore takes from a folder.
QStringList restoreNames();
// The receiver paths a backup answer asks for: fields of the answer (folder, then one flag
// per kind of the firmware, "1" to save it).
QStringList backupPaths(const QStringList& fields, bool enigma1, bool enigma2);
// The receiver paths a restore puts back from the names found in a folder (in the folder's
// order): the restore names, of the current firmware's kinds only.
QStringList restorePaths(const QStringList& folderNames, bool enigma1, bool enigma2);

// The picture size of a TV format 0-3 (720 x 576, 1024 x 576, 1280 x 720, 1920 x 1080);
// a value outside gives format 0.
QSize tvFormatSize(int format);
// The crop frame's width : height for a TV format: 4:3 for format 0, 16:9 otherwise.
double cropAspect(int format);
// Where a picture of that size lies, fitted into an area with its aspect kept and centred.
QRect fitRect(QSize picture, QSize area);
// The edit picture: the format's size, filled with the background, the picture fitted in.
QImage editPicture(const QImage& picture, int format, const QColor& background);
// The picture ffmpeg gets: an Enigma1 receiver shows 720 x 576 only, so anything else is
// squeezed to that size (not cropped); other receivers take the picture as it is.
QImage pictureForMvi(const QImage& edit, bool enigma1);
// The region of the source picture under a crop frame: editRect is where the source lies in
// the preview (canvas coordinates), frame the crop frame in the same coordinates.
QRect cropSourceRect(QRect editRect, QRect frame, QSize source);
// The edit picture cut from the source under the frame: black behind, the region scaled into
// the whole picture of the given size.
QImage croppedPicture(const QImage& source, QRect sourceRect, QSize size);

// " (W X H)".
QString sizeSuffix(QSize size);
// The source label of a picture file: its name without the suffix, and the size.
QString fileLabel(const QString& fileName, QSize size);
// The source label of a dragged picture: its name as it came, or "Dragged Image".
QString draggedLabel(const QString& name, QSize size);
// The name of a dragged picture from the text that came with it: its last "/" field.
QString draggedName(const QString& text);
// The JPEG name for a decoded MVI file: its name less the suffix, ".jpg" ("bild" -> "bild.jpg").
QString jpgNameFor(const QString& mviName);

} // namespace BootlogoModel
