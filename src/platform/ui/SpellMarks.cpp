#include "platform/ui/SpellMarks.h"

#include <QEvent>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QPainter>
#include <QPixmap>
#include <QTextLayout>
#include <QTimer>

#include "platform/ui/SpellDictionary.h"
#include "platform/ui/TextArea.h"

namespace {

// A line's state, kept in the document's block (no layout is made for a line never looked at).
enum LineState {
    Unchecked = -1, // Qt's default: new, or checked while no marks were shown
    Waiting = 1,    // to be checked by a slice; may still show the marks it had
    Marked = 2,
    Clean = 3,
};

// What one change of the document checks at once, and one slice: characters, so that a line of
// some hundred kilobytes is one slice of its own and typing never waits for more than its line.
constexpr int kAtOnce = 4096;
constexpr int kSlice = 16384;

// The tokens that are not words to check: from a service reference to the end of its line (its
// name may hold blanks), web and mail addresses.
QList<std::pair<int, int>> skipped(const QString& text) {
    static const QRegularExpression reference(QStringLiteral("^(?:[0-9A-Fa-f]{1,8}:){9}[0-9A-Fa-f]{1,8}(?::|$)"));
    QList<std::pair<int, int>> out;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        int e = i;
        while (e < n && !text.at(e).isSpace())
            ++e;
        if (e == i)
            break;
        const QStringView token = QStringView(text).mid(i, e - i);
        if (reference.match(token).hasMatch()) {
            out.append({i, n});
            break;
        }
        const qsizetype at = token.indexOf(QLatin1Char('@'));
        if (token.contains(QLatin1String("://")) || token.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ||
            (at > 0 && token.indexOf(QLatin1Char('.'), at) > at + 1))
            out.append({i, e});
        i = e;
    }
    return out;
}

bool checkable(QStringView word) {
    bool letter = false;
    for (const QChar c : word) {
        if (c.isNumber())
            return false;
        letter = letter || c.isLetter();
    }
    return letter;
}

} // namespace

SpellMarks::SpellMarks(TextArea* area)
    : QObject(area), m_area(area), m_slice(new QTimer(this)), m_turn(new QTimer(this)) {
    m_slice->setSingleShot(true);
    m_slice->setInterval(0);
    connect(m_slice, &QTimer::timeout, this, &SpellMarks::slice);
    m_turn->setSingleShot(true);
    m_turn->setInterval(0);
    connect(m_turn, &QTimer::timeout, this, [this] { m_spent = 0; });
    connect(SpellDictionary::changes(), &SpellDictionary::Changes::wordsAdded, this, [this] {
        // Only a marked word can turn right.
        QTextBlock first;
        for (QTextBlock b = m_area->document()->begin(); b.isValid(); b = b.next())
            if (b.userState() == Marked) {
                b.setUserState(Waiting);
                if (!first.isValid())
                    first = b;
            }
        if (first.isValid())
            wait(first);
    });
    area->installEventFilter(this);
    m_shown = area->isVisible();
    if (m_shown)
        refresh();
}

SpellMarks::~SpellMarks() = default;

bool SpellMarks::eventFilter(QObject* o, QEvent* e) {
    if (o == m_area && e->type() == QEvent::Show && !m_shown) {
        m_shown = true;
        refresh();
    }
    return false;
}

bool SpellMarks::active() const {
    return m_shown && !m_area->isReadOnly() && SpellDictionary::ready();
}

QList<SpellMarks::Word> SpellMarks::misspelt(const QTextBlock& block, bool keepHeld) {
    QList<Word> out;
    const QString text = block.text();
    if (text.isEmpty())
        return out;
    // Only a line with one of these can hold an address or a reference.
    const bool mayHoldAddress = text.contains(QLatin1Char(':')) || text.contains(QLatin1Char('@')) ||
                                text.contains(QLatin1String("www."), Qt::CaseInsensitive);
    const QList<std::pair<int, int>> skip = mayHoldAddress ? skipped(text) : QList<std::pair<int, int>>();
    const int at = block.position();
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    for (qsizetype p = 0; p >= 0 && p < text.size();) {
        const QTextBoundaryFinder::BoundaryReasons reasons = words.boundaryReasons();
        const qsizetype next = words.toNextBoundary();
        if (next < 0)
            break;
        if (reasons & QTextBoundaryFinder::StartOfItem) {
            const QStringView word = QStringView(text).mid(p, next - p);
            bool skipIt = !checkable(word);
            for (const auto& [from, to] : skip)
                skipIt = skipIt || (p < to && next > from);
            if (!skipIt && keepHeld && m_heldAt > at + p && m_heldAt <= at + next) {
                m_heldStart = int(at + p);
                m_heldEnd = int(at + next);
                skipIt = true;
            }
            if (!skipIt && SpellDictionary::isMisspelt(word.toString()))
                out.append({int(p), int(next)});
        }
        p = next;
    }
    return out;
}

