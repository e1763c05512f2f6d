// The teletext window's web view, built as a module of its own: the web engine is mapped only
// by a process that opens the teletext window.
#include <QAuthenticator>
#include <QCoreApplication>
#include <QObject>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSslCertificate>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <unistd.h>

#include "tools/TeletextWebView.h"

// Qt's own (exported, declared in its private headers): the context the others share with.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// The engine draws with an OpenGL context shared with Qt's. Linked into the program, it would
// have Qt make one at every start; loaded with the first teletext window, it gets one made here.
// Where none can be made, it draws in software.
void prepareEngine() {
    // The engine refuses to start as root with its sandbox (and ends the process): there, the
    // sandbox, which root cannot have anyway, is left off.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext;
    if (!context->create())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qt_gl_set_global_share_context(context);
    qAddPostRoutine([] {
        QOpenGLContext* shared = QOpenGLContext::globalShareContext();
        qt_gl_set_global_share_context(nullptr);
        delete shared;
    });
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
