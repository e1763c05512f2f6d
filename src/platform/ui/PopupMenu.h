#pragma once
#include <QComboBox>
#include <QVariant>

class ControlLifecycle;

// The framework's pop-up menu (a list of rows, one chosen). Change follows every change of
// ListIndex, by the user or from code; the pointer moving over it is seen without a button held
// (event filters get MouseMove). ComboBox is the editable variant.
//     popMessageType = new PopupMenu(gbMessageType);
//     popMessageType->AddRows({kAskYesNo(), kInfo(), kMessage(), kAttention()});
//     connect(popMessageType, &PopupMenu::Change, this, &wControl::popMessageType_Change);
class PopupMenu : public QComboBox {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent = nullptr);

    void AddRow(const QString& text);
    void AddRows(const QStringList& texts);
    void AddSeparator();
    void InsertRow(int row, const QString& text);
    void RemoveRow(int row);
    void DeleteAllRows();
    int ListCount() const { return count(); }
    // The chosen row, -1 for none.
    int ListIndex() const { return currentIndex(); }
    void setListIndex(int row) { setCurrentIndex(row); }
    QString List(int row) const { return itemText(row); }
    void setList(int row, const QString& text) { setItemText(row, text); }
    // The chosen row's text; setting it on an editable combo box sets the edit text, on a
    // pop-up menu chooses the first row of that text (case ignored).
    QString Text() const { return currentText(); }
    void setText(const QString& text);
    QVariant RowTag(int row) const { return itemData(row); }
    void setRowTag(int row, const QVariant& tag) { setItemData(row, tag); }

    void open();
    void close();
    bool isOpen() const;

signals:
    void Change();
    void TextChange();
    void Open();
    void Close();

protected:
    virtual void Event_Open() { emit Open(); }
    virtual void Event_Close() { emit Close(); }
    virtual void Event_Change() { emit Change(); }
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    ControlLifecycle* m_life;
};

// The framework's combo box: a pop-up menu whose text can also be typed.
class ComboBox : public PopupMenu {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);
};
