#include "control/wPluginInstall.h"

#include "control/SingleSheet.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/FileDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace {
QPointer<wPluginInstall>& g_installSheet() {
    static QPointer<wPluginInstall> w;
    return w;
}
} // namespace

std::function<bool(const QString&, QWidget*)>& wPluginInstall::askYesNo() {
    static std::function<bool(const QString&, QWidget*)> f = [](const QString& message, QWidget* window) {
        return Globals::AskYesNo(message, window, QString(), Globals::DefaultAnswer::Safe);
    };
    return f;
}

std::function<void(const QString&, QWidget*)>& wPluginInstall::showMessage() {
    static std::function<void(const QString&, QWidget*)> f = [](const QString& message, QWidget* window) {
        Globals::ShowInfo(message, window, QString());
    };
    return f;
}

wPluginInstall* wPluginInstall::current() {
    return g_installSheet();
}

wPluginInstall* wPluginInstall::run(PackageJob::Kind kind, const QStringList& items, const QString& options,
                                    QWidget* parent, const QString& heading, std::function<void(bool)> closed) {
    auto* w = new wPluginInstall(kind, items, options, parent);
    if (!heading.isEmpty())
        w->stHeading->setText(heading);
    w->m_closed = std::move(closed);
    SingleSheet::show(g_installSheet(), w, parent);
    w->m_job->start();
    return w;
}

wPluginInstall::wPluginInstall(PackageJob::Kind kind, const QStringList& items, const QString& options,
                               QWidget* parent)
    : ResizeableSheetWindow(parent), m_job(new PackageJob(kind, items, options, this)), m_blink(new QTimer(this)) {
    const bool removal = kind == PackageJob::Kind::Remove;
    setWindowTitle(removal ? QStringLiteral("Plugin Removal") : QStringLiteral("Plugin Installation"));
    using namespace Placement;
    namespace LC = LanguageConstants;
    setObjectName(QStringLiteral("wPluginInstall"));
    setAttribute(Qt::WA_DeleteOnClose);
    setDesignSize(this, QSize(464, 332));
    setMinimumSize(200, 148);
    QWidget* main = Globals::mainWindowIfAny();
    resize(main ? main->size() : QSize(464, 332));
    pbClose = new PushButton(LC::kCancel(), this);
    place(pbClose, 329, 306, 115, 20, LockRight | LockBottom);
    taPluginInstallOut = new TextArea(this);
    place(taPluginInstallOut, 19, 38, 425, 256, LockLeft | LockTop | LockRight | LockBottom);
    taPluginInstallOut->setReadOnly(true);
    taPluginInstallOut->setTextFont(QStringLiteral("Monaco"));
    taPluginInstallOut->setTextSize(12);
    {
        QPalette pal = taPluginInstallOut->palette();
        pal.setColor(QPalette::Base, QColor(0xe8, 0xe8, 0xe8));
        pal.setColor(QPalette::Text, Qt::black);
        taPluginInstallOut->setPalette(pal);
    }
    stHeading = new Label(removal ? LC::kUninstall() + QStringLiteral(" Plugins:")
                                  : QStringLiteral("Plugin installation:"),
                          this);
    place(stHeading, 19, 9, 425, 20, LockLeft | LockRight);
    stHeading->setBold(true);
    stHeading->setTextColor(QColor(0x67, 0x67, 0x67));
    labPleaseWait = new Label(LC::kPleaseWait().toUpper(), this);
    place(labPleaseWait, 20, 304, 297, 24, LockLeft | LockRight | LockBottom);
    labPleaseWait->setBold(true);
    labPleaseWait->setTextSize(18);
    labPleaseWait->setTextColor(QColor(0x15, 0x4c, 0x0f));
    m_blink->setInterval(1000);
    connect(m_blink, &QTimer::timeout, this, [this] { labPleaseWait->setVisible(!labPleaseWait->isVisible()); });
    m_blink->start();

    connect(pbClose, &PushButton::Action, this, &wPluginInstall::pbClose_Action);
    connect(m_job, &PackageJob::note, this, [this](const QString& text) { append(text + QLatin1Char('\n')); });
    connect(m_job, &PackageJob::output, this, [this](const QString& text) {
        QString t = text;
        t.remove(QStringLiteral("[6n"));
        append(t);
    });
    connect(m_job, &PackageJob::finished, this, &wPluginInstall::jobFinished);
    connect(m_job, &PackageJob::loginFailed, this, &wPluginInstall::loginFailed);
    // Only told: the indicator goes on blinking and Cancel still asks before it stops the job.
    connect(m_job, &PackageJob::tcpError, this,
            [this] { showMessage()(QStringLiteral("FTP - TCP Error!"), this); });
    MenuCommands::bind(this, QStringLiteral("FileSaveAs"), [this] {
        if (!m_completed)
            return true;
        const QString path = chooseLogFile()(this);
        if (!path.isEmpty() && !saveLogTo(path))
            Globals::ShowInfo(QStringLiteral("The log could not be written to ") + path, this, QString());
        return true;
    });
    MenuCommands::bindEnabler(this, [this] {
        if (QAction* a = MenuCommands::item(QStringLiteral("FileSaveAs")))
            a->setEnabled(m_completed);
    });
    // The sheet holds the main window and so its menu bar: it takes the item's key.
}

