#pragma once
#include "ui/ResizeableSheetWindow.h"

#include <functional>

class BevelButton;
class DropOnRowListbox;
class Label;
class ccOkCancel;

// The quick-command editor: the commands one a row, to add, edit, remove, reorder, export to
// and import from a text file. OK replaces the program's quick commands with the rows that
// are not blank; Cancel leaves them as they were. A new editor for every opening.
class wEditTelnetFastMenu : public ResizeableSheetWindow {
    Q_OBJECT
public:
    explicit wEditTelnetFastMenu(QWidget* parent);

    Label* StaticText1;
    DropOnRowListbox* lbTelnetCommands;
    BevelButton* bbAddComman;
    BevelButton* bbRemoveCommand;
    ccOkCancel* ccOkCancel1;

    void AddNewTelnetCommand();
    void EditTelnetCommand(int row);
    // The rows as they stand (a cell being edited counts once its editing ends).
    QStringList rows() const;

    void ccOkCancel1_OkAction();
    void ccOkCancel1_CancelAction();
    void bbRemoveCommand_Action();
    bool _FileNew_Action();
    bool _FileImport_Action();
    bool _FileExport_Action();
    // Writes the rows to the file; false when it cannot be written.
    bool exportTo(const QString& path) const;
    // Adds the lines of the file as rows; false when it cannot be read.
    bool importFrom(const QString& path);

    // File choices; tests replace them. Empty: cancelled.
    static std::function<QString(QWidget* parent, const QString& suggestedName)>& chooseSaveFile();
    static std::function<QString(QWidget* parent)>& chooseOpenFile();

    // Called once when the sheet closes; ok after OK.
    std::function<void(bool ok)> done;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void finishCellEdit();
    bool m_ok = false;
};
