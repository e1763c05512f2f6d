#pragma once
#include <QDateTime>
#include <optional>

#include "ui/ResizeableSheetWindow.h"

class GroupBox;
class Label;
class NumbersLettersOnlyEditField;
class OkButtonClass;
class PushButton;
class VLCShell;

// How long a recording that has just started shall run: the length in minutes, or the end as
// day, month, year, hour and minute; the two stay in step while the user types. "Ok" gives
// the length, "Endless" none. The sheet proposes the end of the running event.
class wEnterStreamRecordingTime : public ResizeableSheetWindow {
    Q_OBJECT
public:
    // Shows the sheet for the recording, modal within parent, and returns its answer: the
    // minutes, or none for "Endless" or when the sheet was closed from outside.
    static std::optional<qint64> ask(VLCShell& recording, const QDateTime& selectedEventEnd, QWidget* parent);
    // Closes the open sheet without an answer (the receiver refused the stream).
    static void closeOpen();
    static wEnterStreamRecordingTime* openInstance();

    explicit wEnterStreamRecordingTime(QWidget* parent = nullptr);
    ~wEnterStreamRecordingTime() override;

    bool DontFireLengthTextChange = false;
    bool DontFireTimeTextChange = false;
    QDateTime myDate;

    GroupBox* GroupBox1 = nullptr;
    GroupBox* gbLength = nullptr;
    GroupBox* GroupBox2 = nullptr;
    NumbersLettersOnlyEditField* efLength = nullptr;
    NumbersLettersOnlyEditField* efEndTime[5] = {};
    Label* StaticText1[7] = {};
    PushButton* pbClose = nullptr;
    OkButtonClass* pbClose1 = nullptr;

    // Takes the recording's start; proposes the running event's end when the recording is of
    // the running service, else selectedEventEnd; with none, 10 minutes and a beep.
    void init(const VLCShell& recording, const QDateTime& selectedEventEnd);
    void efLength_TextChange();
    void efEndTime_TextChange();
    // "Ok": false (a beep, the sheet stays) for a length below 0.
    bool pbClose1_Action();
    void pbClose_Action();
    std::optional<qint64> answer() const { return m_answer; }

private:
    void setEndFields(const QDateTime& end);
    std::optional<qint64> m_answer;
};
