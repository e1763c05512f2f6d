// Typing with spelling marked in the receiver file editor, each key's events (the marks of its
// line, the repaint) done before the next, in two files, each in a process of its own:
// - a 500 KB satellites.xml, eight sentences (about 450 keys) typed in its middle;
// - the same file minified to one line of 1 MB, which the editor wraps, 30 letters typed at its end.
// Bar: typing costs at most 1.1 times the same typing in an editor that checks nothing (as with no
// dictionary), the two typed in turns in the same run. Opening the file and marking all of it is
// shown, with no bar.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "bouquets/wEditFile.h"
#include "platform/ui/SpellDictionary.h"
#include "platform/ui/SpellMarks.h"
#include "support/Figures.h"
#include "support/Timing.h"
#include "ui/UndoEditField.h"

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

// An editor with the file open and every line checked, the caret in the middle of the text or at
// its end.
std::unique_ptr<wEditFile> openEditor(const QString& file, bool spelling, bool atEnd, double* openMs) {
    auto editor = std::make_unique<wEditFile>(nullptr);
    editor->init("satellites.xml", "/etc/tuxbox/");
    UndoEditField* area = editor->efEdit;
    // Checking off costs what checking with no dictionary does: the marks never look at a word.
    area->setAutomaticallyCheckSpelling(spelling);
    editor->show();
    QCoreApplication::processEvents();
    *openMs = timeIt([&] {
        editor->dropFile(file);
        while (area->spellMarks() && !area->spellMarks()->done())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    });
    area->setSelStart(atEnd ? area->TextLength()
                            : area->CharPosAtLineNum(area->LineNumAtCharPos(area->TextLength() / 2)));
    QCoreApplication::processEvents();
    return editor;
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

} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    const QString kind = Bench::caseInFreshProcess(argc, argv, {"500kb", "1mb-line"});
    QApplication app(argc, argv);
    Bench::programLook();
    SpellDictionary::setProgramLanguage(QStringLiteral("en"));
    const bool oneLine = kind == QLatin1String("1mb-line");

    QTemporaryDir dir;
    const QString file = dir.filePath("satellites.xml");
    QByteArray xml = satellitesXml(oneLine ? 1024 * 1024 : 500 * 1024);
    if (oneLine) {
        // Minified: the tags one after the other, no line end but the last.
        xml.replace("\n\t\t", "").replace("\n\t", "").replace(">\n<", "><");
        xml = xml.trimmed();
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size())
        Bench::fail("cannot write", file);
    out.close();

    const QString what = oneLine ? QStringLiteral("a 1 MB line") : QStringLiteral("a 500 KB file");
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
        auto plain = openEditor(file, false, oneLine, &openPlain);
        auto marked = openEditor(file, true, oneLine, &openMarked);
        if (oneLine && plain->efEdit->blockCount() != 1)
            Bench::fail("the minified file is not one line");
        // In turns, so that both meet the machine as it is then, each first in every other turn.
        double plainMs = 0, markedMs = 0;
        const int turns = oneLine ? int(kAtTheEnd.size()) : 8;
        for (int turn = 0; turn < turns; ++turn) {
            const QString typed =
                oneLine ? kAtTheEnd.at(turn)
                        : kTyped.section(QLatin1Char('\n'), turn % 4, turn % 4) + QLatin1Char('\n');
            // The user types into the editor in front, its text area focused.
            const auto type = [&](wEditFile* editor) {
                editor->activateWindow();
                editor->efEdit->setFocus(Qt::OtherFocusReason);
                QCoreApplication::processEvents();
                return timeIt([&] {
                    for (const QChar c : typed)
                        typeKey(editor->efEdit, c);
                });
            };
            if (turn % 2 == 0) {
                plainMs += type(plain.get());
                markedMs += type(marked.get());
            } else {
                markedMs += type(marked.get());
                plainMs += type(plain.get());
            }
        }
        if (plain->efEdit->Text() != marked->efEdit->Text())
            Bench::fail("the two editors hold different texts");
        std::printf("  round %d: typing %.1f ms (%.1f without checking), opening %.1f ms (%.1f)\n", round + 1,
                    markedMs, plainMs, openMarked, openPlain);
        std::fflush(stdout);
        typing.add(markedMs, plainMs);
        opening.add(openMarked);
        openingPlain.add(openPlain);
    }
    typing.print();
    // What marking the whole file adds to opening it (in slices, while the editor takes keys).
    opening.print();
    openingPlain.print();
    return 0;
}
