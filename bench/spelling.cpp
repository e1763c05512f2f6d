// Typing with spelling marked in the areas that check it, each key's events (the marks of its
// line, the repaint) done before the next, each case in a process of its own:
// - the settings file editor: a 500 KB satellites.xml, eight sentences (about 450 keys) typed in its
//   middle; the same file minified to one line of 1 MB, which that editor wraps, 30 letters typed
//   at its end;
// - the receiver file editor, which does not wrap: a 1,000,070-byte satellites.xml of one line,
//   full of words no dictionary knows ("xml", "UTF", "symbolrate", ...), 30 letters typed in view
//   near the start of the line, and at its end;
// - the same line in the other areas that check spelling and may hold one long line: the text
//   window the IPTV import opens editable (not wrapped either), the log window, the export's code
//   field and the IPTV editor's reference field (each wrapped, at its own width), typed at the end.
// Bar: typing costs at most 1.1 times the same typing in the same area checking nothing (as with no
// dictionary), the two typed in turns in the same run. Opening the file and marking all of it is
// shown, with no bar; after that the area must be idle (no repaint while nothing happens).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

#include "../tests/support/SpellingAreas.h"
#include "platform/ui/SpellDictionary.h"
#include "platform/ui/SpellMarks.h"
#include "support/Figures.h"
#include "support/Timing.h"

