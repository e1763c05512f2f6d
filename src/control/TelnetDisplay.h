#pragma once
#include <QColor>
#include <QList>
#include <QString>

class EditFieldQNL;
class Label;
class Listbox;
class QWidget;

// What the console's output area shares between the Telnet page and the console windows:
// its stored colours, Invert, the colour legend, the Copy menu, and the pane's start of a
// session in the user's terminal.
namespace TelnetDisplay {
inline QString kBackKey() { return QStringLiteral("TelnetOutBackColor"); }
inline QString kTextKey() { return QStringLiteral("TelnetOutTextColor"); }
inline QColor defaultBack() { return QColor(0xF0, 0xF0, 0xF0); }
inline QColor defaultText() { return QColor(0, 0, 0); }

// Sets the colours and stores them; the pointer over the output follows the background.
void setColours(EditFieldQNL* out, const QColor& back, const QColor& text);
// The I-beam over the output: white on a black background, the system's otherwise.
void followBackground(EditFieldQNL* out);
// The stored colours (defaults light grey and black).
void applyStoredColours(EditFieldQNL* out);
// Invert on: white (green with Option) on black; off: black on light grey. Both stored.
void invert(EditFieldQNL* out, bool on, bool green);
// Legend label by index: File in fileColour, folder, symlink and executable in the colours
// the console gives their colour codes.
void setLegendLabel(Label* label, int index, EditFieldQNL* out, const QColor& fileColour);
// The output's context menu: Copy (the selection, or everything when nothing is selected).
void copyMenu(EditFieldQNL* out);
// Places the control in the middle of a parent of the given width.
void centreHorizontally(QWidget* control, int parentWidth);
// The console's text as UTF-8, the program's text encoding (Mac Roman would lose what the
// receiver printed outside it), replacing the file; false when it could not be written.
bool writeSessionFile(const QString& text, const QString& path);
// Widens the quick-command list until its whole heading shows, also beside its scroll bar;
// the splitter bar moves over and the controls on its right give up as much width.
void fitQuickCommandHeading(Listbox* list, QWidget* bar, const QList<QWidget*>& right);
} // namespace TelnetDisplay
