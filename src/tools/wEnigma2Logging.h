#pragma once
#include "platform/ui/Dialog.h"
#include <QPointer>
#include <functional>

class CloseButtonClass;
class EditFieldQNL;
class Label;
class PushButton;
class TelnetSocketQNL;
class wWait;

// Captures what an Enigma2 receiver's GUI prints: over the program's telnet client it runs
// "init 5", then "enigma2" in the foreground, and appends its output (less the terminal's
// control sequences) between a header and a footer, following new lines while the view is
// at the end; Stop sends Ctrl-C and "init 3 ". Each line goes after the shell's prompt.
// Closing while logging stops the GUI the same way first.
class wEnigma2Logging : public Dialog {
    Q_OBJECT
public:
    static wEnigma2Logging* instance();
    static bool isOpen();

    Label* Label1;
    EditFieldQNL* taE2log;
    PushButton* pbStart;
    PushButton* pbStop;
    PushButton* pbSave;
    CloseButtonClass* pbClose;
    bool doOutput = false;

    void pbStart_Action();
    void pbStop_Action();
    void DoSave();
    bool loggedIn() const;
    // Ready, Starting (init 5 sent), Logging, Stopping (Ctrl-C sent).
    enum class Stage { Connecting, Ready, Starting, Logging, Stopping };
    Stage stage() const { return m_stage; }

    static QString header(const QString& timeStamp);
    static QString footer(const QString& timeStamp, const QString& version, const QString& address);
    // The log text of one read: terminal control sequences ("\x1b[6n", colours) and other
    // control characters removed, line ends as "\n". carry holds what a read left unfinished
    // (a sequence cut at its end) and takes it up again at the next read.
    static QString cleaned(const QString& text, QString* carry = nullptr);

    // Where Save As writes (empty: cancelled); tests replace it.
    static std::function<QString(QWidget* parent, const QString& suggestedName)>& chooseSaveFile();

signals:
    void stageChanged();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    wEnigma2Logging();
    void setStage(Stage s);
    void output(const QString& text);
    void showStopped();
    // The wait sheet over the window while the receiver starts or stops its GUI; the next step
    // follows once it has closed and the shell's prompt is back.
    void showWait(const QString& step, int seconds);
    void goOn();
    static QString timeStamp();
    QPointer<TelnetSocketQNL> m_socket;
    QString m_sinceSend;
    QString m_carry;
    bool m_follow = true;
    bool m_promptBack = false;
    QPointer<wWait> m_wait;
    Stage m_stage = Stage::Connecting;
};
