#pragma once
#include <QObject>
#include <QString>
#include <QTextBlock>

class QPainter;
class QTimer;
class TextArea;

// The wavy underline under each misspelt word of an editable text area. The marks are painted over
// the text and kept with its lines: they never change the text, its layout, its history or what
// the area reports.
//
// Words are what Qt's word boundaries call words. A word holding a digit and the words of a web
// or mail address or of a service reference (to the end of its line) are not checked. The word
// the user is typing, at the caret, is checked once the caret leaves it. The line being edited
// is checked at once, a large text in slices on the event loop; nothing is checked before the area
// is first shown, so a window built at start loads no dictionary.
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
    struct Word {
        int start, end; // within the line
    };
    // The misspelt words of one line, not counting the one being typed.
    QList<Word> misspelt(const QTextBlock& block, bool keepHeld);
    void mark(const QTextBlock& block);
    void clear(const QTextBlock& block);
    void setFormats(const QTextBlock& block, const QList<Word>& words);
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
    // Characters checked in this turn of the event loop while the document changed.
    int m_spent = 0;
    // The word being typed: the caret after the typing, and where that word lies (document
    // positions; -1 when there is none).
    int m_heldAt = -1;
    int m_heldStart = -1, m_heldEnd = -1;
};
