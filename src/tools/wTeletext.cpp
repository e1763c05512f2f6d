#include "tools/wTeletext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPluginLoader>
#include <QPointer>

#include <openssl/x509.h>

#include "platform/net/HttpClient.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverCertificates.h"
#include "tools/TeletextWebView.h"
#include "tools/ToolWindowMenus.h"
#include "ui/CaptionButtons.h"
#include "ui/ToolSheet.h"

namespace {
QPointer<wTeletext> g_teletext;
QString g_moduleFile;

int leadingNumber(const QString& text) {
    int n = 0;
    for (const QChar c : text.trimmed()) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

QByteArray publicKeyHash(const QByteArray& der) {
    const auto* data = reinterpret_cast<const unsigned char*>(der.constData());
    X509* cert = d2i_X509(nullptr, &data, long(der.size()));
    if (!cert)
        return {};
    const QByteArray hash = HttpClient::publicKeySha256(cert);
    X509_free(cert);
    return hash;
}

// Loaded once and kept: the web engine cannot be unloaded.
TeletextWebViewFactory* webViews(QString* error) {
    // Never destroyed, as the engine it holds.
    static auto* loaders = new QHash<QString, QPluginLoader*>;
    const QString file = wTeletext::moduleFile();
    QPluginLoader*& loader = (*loaders)[file];
    if (!loader)
        loader = new QPluginLoader(file);
    auto* factory = qobject_cast<TeletextWebViewFactory*>(loader->instance());
    if (!factory) {
        // Nothing was loaded that must stay: the next window tries again.
        *error = loader->errorString();
        delete loader;
        loaders->remove(file);
    }
    return factory;
}

} // namespace

wTeletext* wTeletext::instance(QWidget* parent) {
    if (!g_teletext)
        g_teletext = new wTeletext(parent);
    return g_teletext;
}

bool wTeletext::isOpen() {
    return !g_teletext.isNull();
}

void wTeletext::setModuleFile(const QString& path) {
    g_moduleFile = path;
}

// Beside the installed program, or the one built with it while the program runs from its build
// folder (an installed program never loads code from a build folder).
QString wTeletext::moduleFile() {
    if (!g_moduleFile.isEmpty())
        return g_moduleFile;
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString buildDir = QDir(QStringLiteral(VELTRANO_BUILD_DIR)).absolutePath();
    if (exeDir == buildDir || exeDir.startsWith(buildDir + QLatin1Char('/')))
        return QStringLiteral(VELTRANO_WEBVIEW_BUILT);
    return QDir(exeDir + QStringLiteral("/" VELTRANO_MODULES_FROM_BIN))
        .absoluteFilePath(QFileInfo(QStringLiteral(VELTRANO_WEBVIEW_BUILT)).fileName());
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

    QString error;
    if (TeletextWebViewFactory* factory = webViews(&error)) {
        TeletextWebViewFactory::Page page;
        page.address = m_address;
        page.user = box.BoxUserName;
        page.password = box.BoxPassword;
        // Receivers carry self-signed certificates: their key is the one pinned to the profile,
        // or pinned now when none is yet; a changed one is refused with the question every
        // request asks.
        page.acceptCertificate = [certificateProfile = ReceiverCertificates::profileOf(box)](const QByteArray& der) {
            return ReceiverCertificates::acceptKey(certificateProfile, publicKeyHash(der));
        };
        page.loaded = [self = QPointer<wTeletext>(this)](bool) {
            if (self)
                self->pageLoaded();
        };
        m_view = factory->create(this, this, page);
        HTMLViewer1 = m_view->widget();
    } else {
        auto* message = new QLabel(QStringLiteral("The teletext cannot be shown: its web view (%1) could not be "
                                                  "loaded. %2")
                                       .arg(QDir::toNativeSeparators(moduleFile()), error),
                                   this);
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignCenter);
        message->setMargin(20);
        HTMLViewer1 = message;
    }
    HTMLViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    Placement::place(HTMLViewer1, 0, 0, 482, 549);
    PushButton1 = new CloseButtonClass(this);
    Placement::place(PushButton1, 181, 558, 120, 20);
    PushButton1->setCancel(true);
    connect(PushButton1, &PushButton::Action, this, &QDialog::close);
    ToolWindowMenus::bindItems(this, {QStringLiteral("FileClose")});
    if (!m_view) {
        // Nothing will come.
        m_loaded = true;
        return;
    }
    // The Edit menu acts on the page.
    const struct {
        const char* item;
        TeletextWebView::EditAction action;
    } editItems[] = {{"EditCopy", TeletextWebView::EditAction::Copy},
                     {"EditCut", TeletextWebView::EditAction::Cut},
                     {"EditPaste", TeletextWebView::EditAction::Paste},
                     {"EditSelectAll", TeletextWebView::EditAction::SelectAll},
                     {"EditClear", TeletextWebView::EditAction::Delete}};
    for (const auto& e : editItems) {
        const TeletextWebView::EditAction action = e.action;
        MenuCommands::bind(HTMLViewer1, QLatin1String(e.item), [this, action] {
            m_view->edit(action);
            return true;
        });
    }
}

void wTeletext::pageLoaded() {
    if (!m_view)
        return;
    // Escape presses Close also while the page has the focus (the view takes every key).
    if (QWidget* surface = HTMLViewer1->focusProxy(); surface && surface != m_keySurface) {
        surface->installEventFilter(this);
        m_keySurface = surface;
    }
    if (m_loaded)
        return;
    m_loaded = true;
    emit Loaded();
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
    m_view = nullptr;
    delete HTMLViewer1;
}
