#pragma once
#include <QRadioButton>

class ControlLifecycle;

// The framework's radio button; the radio buttons of one parent form a group. Action when
// the button becomes the chosen one (by a click or from code).
class RadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit RadioButton(QWidget* parent = nullptr);
    RadioButton(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    bool Value() const { return isChecked(); }
    void setValue(bool value) { setChecked(value); }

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
