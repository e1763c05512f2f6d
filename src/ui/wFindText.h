#pragma once
#include "platform/ui/Dialog.h"
#include <QPointer>

class CancelButtonClass;
class CheckBox;
class Label;
class TextField;
class UndoEditField;

// The find bar of a text area with undo: shows how often the typed text occurs, and Return
// or Enter hands it to the area's search (from the start or from the caret, as the check box
// says) and closes the bar. Every Find makes a new bar.
class wFindText : public Dialog {
    Q_OBJECT
public:
    explicit wFindText(QWidget* parent = nullptr);
    ~wFindText() override;

    void init(UndoEditField* field, QWidget* owner);
    void DoSearch();
    // How often text occurs in the field's text (case ignored, not overlapping).
    static int countHits(const QString& fieldText, const QString& text);

    qint32 SearchStart() const;
    void setSearchStart(qint32 v);

    CheckBox* cbSearchFromStart;
    Label* lHits;
    TextField* efSearchText;
    CancelButtonClass* pbCancel;

    bool efSearchText_KeyDown(const QString& key);
    void efSearchText_TextChange();
    bool _FileClose_Action();

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The text looked for, its line ends as the area holds them.
    QString searchText() const;
    QPointer<UndoEditField> m_field;
    bool m_stored = false;
};
