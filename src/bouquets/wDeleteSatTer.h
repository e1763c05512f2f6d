#pragma once
#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class DropOnRowListbox;
class GroupBox;
class Label;
class PushButton;
class UndoEditField;

// Lists the satellite entries of the receiver file editor's satellites.xml text with check
// boxes; Remove cuts the ticked ones out of the editor's text and closes the sheet.
class wDeleteSatTer : public ResizeableSheetWindow {
    Q_OBJECT
public:
    explicit wDeleteSatTer(QWidget* parent);

    void init(UndoEditField* editField);
    void GetSatellites();
    void DeleteSatellite(const QString& name);
    void pbRemove_Action();

    UndoEditField* myEditField = nullptr;
    Label* stHeading;
    GroupBox* GroupBox1;
    DropOnRowListbox* lbSatTer;
    BevelButton* bbBouquetsAll;
    BevelButton* bbBouquetsNone;
    PushButton* pbCancel;
    Label* stProgress;
    PushButton* pbRemove;

protected:
    void done(int result) override;
};
