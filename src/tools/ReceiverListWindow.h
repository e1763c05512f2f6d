#pragma once
#include <QString>
#include <memory>

#include "ui/ResizeableSheetWindow.h"

class CloseButtonClass;
class DropOnRowListbox;
class GroupBox;

// A small sheet that lists what the running service offers (its audio tracks, its
// sub-channels), marks the one that plays, and switches the receiver to the row the user
// selects. Reading and switching run on the receiver work queue; the rows the window selects
// itself while it fills switch nothing. Only its height can change.
class ReceiverListWindow : public ResizeableSheetWindow {
    Q_OBJECT
public:
    GroupBox* GroupBox1;
    DropOnRowListbox* list;
    CloseButtonClass* PushButton1;
    // True while the window fills its list.
    bool DontSwitch = false;
    // True once the rows are in (or the reading found none).
    bool loaded() const { return m_loaded; }

    void PushButton1_Action();

signals:
    // The rows are in.
    void Loaded();

protected:
    ReceiverListWindow(QWidget* parent, const QString& caption, int closeLeft, int closeWidth);
    // Reads on the receiver work queue, then fills (Event_Open of the subclasses).
    virtual void startReading() = 0;
    // The user selected row (not while filling).
    virtual void switchTo(int row) = 0;
    // Fills the rows: each with its text and tag; the selected one (the last when several).
    struct Row {
        QString text;
        QString tag;
        bool selected = false;
    };
    void fill(const QList<Row>& rows);
    void list_Change();

private:
    bool m_loaded = false;
    int m_lastSwitched = -1;
};

// The audio tracks of the running service; selecting one switches the receiver to it.
class wAudioTracks : public ReceiverListWindow {
    Q_OBJECT
public:
    // The open window, or a new one (which starts reading the tracks).
    static wAudioTracks* instance(QWidget* parent = nullptr);
    static bool isOpen();
    DropOnRowListbox* lbAudioTracks() const { return list; }

protected:
    void startReading() override;
    void switchTo(int row) override;

private:
    explicit wAudioTracks(QWidget* parent);
    struct Tracks;
    std::shared_ptr<Tracks> m_tracks;
};

// The sub-channels of the running service; selecting one zaps the receiver to it. Its bounds
// are kept in the preference "SubChannelWindow".
class wSubChannels : public ReceiverListWindow {
    Q_OBJECT
public:
    static wSubChannels* instance();
    static bool isOpen();
    DropOnRowListbox* lbSubChannels() const { return list; }

protected:
    void startReading() override;
    void switchTo(int row) override;
    void closeEvent(QCloseEvent* e) override;

private:
    wSubChannels();
};