namespace {

// Ordinary text with a slip in each sentence, a line for each sentence, as a user types it.
const QString kTyped = QStringLiteral("The receiver shows teh channel list after the scan.\n"
                                      "Each satellite keeps its own transponders and frequencies.\n"
                                      "A recording starts when the timer begins, and stops at its end.\n"
                                      "The bouquets are saved to the box and reloaded at once.\n");

// Thirty letters and the blanks between them, typed at the end of the one line in four turns.
const QStringList kAtTheEnd{QStringLiteral(" teh reciever"), QStringLiteral(" scans"),
                            QStringLiteral(" bouquett"), QStringLiteral(" of list")};

void typeKey(QWidget* area, QChar c) {
    int key = Qt::Key_unknown;
    QString text(c);
    if (c == QLatin1Char('\n')) {
        key = Qt::Key_Return;
        text = QStringLiteral("\r");
    } else if (c.isLetter()) {
        key = Qt::Key_A + (c.toUpper().unicode() - 'A');
    } else if (c == QLatin1Char(' ')) {
        key = Qt::Key_Space;
    } else if (c == QLatin1Char('.')) {
        key = Qt::Key_Period;
    } else if (c == QLatin1Char(',')) {
        key = Qt::Key_Comma;
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(area, &press);
    QApplication::sendEvent(area, &release);
    QCoreApplication::processEvents();
}

using SpellingAreas::Opened;

struct Case {
    const char* name;
    // What it is, in the figures' names.
    const char* what;
    enum File { File500k, Minified, FtpLine } file;
    enum Where { Middle, Start, End } where;
    std::function<Opened()> make;
};

const Case kCases[] = {
    {"500kb", "a 500 KB file", Case::File500k, Case::Middle, SpellingAreas::settingsFileEditor},
    {"1mb-line", "a 1 MB line", Case::Minified, Case::End, SpellingAreas::settingsFileEditor},
    {"ftp-1mb-line-start", "the FTP editor's 1 MB line, at its start", Case::FtpLine, Case::Start,
     SpellingAreas::receiverFileEditor},
    {"ftp-1mb-line-end", "the FTP editor's 1 MB line, at its end", Case::FtpLine, Case::End,
     SpellingAreas::receiverFileEditor},
    {"textwindow-1mb-line", "the text window's 1 MB line", Case::FtpLine, Case::End,
     SpellingAreas::textWindow},
    {"log-1mb-line", "the log's 1 MB line", Case::FtpLine, Case::End, SpellingAreas::logArea},
    {"export-1mb-line", "the export code's 1 MB line", Case::FtpLine, Case::End, SpellingAreas::exportCode},
    {"iptv-1mb-line", "the IPTV reference's 1 MB line", Case::FtpLine, Case::End,
     SpellingAreas::iptvReference},
};

// Counts the paints of a widget.
class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The window with the file open and every line checked, the caret in the middle of the text, near
// the start of its line, or at its end, in view. Once all is checked, nothing more is painted while
// nothing happens (but the caret's blink).
Opened openArea(const Case& c, const QString& file, const QString& text, bool spelling, double* openMs) {
    Opened o = c.make();
    TextArea* area = o.area;
    // Checking off costs what checking with no dictionary does: the marks never look at a word.
    area->setAutomaticallyCheckSpelling(spelling);
    o.window->show();
    QCoreApplication::processEvents();
    *openMs = timeIt([&] {
        if (!o.load(file, text))
            Bench::fail("the window did not open", file);
        while (area->spellMarks() && !area->spellMarks()->done())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    });
    PaintCount count;
    area->viewport()->installEventFilter(&count);
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    area->viewport()->removeEventFilter(&count);
    if (count.paints > 4)
        Bench::fail("the area keeps painting once opened", QString::number(count.paints));
    int at = area->TextLength();
    if (c.where == Case::Middle)
        at = area->CharPosAtLineNum(area->LineNumAtCharPos(area->TextLength() / 2));
    else if (c.where == Case::Start)
        at = int(area->Text().indexOf(QLatin1Char(' '), 60));
    area->setSelStart(at);
    area->ensureCursorVisible();
    QCoreApplication::processEvents();
    return o;
}

QByteArray satellitesXml(int size) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<satellites>\n";
    for (int i = 0; xml.size() < size; ++i) {
        xml += QStringLiteral("\t<sat name=\"%1.%2E Astra Satelite\" flags=\"0\" position=\"%3\">\n")
                   .arg(i % 180)
                   .arg(i % 10)
                   .arg(i)
                   .toLatin1();
        for (int t = 0; t < 4; ++t)
            xml += QStringLiteral(
                       "\t\t<transponder frequency=\"%1000\" symbol_rate=\"27500000\" polarization=\"%2\" "
                       "fec_inner=\"3\" system=\"0\" modulation=\"1\" />\n")
                       .arg(10700 + t * 19)
                       .arg(t % 2)
                       .toLatin1();
        xml += "\t</sat>\n";
    }
    xml += "</satellites>\n";
    return xml;
}

// A receiver's satellites.xml, minified to one line of exactly size bytes: its words are the
// file's own, which no dictionary knows.
QByteArray minifiedReceiverXml(int size) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- satellites.xml, symbolrate in sps, "
                     "fec_inner as enigma2 counts --><satellites>";
    const QByteArray end = "</satellites>";
    for (int i = 0;; ++i) {
        QByteArray sat =
            QStringLiteral("<sat name=\"%1.%2E Astra Hotbird Eutelsat\" flags=\"1\" position=\"%3\">")
                .arg(i % 180)
                .arg(i % 10)
                .arg(i % 1800)
                .toLatin1();
        for (int t = 0; t < 8; ++t)
            sat +=
                QStringLiteral("<transponder frequency=\"%1000\" symbolrate=\"27500000\" polarization=\"%2\" "
                               "fec_inner=\"3\" system=\"1\" modulation=\"2\" rolloff=\"0\" pilot=\"2\"/>")
                    .arg(10700 + t * 19)
                    .arg(t % 2)
                    .toLatin1();
        sat += "</sat>";
        if (xml.size() + sat.size() + end.size() > size)
            break;
        xml += sat;
    }
    // Filled up to the size with a comment of the same words.
    QByteArray fill = "<!--";
    while (xml.size() + fill.size() + 3 + end.size() < size)
        fill += " symbolrate";
    fill = fill.left(size - xml.size() - end.size() - 3) + "-->";
    return xml + fill + end;
}

} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    QStringList names;
    for (const Case& c : kCases)
        names << QString::fromLatin1(c.name);
    const QString kind = Bench::caseInFreshProcess(argc, argv,
                                                   {"500kb", "1mb-line", "ftp-1mb-line-start",
                                                    "ftp-1mb-line-end", "textwindow-1mb-line", "log-1mb-line",
                                                    "export-1mb-line", "iptv-1mb-line"});
    const Case& c = kCases[names.indexOf(kind)];
    QApplication app(argc, argv);
    Bench::programLook();
    SpellDictionary::setProgramLanguage(QStringLiteral("en"));
    const bool oneLine = c.file != Case::File500k;

    QTemporaryDir dir;
    const QString file = dir.filePath("satellites.xml");
    QByteArray xml;
    if (c.file == Case::FtpLine) {
        xml = minifiedReceiverXml(1000070);
    } else {
        xml = satellitesXml(oneLine ? 1024 * 1024 : 500 * 1024);
        if (oneLine) {
            // Minified: the tags one after the other, no line end but the last.
            xml.replace("\n\t\t", "").replace("\n\t", "").replace(">\n<", "><");
            xml = xml.trimmed();
        }
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size())
        Bench::fail("cannot write", file);
    out.close();
    const QString text = QString::fromLatin1(xml);

    const QString what = QString::fromLatin1(c.what);
    Bench::PairedRatioFigure typing(QStringLiteral("typing in %1, spelling marked").arg(what),
                                    QStringLiteral("ms"), 1.1, false);
    Bench::Figure opening =
        Bench::Figure::shown(QStringLiteral("opening %1, all of it marked").arg(what), "ms");
    Bench::Figure openingPlain =
        Bench::Figure::shown(QStringLiteral("opening %1, checking off").arg(what), "ms");
    if (!SpellDictionary::ready())
        Bench::fail("no English dictionary (hunspell-en-us)");
    for (int round = 0; round < Bench::rounds(5); ++round) {
        double openPlain = 0, openMarked = 0;
        auto plain = openArea(c, file, text, false, &openPlain);
        auto marked = openArea(c, file, text, true, &openMarked);
        if (oneLine && plain.area->blockCount() != 1)
            Bench::fail("the minified file is not one line");
        if (round == 0)
            std::printf("  %lld words marked\n", qlonglong(marked.area->spellMarks()->marks().size()));
        // In turns, so that both meet the machine as it is then, each first in every other turn.
        double plainMs = 0, markedMs = 0;
        const int turns = oneLine ? int(kAtTheEnd.size()) : 8;
        for (int turn = 0; turn < turns; ++turn) {
            const QString typed =
                oneLine ? kAtTheEnd.at(turn)
                        : kTyped.section(QLatin1Char('\n'), turn % 4, turn % 4) + QLatin1Char('\n');
            // The user types into the window in front, its text area focused.
            const auto type = [&](Opened& o) {
                o.window->activateWindow();
                o.area->setFocus(Qt::OtherFocusReason);
                QCoreApplication::processEvents();
                return timeIt([&] {
                    for (const QChar ch : typed)
                        typeKey(o.area, ch);
                });
            };
            if (turn % 2 == 0) {
                plainMs += type(plain);
                markedMs += type(marked);
            } else {
                markedMs += type(marked);
                plainMs += type(plain);
            }
        }
        if (plain.area->Text() != marked.area->Text())
            Bench::fail("the two areas hold different texts");
        std::printf("  round %d: typing %.1f ms (%.1f without checking), opening %.1f ms (%.1f)\n", round + 1,
                    markedMs, plainMs, openMarked, openPlain);
        std::fflush(stdout);
        typing.add(markedMs, plainMs);
        opening.add(openMarked);
        openingPlain.add(openPlain);
    }
    typing.print();
    // What marking the whole file adds to opening it (in slices, while the area takes keys).
    opening.print();
    openingPlain.print();
    return 0;
}
