#pragma once
#include "platform/ui/Dialog.h"
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class CheckBox;
class GroupBox;
class Label;
class MacTimerClass;
class NumbersLettersOnlyEditField;
class PagePanel;
class PushButton;
class ccOkCancel;

// The editor of one computer-side timer: channel, description, start and end, the folder it
// records into and whether the receiver is zapped first. init() fills it from the timer; OK
// checks the input and writes it back into the same timer object (a new one is appended by
// whoever opened the editor, through the accepted() callback), Cancel and File > Close leave
// the timer as it was. One editor at a time, a sheet of its parent; closing it ends it.
class wEditMacTimer : public Dialog {
    Q_OBJECT
public:
    // What the editor needs of the world; tests replace them.
    struct Hooks {
        // A message sheet with an Ok button on the editor.
        std::function<void(const QString& text, QWidget* parent)> showMessage;
        // The description (InputWindow); none after Cancel.
        std::function<std::optional<QString>(const QString& current, QWidget* parent)> askDescription;
        // A folder picked in the system's chooser opened at folder; empty after Cancel.
        std::function<QString(const QString& folder, QWidget* parent)> chooseFolder;
        // The folder opened in the file manager.
        std::function<void(const QString& folder)> openFolder;
    };
    static Hooks& hooks();

    // The open editor, else a new one (parent: its sheet's window).
    static wEditMacTimer* instance(QWidget* parent = nullptr);
    static wEditMacTimer* current();

    explicit wEditMacTimer(QWidget* parent = nullptr);
    ~wEditMacTimer() override;

    // ---- properties ----
    std::shared_ptr<MacTimerClass> myTimer;
    QString newServiceRef;
    bool CreateNewEvent = false;
    QString TargetFolder;
    // The user's help-tag setting while the pointer is over the folder label, which shows
    // help tags whatever it is.
    bool TooltipsStatus = false;

    // OK passed its checks: the fields are in myTimer. May refuse (a message, false) for a
    // reason of its owner's (an overlap); the editor then stays open and the timer is put back.
    std::function<bool(const MacTimerClass& edited)> accepts;

    // ---- controls ----
    GroupBox* GroupBox3 = nullptr;
    Label* stDescription = nullptr;
    Label* stChannelName = nullptr;
    Label* stHeadline = nullptr;
    CheckBox* cbRepeat = nullptr;
    GroupBox* gbLeft = nullptr;
    Label* StaticText1(int index) const;
    PagePanel* PagePanel1 = nullptr;
    CheckBox* cbWeekDay(int index) const;
    NumbersLettersOnlyEditField* efEndYear = nullptr;
    NumbersLettersOnlyEditField* efEndMonth = nullptr;
    NumbersLettersOnlyEditField* efEndDay = nullptr;
    NumbersLettersOnlyEditField* efStartYear = nullptr;
    NumbersLettersOnlyEditField* efStartMonth = nullptr;
    NumbersLettersOnlyEditField* efStartDay = nullptr;
    NumbersLettersOnlyEditField* efStartMinute = nullptr;
    NumbersLettersOnlyEditField* efStartHour = nullptr;
    NumbersLettersOnlyEditField* efEndMinute = nullptr;
    NumbersLettersOnlyEditField* efEndHour = nullptr;
    GroupBox* gbRight = nullptr;
    Label* stRecordLocation = nullptr;
    PushButton* pbChangeRecordLocation = nullptr;
    CheckBox* cbZapBeforeRecording = nullptr;
    Label* stBoxName = nullptr;
    ccOkCancel* ccOkCancel1 = nullptr;

    void init(const std::shared_ptr<MacTimerClass>& timer, bool createNew);

    // ---- handlers ----
    void stDescription_MouseEnter();
    void stDescription_MouseExit();
    bool stDescription_MouseDown();
    void stChannelName_MouseEnter();
    void stChannelName_MouseExit();
    bool stChannelName_MouseDown();
    void cbWeekDay_Open(int index);
    void stRecordLocation_MouseEnter();
    void stRecordLocation_MouseExit();
    bool stRecordLocation_MouseDown();
    void pbChangeRecordLocation_Action();
    void ccOkCancel1_OkAction();
    void ccOkCancel1_CancelAction();
    bool _FileClose_Action();

    // The reason OK refuses the fields as they stand (empty: none), and the two moments.
    QString refusal(QDateTime* start = nullptr, QDateTime* end = nullptr) const;

private:
    void CreateControls();
    void showFolder();
    void message(const QString& text);

    QList<QPointer<Label>> m_labels;
    QList<QPointer<CheckBox>> m_weekDays;
};
