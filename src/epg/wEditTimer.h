#pragma once
#include "platform/ui/Dialog.h"
#include <QPointer>
#include <QStringList>
#include <functional>

#include "receiver/TimerClass.h"

class CheckBox;
class GroupBox;
class Label;
class NumbersLettersOnlyEditField;
class PagePanel;
class PopupMenu;
class ccOkCancel;

// The editor of one receiver timer, new or existing: channel, name, start and end or repeat
// days, event type, action afterwards, recording location, enabled, movie tags. OK checks the
// input, sends the timer and closes once the receiver took it; a refusal is shown and the
// editor stays open with everything typed. One editor at a time, a sheet of its parent;
// closing it ends it.
class wEditTimer : public Dialog {
    Q_OBJECT
public:
    // Reads the receiver's recording locations on the work queue (Enigma2), then opens the
    // editor on the timer. done(true) follows an OK the receiver took; done(false) Cancel and
    // any other way of closing. Nothing opens while another editor is open or when context
    // is gone before the locations arrive.
    static void start(QObject* context, QWidget* parent, const TimerClass& timer, bool isNew,
                      std::function<void(bool ok)> done);
    // The open editor, if any.
    static wEditTimer* current();

    wEditTimer(QWidget* parent, const QStringList& locations, const QString& currentLocation);
    ~wEditTimer() override;

    TimerClass myTimer;
    QString newServiceRef;
    bool CreateNewEvent = false;

    GroupBox* GroupBox3;
    Label* stDescription;
    Label* stChannelName;
    Label* stHeadline;
    CheckBox* cbRepeat;
    GroupBox* gbLeft;
    Label* StaticText1(int index) const;
    PagePanel* PagePanel1;
    Label* stEventDays;
    CheckBox* cbWeekDay(int index) const;
    NumbersLettersOnlyEditField* efEndYear;
    NumbersLettersOnlyEditField* efEndMonth;
    NumbersLettersOnlyEditField* efEndDay;
    NumbersLettersOnlyEditField* efStartYear;
    NumbersLettersOnlyEditField* efStartMonth;
    NumbersLettersOnlyEditField* efStartDay;
    NumbersLettersOnlyEditField* efStartMinute;
    NumbersLettersOnlyEditField* efStartHour;
    NumbersLettersOnlyEditField* efEndMinute;
    NumbersLettersOnlyEditField* efEndHour;
    GroupBox* gbRight;
    PopupMenu* pmLocation;
    PopupMenu* pmAfter;
    PopupMenu* pmType;
    CheckBox* cbEnabled;
    ccOkCancel* ccOkCancel1;
    GroupBox* GroupBox1;
    Label* lTags;

    void init(const TimerClass& timer, bool isNew);
    void setRepeatTimer(const TimerClass& timer);
    // 0 single, -1 repeat without a day, else the week-day mask.
    qint32 getRepeatTimer() const;
    // An OK is on its way to the receiver.
    bool sending() const { return m_sending; }

    void stDescription_MouseDown();
    void stChannelName_MouseDown();
    void cbRepeat_Action();
    void pmLocation_Change();
    void pmType_Change();
    void cbEnabled_Action();
    void GroupBox1_MouseDown();
    void ccOkCancel1_OkAction();
    void ccOkCancel1_CancelAction();
    bool _FileClose_Action();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls(const QStringList& locations, const QString& currentLocation);
    void put(QWidget* w, int left, int top, int width, int height, int locks = 0);
    NumbersLettersOnlyEditField* dateField(QWidget* parent, const char* name, int left, int top, int width,
                                           int limit);
    void message(const QString& text);

    QList<QPointer<Label>> m_labels;
    QList<CheckBox*> m_weekDays;
    bool m_sending = false;
};
