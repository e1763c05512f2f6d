#pragma once
#include "platform/ui/Dialog.h"
#include <QMap>

class GroupBox;
class Label;
class OkButtonClass;

// What the receiver check found: model, image, firmware, front processor, web interface and
// tuners (one a line). One sheet at a time; OK (Return or Escape) closes and discards it.
class wBoxInfo : public Dialog {
    Q_OBJECT
public:
    // The open sheet, or a new one.
    static wBoxInfo* instance(QWidget* parent = nullptr);
    static bool exists();

    void setValues(const QString& model, const QString& webInterface, const QString& firmware,
                   const QString& image, const QString& frontProcessor, const QString& tuners);

    GroupBox* GroupBox1;
    Label* StaticText1(int index) const { return m_captions.value(index); }
    Label* stModel;
    Label* stImage;
    Label* stFirmware;
    Label* stFrontProcessor;
    Label* stWebInterface;
    Label* stTuner;
    OkButtonClass* pbOk;

    void pbOk_Action();

private:
    explicit wBoxInfo(QWidget* parent);
    QMap<int, Label*> m_captions;
};
