#pragma once
#include "platform/ui/Dialog.h"
#include <QPointer>
#include <functional>

#include "receiver/BoxTransfer.h"

class GroupBox;
class Label;
class PushButton;

// The upload sheet: one line naming the receiver and a Cancel button while a local file, or
// every file of a local folder, goes into a directory of the current receiver (BoxTransfer).
// It closes itself when the upload has ended; a failure is shown first. Callers learn the
// outcome from outcome() after the sheet closed, or from run()'s callback.
//     wBoxTransfer* w = wBoxTransfer::instance(parent);
//     w->init(file, "/etc/tuxbox/", QString());
//     w->exec();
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

    BoxTransfer::Outcome outcome() const { return m_outcome; }
    QString message() const { return m_message; }
    QString myFile;
    QString myPath;
    QString myHeading;
    QString myCablePath() const { return myPath + QStringLiteral("/cable"); }

    GroupBox* GroupBox1;
    Label* stInfo;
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

    BoxTransfer* m_transfer;
    BoxTransfer::Outcome m_outcome = BoxTransfer::Outcome::Cancelled;
    QString m_message;
    bool m_ended = false;
};