bool SpellMarks::misspeltWordAt(int position, int* start, int* end) const {
    if (!active())
        return false;
    const QTextBlock block = m_area->document()->findBlock(position);
    if (!block.isValid())
        return false;
    const int p = position - block.position();
    for (const Word& w : const_cast<SpellMarks*>(this)->misspelt(block, false))
        if (p >= w.start && p <= w.end) {
            *start = block.position() + w.start;
            *end = block.position() + w.end;
            return true;
        }
    return false;
}

namespace {
// The misspelt words of a line, kept with the line: no layout or format of the document changes,
// so the document tells of nothing and lays nothing out again.
struct LineMarks : QTextBlockUserData {
    QList<std::pair<int, int>> words;
};
} // namespace

void SpellMarks::setFormats(const QTextBlock& block, const QList<Word>& words) {
    QTextBlock b = block;
    auto* data = static_cast<LineMarks*>(b.userData());
    QList<std::pair<int, int>> now;
    for (const Word& w : words)
        now.append({w.start, w.end});
    if (data ? data->words == now : now.isEmpty())
        return;
    if (!data) {
        data = new LineMarks;
        b.setUserData(data);
    }
    data->words = now;
    // Only a line in view is painted again; the geometry of any other would lay it out first.
    const int first = m_area->firstVisibleBlock().blockNumber();
    const int shown = m_area->viewport()->height() / qMax(1, m_area->fontMetrics().lineSpacing()) + 2;
    if (b.isVisible() && b.blockNumber() >= first && b.blockNumber() <= first + shown) {
        const QRectF r = m_area->blockBoundingGeometry(b).translated(m_area->contentOffset());
        m_area->viewport()->update(r.toAlignedRect().adjusted(0, 0, 0, 4));
    }
}

SpellMarks::Ranges SpellMarks::marks() const {
    Ranges out;
    for (QTextBlock b = m_area->document()->begin(); b.isValid(); b = b.next())
        if (const auto* data = static_cast<const LineMarks*>(b.userData()))
            for (const auto& [start, end] : data->words)
                out.append({b.position() + start, b.position() + end});
    return out;
}

void SpellMarks::paint(QPainter* p, const QRect& region) {
    if (!active())
        return;
    // The wave of the desktop's checkers, one tile repeated along the word.
    static const QPixmap tile = [] {
        QPixmap t(4, 3);
        t.fill(Qt::transparent);
        QPainter w(&t);
        w.setPen(Qt::red);
        w.drawLine(0, 2, 1, 0);
        w.drawLine(2, 0, 3, 2);
        return t;
    }();
    QTextBlock b = m_area->firstVisibleBlock();
    // Line under line, as the area lays them out.
    qreal top = m_area->blockBoundingGeometry(b).translated(m_area->contentOffset()).top();
    for (; b.isValid(); b = b.next()) {
        const QRectF bounds = m_area->blockBoundingRect(b);
        const QRectF r(m_area->contentOffset().x(), top, bounds.width(), bounds.height());
        top += bounds.height();
        if (r.top() > region.bottom())
            break;
        const auto* data = static_cast<const LineMarks*>(b.userData());
        if (!b.isVisible() || !data || data->words.isEmpty() || r.bottom() < region.top())
            continue;
        const QTextLayout* layout = b.layout();
        for (const auto& [start, end] : data->words) {
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int from = qMax(start, line.textStart()), to = qMin(end, line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                const qreal x1 = r.left() + line.cursorToX(from), x2 = r.left() + line.cursorToX(to);
                const qreal y = r.top() + line.y() + line.ascent() + 1;
                p->drawTiledPixmap(QRectF(x1, y, qMax<qreal>(x2 - x1, 2), tile.height()), tile);
            }
        }
    }
}

