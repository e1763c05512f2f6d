#pragma once
#include "platform/ui/Dialog.h"
#include <QList>
#include <QPointer>

class CheckBox;
class GroupBox;
class Label;
class PagePanel;
class ccOkCancel;

// The sheet that asks which of the receiver's boot pictures are backed up, and where: one page
// of check boxes for the receiver's firmware (Enigma1: two, Enigma2: six), all ticked at first.
// OK asks for the destination folder and leaves the answer in InputModule's InputText: the
// folder's path, then for each box of the page a NUL and "1" (ticked) or "0". Cancel leaves
// it empty. One instance at a time; it is gone once closed.
class wBackupBoxLogos : public Dialog {
    Q_OBJECT
public:
    // The open instance, or a new one on the parent.
    static wBackupBoxLogos* instance(QWidget* parent);

    Label* StaticText1 = nullptr;
    GroupBox* GroupBox1 = nullptr;
    PagePanel* PagePanel1 = nullptr;
    CheckBox* cbE1files(int index) const { return m_cbE1files.value(index); }
    CheckBox* cbE2files(int index) const { return m_cbE2files.value(index); }
    Label* StaticText2 = nullptr;
    ccOkCancel* ccOkCancel1 = nullptr;

    void cbE2files_Action(int index);
    void cbE1files_Action(int index);
    void ccOkCancel1_OkAction();
    void ccOkCancel1_CancelAction();
    void ccOkCancel1_Open();
    void Event_Open();

private:
    explicit wBackupBoxLogos(QWidget* parent);
    void CreateControls();
    void enableOk(const QList<CheckBox*>& boxes);

    QList<CheckBox*> m_cbE1files;
    QList<CheckBox*> m_cbE2files;
    static QPointer<wBackupBoxLogos> s_instance;
};
