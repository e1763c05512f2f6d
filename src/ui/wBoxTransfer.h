#pragma once
#include "platform/ui/Dialog.h"
#include <QPointer>
#include <functional>

#include "receiver/BoxTransfer.h"

class GroupBox;
class Label;
class PushButton;
class SettingsUpload;

// The upload sheet: one line naming the receiver and a Cancel button while a local file, or
// every file of a local folder, goes into a directory of the current receiver (BoxTransfer).
// It closes itself when the upload has ended; a failure is shown first. Callers learn the
// outcome from outcome() after the sheet closed, or from run()'s callback.
//     wBoxTransfer* w = wBoxTransfer::instance(parent);
//     w->init(file, "/etc/tuxbox/", QString());
//     w->exec();
// A settings upload (SettingsUpload) shows through the same sheet, with the step it is at;
// its Cancel stops the upload before the new files are put in place (a set that an earlier, cut
// upload left half in place is finished first, and the sheet stays until then).
class wBoxTransfer : public Dialog {
    Q_OBJECT
public:
    // The open sheet, or a new one within parent.
    static wBoxTransfer* instance(QWidget* parent);
    // Starts the upload at once, before the sheet shows.
    void init(const QString& item, const QString& directory, const QString& heading);
    // Shows the sheet within parent without waiting; done follows after it closed.
    static void run(const QString& item, const QString& directory, const QString& heading, QWidget* parent,
                    std::function<void(BoxTransfer::Outcome outcome, const QString& message)> done);
    // Shows an upload that has started, within parent, until it finishes.
    static wBoxTransfer* showSettingsUpload(SettingsUpload* upload, QWidget* parent);
    // The sheet that is open, if any.
    static wBoxTransfer* openSheet();

    BoxTransfer::Outcome outcome() const { return m_outcome; }
    QString message() const { return m_message; }
    QString myFile;
    QString myPath;
    QString myHeading;
    QString myCablePath() const { return myPath + QStringLiteral("/cable"); }

    GroupBox* GroupBox1;
    Label* stInfo;
    Label* stProgress; // the step a settings upload is at
    PushButton* PushButton1;

    struct Hooks {
        // The failure message within the sheet (tests answer it); unset: a message box.
        std::function<void(QWidget* window, const QString& text)> showMessage;
    };
    static Hooks& hooks();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    explicit wBoxTransfer(QWidget* parent);
    void transferFinished(BoxTransfer::Outcome outcome, const QString& message);
    void showStep();

    BoxTransfer* m_transfer;
    QPointer<SettingsUpload> m_settings;
    QString m_step;
    int m_filesSent = 0;
    bool m_cancelAsked = false;
    BoxTransfer::Outcome m_outcome = BoxTransfer::Outcome::Cancelled;
    QString m_message;
    bool m_ended = false;
};