void SpellMarks::mark(const QTextBlock& block) {
    QTextBlock b = block;
    if (m_heldAt >= b.position() && m_heldAt < b.position() + b.length())
        m_heldStart = m_heldEnd = -1;
    const QList<Word> words = misspelt(b, true);
    setFormats(b, words);
    b.setUserState(words.isEmpty() ? Clean : Marked);
}

void SpellMarks::clear(const QTextBlock& block) {
    QTextBlock b = block;
    setFormats(b, {});
    b.setUserState(Unchecked);
}

void SpellMarks::wait(const QTextBlock& block) {
    QTextBlock b = block;
    b.setUserState(Waiting);
    m_scanFrom = m_scanFrom < 0 ? b.blockNumber() : qMin(m_scanFrom, b.blockNumber());
    schedule();
}

void SpellMarks::schedule() {
    if (!m_slice->isActive())
        m_slice->start();
}

void SpellMarks::changed(int position, int removed, int added) {
    Q_UNUSED(removed);
    if (!active())
        return;
    QTextDocument* doc = m_area->document();
    QTextBlock b = doc->findBlock(position);
    const QTextBlock last = doc->findBlock(position + added);
    if (!m_turn->isActive())
        m_turn->start();
    for (; b.isValid(); b = b.next()) {
        // The lines the change begins and ends in may show marks of their old text.
        const bool edge = b == last || b.position() <= position;
        if (edge || m_spent < kAtOnce) {
            m_spent += b.length();
            mark(b);
        } else {
            wait(b);
        }
        if (b == last)
            break;
    }
}

void SpellMarks::typed(int caret) {
    if (m_heldAt >= 0 && caret != m_heldAt && (caret < m_heldStart || caret > m_heldEnd + 1))
        release();
    m_heldAt = caret;
}

void SpellMarks::edited() {
    release();
}

void SpellMarks::caretMoved(int caret) {
    if (m_heldAt < 0 || caret == m_heldAt || (m_heldStart >= 0 && caret >= m_heldStart && caret <= m_heldEnd))
        return;
    release();
}

void SpellMarks::focusLost() {
    release();
}

void SpellMarks::release() {
    const int held = m_heldStart;
    m_heldAt = m_heldStart = m_heldEnd = -1;
    if (held >= 0 && active()) {
        const QTextBlock b = m_area->document()->findBlock(held);
        if (b.isValid())
            mark(b);
    }
}

void SpellMarks::refresh() {
    if (!m_shown)
        return;
    QTextDocument* doc = m_area->document();
    if (!active()) {
        m_heldAt = m_heldStart = m_heldEnd = -1;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            clear(b);
        m_scanFrom = -1;
        m_slice->stop();
        return;
    }
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        b.setUserState(Waiting);
    m_scanFrom = 0;
    schedule();
}

void SpellMarks::slice() {
    if (m_scanFrom < 0)
        return;
    if (!active()) {
        m_scanFrom = -1;
        emit marked();
        return;
    }
    int budget = kSlice;
    // The lines in view first.
    const QRect view = m_area->viewport()->rect();
    QTextBlock b = m_area->firstVisibleBlock();
    for (int n = 0; b.isValid() && budget > 0 && n < 500; b = b.next(), ++n) {
        if (m_area->blockBoundingGeometry(b).translated(m_area->contentOffset()).top() > view.bottom())
            break;
        if (b.userState() == Waiting) {
            budget -= b.length();
            mark(b);
        }
    }
    b = m_area->document()->findBlockByNumber(m_scanFrom);
    for (; b.isValid() && budget > 0; b = b.next())
        if (b.userState() == Waiting) {
            budget -= b.length();
            mark(b);
        }
    if (b.isValid()) {
        m_scanFrom = b.blockNumber();
        m_slice->start();
        return;
    }
    m_scanFrom = -1;
    emit marked();
}
