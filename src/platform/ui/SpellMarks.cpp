#include "platform/ui/SpellMarks.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <limits>

#include "platform/ui/SpellDictionary.h"
#include "platform/ui/TextArea.h"

namespace {

// A line's state, kept in the document's block (no layout is made for a line never looked at).
enum LineState {
    Unchecked = -1, // Qt's default: new, or checked while no marks were shown
    Waiting = 1,    // to be checked (on) by a slice; may still show the marks it had
    Marked = 2,
    Clean = 3,
};

// What one change of the document checks at once, and one slice: characters. A longer line is
// checked around each change only, and where it waits whole, by slices a stretch at a time.
constexpr int kAtOnce = 4096;
constexpr int kSlice = 16384;
// A line laid out in no more lines than this keeps where its waves go.
constexpr int kKeptLayoutLines = 16;
// The x of a whole line: below and above any.
constexpr std::pair<qreal, qreal> kNoEdge{std::numeric_limits<qreal>::lowest(),
                                          std::numeric_limits<qreal>::max()};

// The tokens that are not words to check: from a service reference to the end of its line (its
// name may hold blanks), web and mail addresses.
bool isReference(QStringView token) {
    static const QRegularExpression reference(
        QStringLiteral("^(?:[0-9A-Fa-f]{1,8}:){9}[0-9A-Fa-f]{1,8}(?::|$)"));
    return token.contains(QLatin1Char(':')) && reference.match(token).hasMatch();
}

bool isAddress(QStringView token) {
    const qsizetype at = token.indexOf(QLatin1Char('@'));
    return token.contains(QLatin1String("://")) ||
           token.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ||
           (at > 0 && token.indexOf(QLatin1Char('.'), at) > at + 1);
}

// Only a stretch with one of these can hold an address or a reference: ":", "@", "www.".
bool mayHoldAddress(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u':' || c == u'@')
            return true;
        if (c == u'.' && i >= 3 && text.mid(i - 3, 3).compare(QLatin1String("www"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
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

bool inWord(QChar c) {
    return c.isLetterOrNumber() || c.isMark();
}

// A stretch to check begins and ends at a blank or an end of the line, so that it cuts no token
// (an address, a reference). A token longer than a slice is cut, between words where it can be.
int tokenStart(const QString& text, int p) {
    const int bound = qMax(0, p - kSlice);
    while (p > bound && !text.at(p - 1).isSpace())
        --p;
    for (const int most = qMax(0, p - kSlice); p > most && p == bound && inWord(text.at(p - 1));)
        --p;
    return p;
}

int tokenEnd(const QString& text, int p) {
    const int n = int(text.size());
    const int bound = qMin(n, p + kSlice);
    while (p < bound && !text.at(p).isSpace())
        ++p;
    for (const int most = qMin(n, p + kSlice); p < most && p == bound && inWord(text.at(p));)
        ++p;
    return p;
}

// What of the right-to-left a text holds.
struct Directions {
    bool rightToLeft = false; // a right-to-left letter
    bool embeddings = false;  // a control that embeds, overrides or isolates a stretch
    bool startsRightToLeft = false;
    bool strong = false; // a letter of either direction
};

Directions directionsOf(QStringView text) {
    Directions out;
    bool strong = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // Every right-to-left letter and every embedding control lies from the Hebrew block on.
        if (c < 0x0590) {
            if (!strong && QChar::direction(c) == QChar::DirL)
                strong = true;
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
            out.rightToLeft = true;
            out.startsRightToLeft = out.startsRightToLeft || !strong;
            strong = true;
            break;
        case QChar::DirL:
            strong = true;
            break;
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            out.embeddings = true;
            break;
        default:
            break;
        }
    }
    out.strong = strong;
    return out;
}

int lengthOf(const QTextBlock& block) {
    return block.length() - 1;
}

} // namespace

// The misspelt words of a line, kept with the line: no layout or format of the document changes,
// so the document tells of nothing and lays nothing out again.
struct SpellMarks::Line : QTextBlockUserData {
    // In order, within the line.
    Ranges words;
    // The line's length these marks are for (-1: none), how far it is checked (a slice goes on
    // from there), and where a service reference starts (-1: none before checkedTo).
    int length = -1;
    int checkedTo = 0;
    int reference = -1;
    // What of the right-to-left the line holds, for the text of that revision and length.
    Directions directions;
    int directionsRevision = -1;
    int directionsLength = -1;
    // Where the waves go (within the line's layout), as last painted for these words on the
    // layout as it stood then: Qt's x of a character costs as much as drawing the line.
    QList<QRectF> waves;
    Ranges wavesFor;
    int wavesRevision = -1;
    int wavesLines = -1;
    QSizeF wavesSize;
    // The part of the line's x they cover (kNoEdge: all of it).
    qreal wavesLeft = 0, wavesRight = 0;
};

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
        for (QTextBlock b = m_area->document()->begin(); b.isValid(); b = b.next()) {
            Line* d = line(b, false);
            if (!d || d->words.isEmpty() || d->length != lengthOf(b))
                continue;
            const QString text = b.text();
            const qsizetype before = d->words.size();
            d->words.removeIf([&](const std::pair<int, int>& w) {
                return !SpellDictionary::isMisspelt(text.mid(w.first, w.second - w.first));
            });
            if (d->words.size() == before)
                continue;
            if (d->words.isEmpty() && b.userState() == Marked)
                b.setUserState(Clean);
            repaint(b);
        }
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

SpellMarks::Line* SpellMarks::line(const QTextBlock& block, bool make) const {
    QTextBlock b = block;
    auto* d = static_cast<Line*>(b.userData());
    if (!d && make) {
        d = new Line;
        b.setUserData(d);
    }
    return d;
}

SpellMarks::Ranges SpellMarks::misspelt(const QTextBlock& block, const QString& text, int from, int to,
                                        bool keepHeld, int* reference) {
    Ranges out;
    *reference = -1;
    const QStringView stretch = QStringView(text).mid(from, to - from);
    if (stretch.isEmpty())
        return out;
    Ranges skip;
    if (mayHoldAddress(stretch)) {
        for (int i = from; i < to;) {
            while (i < to && text.at(i).isSpace())
                ++i;
            int e = i;
            while (e < to && !text.at(e).isSpace())
                ++e;
            if (e == i)
                break;
            const QStringView token = QStringView(text).mid(i, e - i);
            if (isReference(token)) {
                *reference = i;
                to = i;
                break;
            }
            if (isAddress(token))
                skip.append({i, e});
            i = e;
        }
    }
    const int at = block.position();
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text.constData() + from, to - from);
    qsizetype s = 0;
    for (qsizetype p = 0; p >= 0 && p < to - from;) {
        const QTextBoundaryFinder::BoundaryReasons reasons = words.boundaryReasons();
        const qsizetype next = words.toNextBoundary();
        if (next < 0)
            break;
        if (reasons & QTextBoundaryFinder::StartOfItem) {
            const int start = from + int(p), end = from + int(next);
            const QStringView word = QStringView(text).mid(start, end - start);
            while (s < skip.size() && skip.at(s).second <= start)
                ++s;
            bool skipIt = !checkable(word) || (s < skip.size() && skip.at(s).first < end);
            if (!skipIt && keepHeld && m_heldAt > at + start && m_heldAt <= at + end) {
                m_heldStart = at + start;
                m_heldEnd = at + end;
                skipIt = true;
            }
            if (!skipIt && SpellDictionary::isMisspelt(word.toString()))
                out.append({start, end});
        }
        p = next;
    }
    return out;
}

bool SpellMarks::recheck(const QTextBlock& block, Line* d, const QString& text, int from, int to,
                         std::pair<int, int>* span) {
    // Nothing after a service reference is checked.
    if (d->reference >= 0 && d->reference < from) {
        d->checkedTo = d->length;
        return false;
    }
    const int at = block.position();
    if (m_heldAt >= at + from && m_heldAt <= at + to)
        m_heldStart = m_heldEnd = -1;
    int reference = -1;
    const Ranges fresh = misspelt(block, text, from, to, true, &reference);
    Ranges& w = d->words;
    const auto startsBefore = [](const std::pair<int, int>& word, int p) { return word.first < p; };
    const auto first = std::lower_bound(w.cbegin(), w.cend(), from, startsBefore);
    // A reference found takes the marks after it away, to the end of the line.
    const auto last = reference >= 0 ? w.cend() : std::lower_bound(first, w.cend(), to, startsBefore);
    const bool changed = !std::equal(first, last, fresh.cbegin(), fresh.cend());
    if (changed) {
        if (span) {
            // Where marks came or went: the stretch, and the words it took away.
            *span = {from, reference >= 0 ? d->length : to};
            if (last != first)
                span->second = qMax(span->second, std::prev(last)->second);
        }
        const qsizetype i = first - w.cbegin(), j = last - w.cbegin();
        w = w.mid(0, i) + fresh + w.mid(j);
    }
    if (reference >= 0) {
        d->reference = reference;
        d->checkedTo = d->length;
    } else if (d->reference >= from && d->reference < to) {
        // The reference there went: the rest of the line waits to be checked.
        d->reference = -1;
        d->checkedTo = to;
    } else {
        d->checkedTo = qMax(d->checkedTo, to);
    }
    return changed;
}

void SpellMarks::settle(const QTextBlock& block, Line* d) {
    QTextBlock b = block;
    if (d->checkedTo >= d->length)
        b.setUserState(d->words.isEmpty() ? Clean : Marked);
    else
        wait(b);
}

bool SpellMarks::misspeltWordAt(int position, int* start, int* end) const {
    if (!active())
        return false;
    const QTextBlock block = m_area->document()->findBlock(position);
    if (!block.isValid())
        return false;
    const QString text = block.text();
    const int p = qBound(0, position - block.position(), int(text.size()));
    const int from = tokenStart(text, p), to = tokenEnd(text, p);
    // Nothing after a service reference is checked: as the line's check found, or from its tokens.
    const Line* d = line(block, false);
    if (d && d->length == text.size() && d->checkedTo >= from) {
        if (d->reference >= 0 && d->reference < from)
            return false;
    } else {
        for (int i = 0; i < from;) {
            while (i < from && text.at(i).isSpace())
                ++i;
            int e = i;
            while (e < from && !text.at(e).isSpace())
                ++e;
            if (e > i && isReference(QStringView(text).mid(i, e - i)))
                return false;
            i = e;
        }
    }
    int reference = -1;
    for (const auto& [s, e] :
         const_cast<SpellMarks*>(this)->misspelt(block, text, from, to, false, &reference))
        if (p >= s && p <= e) {
            *start = block.position() + s;
            *end = block.position() + e;
            return true;
        }
    return false;
}

void SpellMarks::repaint(const QTextBlock& block, int from, int to) {
    // Only a line in view is painted again; the geometry of any other would lay it out first.
    const int first = m_area->firstVisibleBlock().blockNumber();
    const int shown = m_area->viewport()->height() / qMax(1, m_area->fontMetrics().lineSpacing()) + 2;
    if (!block.isVisible() || block.blockNumber() < first || block.blockNumber() > first + shown)
        return;
    QRectF r = m_area->blockBoundingGeometry(block).translated(m_area->contentOffset());
    // Of a long line, only where the marks changed: a slice through a line wider than the view
    // mostly changes none in view, and Qt draws the whole of such a line for any part of it.
    const QTextLayout* layout = block.layout();
    if (from >= 0 && layout && layout->lineCount() > 0 && layout->preeditAreaText().isEmpty()) {
        const QTextLine a = layout->lineForTextPosition(from);
        const QTextLine b = layout->lineForTextPosition(qMax(from, to - 1));
        if (a.isValid() && b.isValid()) {
            qreal left = r.left(), right = r.right();
            if (a.lineNumber() == b.lineNumber() && a.naturalTextWidth() > m_area->viewport()->width() &&
                orderIn(block, line(block, true), layout) == Order::Logical) {
                left = r.left() + a.cursorToX(from) - 2;
                right = r.left() + a.cursorToX(to) + 2;
            }
            r = QRectF(QPointF(left, r.top() + a.y()), QPointF(right, r.top() + b.y() + b.height()));
        }
    }
    const QRect area = r.toAlignedRect().adjusted(0, 0, 0, 4).intersected(m_area->viewport()->rect());
    if (!area.isEmpty())
        m_area->viewport()->update(area);
}

SpellMarks::Ranges SpellMarks::marks() const {
    Ranges out;
    for (QTextBlock b = m_area->document()->begin(); b.isValid(); b = b.next())
        if (const Line* d = line(b, false))
            for (const auto& [start, end] : d->words)
                out.append({b.position() + start, b.position() + end});
    return out;
}

void SpellMarks::paint(QPainter* p, const QRect& region) {
    if (!active())
        return;
    // The wave of the desktop's checkers, one tile repeated along the word.
    // A strip of it as long as most words, copied in one piece.
    static const QPixmap tile = [] {
        QPixmap t(512, 3);
        t.fill(Qt::transparent);
        QPainter w(&t);
        w.setPen(Qt::red);
        for (int x = 0; x < t.width(); x += 4) {
            w.drawLine(x, 2, x + 1, 0);
            w.drawLine(x + 2, 0, x + 3, 2);
        }
        return t;
    }();
    m_painted = {};
    const qreal viewWidth = m_area->viewport()->width();
    const auto draw = [this, p](const QRectF& wave) {
        ++m_painted.waves;
        if (wave.width() <= tile.width())
            p->drawPixmap(wave, tile, QRectF(0, 0, wave.width(), wave.height()));
        else
            p->drawTiledPixmap(wave, tile);
    };
    const QPointF offset = m_area->contentOffset();
    QTextBlock b = m_area->firstVisibleBlock();
    // Line under line, as the area lays them out.
    qreal top = m_area->blockBoundingGeometry(b).translated(offset).top();
    for (; b.isValid(); b = b.next()) {
        const QRectF bounds = m_area->blockBoundingRect(b);
        const QRectF r(offset.x(), top, bounds.width(), bounds.height());
        top += bounds.height();
        if (r.top() > region.bottom())
            break;
        Line* d = line(b, false);
        if (!b.isVisible() || !d || d->words.isEmpty() || r.bottom() < region.top())
            continue;
        const QTextLayout* layout = b.layout();
        // An input method's composition shows inside the layout's text: the words after it are
        // drawn that much further on.
        const int composedAt = layout->preeditAreaPosition();
        const int composed = int(layout->preeditAreaText().size());
        // Moved on alike, the marks stay in order.
        const auto shown = [composedAt, composed](std::pair<int, int> w) {
            if (composed > 0) {
                if (w.first >= composedAt)
                    w.first += composed;
                if (w.second > composedAt)
                    w.second += composed;
            }
            return w;
        };
        const Ranges& words = d->words;
        const auto waveOf = [&](const QTextLine& l, int from, int to) {
            m_painted.lookups += 2;
            // A word written right to left ends left of where it starts.
            const qreal x1 = l.cursorToX(from), x2 = l.cursorToX(to);
            return QRectF(qMin(x1, x2), l.y() + l.ascent() + 1, qMax<qreal>(qAbs(x2 - x1), 2), tile.height());
        };
        // The marks of a layout line that reach into [shownFrom, shownTo) of it, each whole on the line.
        const auto marksOn = [&words, &shown](const QTextLine& l, int shownFrom, int shownTo, auto&& each) {
            const int lineStart = l.textStart(), lineEnd = lineStart + l.textLength();
            auto w = std::partition_point(words.cbegin(), words.cend(), [&](const std::pair<int, int>& word) {
                return shown(word).second <= shownFrom;
            });
            for (; w != words.cend(); ++w) {
                const auto [start, end] = shown(*w);
                if (start >= shownTo)
                    break;
                const int from = qMax(start, lineStart), to = qMin(end, lineEnd);
                if (from < to)
                    each(from, to);
            }
        };
        const int lines = layout->lineCount();
        const QSizeF size = layout->boundingRect().size();
        // A line that wraps into a few lines of the view's width has few marks: where their waves
        // go is kept. One wider than the view (not wrapped) may hold a whole file's marks.
        if (lines <= kKeptLayoutLines && composed == 0 && size.width() <= viewWidth) {
            if (d->wavesRevision != b.revision() || d->wavesLines != lines || d->wavesSize != size ||
                d->wavesLeft > kNoEdge.first || d->wavesRight < kNoEdge.second || d->wavesFor != d->words) {
                d->waves.clear();
                for (int i = 0; i < lines; ++i) {
                    const QTextLine l = layout->lineAt(i);
                    marksOn(l, l.textStart(), l.textStart() + l.textLength(),
                            [&](int from, int to) { d->waves.append(waveOf(l, from, to)); });
                }
                d->wavesFor = d->words;
                d->wavesRevision = b.revision();
                d->wavesLines = lines;
                d->wavesSize = size;
                d->wavesLeft = kNoEdge.first;
                d->wavesRight = kNoEdge.second;
            }
            for (const QRectF& wave : d->waves) {
                const QRectF at = wave.translated(r.topLeft());
                if (at.bottom() >= region.top() && at.top() <= region.bottom())
                    draw(at);
            }
            continue;
        }
        // A long line: the lines of its layout in the region, and on each the marks under the
        // region's part of it.
        int i = 0;
        for (int n = lines; n > 0;) {
            const int half = n / 2;
            const QTextLine l = layout->lineAt(i + half);
            if (r.top() + l.y() + l.height() < region.top()) {
                i += half + 1;
                n -= half + 1;
            } else {
                n = half;
            }
        }
        // The region's left and right edges in the layout's own x.
        const qreal left = region.left() - r.left(), right = region.right() + 1 - r.left();
        const Order order = orderIn(b, d, layout);
        // A stretch of characters shown between the region's edges, widened to the left-to-right
        // letters around it where right-to-left runs stand in it.
        const auto directionAt = [&](int p) {
            // A position of the layout, the composition counted in.
            const int at = composed > 0 && p >= composedAt ? p - composed : p;
            if (composed > 0 && p >= composedAt && p < composedAt + composed)
                return layout->preeditAreaText().at(p - composedAt).direction();
            QTextDocument* doc = m_area->document();
            const QChar c = doc->characterAt(b.position() + at);
            if (c.isHighSurrogate())
                return QChar::direction(QChar::surrogateToUcs4(c, doc->characterAt(b.position() + at + 1)));
            if (c.isLowSurrogate())
                return QChar::direction(QChar::surrogateToUcs4(doc->characterAt(b.position() + at - 1), c));
            return c.direction();
        };
        const auto shownBetween = [&](const QTextLine& l, qreal x1, qreal x2) {
            m_painted.lookups += 2;
            const int lineStart = l.textStart(), lineEnd = lineStart + l.textLength();
            int from = qMax(lineStart, l.xToCursor(x1, QTextLine::CursorOnCharacter));
            int last = qMin(lineEnd - 1, l.xToCursor(x2, QTextLine::CursorOnCharacter));
            if (order == Order::Anchored) {
                while (from > lineStart && directionAt(from) != QChar::DirL)
                    --from;
                while (last < lineEnd - 1 && directionAt(last) != QChar::DirL)
                    ++last;
            }
            return std::make_pair(from, last + 1);
        };
        // One line wider than the view (not wrapped): where the waves across the view's width go
        // is kept, so that a paint of a part of it (the caret's blink) measures nothing. Qt drops a
        // line's shaping when it draws it, and the first x asked for then shapes the whole line.
        if (lines == 1 && composed == 0 && order != Order::Reordered) {
            const QTextLine l = layout->lineAt(0);
            if (d->wavesRevision != b.revision() || d->wavesLines != lines || d->wavesSize != size ||
                left < d->wavesLeft || right > d->wavesRight || d->wavesFor != d->words) {
                const qreal viewLeft = qMin(left, -r.left()), viewRight = qMax(right, viewWidth - r.left());
                const auto [shownFrom, shownTo] = shownBetween(l, viewLeft, viewRight);
                d->waves.clear();
                marksOn(l, shownFrom, shownTo,
                        [&](int from, int to) { d->waves.append(waveOf(l, from, to)); });
                d->wavesFor = d->words;
                d->wavesRevision = b.revision();
                d->wavesLines = lines;
                d->wavesSize = size;
                d->wavesLeft = viewLeft;
                d->wavesRight = viewRight;
            }
            for (const QRectF& wave : d->waves) {
                const QRectF at = wave.translated(r.topLeft());
                if (at.bottom() >= region.top() && at.top() <= region.bottom() &&
                    at.right() >= region.left() && at.left() <= region.right() + 1)
                    draw(at);
            }
            continue;
        }
        for (; i < lines; ++i) {
            const QTextLine l = layout->lineAt(i);
            if (r.top() + l.y() > region.bottom())
                break;
            std::pair<int, int> shown{l.textStart(), l.textStart() + l.textLength()};
            // The characters under the region's part of the line; in a line shown in another order
            // than its characters' (right to left), any of them.
            if (order != Order::Reordered && (l.x() < left || l.x() + l.naturalTextWidth() > right))
                shown = shownBetween(l, left, right);
            const auto [shownFrom, shownTo] = shown;
            marksOn(l, shownFrom, shownTo,
                    [&](int from, int to) { draw(waveOf(l, from, to).translated(r.topLeft())); });
        }
    }
}

SpellMarks::Order SpellMarks::orderIn(const QTextBlock& block, Line* d, const QTextLayout* layout) {
    if (d->directionsRevision != block.revision() || d->directionsLength != block.length()) {
        d->directions = directionsOf(block.text());
        d->directionsRevision = block.revision();
        d->directionsLength = block.length();
    }
    const Directions composed = directionsOf(layout->preeditAreaText());
    const Qt::LayoutDirection base = layout->textOption().textDirection();
    if (!d->directions.rightToLeft && !d->directions.embeddings && !composed.rightToLeft &&
        !composed.embeddings && base != Qt::RightToLeft)
        return Order::Logical;
    // In a left-to-right line, a left-to-right letter shows in its place among the others, and
    // what lies between two of them shows between them. A composition written right to left is such
    // a run too, but where no letter stands before it: then it may turn the whole line.
    const bool composedFirst =
        composed.startsRightToLeft && base != Qt::LeftToRight &&
        !directionsOf(QStringView(block.text()).left(layout->preeditAreaPosition())).strong;
    if (base == Qt::RightToLeft || d->directions.embeddings || composed.embeddings || composedFirst ||
        (base != Qt::LeftToRight && d->directions.startsRightToLeft))
        return Order::Reordered;
    return Order::Anchored;
}

void SpellMarks::mark(const QTextBlock& block) {
    QTextBlock b = block;
    if (m_heldAt >= b.position() && m_heldAt < b.position() + b.length())
        m_heldStart = m_heldEnd = -1;
    Line* d = line(b, true);
    const bool had = !d->words.isEmpty();
    const QString text = b.text();
    d->words.clear();
    d->length = int(text.size());
    d->checkedTo = 0;
    d->reference = -1;
    recheck(b, d, text, 0, d->length);
    settle(b, d);
    if (had || !d->words.isEmpty())
        repaint(b);
}

int SpellMarks::checkSome(const QTextBlock& block, int most) {
    Line* d = line(block, true);
    const QString text = block.text();
    if (d->length != text.size()) {
        d->words.clear();
        d->length = int(text.size());
        d->checkedTo = 0;
        d->reference = -1;
    }
    const int from = qMin(d->checkedTo, d->length);
    const int to = d->length - from <= most ? d->length : tokenEnd(text, from + most);
    std::pair<int, int> span;
    if (recheck(block, d, text, from, to, &span))
        repaint(block, span.first, span.second);
    settle(block, d);
    return qMax(1, to - from);
}

void SpellMarks::restart(const QTextBlock& block, int from, bool keep) {
    Line* d = line(block, true);
    const QString text = block.text();
    d->length = int(text.size());
    from = tokenStart(text, qBound(0, from, d->length));
    if (!keep) {
        // What stands before the change keeps its marks.
        const auto gone =
            std::partition_point(d->words.cbegin(), d->words.cend(),
                                 [from](const std::pair<int, int>& w) { return w.second <= from; });
        if (gone != d->words.cend()) {
            d->words.resize(gone - d->words.cbegin());
            repaint(block);
        }
    }
    d->checkedTo = qMin(d->checkedTo, from);
    if (d->reference >= d->checkedTo)
        d->reference = -1;
    wait(block);
}

void SpellMarks::clear(const QTextBlock& block) {
    QTextBlock b = block;
    if (Line* d = line(b, false)) {
        const bool had = !d->words.isEmpty();
        d->words.clear();
        d->length = -1;
        d->checkedTo = 0;
        d->reference = -1;
        if (had)
            repaint(b);
    }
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

bool SpellMarks::editedWithin(const QTextBlock& block, int position, int removed, int added) {
    Line* d = line(block, false);
    const int a = position - block.position(), length = lengthOf(block);
    if (!d || d->length < 0 || a < 0 || a + removed > d->length || d->length - removed + added != length ||
        a + added > length)
        return false;
    // The marks after the change move with their words; those it touched go.
    const int delta = added - removed;
    Ranges& w = d->words;
    const auto first = std::partition_point(
        w.cbegin(), w.cend(), [a](const std::pair<int, int>& word) { return word.second <= a; });
    const auto last = std::partition_point(
        first, w.cend(), [a, removed](const std::pair<int, int>& word) { return word.first < a + removed; });
    bool changed = first != last;
    const qsizetype i = first - w.cbegin(), j = last - w.cbegin();
    if (changed)
        w.remove(i, j - i);
    if (delta != 0)
        for (qsizetype k = i; k < w.size(); ++k) {
            w[k].first += delta;
            w[k].second += delta;
        }
    if (d->reference >= a + removed)
        d->reference += delta;
    else if (d->reference >= a)
        d->reference = a;
    if (d->checkedTo >= a + removed)
        d->checkedTo += delta;
    else if (d->checkedTo > a)
        d->checkedTo = a;
    d->length = length;
    // Then the tokens the change touched, checked again.
    const QString text = block.text();
    const int from = tokenStart(text, a), to = tokenEnd(text, a + added);
    if (from <= d->checkedTo)
        changed = recheck(block, d, text, from, to) || changed;
    settle(block, d);
    if (changed)
        repaint(block);
    return true;
}

bool SpellMarks::carryTail(const QTextBlock& first, const QTextBlock& last, int position, int added) {
    Line* d = line(first, false);
    const int a = position - first.position();
    if (!d || d->length < 0 || a < 0 || a > d->length ||
        d->length + added != last.position() + lengthOf(last) - first.position())
        return false;
    Line* tail = line(last, true);
    if (tail == d)
        return false;
    // The marks after the break, moved to where their words now stand.
    const int shift = position + added - last.position() - a;
    tail->words.clear();
    for (const auto& [start, end] : d->words)
        if (start >= a)
            tail->words.append({start + shift, end + shift});
    tail->length = lengthOf(last);
    tail->checkedTo = 0;
    tail->reference = -1;
    return true;
}

void SpellMarks::changed(int position, int removed, int added) {
    if (!active())
        return;
    QTextDocument* doc = m_area->document();
    QTextBlock b = doc->findBlock(position);
    const QTextBlock last = doc->findBlock(position + added);
    // Within one line: what the change touched alone, a few words, whatever was checked before.
    if (b.isValid() && b == last && editedWithin(b, position, removed, added))
        return;
    if (!m_turn->isActive())
        m_turn->start();
    // A line broken in two keeps showing its marks in the second part until that is checked.
    const bool carried =
        removed == 0 && b.isValid() && last.isValid() && b != last && carryTail(b, last, position, added);
    for (; b.isValid(); b = b.next()) {
        // The lines the change begins and ends in may show marks of their old text.
        const bool edge = b == last || b.position() <= position;
        if (lengthOf(b) <= kAtOnce && (edge || m_spent < kAtOnce)) {
            m_spent += b.length();
            mark(b);
        } else if (b.position() <= position) {
            // What stands before the change stays checked; a long line goes on in slices.
            restart(b, position - b.position(), false);
        } else if (!line(b, false)) {
            wait(b);
        } else {
            restart(b, 0, b == last && carried);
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
    const int held = m_heldStart, heldEnd = m_heldEnd;
    m_heldAt = m_heldStart = m_heldEnd = -1;
    if (held < 0 || !active())
        return;
    const QTextBlock b = m_area->document()->findBlock(held);
    if (!b.isValid())
        return;
    Line* d = line(b, false);
    if (!d || d->length != lengthOf(b)) {
        if (lengthOf(b) <= kAtOnce)
            mark(b);
        else
            restart(b, held - b.position(), false);
        return;
    }
    // The word that was being typed, checked now.
    const QString text = b.text();
    const int from = tokenStart(text, qBound(0, held - b.position(), d->length));
    const int to = tokenEnd(text, qBound(0, heldEnd - b.position(), d->length));
    if (from <= d->checkedTo && recheck(b, d, text, from, to))
        repaint(b);
    settle(b, d);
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
    // Every line again; the marks shown stay until a slice gets to them.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (Line* d = line(b, false)) {
            d->checkedTo = 0;
            d->reference = -1;
        }
        b.setUserState(Waiting);
    }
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
        if (b.userState() == Waiting)
            budget -= checkSome(b, budget);
    }
    b = m_area->document()->findBlockByNumber(m_scanFrom);
    while (b.isValid() && budget > 0) {
        if (b.userState() == Waiting) {
            budget -= checkSome(b, budget);
            // A long line goes on in the next slice.
            if (b.userState() == Waiting)
                break;
        }
        b = b.next();
    }
    if (b.isValid()) {
        m_scanFrom = b.blockNumber();
        m_slice->start();
        return;
    }
    m_scanFrom = -1;
    emit marked();
}
