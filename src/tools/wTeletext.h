#pragma once
#include "platform/ui/Dialog.h"

class CloseButtonClass;
class QTextBrowser;

// The teletext page of an Enigma1 receiver's web interface ("/teletext"), fetched once when
// the window opens through the program's own receiver client (the profile's HTTP or HTTPS
// with its pinned certificate, the login as Basic authorization, never in the address) and
// shown as text: the page's scripts are not run.
class wTeletext : public Dialog {
    Q_OBJECT
public:
    static wTeletext* instance(QWidget* parent = nullptr);
    static bool isOpen();

    QTextBrowser* HTMLViewer1;
    CloseButtonClass* PushButton1;
    // True once the page (or nothing) has come.
    bool loaded() const { return m_loaded; }

signals:
    void Loaded();

private:
    explicit wTeletext(QWidget* parent);
    bool m_loaded = false;
};
