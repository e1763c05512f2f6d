#pragma once
#include <QPixmap>
#include <QString>

class QWidget;

// The least the export dialog needs of a frame preview until the movie tools bring theirs:
// the grabbed frame (half size above 1300 pixels), and in the crop and logo modes a
// rectangle dragged over it. Mode 0 preview, 1 crop, 2 logo; rect is "w:h:x:y" in the
// frame's pixels. True when confirmed.
namespace ExportFramePreview {
bool show(QWidget* parent, const QPixmap& frame, int mode, QString& time, QString& rect);
} // namespace ExportFramePreview

// The audio-track languages: one menu per track ("Don't change" or a language code); the
// options " -metadata:s:a:N language=xxx " for each track given one, empty for none.
namespace ExportAudioLanguages {
QString choose(QWidget* parent, int tracks);
} // namespace ExportAudioLanguages
