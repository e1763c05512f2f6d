/*
 * Holds one edit as two UndoState halves: the before half keeps the old selection and the text
 * taken away, the after half the new selection and the text put in. The owner fills in the fields,
 * then reads them back to undo or redo the edit. A typing record can go on growing through its
 * after half until it is marked complete.
 */
#pragma once
#include <memory>

#include "ui/UndoState.h"

// One entry of an undo-capable text area's history: the state before and after one edit.
class UndoAction {
public:
    // Kinds of edit.
    enum Kind {
        Typing = 0,
        Cut = 1,
        Copy = 2,
        Paste = 3,
        Clear = 4,
        DragMove = 5,
        Backspace = 6,
        ForwardDelete = 7,
        DragCopy = 8,
    };

    // Both halves exist from the start, so the forwarding methods use them without a null check.
    // Owning them through unique_ptr also means that an action cannot be copied.
    UndoAction() : BeforeState(std::make_unique<UndoState>()), AfterState(std::make_unique<UndoState>()) {}

    void SetID(qint32 kind) { ActionID = kind; }
    qint32 GetID() const { return ActionID; }
    void SetBeforeSelStart(qint32 v) { BeforeState->SetSelStart(v); }
    void SetBeforeSelLength(qint32 v) { BeforeState->SetSelLength(v); }
    void SetAfterSelLength(qint32 v) { AfterState->SetSelLength(v); }
    void SetAfterSelStart(qint32 v) { AfterState->SetSelStart(v); }
    void SetBeforeRemovedText(const QString& t) { BeforeState->SetRemovedText(t); }
    void SetAfterAddedText(const QString& t) { AfterState->SetAddedText(t); }
    qint32 GetBeforeSelStart() const { return BeforeState->GetSelStart(); }
    qint32 GetBeforeSelLength() const { return BeforeState->GetSelLength(); }
    qint32 GetAfterSelLength() const { return AfterState->GetSelLength(); }
    qint32 GetAfterSelStart() const { return AfterState->GetSelStart(); }
    QString GetBeforeRemovedText() const { return BeforeState->GetRemovedText(); }
    QString GetAfterAddedText() const { return AfterState->GetAddedText(); }
    void SetAfterTextLength(qint32 v) { AfterState->SetTextLength(v); }
    void SetBeforeTextLength(qint32 v) { BeforeState->SetTextLength(v); }
    qint32 GetAfterTextLength() const { return AfterState->GetTextLength(); }
    qint32 GetBeforeTextLength() const { return BeforeState->GetTextLength(); }
    // Takes back one character per call; a longer removal needs one call for each character.
    void RemoveLastAfterChar() { AfterState->RemoveLastAfterChar(); }
    void AddOneAfterChar(const QString& key) { AfterState->AddOneAfterChar(key); }
    bool GetComplete() const { return Complete; }
    void SetComplete(bool v) { Complete = v; }

protected:
    std::unique_ptr<UndoState> BeforeState;
    std::unique_ptr<UndoState> AfterState;
    qint32 ActionID = 0;
    // Matters for typing records: while it is false, the next key may still join this one.
    bool Complete = false;
};
