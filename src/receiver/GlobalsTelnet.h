#pragma once
#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class QPlainTextEdit;
class QTextEdit;

// Receiver shell output in the console's text area, and the receiver path test's helper.
namespace Globals {

// Appends one chunk of shell output: acts on or removes the terminal sequences it knows and
// colours the text between a colour code and its reset (while "cbTelnetColored" is on).
void PutTextInTelnetOutField(const QString& text, QTextEdit* area);
void PutTextInTelnetOutField(const QString& text, QPlainTextEdit* area);
// Shell output with its colour codes taken out: the text that is shown and the runs of it
// that take a code's colour (ascending, apart). A code runs from a "[" to the next "m" and
// colours what follows up to the next "[0m" less the character before it (the escape
// character, which stays, as the one in front of the code does). Each character is looked at
// a bounded number of times, however many codes a line holds.
struct ShellText {
    struct Run {
        qsizetype from = 0;
        qsizetype length = 0;
        QColor colour;
    };
    QString text;
    QList<Run> runs;
};
ShellText ColourShellText(const QString& text, const std::function<QColor(const QString& code)>& colourOf);
// The colour of a code such as "[01;34m"; the area's own text colour when colouring is off
// or the code is not in the table.
QColor getShellTextColor(const QString& code, QTextEdit* area);
QColor getShellTextColor(const QString& code, QPlainTextEdit* area);
// Pause between the lines of a telnet dialogue: 0.8 s for a receiver reached over the
// internet, else 0.2 s. Telnet dialogues are jobs of the receiver work queue; on the GUI
// thread it throws.
void sWait();
// A short throw-away telnet connection to the receiver before the console opens its own,
// made on the receiver work queue.
void TelnetTrigger();

} // namespace Globals
