#pragma once
#include <QPointer>
#include <QWidget>

class Canvas;
class ControlLifecycle;
class Label;
class Listbox;
class SearchClearCanvas;
class SearchConditionButton;
class TextField;

// A search field that filters a list while the user types (230 x 22): clear button, field
// with a "Search..." cue, condition button. TextChange on every change of the text (not while
// Globals::DontAct); the owner refills its list from the rows for which StringFound answers
// true. Return/Enter give the list the focus; Escape empties the field. The condition is kept
// under myName. The owner sets myListBox and myName in its Open handler.
class ccLiveSearch : public QWidget {
    Q_OBJECT
public:
    explicit ccLiveSearch(QWidget* parent = nullptr);
    ~ccLiveSearch() override;

    QPointer<Listbox> myListBox;
    QString myName;
    bool HasFocus = false;

    bool StringFound(const QString& candidate) const;
    void ClearText();
    QString Text() const;
    void setText(const QString& text);
    void SetFocusToTextField();
    void HideContains();
    void HideBeginWith();
    void HideEquals();
    // Empties the field without TextChange and shows the cue.
    void Reset();

    void open();
    void close();

    SearchClearCanvas* cClearSearchField;
    TextField* efSearch;
    Label* stSearch;
    SearchConditionButton* bbSearchType;
    Canvas* cFrame;

signals:
    void TextChange();
    void Open();
    void escKeyPressed();
    void ReturnAction();

private:
    bool efSearch_KeyDown(const QString& key);
    void efSearch_TextChange();
    void bbSearchType_Action();
    ControlLifecycle* m_life;
};
