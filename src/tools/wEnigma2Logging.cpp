#include "tools/wEnigma2Logging.h"
#include "ui/wWait.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QLocale>
#include <QScrollBar>

#include <utility>

#include "channels/ChannelContext.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsLog.h"
#include "core/LanguageConstants.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "receiver/Dreambox.h"
#include "receiver/TelnetSocketQNL.h"
#include "tools/ToolWindowMenus.h"
#include "ui/CaptionButtons.h"
#include "ui/EditFieldQNL.h"
#include "ui/wFindText.h"

namespace {
QPointer<wEnigma2Logging> g_e2Logging;
const QString kStarLine = QString(53, QLatin1Char('*'));

bool atPrompt(const QString& text) {
    return text.endsWith(QLatin1String("# ")) || text.endsWith(QLatin1String("$ "));
}
} // namespace

std::function<QString(QWidget*, const QString&)>& wEnigma2Logging::chooseSaveFile() {
    static std::function<QString(QWidget*, const QString&)> f = [](QWidget* parent, const QString& name) {
        return FileDialogs::getSaveFileName(parent, QString(), name);
    };
    return f;
}

wEnigma2Logging* wEnigma2Logging::instance() {
    if (!g_e2Logging)
        g_e2Logging = new wEnigma2Logging;
    return g_e2Logging;
}

bool wEnigma2Logging::isOpen() {
    return !g_e2Logging.isNull();
}

wEnigma2Logging::wEnigma2Logging() : Dialog(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("wEnigma2Logging"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("enigma2 logging"));
    resize(600, 338);
    setMinimumSize(600, 200);
    Placement::setDesignSize(this, QSize(600, 338));
    using namespace Placement;
    Label1 = new Label(QStringLiteral("enigma2 logging"), this);
    place(Label1, 122, 2, 356, 20, LockLeft | LockTop | LockRight);
    Label1->setBold(true);
    Label1->setTextColor(QColor(0x6A, 0x6A, 0x6A));
    Label1->setTextAlign(Label::AlignCenter);
    taE2log = new EditFieldQNL(this);
    taE2log->setObjectName(QStringLiteral("taE2log"));
    place(taE2log, 20, 34, 560, 246, LockLeft | LockTop | LockRight | LockBottom);
    taE2log->setReadOnly(true);
    taE2log->setTextFont(QStringLiteral("Monospace"));
    pbStart = new PushButton(LanguageConstants::kStart(), this);
    place(pbStart, 20, 298, 110, 20, LockLeft | LockBottom);
    pbStart->setDefault(true);
    pbStop = new PushButton(LanguageConstants::kStop(), this);
    place(pbStop, 142, 298, 110, 20, LockLeft | LockBottom);
    pbStop->setEnabled(false);
    pbSave = new PushButton(LanguageConstants::kSaveAs(), this);
    place(pbSave, 264, 298, 145, 20, LockLeft | LockBottom);
    pbSave->setEnabled(false);
    pbClose = new CloseButtonClass(this);
    place(pbClose, 451, 298, 129, 20, LockRight | LockBottom);
    pbClose->setCancel(true);
    connect(pbStart, &PushButton::Action, this, &wEnigma2Logging::pbStart_Action);
    connect(pbStop, &PushButton::Action, this, &wEnigma2Logging::pbStop_Action);
    connect(pbSave, &PushButton::Action, this, &wEnigma2Logging::DoSave);
    connect(pbClose, &PushButton::Action, this, &QDialog::close);
    // New lines are followed while the end is in view; a user reading further up stays there.
    QScrollBar* bar = taE2log->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { m_follow = value >= bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_follow)
            bar->setValue(maximum);
    });
    // Each Find opens a further find bar over the log.
    MenuCommands::bind(this, QStringLiteral("EditFind"), [this] {
        auto* bar = new wFindText(nullptr);
        bar->init(taE2log, nullptr);
        return true;
    });
    ToolWindowMenus::bindItems(this, {QStringLiteral("EditFind")});
    pbStart->setEnabled(false);

    auto* socket = new TelnetSocketQNL(this);
    m_socket = socket;
    socket->Interactive = true;
    connect(socket, &TelnetSocketQNL::Output, this, &wEnigma2Logging::output);
    connect(socket, &TelnetSocketQNL::LoginSuccess, this, [this] {
        setStage(Stage::Ready);
        pbStart->setEnabled(true);
    });
    socket->Login();
}