std::function<QString(QWidget*)>& wPluginInstall::chooseLogFile() {
    static std::function<QString(QWidget*)> f = [](QWidget* parent) {
        return FileDialogs::getSaveFileName(parent, QString(), QStringLiteral("Plugin log file.txt"));
    };
    return f;
}

void wPluginInstall::setSaveAsText(const QString& text) {
    if (QAction* a = MenuCommands::item(QStringLiteral("FileSaveAs")))
        a->setText(text);
}

void wPluginInstall::append(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char('\r'));
    taPluginInstallOut->moveCursor(QTextCursor::End);
    taPluginInstallOut->insertPlainText(t);
    taPluginInstallOut->verticalScrollBar()->setValue(taPluginInstallOut->verticalScrollBar()->maximum());
}

void wPluginInstall::jobFinished(bool ok, const QString& summary) {
    m_completed = true;
    m_ok = ok;
    m_blink->stop();
    labPleaseWait->hide();
    namespace LC = LanguageConstants;
    // A job that failed says so in place of the completion.
    QString banner = QStringLiteral("FAILED");
    if (ok && m_job->kind() == PackageJob::Kind::Remove) {
        QString complete = LC::kComplete();
        if (const qsizetype mark = complete.indexOf(QLatin1Char('!')); mark >= 0)
            complete.remove(mark, 1);
        banner = (LC::kUninstall() + QLatin1Char(' ') + complete).toUpper();
    } else if (ok) {
        banner = LC::kInstallationCompleted().toUpper();
    }
    append(QStringLiteral("\n\n>>>>>>>>>>>> ") + banner + QStringLiteral(" <<<<<<<<<<<<"));
    if (!summary.isEmpty())
        append(QStringLiteral("\n") + summary);
    append(QStringLiteral("\n"));
    pbClose->setCaption(LC::kClose());
    pbClose->setDefault(true);
    pbClose->setCancel(true);
    // One text after every kind of job, removal included.
    setSaveAsText(QStringLiteral("Save inastallation log as text..."));
}

void wPluginInstall::loginFailed() {
    // The text tells the failure; the sheet stays as it is, Cancel and all, until it is closed.
    QApplication::beep();
    append(QStringLiteral("\nLogin failed!"));
    m_blink->stop();
    labPleaseWait->hide();
}

void wPluginInstall::pbClose_Action() {
    close();
}

bool wPluginInstall::saveLogTo(const QString& path) const {
    // opkg names the feed addresses it fetches from, a private feed's login included: a new file
    // is the owner's alone.
    return PathBytes::writeFile(path, m_job->logText().toUtf8(), nullptr, PathBytes::Access::PrivateIfNew);
}

void wPluginInstall::closeEvent(QCloseEvent* e) {
    // Every way out (the button, Escape, the close box, File > Close) asks while the job runs.
    if (m_job->running() && !askYesNo()(LanguageConstants::kReallyStopProgress(), this)) {
        e->ignore();
        return;
    }
    m_job->cancel();
    setSaveAsText(LanguageConstants::kSaveAs());
    ResizeableSheetWindow::closeEvent(e);
    if (e->isAccepted() && m_closed) {
        // The caller's follow-up (the list read again, its questions) comes once the sheet has
        // gone, not in front of it.
        QObject* context = parentWidget() ? static_cast<QObject*>(parentWidget()) : qApp;
        QMetaObject::invokeMethod(
            context, [closed = std::move(m_closed), ok = m_ok] { closed(ok); }, Qt::QueuedConnection);
        m_closed = nullptr;
    }
}
