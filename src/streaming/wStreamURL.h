#pragma once
#include <QString>
#include <functional>

#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class CancelButtonClass;
class CheckBox;
class GroupBox;
class Label;
class PushButton;
class RadioButton;
class TextField;

// The outside address of the program's network stream: "http://", the login when asked for,
// the host (the dynamic-DNS name or fixed address, or this computer's public address) and the
// stream's port. The sheet shows it (the password as dots), copies it, mails it, or saves it as
// a one-entry playlist on the Desktop.
class wStreamURL : public ResizeableSheetWindow {
    Q_OBJECT
public:
    // Opens the sheet modally within parent (the streaming pane does so while a stream to the
    // network runs).
    static void showWithin(QWidget* parent);

    explicit wStreamURL(QWidget* parent = nullptr);
    ~wStreamURL() override;

    CancelButtonClass* pbCanel = nullptr;
    PushButton* pbExport = nullptr;
    GroupBox* GroupBox1 = nullptr;
    RadioButton* rbUseDynDNS = nullptr;
    RadioButton* rbUseCurrentIP = nullptr;
    TextField* efCurrentIP = nullptr;
    CheckBox* cbIncludeLogin = nullptr;
    GroupBox* GroupBox2 = nullptr;
    Label* stStreamURL = nullptr;
    BevelButton* bbGetCurrentIP = nullptr;
    TextField* efDynDNS = nullptr;
    PushButton* pbCopy = nullptr;
    PushButton* pbEmail = nullptr;

    // The address as Copy, Email and Export hand it on (with the login when it is included).
    QString address() const { return m_address; }

    void init();
    void GetCurrentIP();
    void SendUrlByEmail();
    void pbExport_Action();
    void pbCopy_Action();
    void rbUseDynDNS_Action();
    void rbUseCurrentIP_Action();
    void efDynDNS_TextChange();

    // Seams for tests and the desktop: the folder of the exported playlist (the Desktop), the
    // mail program, showing a file, and the message on failure.
    std::function<QString()> desktopFolder;
    // Opens a mailto: address (percent-encoded) in the mail program.
    std::function<void(const QString& mailUrl)> openMail;
    std::function<void(const QString& path)> reveal;
    std::function<void(const QString& message)> message;

signals:
    // GetCurrentIP has its answer (shown in efCurrentIP).
    void currentIPArrived();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int result) override;

private:
    void storeChoices();
    QString m_address;
    bool m_opened = false;
    bool m_stored = false;
};