bool wEnigma2Logging::loggedIn() const {
    return m_socket && m_socket->LoggedIn;
}

void wEnigma2Logging::setStage(Stage s) {
    m_stage = s;
    emit stageChanged();
}

QString wEnigma2Logging::timeStamp() {
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    return locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral(" | ") +
           locale.toString(now.time(), QLocale::LongFormat);
}

QString wEnigma2Logging::header(const QString& stamp) {
    return kStarLine + QLatin1Char('\n') + QStringLiteral("*    start enigma2 logging: ") + stamp +
           QStringLiteral("     *\n") + kStarLine + QLatin1Char('\n');
}

QString wEnigma2Logging::footer(const QString& stamp, const QString& version, const QString& address) {
    return QStringLiteral("\n\n") + kStarLine + QLatin1Char('\n') +
           QStringLiteral("*     stop enigma2 logging: ") + stamp + QStringLiteral("     *\n") + kStarLine +
           QLatin1Char('\n') + QStringLiteral("logged with Veltrano v") + version + QStringLiteral(" by ") +
           address;
}

QString wEnigma2Logging::cleaned(const QString& text, QString* carry) {
    const QString t = carry ? std::exchange(*carry, QString()) + text : text;
    QString out;
    out.reserve(t.size());
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t.at(i).unicode();
        if (c == 0x1B) {
            // ESC "[" parameters, intermediates and a final byte; ESC and one character else.
            qsizetype j = i + 1;
            if (j < n && t.at(j) == QLatin1Char('[')) {
                ++j;
                while (j < n && t.at(j).unicode() >= 0x20 && t.at(j).unicode() <= 0x3F)
                    ++j;
            }
            if (j >= n) {
                if (carry)
                    *carry = t.mid(i);
                break;
            }
            i = j;
            continue;
        }
        if (c == u'\r') {
            if (i + 1 == n) {
                if (carry)
                    *carry = QStringLiteral("\r");
                break;
            }
            if (t.at(i + 1) != QLatin1Char('\n'))
                out += QLatin1Char('\n');
            continue;
        }
        if (c < 0x20 && c != u'\n' && c != u'\t')
            continue;
        out += QChar(c);
    }
    // An old receiver's query without its escape character.
    return out.remove(QStringLiteral("[6n"), Qt::CaseInsensitive);
}

void wEnigma2Logging::pbStart_Action() {
    if (m_stage != Stage::Ready || !loggedIn())
        return;
    taE2log->setText(header(timeStamp()) + QStringLiteral("init 5\n"));
    m_sinceSend.clear();
    m_carry.clear();
    setStage(Stage::Starting);
    m_socket->WriteLine(QStringLiteral("init 5"));
    pbClose->setEnabled(false);
    pbStart->setEnabled(false);
    pbStart->setDefault(false);
    pbStop->setEnabled(true);
    pbStop->setDefault(true);
    pbSave->setEnabled(false);
    showWait(LanguageConstants::kStart(), 15);
}

void wEnigma2Logging::showWait(const QString& step, int seconds) {
    m_promptBack = false;
    wWait* w = wWait::instance(this);
    w->setWindowModality(Qt::WindowModal);
    w->init(step + QStringLiteral(": enigma2 logging..."), seconds);
    m_wait = w;
    connect(w, &QDialog::finished, this, [this] {
        m_wait = nullptr;
        goOn();
    });
    w->show();
}

