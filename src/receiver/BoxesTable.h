#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "receiver/BoxesPrefs.h"
#include "receiver/Dreambox.h"

// The receiver list: one row of 22 text cells a receiver (cells in BoxesPrefs::Cell order),
// and which row is the current receiver. The Boxes page's list box shows it; everything
// else (start-up, receiver menu, web interface, search) reads and changes it here.
//
// Selecting a row (setListIndex) is the one way to change the current receiver: it fills the
// row's empty user, picon path and TV format cells with their defaults, copies the row into
// Dreambox::state(), and raises selectionChanged. Edits of the selected receiver go through
// setBoxField, which writes the cell and the current receiver at once.
class BoxesTable : public QObject {
    Q_OBJECT
public:
    // The program's one list.
    static BoxesTable& instance();
    // Empties the list and forgets hooks and selection (tests).
    static void reset();

    int ListCount() const { return int(m_rows.size()); }
    QString Cell(int row, int column) const;
    // Writes a cell of any row (owners of cells without a Boxes-page field).
    void setCell(int row, int column, const QString& value);
    QStringList Row(int row) const;
    QStringList names() const;

    // The selected row, -1 for none.
    int ListIndex() const { return m_selected; }
    // Selects a row (any number outside the rows selects none) and makes it the current
    // receiver; runs also when the row is selected already.
    void setListIndex(int row);

    // Appends a row (cells beyond 22 dropped, missing ones empty); selects nothing.
    void AddRow(const QStringList& cells);
    void RemoveRow(int row);
    // Moves a row (drag reordering); the selection follows the selected receiver.
    void MoveRow(int from, int to);
    void DeleteAllRows();

    // Builds the stored text from the rows into Globals::state().BoxesPrefsString.
    void CreateBoxesPrefString();
    // Replaces every row by the rows of Globals::state().BoxesPrefsString; selects nothing.
    void ReCreateBoxesFromPrefString();

    // Appends "Box <count>" with the default values and selects it; returns its row, -1 when
    // the user kept the panes' unsaved work (nothing added).
    int doNewBox();
    // Removes the selected row and selects the row now at its place (or the new last row).
    // false when no row is selected, or when the user kept the panes' unsaved work (nothing
    // removed).
    bool RemoveSelectedBox();

    // A selection starts the panes afresh, which drops what the bouquet editor holds unsaved.
    // Whether it holds such work now.
    bool holdsUnsavedWork() const;
    // Whether the desktop waits for the user meanwhile (a modal window that asks, not a progress
    // or an information alone; a menu; a drag): what the user answers there is for the receiver
    // in use, so no web request switches it.
    bool awaitsTheUser() const;
    // Why a web request may not choose another receiver now; empty where it may.
    QString webChoiceRefusal() const;
    // Compared with a later one, whether the user edited meanwhile; 0 without the hook.
    quint64 unsavedWorkMark() const;
    // Asks first while it does: question says what the user is about to do, action is the
    // caption of the button that goes on. true to go on (nothing unsaved, or the user agreed);
    // false leaves everything to the caller as it was.
    bool mayStartAfresh(const QString& question, const QString& action) const;
    // The "-" button: a row is selected and more than one row exists.
    bool canRemove() const { return m_selected >= 0 && m_rows.size() > 1; }

    // Write-through edit of the selected receiver: the cell of the selected row (when there
    // is one) and the matching value of the current receiver.
    void setBoxField(int column, const QString& value);
    // The current receiver's window title: program name, " - ", receiver name (not offline).
    void updateTitle();

    // Quit: the selected row under "LastUsedBox". Start: selects that row again; an index
    // that names no row selects the first row (none when the list is empty), -1 selects none.
    void StoreLastUsedBox();
    void SelectLastUsedBox();

    // A row's values as the current receiver sees them (flags "1", numbers, picon default).
    static void copyRowToState(const QStringList& row, Dreambox::State& state);
    // One Boxes-page value into the current receiver (cells 0-11 and 16-19).
    static void copyCellToState(int column, const QString& value, Dreambox::State& state);

    // What the selection drives in the windows above this layer.
    struct Hooks {
        // Stops a running channel logging; true when it was running (the user is told).
        std::function<bool()> stopChannelLogging;
        // wMain.initGUI after a selection.
        std::function<void()> initGUI;
        // wMain.CreateDreamboxMenu (after a removal and a receiver check).
        std::function<void()> createDreamboxMenu;
        // The Box menu's check of the receiver now selected (wMain.checkChosenReceiver).
        std::function<void()> checkChosenReceiver;
        // The main window's title; by default the window of Globals::hooks().mainWindow.
        std::function<void(const QString& title)> setTitle;
        // Whether the panes hold unsaved work that starting them afresh would drop.
        std::function<bool()> holdsUnsavedWork;
        // A mark that moves with every edit of that work.
        std::function<quint64()> unsavedWorkMark;
        // The question of mayStartAfresh on the main window; true to go on.
        std::function<bool(const QString& question, const QString& action)> askToDropUnsavedWork;
    };
    Hooks hooks;

signals:
    // Rows were added, removed, moved or reloaded.
    void rowsChanged();
    void cellChanged(int row, int column);
    // After a selection has reached the current receiver (row -1: none).
    void selectionChanged(int row);

private:
    BoxesTable();
    void installGlobalsHooks();

    QList<QStringList> m_rows;
    int m_selected = -1;
};
