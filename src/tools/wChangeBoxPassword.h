#pragma once
#include "platform/ui/Dialog.h"
#include <QPointer>
#include <functional>

class GroupBox;
class Label;
class TelnetSocketQNL;
class TextField;
class ccOkCancel;

// Changes (or, with Option on Cancel, removes) the current receiver's login password over the
// program's telnet client: logs in, runs "passwd", answers each of its password prompts as it
// comes, and judges the run by the firmware's success sentence. On success the receiver list
// keeps the new password. A session cut after both passwords went, before passwd's answer, is
// judged by a login with the new password. Passwords never reach a log or a message in clear.
class wChangeBoxPassword : public Dialog {
    Q_OBJECT
public:
    static wChangeBoxPassword* instance(QWidget* parent = nullptr);
    static bool isOpen();

    Label* stHeadline;
    Label* stBoxName;
    GroupBox* gbInput1;
    TextField* efPassword1;
    GroupBox* gbInput2;
    TextField* efPassword2;
    ccOkCancel* ccOkCancel1;
    // What the session printed, passwords masked.
    QString LogText;

    void ComperePassword();
    void doTelnet();
    void ccOkCancel1_OkAction();
    void ccOkCancel1_CancelAction();
    bool running() const { return !m_socket.isNull(); }
    // The firmware's sentence that tells the change went through.
    static bool succeeded(const QString& transcript, bool enigma1);
    // Why a new password cannot be typed at the receiver, in words; empty when it can.
    static QString refusal(const QString& password);

    // Seams: the Option key, the removal question and the result message; tests replace them.
    static std::function<bool()>& optionKey();
    static std::function<bool(const QString& question)>& askYesNo();
    static std::function<void(const QString& message, const QString& explanation)>& showResult();

signals:
    void finished(bool ok);

private:
    explicit wChangeBoxPassword(QWidget* parent);
    void output(const QString& text);
    void completed(bool loggedIn);
    // A session cut after both passwords went: the outcome of a login with the new one.
    enum class Outcome { Changed, Failed, CutButChanged, CutAndRefused, CutAndUnknown };
    void checkNewPassword();
    void finish(Outcome outcome);
    QPointer<TelnetSocketQNL> m_socket;
    QString m_newPassword;
    QString m_sinceSend;
    int m_step = 0;
    bool m_done = false;
};