void wEnigma2Logging::pbStop_Action() {
    if ((m_stage != Stage::Logging && m_stage != Stage::Starting) || !m_socket)
        return;
    m_sinceSend.clear();
    if (m_stage == Stage::Starting) {
        // Not yet running: no GUI to interrupt.
        m_socket->WriteLine(QStringLiteral("init 3 "));
        doOutput = false;
        showStopped();
        setStage(Stage::Ready);
    } else {
        setStage(Stage::Stopping);
        m_socket->WriteRaw(QByteArray("\x03"));
        showWait(LanguageConstants::kStop(), 10);
    }
    pbStop->setEnabled(false);
}

void wEnigma2Logging::output(const QString& text) {
    m_sinceSend += text;
    if (doOutput)
        taE2log->AppendText(cleaned(text, &m_carry));
    else
        Globals::WriteToDebugWindow(text);
    if (!atPrompt(m_sinceSend))
        return;
    m_promptBack = true;
    goOn();
}

void wEnigma2Logging::goOn() {
    if (!m_promptBack || m_wait)
        return;
    m_promptBack = false;
    if (m_stage == Stage::Starting) {
        // init 5 is through: the GUI runs in the foreground from here.
        m_sinceSend.clear();
        m_socket->WriteLine(QStringLiteral("enigma2"));
        doOutput = true;
        setStage(Stage::Logging);
    } else if (m_stage == Stage::Stopping) {
        m_sinceSend.clear();
        m_socket->WriteLine(QStringLiteral("init 3 "));
        Globals::CloseInfoWindow();
        doOutput = false;
        showStopped();
        taE2log->AppendText(
            footer(timeStamp(), ChannelContext::shortVersion(), ChannelContext::makerWebAddress()));
        setStage(Stage::Ready);
    }
}

// Stopped (or stopped before the GUI ran): Start and Close again, Save when there is a log.
void wEnigma2Logging::showStopped() {
    pbClose->setEnabled(true);
    pbStart->setEnabled(true);
    pbStop->setEnabled(false);
    pbStop->setDefault(false);
    pbStart->setDefault(true);
    pbSave->setEnabled(!taE2log->Text().isEmpty());
}

void wEnigma2Logging::DoSave() {
    const QString path = chooseSaveFile()(
        this, Globals::SafeFileName(Dreambox::state().BoxName + QStringLiteral("_e2-log.txt")));
    if (path.isEmpty())
        return;
    QString why;
    // enigma2 logs the addresses it plays, a provider's login included: a new file is the
    // owner's alone.
    if (!PathBytes::writeFile(path, taE2log->Text().toUtf8(), &why, PathBytes::Access::PrivateIfNew))
        Globals::ShowInfo(QStringLiteral("The log could not be written to %1: %2").arg(path, why), this,
                          QString());
}

void wEnigma2Logging::closeEvent(QCloseEvent* e) {
    if (m_wait) {
        disconnect(m_wait, nullptr, this, nullptr);
        m_wait->close();
    }
    if (m_socket) {
        TelnetSocketQNL* socket = m_socket;
        // The session outlives the window until the receiver has its GUI back.
        socket->setParent(QCoreApplication::instance());
        disconnect(socket, nullptr, this, nullptr);
        if (m_stage == Stage::Logging || m_stage == Stage::Stopping)
            socket->WriteRaw(QByteArray("\x03"));
        if (m_stage != Stage::Ready && m_stage != Stage::Connecting)
            socket->WriteLine(QStringLiteral("init 3 "));
        socket->WriteLine(QStringLiteral("exit"));
        connect(socket, &TelnetSocketQNL::SessionClosed, socket, &QObject::deleteLater);
        connect(socket, &TelnetSocketQNL::Error, socket, &QObject::deleteLater);
        if (!socket->LoggedIn)
            socket->deleteLater();
    }
    QDialog::closeEvent(e);
}
