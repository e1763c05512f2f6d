#pragma once
#include "platform/ui/Dialog.h"

class GroupBox;
class Label;
class PushButton;
class TextArea;

// Reports an unhandled error and asks how to go on: Resume, Quit or Kill. The answer
// ("resume", "quit" or "kill") goes to the dialogs' shared answer. A click on the mail line
// opens a message with the report to the support address; without an address it keeps the
// report for the user to send, and the line then says where it went.
class wFatalError : public Dialog {
    Q_OBJECT
public:
    static wFatalError* instance();

    void init(const QString& report);
    // Shows the window application-modal and returns the answer ("" when closed otherwise).
    QString run();
    // The body of the report mail.
    QString mailBody() const;
    // What the mail line says once the report was kept instead of mailed.
    void showReportKept(const QString& told);

    Label* Label1;
    TextArea* taError;
    GroupBox* GroupBox1;
    Label* lError;
    PushButton* pbResume;
    PushButton* pbQuit;
    PushButton* pbKill;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    explicit wFatalError(QWidget* parent);
    void answer(const QString& a);
    void fitMailLine();
    QString m_address; // where the report is mailed; empty: kept instead
};
