// The telnet console's output: colour codes taken out and their runs coloured, checked against
// the step-by-step reading of the same text (delete the code, find and delete the reset,
// colour what lies between, go on from there), and every code's colour looked up. The
// reference reads in time linear in the text, so that long inputs are reached.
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

// The text as a row of characters that can be deleted: positions stay those of the input, and
// at() jumps over what was deleted along links that shorten as they are followed, so that each
// step of the reading costs about what it passes, never the length of the text.
class Erasable {
public:
    explicit Erasable(const QString& text) : m_text(text), m_next(size_t(text.size()) + 1) {
        for (size_t i = 0; i < m_next.size(); ++i)
            m_next[i] = qsizetype(i);
    }
    qsizetype end() const { return m_text.size(); }
    QChar operator[](qsizetype i) const { return m_text.at(i); }
    // The first character still there at i or after it (end() when none is).
    qsizetype at(qsizetype i) {
        qsizetype root = i;
        while (m_next[size_t(root)] != root)
            root = m_next[size_t(root)];
        while (m_next[size_t(i)] != root) {
            const qsizetype n = m_next[size_t(i)];
            m_next[size_t(i)] = root;
            i = n;
        }
        return root;
    }
    qsizetype after(qsizetype i) { return at(i + 1); }
    void erase(qsizetype i) { m_next[size_t(i)] = i + 1; }
    // Where the characters of s follow one another from i on (as the text now is); -1 if nowhere.
    qsizetype find(const QString& s, qsizetype from) {
        for (qsizetype i = at(from); i < end(); i = after(i)) {
            qsizetype j = i;
            qsizetype k = 0;
            while (k < s.size() && j < end() && m_text.at(j) == s.at(k)) {
                j = after(j);
                ++k;
            }
            if (k == s.size())
                return i;
        }
        return -1;
    }

private:
    QString m_text;
    std::vector<qsizetype> m_next;
};

// Delete the code, find and delete the reset after it, colour what lies between (but for the
// character right before the reset), go on from there.
Reference stepByStep(const QString& input) {
    Erasable t(input);
    std::vector<QRgb> colours(size_t(input.size()), 0);
    const QString reset = QStringLiteral("[0m");
    qsizetype from = 0;
    while (true) {
        const qsizetype b = t.find(QStringLiteral("["), from);
        if (b < 0 || t.find(reset, b) < 0)
            break;
        const qsizetype m = t.find(QStringLiteral("m"), b);
        if (m < 0)
            break;
        QString code;
        for (qsizetype i = b; i <= m; i = t.after(i)) {
            code += t[i];
            t.erase(i);
        }
        const QColor colour = colourOf(code);
        const qsizetype start = t.at(m);
        const qsizetype r = t.find(reset, start);
        if (r < 0) {
            from = start;
            continue;
        }
        qsizetype last = -1; // the character right before the reset
        for (qsizetype i = start; i < r; i = t.after(i))
            last = i;
        for (qsizetype i = r, n = 0; n < 3; i = t.after(i), ++n)
            t.erase(i);
        if (last < 0) {
            from = start;
            continue;
        }
        for (qsizetype i = start; i < last; i = t.after(i))
            colours[size_t(i)] = colour.rgba();
        from = last;
    }
    Reference out;
    for (qsizetype i = t.at(0); i < t.end(); i = t.after(i)) {
        out.text += t[i];
        out.colours.push_back(colours[size_t(i)]);
    }
    return out;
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
