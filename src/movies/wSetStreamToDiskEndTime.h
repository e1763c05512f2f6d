#pragma once
#include "platform/ui/Dialog.h"
#include <QDateTime>
#include <optional>

class Label;
class NumbersLettersOnlyEditField;
class VLCShell;
class ccOkCancel;

// When a running recording of a stream to disk ends: its length in minutes from its start,
// or the day, month, year, hour and minute of its end; each entry updates the other.
class wSetStreamToDiskEndTime : public Dialog {
    Q_OBJECT
public:
    explicit wSetStreamToDiskEndTime(QWidget* parent = nullptr);

    void init(VLCShell* shell);
    // Modal within parent; true when OK set the recording's end.
    static bool edit(VLCShell& recording, QWidget* parent);

    // The end a length gives (minutes on top of the start's minute, seconds 0, carried).
    static QDateTime endAfter(const QDateTime& start, qint64 minutes);
    // The end of five field values, carried into the larger units; none when no date results.
    static std::optional<QDateTime> endOf(qint64 day, qint64 month, qint64 year, qint64 hour, qint64 minute);
    // Whole minutes from start to end, rounded.
    static qint64 lengthBetween(const QDateTime& start, const QDateTime& end);

    NumbersLettersOnlyEditField* efLength = nullptr;
    NumbersLettersOnlyEditField* efEndTime[5] = {};
    Label* stRecordingStart = nullptr;
    ccOkCancel* ccOkCancel1 = nullptr;

    void efLength_TextChange();
    void efEndTime_TextChange(int index);
    void ccOkCancel1_OkAction();

    // The message of a refused OK (tests replace it).
    std::function<void(const QString& message)> showMessage;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    std::optional<QDateTime> fieldsEnd() const;
    VLCShell* myVLCShell = nullptr;
    bool DontFireLengthTextChange = false;
    bool DontFireTimeTextChange = false;
};
