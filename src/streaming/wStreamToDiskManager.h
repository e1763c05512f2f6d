#pragma once
#include <QList>
#include <functional>
#include <memory>

#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class Canvas;
class CloseButtonClass;
class DropOnRowListbox;
class GroupBox;
class VLCShell;

// The sheet of running disk recordings, of every receiver, manual ones and those of
// computer-side timers: receiver, file, start, end, type. The user stops the selected one,
// changes its end, plays its growing file in VLC or shows the file. The list is a snapshot
// of the run list, refilled when the sheet opens and after a change made here.
class wStreamToDiskManager : public ResizeableSheetWindow {
    Q_OBJECT
public:
    // Opens the sheet modally within parent (the streaming pane's button does so).
    static void showWithin(QWidget* parent);
    // The open sheet, if any.
    static wStreamToDiskManager* openInstance();

    explicit wStreamToDiskManager(QWidget* parent = nullptr);
    ~wStreamToDiskManager() override;

    // What the sheet needs of the streaming pane; the defaults do without it.
    struct Hooks {
        // The pane's refresh and stop-recording timers: off while the sheet is open, on
        // (repeating) again when it closes.
        std::function<void(bool on)> setPaneTimers;
    };
    static Hooks& hooks();

    QList<std::shared_ptr<VLCShell>> myVLCShells;
    std::shared_ptr<VLCShell> myPlayFileShell;

    Canvas* cvEnable = nullptr;
    BevelButton* bbStopRecording = nullptr;
    BevelButton* bbPlayWithVLC = nullptr;
    BevelButton* bbReveal = nullptr;
    BevelButton* bbStopRecording1 = nullptr;
    GroupBox* GroupBox1 = nullptr;
    DropOnRowListbox* lbRecordings = nullptr;
    CloseButtonClass* PushButton1 = nullptr;

    void init();
    void doPlayWithVLC();
    void doStopRecording();
    void doSetEndTime();
    void doRevealeFile();
    void lbRecordings_Change();
    bool lbRecordings_KeyDown(const QString& key);
    void Event_Open();
    void Event_Close();

    // "12/31/10/14:05": the short date, "/", hour and minute.
    static QString dateText(const QDateTime& date);

    // Seams for tests: messages, the Yes/No question and showing a file.
    std::function<void(const QString& message)> message;
    std::function<bool(const QString& question)> ask;
    std::function<void(const QString& path)> reveal;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int result) override;

private:
    std::shared_ptr<VLCShell> selectedShell() const;
    bool m_opened = false;
    bool m_closed = false;
};
