#pragma once
#include <QString>

// One side of an undoable edit of an undo-capable text area: selection, the text the edit
// removed (before side) or added (after side), and the length of the whole text.
class UndoState {
public:
    void SetSelStart(qint32 v) { SelStart = v; }
    void SetSelLength(qint32 v) { SelLength = v; }
    void SetAddedText(const QString& t) { AddedText = t; }
    void SetRemovedText(const QString& t) { RemovedText = t; }
    QString GetAddedText() const { return AddedText; }
    QString GetRemovedText() const { return RemovedText; }
    qint32 GetSelLength() const { return SelLength; }
    qint32 GetSelStart() const { return SelStart; }
    void SetTextLength(qint32 v) { TextLength = v; }
    qint32 GetTextLength() const { return TextLength; }
    // Takes the last typed character back out (nothing when none is left).
    void RemoveLastAfterChar() {
        if (AddedText.isEmpty())
            return;
        AddedText.chop(1);
        --SelStart;
    }
    // Adds a typed key; the caret moves past it.
    void AddOneAfterChar(const QString& text) {
        AddedText += text;
        SelStart += qint32(text.size());
    }

    qint32 TextLength = 0;

protected:
    qint32 SelStart = 0;
    qint32 SelLength = 0;
    QString AddedText;
    QString RemovedText;
};
