#pragma once
#include <QCheckBox>

class ControlLifecycle;

// The framework's check box. Action follows every change of Value, by a click or from code
// (as in the framework; handlers that must not react to code use Globals::DontAct).
//     cbShowInvisibles = new CheckBox(tr("Show invisibles"), this);
//     connect(cbShowInvisibles, &CheckBox::Action, this, &wFTP::cbShowInvisibles_Action);
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr);
    CheckBox(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    bool Value() const { return isChecked(); }
    void setValue(bool value) { setChecked(value); }
    // 0 unchecked, 1 checked, 2 indeterminate.
    int State() const;
    void setState(int state);

    void open();
    void close();
    bool isOpen() const;

signals:
    void Action();
    void Open();
    void Close();

protected:
    virtual void Event_Open() { emit Open(); }
    virtual void Event_Close() { emit Close(); }
    virtual void Event_Action() { emit Action(); }

private:
    void init();
    ControlLifecycle* m_life = nullptr;
};
