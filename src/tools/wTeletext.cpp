#include "tools/wTeletext.h"

#include <QAuthenticator>
#include <QKeyEvent>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <openssl/x509.h>
#include <unistd.h>

#include "platform/net/HttpClient.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverCertificates.h"
#include "tools/ToolWindowMenus.h"
#include "ui/CaptionButtons.h"
#include "ui/ToolSheet.h"

namespace {
QPointer<wTeletext> g_teletext;

int leadingNumber(const QString& text) {
    int n = 0;
    for (const QChar c : text.trimmed()) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

// The web view's engine refuses to start as root with its sandbox (and ends the program):
// there, the sandbox, which root cannot have anyway, is left off.
void prepareEngine() {
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QByteArray publicKeyHash(const QSslCertificate& certificate) {
    const QByteArray der = certificate.toDer();
    const auto* data = reinterpret_cast<const unsigned char*>(der.constData());
    X509* cert = d2i_X509(nullptr, &data, long(der.size()));
    if (!cert)
        return {};
    const QByteArray hash = HttpClient::publicKeySha256(cert);
    X509_free(cert);
    return hash;
}

// The page, the login and the key it answers for: the current receiver's.
class TeletextPage : public QWebEnginePage {
public:
    TeletextPage(QWebEngineProfile* profile, QObject* parent, const QUrl& address, const QString& user,
                 const QString& password, const QString& certificateProfile)
        : QWebEnginePage(profile, parent), m_address(address), m_user(user), m_password(password),
          m_certificateProfile(certificateProfile) {
        connect(this, &QWebEnginePage::authenticationRequired, this,
                [this](const QUrl& url, QAuthenticator* a) {
                    if (sameReceiver(url)) {
                        a->setUser(m_user);
                        a->setPassword(m_password);
                    } else {
                        *a = QAuthenticator(); // another host gets no login
                    }
                });
        connect(this, &QWebEnginePage::certificateError, this, [this](QWebEngineCertificateError error) {
            const QList<QSslCertificate> chain = error.certificateChain();
            if (!sameReceiver(error.url()) || chain.isEmpty()) {
                error.rejectCertificate();
                return;
            }
            // Receivers carry self-signed certificates: their key is the one pinned to the
            // profile, or pinned now when none is yet.
            const QByteArray key = publicKeyHash(chain.first());
            const QByteArray pin = ReceiverCertificates::pin(m_certificateProfile);
            if (key.isEmpty() || (!pin.isEmpty() && pin != key)) {
                error.rejectCertificate();
                return;
            }
            if (pin.isEmpty())
                ReceiverCertificates::trustOnFirstUse(m_certificateProfile, key);
            error.acceptCertificate();
        });
    }

private:
    bool sameReceiver(const QUrl& url) const {
        return url.scheme() == m_address.scheme() &&
               url.host().compare(m_address.host(), Qt::CaseInsensitive) == 0 &&
               url.port(-1) == m_address.port(-1);
    }

    QUrl m_address;
    QString m_user, m_password, m_certificateProfile;
};

} // namespace

wTeletext* wTeletext::instance(QWidget* parent) {
    if (!g_teletext)
        g_teletext = new wTeletext(parent);
    return g_teletext;
}

bool wTeletext::isOpen() {
    return !g_teletext.isNull();
}

wTeletext::wTeletext(QWidget* parent) : Dialog(parent, parent ? Qt::Sheet : Qt::Dialog) {
    setWindowTitle(QStringLiteral("Teletext"));
    prepareToolSheet(this, "wTeletext", parent);
    setFixedSize(482, 588);
    Placement::setDesignSize(this, QSize(482, 588));

    const Dreambox::State& box = Dreambox::state();
    const int port = leadingNumber(box.BoxIsInternet ? box.BoxServerHttpPort : box.BoxPort);
    m_address.setScheme(box.BoxUsingHTTPS ? QStringLiteral("https") : QStringLiteral("http"));
    m_address.setHost(box.BoxIP);
    if (port > 0)
        m_address.setPort(port);
    m_address.setPath(QStringLiteral("/teletext"));

    prepareEngine();
    // Off the record: no cookies, cache or logins kept on disk.
    m_profile = new QWebEngineProfile(this);
    HTMLViewer1 = new QWebEngineView(this);
    HTMLViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    Placement::place(HTMLViewer1, 0, 0, 482, 549);
    auto* page = new TeletextPage(m_profile, HTMLViewer1, m_address, box.BoxUserName, box.BoxPassword,
                                  ReceiverCertificates::profileKey(box.BoxName, box.BoxIP, port));
    HTMLViewer1->setPage(page);
    PushButton1 = new CloseButtonClass(this);
    Placement::place(PushButton1, 181, 558, 120, 20);
    PushButton1->setCancel(true);
    connect(PushButton1, &PushButton::Action, this, &QDialog::close);
    ToolWindowMenus::bindItems(this, {QStringLiteral("FileClose")});
    // The Edit menu acts on the page.
    const struct {
        const char* item;
        QWebEnginePage::WebAction action;
    } editItems[] = {{"EditCopy", QWebEnginePage::Copy},
                     {"EditCut", QWebEnginePage::Cut},
                     {"EditPaste", QWebEnginePage::Paste},
                     {"EditSelectAll", QWebEnginePage::SelectAll}};
    for (const auto& e : editItems) {
        const QWebEnginePage::WebAction action = e.action;
        MenuCommands::bind(HTMLViewer1, QLatin1String(e.item), [this, action] {
            HTMLViewer1->triggerPageAction(action);
            return true;
        });
    }
    MenuCommands::bind(HTMLViewer1, QStringLiteral("EditClear"), [this] {
        HTMLViewer1->page()->runJavaScript(QStringLiteral("document.execCommand('delete')"));
        return true;
    });

    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        // Escape presses Close also while the page has the focus (the view takes every key).
        if (QWidget* surface = HTMLViewer1->focusProxy(); surface && surface != m_keySurface) {
            surface->installEventFilter(this);
            m_keySurface = surface;
        }
        if (m_loaded)
            return;
        m_loaded = true;
        emit Loaded();
    });
    HTMLViewer1->load(m_address);
}

bool wTeletext::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_keySurface && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            PushButton1->click();
            return true;
        }
    }
    return Dialog::eventFilter(watched, e);
}

wTeletext::~wTeletext() {
    // The page goes before the profile it was made with.
    delete HTMLViewer1;
}
