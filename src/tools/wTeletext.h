#pragma once
#include "platform/ui/Dialog.h"

#include <QPointer>
#include <QUrl>

class CloseButtonClass;
class TeletextWebView;

// The teletext of an Enigma1 receiver as its web interface shows it ("/teletext"), in a web
// view that runs the page's scripts, so its buttons lead to the other pages. The view asks
// the receiver with the profile's scheme and port; the login goes to the receiver (and to no
// other host) as Basic authorization when it asks, never in an address, a log or a command
// line; an HTTPS receiver's key is checked against its pinned one. The view keeps nothing on
// disk. It comes from a module loaded the first time the window opens; where that module or
// the web engine cannot be loaded, the window says so in place of the page.
class wTeletext : public Dialog {
    Q_OBJECT
public:
    static wTeletext* instance(QWidget* parent = nullptr);
    static bool isOpen();

    // The web view, or the message that stands in its place.
    QWidget* HTMLViewer1;
    CloseButtonClass* PushButton1;
    // Null where the web view could not be loaded.
    TeletextWebView* view() const { return m_view; }
    // The module file the web view is loaded from; tests point it elsewhere (empty: the
    // program's own).
    static void setModuleFile(const QString& path);
    static QString moduleFile();
    // The address of the page, without any login.
    QUrl address() const { return m_address; }
    // True once the first page has come (or failed to).
    bool loaded() const { return m_loaded; }

signals:
    void Loaded();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    explicit wTeletext(QWidget* parent);
    ~wTeletext() override;
    void pageLoaded();
    TeletextWebView* m_view = nullptr;
    QUrl m_address;
    QPointer<QWidget> m_keySurface; // the view's widget that takes the keys
    bool m_loaded = false;
};
