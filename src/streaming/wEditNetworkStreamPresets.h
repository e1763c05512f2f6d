#pragma once
#include <QStringList>

#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class DropOnRowListbox;
class Label;
class ccOkCancel;

// The sheet that keeps the list of network-stream presets: add one, remove one (never the
// last), rename one in place, put them in another order by dragging. Only the names and the
// order change; every other field of a preset comes back as it was.
class wEditNetworkStreamPresets : public ResizeableSheetWindow {
    Q_OBJECT
public:
    // Shows the sheet modally within parent, editing presets; true (and presets replaced) on OK.
    static bool edit(QStringList& presets, QWidget* parent);

    wEditNetworkStreamPresets(const QStringList& presets, QWidget* parent = nullptr);

    // The presets in the list's order, each with the name its row shows (what OK hands back).
    QStringList result() const { return m_result; }
    bool confirmed() const { return m_confirmed; }

    DropOnRowListbox* lbPresets = nullptr;
    BevelButton* bbAddPreset = nullptr;
    BevelButton* bbRemovePreset = nullptr;
    Label* StaticText1 = nullptr;
    ccOkCancel* ccOkCancel1 = nullptr;

    void bbAddPreset_Action();
    void RemovePreset();
    bool lbPresets_KeyDown(const QString& key);
    void lbPresets_DoubleClick(int row, int column);
    void ccOkCancel1_OkAction();
    void ccOkCancel1_CancelAction();
    // Starts editing the name in a row, its whole text selected.
    void editName(int row);

private:
    void nameEdited(int row);

    QStringList m_result;
    bool m_confirmed = false;
};
