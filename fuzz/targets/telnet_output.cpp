// The telnet console's output: colour codes taken out and their runs coloured, checked against
// the step-by-step reading of the same text (delete the code, find and delete the reset,
// colour what lies between, go on from there), and every code's colour looked up.
#include "../FuzzTarget.h"

#include "receiver/GlobalsTelnet.h"

#include <QTextEdit>

#include <vector>

namespace {

// A colour of its own for every code, so that a run coloured by the wrong code shows.
QColor colourOf(const QString& code) {
    const size_t h = qHash(code);
    return QColor(int(h & 0xFF), int((h >> 8) & 0xFF), int((h >> 16) & 0xFF));
}

struct Reference {
    QString text;
    // Per character; 0 for the plain text. (std::vector: Qt 6.4 compares empty lists of plain
    // values with memcmp on null pointers.)
    std::vector<QRgb> colours;
};

Reference stepByStep(const QString& input) {
    Reference r{input, std::vector<QRgb>(size_t(input.size()), 0)};
    const auto remove = [&r](qsizetype at, qsizetype n) {
        r.text.remove(at, n);
        r.colours.erase(r.colours.begin() + at, r.colours.begin() + at + n);
    };
    qsizetype from = 0;
    while (true) {
        const qsizetype b = r.text.indexOf(QLatin1Char('['), from);
        if (b < 0 || r.text.indexOf(QStringLiteral("[0m"), b) < 0)
            break;
        const qsizetype m = r.text.indexOf(QLatin1Char('m'), b);
        if (m < 0)
            break;
        const QColor colour = colourOf(r.text.mid(b, m - b + 1));
        remove(b, m - b + 1);
        const qsizetype reset = r.text.indexOf(QStringLiteral("[0m"), b);
        if (reset < 0) {
            from = b;
            continue;
        }
        remove(reset, 3);
        const qsizetype end = std::max(b, reset - 1);
        for (qsizetype i = b; i < end; ++i)
            r.colours[i] = colour.rgba();
        from = end;
    }
    return r;
}

} // namespace

FUZZ_TARGET(telnet_output) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList codes;
    const Globals::ShellText shown = Globals::ColourShellText(text, [&codes](const QString& code) {
        codes << code;
        return colourOf(code);
    });
    const Reference expected = stepByStep(text);
    FUZZ_CHECK(shown.text == expected.text, shown.text);
    std::vector<QRgb> colours(size_t(shown.text.size()), 0);
    qsizetype end = 0;
    for (const Globals::ShellText::Run& run : shown.runs) {
        FUZZ_CHECK(run.from >= end && run.length > 0 && run.from + run.length <= shown.text.size(), "runs apart");
        for (qsizetype i = run.from; i < run.from + run.length; ++i)
            colours[i] = run.colour.rgba();
        end = run.from + run.length;
    }
    FUZZ_CHECK(colours == expected.colours, shown.text);
    for (const QString& code : std::as_const(codes))
        Globals::getShellTextColor(code, static_cast<QTextEdit*>(nullptr));
    return 0;
}
