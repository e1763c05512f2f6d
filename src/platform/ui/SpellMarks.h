#pragma once
#include <QObject>
#include <QString>
#include <QTextBlock>

class QPainter;
class QTextLayout;
class QTimer;
class TextArea;

// The wavy underline under each misspelt word of an editable text area. The marks are painted over
// the text and kept with its lines: they never change the text, its layout, its history or what
// the area reports.
//
// Words are what Qt's word boundaries call words. A word holding a digit and the words of a web
// or mail address or of a service reference (to the end of its line) are not checked. The word
// the user is typing, at the caret, is checked once the caret leaves it. What an edit touched is
// checked at once, the words around it and no more, however long its line; a large text, and a
// long line that waits whole, in slices on the event loop. Nothing is checked before the area is
// first shown, so a window built at start loads no dictionary.
class SpellMarks : public QObject {
    Q_OBJECT
public:
    explicit SpellMarks(TextArea* area);
    ~SpellMarks() override;

    // Marks are shown: a dictionary is there and the user can edit the text.
    bool active() const;
    // Every line is checked (none waits for a slice).
    bool done() const { return m_scanFrom < 0; }

    // The marked words' ranges, as character positions of the text.
    using Ranges = QList<std::pair<int, int>>;
    Ranges marks() const;
    // Draws the marks of the lines in the region (viewport coordinates), after the text.
    void paint(QPainter* p, const QRect& region);

    // What the last paint did: the waves it drew, and the x of characters it looked up in their
    // layouts (each costs about as much as drawing the line).
    struct Painted {
        int waves = 0;
        int lookups = 0;
    };
    Painted lastPaint() const { return m_painted; }

    // The misspelt word at a character position (the one being typed too), or false.
    bool misspeltWordAt(int position, int* start, int* end) const;

    // From the area: a change of the document, after the area took it into its text.
    void changed(int position, int removed, int added);
    // The user typed (or deleted by a key), leaving the caret at `caret`.
    void typed(int caret);
    // The user's edit that was no typing.
    void edited();
    void caretMoved(int caret);
    void focusLost();
    // Read-only changed, or the area was shown: every line again.
    void refresh();

signals:
    // Every line is checked.
    void marked();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // A line's marks and how far it is checked.
    struct Line;
    Line* line(const QTextBlock& block, bool make) const;
    // The misspelt words that start in [from, to) of a line's text (at blanks or the line's ends),
    // not counting the one being typed; where a service reference starts in it (what follows it is
    // not checked) goes to reference, else -1.
    Ranges misspelt(const QTextBlock& block, const QString& text, int from, int to, bool keepHeld,
                    int* reference);
    // The marks of [from, to) checked again, from at most where the line is checked; true when
    // they changed, and then where in the line to span, when given.
    bool recheck(const QTextBlock& block, Line* d, const QString& text, int from, int to,
                 std::pair<int, int>* span = nullptr);
    // The line's state as its check stands: done, or waiting for a slice.
    void settle(const QTextBlock& block, Line* d);
    // The whole line at once.
    void mark(const QTextBlock& block);
    // The line on from where its check stands, about most characters; the characters checked.
    int checkSome(const QTextBlock& block, int most);
    // The line waits for slices from the token at from on; keep: its marks stay shown meanwhile.
    void restart(const QTextBlock& block, int from, bool keep);
    // A change within one line: only the tokens it touched are checked; false when it is none.
    bool editedWithin(const QTextBlock& block, int position, int removed, int added);
    // A line broken in two by an insertion: the marks after the break go with the second part.
    bool carryTail(const QTextBlock& first, const QTextBlock& last, int position, int added);
    // The line painted again where it is in view: whole, or where its characters [from, to) are.
    void repaint(const QTextBlock& block, int from = -1, int to = -1);
    // How the line's layout (a composition in it included) shows its characters from left to
    // right: in their order; in a left-to-right line with right-to-left runs, each between the
    // left-to-right letters around it; or in another order (a right-to-left line, embeddings).
    enum class Order { Logical, Anchored, Reordered };
    static Order orderIn(const QTextBlock& block, Line* d, const QTextLayout* layout);
    void clear(const QTextBlock& block);
    void wait(const QTextBlock& block);
    void schedule();
    void slice();
    void release();

    TextArea* m_area;
    QTimer* m_slice;
    // Ends the turn of the event loop in which m_spent counts.
    QTimer* m_turn;
    bool m_shown = false;
    // The first line that may wait for a slice; -1 when none waits.
    int m_scanFrom = -1;
    // Characters checked at once in this turn of the event loop for changes of more than one line.
    int m_spent = 0;
    // The word being typed: the caret after the typing, and where that word lies (document
    // positions; -1 when there is none).
    int m_heldAt = -1;
    int m_heldStart = -1, m_heldEnd = -1;
    Painted m_painted;
};
