#pragma once
// What the teletext window asks of its web view. The view lives in a module of its own
// (src/tools/webview), loaded the first time the window opens, so that no other start maps the
// web engine. Only Qt types cross the boundary, and nothing here needs the program's symbols.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtPlugin>

#include <functional>

class QObject;
class QWidget;

class TeletextWebView {
public:
    virtual ~TeletextWebView() = default;
    enum class EditAction { Copy, Cut, Paste, SelectAll, Delete };

    // The view itself; deleting it deletes this object.
    virtual QWidget* widget() = 0;
    virtual void edit(EditAction action) = 0;
    // Runs a script in the page; done (if any) gets its result.
    virtual void runScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
};

class TeletextWebViewFactory {
public:
    struct Page {
        QUrl address;         // without a login
        QString user, password; // sent to that receiver alone, when it asks
        // Whether the receiver's certificate (DER) is accepted, for an HTTPS page with one
        // that is not trusted otherwise.
        std::function<bool(const QByteArray& der)> acceptCertificate;
        // After every page that finished loading.
        std::function<void(bool ok)> loaded;
    };

    virtual ~TeletextWebViewFactory() = default;
    // A view in parent that starts loading page.address. What it keeps belongs to owner, which
    // deletes it after the view: nothing goes to disk.
    virtual TeletextWebView* create(QWidget* parent, QObject* owner, const Page& page) = 0;
};

#define TeletextWebViewFactory_iid "org.veltrano.TeletextWebViewFactory/1"
Q_DECLARE_INTERFACE(TeletextWebViewFactory, TeletextWebViewFactory_iid)
