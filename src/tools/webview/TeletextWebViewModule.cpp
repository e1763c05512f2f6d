// The teletext window's web view, built as a module of its own: the web engine is mapped only
// by a process that opens the teletext window.
#include <QAuthenticator>
#include <QObject>
#include <QSslCertificate>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <unistd.h>

#include "tools/TeletextWebView.h"

namespace {

// The engine refuses to start as root with its sandbox (and ends the process): there, the
// sandbox, which root cannot have anyway, is left off.
void prepareEngine() {
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// The page, the login and the key it answers for: the current receiver's.
class TeletextPage : public QWebEnginePage {
public:
    TeletextPage(QWebEngineProfile* profile, QObject* parent, const TeletextWebViewFactory::Page& p)
        : QWebEnginePage(profile, parent), m_p(p) {
        connect(this, &QWebEnginePage::authenticationRequired, this, [this](const QUrl& url, QAuthenticator* a) {
            if (sameReceiver(url)) {
                a->setUser(m_p.user);
                a->setPassword(m_p.password);
            } else {
                *a = QAuthenticator(); // another host gets no login
            }
        });
        connect(this, &QWebEnginePage::certificateError, this, [this](QWebEngineCertificateError error) {
            const QList<QSslCertificate> chain = error.certificateChain();
            if (!sameReceiver(error.url()) || chain.isEmpty() || !m_p.acceptCertificate ||
                !m_p.acceptCertificate(chain.first().toDer())) {
                error.rejectCertificate();
                return;
            }
            error.acceptCertificate();
        });
        connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            if (m_p.loaded)
                m_p.loaded(ok);
        });
    }

private:
    bool sameReceiver(const QUrl& url) const {
        return url.scheme() == m_p.address.scheme() &&
               url.host().compare(m_p.address.host(), Qt::CaseInsensitive) == 0 &&
               url.port(-1) == m_p.address.port(-1);
    }

    TeletextWebViewFactory::Page m_p;
};

class View final : public QWebEngineView, public TeletextWebView {
public:
    using QWebEngineView::QWebEngineView;

    QWidget* widget() override { return this; }

    void edit(EditAction action) override {
        switch (action) {
        case EditAction::Copy:
            triggerPageAction(QWebEnginePage::Copy);
            break;
        case EditAction::Cut:
            triggerPageAction(QWebEnginePage::Cut);
            break;
        case EditAction::Paste:
            triggerPageAction(QWebEnginePage::Paste);
            break;
        case EditAction::SelectAll:
            triggerPageAction(QWebEnginePage::SelectAll);
            break;
        case EditAction::Delete:
            page()->runJavaScript(QStringLiteral("document.execCommand('delete')"));
            break;
        }
    }

    void runScript(const QString& script, std::function<void(const QVariant&)> done) override {
        page()->runJavaScript(script, [done](const QVariant& v) {
            if (done)
                done(v);
        });
    }
};

} // namespace

class TeletextWebViewModule : public QObject, public TeletextWebViewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TeletextWebViewFactory_iid)
    Q_INTERFACES(TeletextWebViewFactory)
public:
    TeletextWebView* create(QWidget* parent, QObject* owner, const Page& page) override {
        prepareEngine();
        // Off the record: no cookies, cache or logins kept on disk.
        auto* profile = new QWebEngineProfile(owner);
        auto* view = new View(parent);
        view->setPage(new TeletextPage(profile, view, page));
        view->load(page.address);
        return view;
    }
};

#include "TeletextWebViewModule.moc"
