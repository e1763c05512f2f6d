#include "receiver/GlobalsTelnet.h"

#include "core/GlobalsDeps.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsStrings.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QThread>

#include <stdexcept>

namespace Globals {

namespace {
const QChar ESC(27);

template <class Area>
QColor areaColour(Area* area) {
    return area ? area->palette().color(QPalette::Text) : QColor(Qt::black);
}

// Where the search for three line ends in a row may start: no such run begins before it.
// Every change of the document moves it back to the change, so a chunk of output is searched
// from about its own start, not from the area's first line. It also knows where the line ends
// that close the document begin, so that a run among them is shortened at the document's end.
class LineEndWatch : public QObject {
public:
    explicit LineEndWatch(QTextDocument* doc) : QObject(doc) {
        setObjectName(name());
        connect(doc, &QTextDocument::contentsChange, this, [this](int position, int, int) {
            cleanUpTo = std::min(cleanUpTo, std::max(0, position - 2));
            changedElsewhere = true;
        });
    }
    static QString name() { return QStringLiteral("telnetLineEndWatch"); }
    int cleanUpTo = 0;
    // Every character from here to the end is a paragraph end; -1: not known. Kept by putText
    // for its own edits; any other change of the document makes it unknown.
    int closingBreaksFrom = -1;
    bool changedElsewhere = false;
};

LineEndWatch* lineEndWatch(QTextDocument* doc) {
    if (QObject* watch = doc->findChild<QObject*>(LineEndWatch::name(), Qt::FindDirectChildrenOnly))
        return static_cast<LineEndWatch*>(watch);
    return new LineEndWatch(doc);
}

// What the area's plain text shows as a line end.
bool isLineEnd(QChar c) {
    switch (c.unicode()) {
    case '\n':
    case 0x2028: // line separator
    case 0x2029: // paragraph separator, the end of a block
    case 0xFDD0: // frame start
    case 0xFDD1: // frame end
        return true;
    default:
        return false;
    }
}

// The end of the document's text (before the paragraph end every document closes with).
int textEnd(const QTextDocument* doc) {
    return doc->characterCount() - 1;
}

// Where the paragraph ends that close the document's text begin, looked for back from the end
// down to `floor` at the lowest (the start of the text searched: nothing before it changed).
int closingBreaksStart(const QTextDocument* doc, int floor) {
    int at = textEnd(doc);
    while (at > floor && doc->characterAt(at - 1) == QChar::ParagraphSeparator)
        --at;
    return at;
}

// The first run of three line ends in the document's text from `from` on becomes one line
// end. Returns where the next search may start. A run among the paragraph ends that close the
// text is shortened at the end of the text: the text is the same, and the area lays out only
// its last lines again, not every line after the run (a long run of blank lines would
// otherwise be laid out again whole for every chunk that adds to it).
int collapseFirstLineEndRun(QTextDocument* doc, int from, int& breaksFrom) {
    const int end = textEnd(doc);
    int run = 0;
    for (int i = from; i < end; ++i) {
        run = isLineEnd(doc->characterAt(i)) ? run + 1 : 0;
        if (run < 3)
            continue;
        const int at = i - 2;
        QTextCursor c(doc);
        if (at >= breaksFrom) {
            c.setPosition(end - 2);
            c.setPosition(end, QTextCursor::KeepAnchor);
        } else {
            c.setPosition(at);
            c.setPosition(at + 2, QTextCursor::KeepAnchor);
            breaksFrom = breaksFrom >= at + 2 ? breaksFrom - 2 : -1;
        }
        c.removeSelectedText();
        return at;
    }
    return std::max(from, end - 2);
}

template <class Area>
QColor shellTextColor(const QString& code, Area* area) {
    if (!detail::controlBool(QStringLiteral("cbTelnetColored"), true))
        return areaColour(area);
    const QString number = Remove(NthField(code, QStringLiteral(";"), 2), QStringLiteral("m"));
    const double value = Val(number);
    if (!(value >= 30 && value < 38))
        return areaColour(area);
    switch (int(value)) {
    case 30:
        return QColor(0x00, 0x00, 0x00);
    case 31:
        return QColor(0xBB, 0x00, 0x00);
    case 32:
        return QColor(0x00, 0xBB, 0x00);
    case 33:
        return QColor(0xFF, 0xFF, 0x00);
    case 34:
        return QColor(0x00, 0x00, 0xBB);
    case 35:
        return QColor(0xFF, 0x00, 0xBB);
    case 36:
        return QColor(0x00, 0xBB, 0xBB);
    case 37:
        return QColor(0xFF, 0xFF, 0xFF);
    default:
        return areaColour(area);
    }
}

template <class Area>
void putText(const QString& chunk, Area* area) {
    if (!area)
        return;
    QString text = chunk;
    const QString clear = ESC + QStringLiteral("[H") + ESC + QStringLiteral("[J");
    if (text.contains(clear)) {
        area->clear();
        text = Remove(text, clear);
    }
    if (text.contains(ESC + QStringLiteral("[m")))
        text = RemoveAll(text, ESC + QStringLiteral("[m"));
    if (text.contains(ESC + QStringLiteral("[H"))) {
        area->clear();
        text = Remove(text, ESC + QStringLiteral("[H"));
    }
    text = Remove(text, QStringLiteral("[6n"));
    text = Remove(text, QStringLiteral("[7m"));
    for (const char* seq : {"[6;1H", "[K", "[0;10m", "[39;49m"})
        text = RemoveAll(text, ESC + QLatin1String(seq));

    const ShellText shown = ColourShellText(text, [area](const QString& code) { return shellTextColor(code, area); });
    QTextCharFormat plain;
    plain.setForeground(areaColour(area));
    QTextDocument* doc = area->document();
    LineEndWatch* watch = lineEndWatch(doc);
    // One edit of the document for the whole chunk, however many codes it holds: the area
    // lays its text out again once.
    QTextCursor c(doc);
    c.movePosition(QTextCursor::End);
    const int searchFrom = std::max(0, std::min(watch->cleanUpTo, c.position() - 2));
    if (watch->changedElsewhere)
        watch->closingBreaksFrom = -1;
    // Known before the chunk, only the chunk is looked at; else the text from the search start.
    const int breaksFloor = watch->closingBreaksFrom >= 0 ? c.position() : searchFrom;
    const int breaksBefore = watch->closingBreaksFrom;
    c.beginEditBlock();
    qsizetype at = 0;
    for (const ShellText::Run& run : shown.runs) {
        if (run.from > at)
            c.insertText(shown.text.mid(at, run.from - at), plain);
        QTextCharFormat coloured = plain;
        coloured.setForeground(run.colour);
        c.insertText(shown.text.mid(run.from, run.length), coloured);
        at = run.from + run.length;
    }
    if (at < shown.text.size())
        c.insertText(shown.text.mid(at), plain);
    // Three line ends in a row become one.
    int breaksFrom = closingBreaksStart(doc, breaksFloor);
    if (breaksFrom == breaksFloor && breaksBefore >= 0)
        breaksFrom = breaksBefore;
    const int cleanUpTo = collapseFirstLineEndRun(doc, searchFrom, breaksFrom);
    c.endEditBlock();
    watch->cleanUpTo = cleanUpTo;
    watch->closingBreaksFrom = breaksFrom;
    watch->changedElsewhere = false;
    c.movePosition(QTextCursor::End);
    area->setTextCursor(c);
}

} // namespace

ShellText ColourShellText(const QString& input, const std::function<QColor(const QString& code)>& colourOf) {
    static const QString reset = QStringLiteral("[0m");
    ShellText out;
    out.text.reserve(input.size());
    // Everything before `at` is done; the search sees work from `at` on. Taking a code and its
    // reset out joins the character before the reset to what follows it: that character is
    // moved up over the reset, so what is left to search stays one piece of work.
    QString work = input;
    qsizetype at = 0;
    qsizetype lastReset = work.lastIndexOf(reset);
    const auto keep = [&](qsizetype from, qsizetype to) { out.text += QStringView(work).mid(from, to - from); };
    while (true) {
        const qsizetype b = work.indexOf(QLatin1Char('['), at);
        if (b < 0 || lastReset < b)
            break;
        const qsizetype m = work.indexOf(QLatin1Char('m'), b);
        if (m < 0)
            break;
        const QColor colour = colourOf(work.mid(b, m - b + 1));
        keep(at, b);
        const qsizetype r = lastReset > m ? work.indexOf(reset, m + 1) : -1;
        if (r < 0) {
            // No reset after the code (the code held the last one): nothing to colour.
            at = m + 1;
            continue;
        }
        if (r - 1 > m + 1) {
            out.runs.append({out.text.size(), r - 1 - (m + 1), colour});
            keep(m + 1, r - 1);
        }
        if (r > m + 1) {
            work[r + 2] = work.at(r - 1);
            at = r + 2;
            if (lastReset < at && QStringView(work).mid(at, 3) == reset)
                lastReset = at;
        } else {
            at = r + 3;
        }
    }
    keep(at, work.size());
    return out;
}

QColor getShellTextColor(const QString& code, QTextEdit* area) {
    return shellTextColor(code, area);
}

QColor getShellTextColor(const QString& code, QPlainTextEdit* area) {
    return shellTextColor(code, area);
}

void PutTextInTelnetOutField(const QString& text, QTextEdit* area) {
    putText(text, area);
}

void PutTextInTelnetOutField(const QString& text, QPlainTextEdit* area) {
    putText(text, area);
}

void sWait() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        throw std::logic_error("sWait: telnet dialogues run on the receiver work queue, not the GUI thread");
    QThread::msleep(Dreambox::state().BoxIsInternet ? 800 : 200);
}

void TelnetTrigger() {
    ReceiverQueue::post(nullptr, [] {
        const Dreambox::State& s = Dreambox::state();
        QTcpSocket socket;
        socket.connectToHost(s.BoxIP, quint16(Dreambox::BoxTelnetPort()));
        if (socket.waitForConnected(3000)) {
            socket.write("\x03\r\n");
            socket.waitForBytesWritten(1000);
            socket.disconnectFromHost();
        }
        sWait();
    });
}

} // namespace Globals
