#pragma once
#include "ui/ResizeableSheetWindow.h"

#include <QPointer>
#include <functional>

class BevelButton;
class DropOnRowListbox;
class GroupBox;
class Label;
class ccOkCancel;
class wFTP;

// The editor of the FTP favourites of the current firmware generation: names and paths in a
// list that can be edited, reordered, added to and removed from; OK replaces the pane's list.
class wEditFTPFavorites : public ResizeableSheetWindow {
    Q_OBJECT
public:
    wEditFTPFavorites(wFTP* pane, QWidget* parent);

    Label* stHeading;
    GroupBox* GroupBox1;
    DropOnRowListbox* lbEditFTPFavorites;
    BevelButton* bbAddFavorite;
    BevelButton* bbRemoveFavorite;
    ccOkCancel* ccOkCancel1;
    int LastCellClick = 0;

    void AddFavorite(const QString& name, const QString& path);
    void EditFavorite(int row);
    void doEditName(int column);

    void ccOkCancel1_OkAction();
    void ccOkCancel1_CancelAction();
    bool _FileClose_Action();
    bool _EditRename_Action();

    std::function<void(const QString& message)> showMessage;
    // Called once when the sheet closes; ok after OK.
    std::function<void(bool ok)> done;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Event_EnableMenuItems();
    void removeSelected();
    QPointer<wFTP> m_pane;
    bool m_ok = false;
};
