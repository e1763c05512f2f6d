#pragma once
#include "ui/ResizeableSheetWindow.h"

#include <functional>

class CheckBox;
class Label;
class Listbox;
class PushButton;
class QToolButton;

// Asks whether packages are to be installed or removed, with opkg's force options to tick.
// The answer goes to the callback: yes and the options (" --opt" each), or no.
class wPluginInstallDialog : public ResizeableSheetWindow {
    Q_OBJECT
public:
    using Answer = std::function<void(bool yes, const QString& options)>;

    // Shows the question as a sheet on parent; mode "install" or "remove".
    static wPluginInstallDialog* ask(const QString& question, QWidget* parent, const QString& mode, Answer answer);
    // The open dialog, if any (tests).
    static wPluginInstallDialog* current();
    // Tests answer every question here instead of showing the dialog; nullptr shows it.
    static std::function<void(const QString& question, const QString& mode, const Answer& answer)>& answerHook();

    Label* Label1;
    Label* lOptions;
    QToolButton* DisclosureTriangle1;
    Listbox* lbOptions;
    PushButton* pbYes;
    PushButton* pbNo;

    QString getOptions() const;
    void setOptionChecked(const QString& option, bool on);
    void pbYes_Action();
    void pbNo_Action();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    wPluginInstallDialog(const QString& question, const QString& mode, QWidget* parent);
    void setExpanded(bool on);
    Answer m_answer;
};
