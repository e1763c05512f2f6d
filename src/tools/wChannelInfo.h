#pragma once
#include "platform/ui/Dialog.h"

class CloseButtonClass;
class GroupBox;
class Label;

// What the receiver plays at the moment the window opens: the service's picon, name, the
// event on air and the service reference. Read once, on the receiver work queue.
class wChannelInfo : public Dialog {
    Q_OBJECT
public:
    static wChannelInfo* instance(QWidget* parent = nullptr);
    static bool isOpen();

    Label* iwPicon;
    GroupBox* GroupBox1(int index) const { return index == 0 ? m_names : index == 1 ? m_reference : nullptr; }
    Label* stChannelName;
    Label* stEvent;
    Label* StaticText1;
    Label* stSRef;
    CloseButtonClass* PushButton1;

    void Init();
    bool loaded() const { return m_loaded; }

signals:
    void Loaded();

private:
    explicit wChannelInfo(QWidget* parent);
    GroupBox* m_names;
    GroupBox* m_reference;
    bool m_loaded = false;
};
