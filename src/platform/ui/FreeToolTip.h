#pragma once
#include <QPoint>
#include <QString>

class QWidget;

// The tooltip a list or a window shows beside the pointer for what lies under it: shown at a
// screen point, it stays until it is hidden or shown again, and each show places it anew, also
// with an unchanged text (it follows the pointer). Qt's tooltip window shows it, but two of Qt's
// own ways of taking a tip away do not apply: no display time runs out, and the tooltip request
// Qt sends a widget when the pointer rests on it, which an item view answers with no text
// (hiding whatever tip shows), does not reach the owner or its children while the tip shows.
// Qt still hides it on a click, a wheel turn, a focus or window change and when the pointer
// leaves a widget, as it does every tooltip.
namespace FreeToolTip {
// Shows a plain text at the screen point for owner; an empty text hides the tip. A text that
// looks like markup (an EPG title, a file name) is shown as it stands, never as markup.
void show(const QPoint& at, const QString& text, QWidget* owner);
// The text as Qt's tooltip window holds it once show() has had it.
QString asShown(const QString& text);
void hide();
// Whether the tip shows, for owner when one is given.
bool isShown(const QWidget* owner = nullptr);
} // namespace FreeToolTip
