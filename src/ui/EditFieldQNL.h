#pragma once
#include "ui/UndoEditField.h"

// The program's text area: UndoEditField whose text size is kept in the preferences under the
// control's name (default 12 points) and changed by the Text Size commands (8 to 30 points;
// Bigger with Option held goes back to 13).
class EditFieldQNL : public UndoEditField {
    Q_OBJECT
public:
    explicit EditFieldQNL(QWidget* parent = nullptr);
    ~EditFieldQNL() override;

    bool _TextsizeBigger_Action();
    bool _TextsizeSmaller_Action();
    bool _EditUndo_Action() override;
    bool _EditRedo_Action() override;
    bool _EditSelectAll_Action() override;

protected:
    void Event_Open() override;
    void Event_Close() override;
    void Event_EnableMenuItems() override;
};

// Text-size bounds of the FTP editor's commands.
namespace Module1 {
inline int MaxTextSize() {
    return 20;
}
inline int MinTextSize() {
    return 6;
}
} // namespace Module1
