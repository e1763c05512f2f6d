// The application object's documents (files handed over on the command line, or by a later
// start to the running program), activation and the package extraction of the Special menu.
#include "app/App.h"

#include "app/AppDeps.h"
#include "app/AppMainWindow.h"
#include "app/FileTypes.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "platform/sys/PathBytes.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Scripts.h"
#include "platform/sys/SingleInstance.h"
#include "platform/sys/TerminationSignals.h"
#include "platform/ui/FileDialogs.h"
#include "receiver/BoxesPrefs.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

QWidget* frontmostWindow() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        app && QApplication::activeWindow())
        return QApplication::activeWindow();
    return AppMainWindow::wMain();
}

QString receivers(qsizetype count) {
    return count == 1 ? QStringLiteral("1 receiver") : QStringLiteral("%1 receivers").arg(count);
}

// A profile file opened from outside replaces the whole receiver list, logins included, so the
// user confirms it first. Only a click on Replace replaces: a question that ends any other way
// (Return on its default button Cancel, Escape, its close box, the program quitting) leaves the
// list alone.
bool replaceReceiversAsked(const QString& path, const QString& text, QWidget* window) {
    const QString name = QFileInfo(path).fileName();
    QMessageBox box(window);
    // A file name is shown as it stands, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringLiteral("Replace your receivers with the ones in \"%1\"?").arg(name));
    QString details =
        QStringLiteral("The file holds %1; your list holds %2. Every receiver of your list will "
                       "be replaced, with its login.")
            .arg(receivers(BoxesPrefs::Parse(text).size()), receivers(AppMainWindow::boxCount()));
    // The panes start afresh for the new receivers: what the bouquet editor holds unsaved goes.
    if (AppMainWindow::bouquetEditsUnsaved())
        details += QStringLiteral(" Your unsaved changes in the bouquet editor will be lost.");
    box.setInformativeText(details);
    QPushButton* replace = box.addButton(QStringLiteral("&Replace"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("&Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
    return box.clickedButton() == replace;
}

// Calls then once, when the window is hidden or goes.
class WhenGone : public QObject {
public:
    WhenGone(QWidget* window, std::function<void()> then) : QObject(window), m_then(std::move(then)) {
        window->installEventFilter(this);
    }
    ~WhenGone() override { fire(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched == parent()) {
            fire();
            deleteLater();
        }
        return false;
    }

private:
    void fire() {
        // After the hiding (or the window's end) has run its course.
        if (auto then = std::exchange(m_then, nullptr))
            QTimer::singleShot(0, QCoreApplication::instance(), std::move(then));
    }
    std::function<void()> m_then;
};

// Tells the end of a receiver check once: when it calls its done, or when the last copy of its
// done goes uncalled (a check dropped for another receiver, or at quit).
class CheckEnd {
public:
    explicit CheckEnd(std::function<void()> ended) : m_ended(std::move(ended)) {}
    ~CheckEnd() { tell(); }
    void tell() {
        // The check's copies may go on its worker thread; the end is told on the GUI thread.
        if (auto ended = std::exchange(m_ended, nullptr); ended && QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(ended), Qt::QueuedConnection);
    }

private:
    std::function<void()> m_ended;
};

// A box, sheet or dialog of the program that takes the input now, or none: the application-modal
// one in front, or a window-modal one up on any window.
QWidget* modalUp() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowModality() != Qt::NonModal)
            return window;
    return nullptr;
}

void bringToFront(QWidget* window) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

// The message of a start that ends here, which the error output has too: a termination signal
// while it is up ends the start as well. False where one did.
bool tellEndingStart(const QString& text) {
    bool signalled = false;
    const TerminationSignals::Diverted ending([&signalled] {
        signalled = true;
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    AppDeps::MsgBox(text);
    return !signalled;
}

// How a start's wait for the folder's program was ended before its end.
enum class WaitEnd { No, Cancel, Signal };

// The window of a start that waits for the folder's program: for whom, and what it waits to open.
QMessageBox* waitWindow(const QStringList& documents) {
    auto* window =
        new QMessageBox(QMessageBox::Information, QStringLiteral("Veltrano"), QString(), QMessageBox::Cancel);
    QStringList names;
    for (const QString& document : documents)
        names << QDir::toNativeSeparators(QFileInfo(document).absoluteFilePath());
    window->setInformativeText(names.isEmpty()
                                   ? QStringLiteral("Once it answers, it comes to the front.")
                                   : QStringLiteral("To open:\n") + names.join(QLatin1Char('\n')));
    // File names are shown as they stand, never as markup.
    window->setTextFormat(Qt::PlainText);
    window->setEscapeButton(QMessageBox::Cancel);
    return window;
}

// The claim of the preference folder, off the GUI thread, which meanwhile shows the wait once the
// claim says that it waits. Its Cancel, and a termination signal, end the wait (endedBy says which).
SingleInstance::Outcome claimShowingTheWait(SingleInstance& instance, const QStringList& documents,
                                            WaitEnd* endedBy) {
    SingleInstance::Outcome outcome = SingleInstance::Outcome::Failed;
    QEventLoop loop;
    // What the claim's thread queued goes with it.
    QObject here;
    std::unique_ptr<QMessageBox> window;
    const bool windows = qobject_cast<QApplication*>(QCoreApplication::instance());
    QObject::connect(&instance, &SingleInstance::waiting, &here, [&](const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        std::fflush(stderr);
        if (!windows)
            return;
        if (!window) {
            window.reset(waitWindow(documents));
            // However it closes (Cancel, Escape, its close box).
            QObject::connect(window.get(), &QDialog::finished, &here, [&] {
                if (*endedBy == WaitEnd::No)
                    *endedBy = WaitEnd::Cancel;
                instance.cancel();
            });
        }
        window->setText(text);
        window->show();
        window->raise();
        window->activateWindow();
    });
    const TerminationSignals::Diverted ending([&] {
        if (*endedBy == WaitEnd::No)
            *endedBy = WaitEnd::Signal;
        instance.cancel();
    });
    std::thread claim([&] {
        outcome = instance.take(documents);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    claim.join();
    if (window) {
        window->disconnect(&here);
        window->hide();
    }
    return outcome;
}

} // namespace

void App::Event_OpenDocument(const QString& path) {
    // A document opened at start may come before the window's panes: it finds them all.
    AppMainWindow::buildAllPanes();
    // A regular file only, opened without waiting: a FIFO handed over would hold the program for
    // ever, and a device's open may act on the device.
    QFile file;
    QString why;
    QByteArray bytes;
    if (!PathBytes::openForReading(file, path, &why) || !PathBytes::readAll(file.handle(), &bytes)) {
        if (why.isEmpty())
            why = PathBytes::errorText(errno);
        throw std::runtime_error(("Could not open the document " + path + ": " + why).toStdString());
    }
    file.close();
    const QString text = QString::fromUtf8(bytes);

    QMainWindow* main = AppMainWindow::wMain();
    main->show();
    main->raise();

    const QString suffix = Globals::getSuffix(QFileInfo(path).fileName());
    if (suffix.compare(QLatin1String(".vlt"), Qt::CaseInsensitive) == 0) {
        if (replaceReceiversAsked(path, text, frontmostWindow()))
            AppMainWindow::importBoxProfiles(path);
        return;
    }
    if (suffix.compare(QLatin1String(".vltc"), Qt::CaseInsensitive) != 0)
        return; // anything else only brings the main window up
    QWidget* front = frontmostWindow();
    const int answer = AppDeps::AskWithTreeOptions(
        QStringLiteral("Import Conversion Presets!"), QStringLiteral("&Add Presets"),
        QStringLiteral("&Cancel"), QStringLiteral("&Replace Presets"),
        QStringLiteral(
            "Do you want to add this presets to your categorties, or replace your categories with this "
            "presets?"),
        front);
    if (answer == 0) {
        if (AppMainWindow::addConversionPresets(text, false))
            AppDeps::ShowInfo(QStringLiteral("Presets successfully added!"), front, QString());
    } else if (answer == 2) {
        if (AppDeps::AskYesNo(QStringLiteral("Do you really want to replace all conversion prestes?"), front,
                              QStringLiteral("All your current presets categories will be lost!"),
                              Globals::DefaultAnswer::Safe)) {
            if (AppMainWindow::addConversionPresets(text, true))
                AppDeps::ShowInfo(QStringLiteral("Presets successfully replaced"), front, QString());
        }
    }
}

std::optional<int> App::claimPreferences(const QStringList& documents) {
    m_instance = std::make_unique<SingleInstance>(Paths::prefsFolder());
    WaitEnd endedBy = WaitEnd::No;
    const SingleInstance::Outcome outcome = claimShowingTheWait(*m_instance, documents, &endedBy);
    switch (outcome) {
    case SingleInstance::Outcome::HandedOver:
        return 0;
    case SingleInstance::Outcome::Cancelled:
        // Asked for by the user at the window: said there too. A signal has nobody to answer.
        std::fprintf(stderr, "%s\n", qPrintable(m_instance->error()));
        if (endedBy == WaitEnd::Cancel && !documents.isEmpty())
            tellEndingStart(m_instance->error());
        return 1;
    case SingleInstance::Outcome::Failed:
        std::fprintf(stderr, "%s\n", qPrintable(m_instance->error()));
        // The user may have ended the program that did not answer before the OK: this start then
        // runs as one that found none.
        if (tellEndingStart(m_instance->error()) && m_instance->holderGone())
            return claimPreferences(documents);
        return 1;
    case SingleInstance::Outcome::Running:
        break;
    }
    m_instance->nameItself();
    // A signal that came as the folder was taken ends the program once it runs, as at any start.
    if (endedBy == WaitEnd::Signal)
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    // Until the start-up's own questions are answered, what is handed over waits.
    connect(m_instance.get(), &SingleInstance::handedOver, this, [this](const QStringList& handed) {
        m_handedOver += handed;
        if (m_startedUp)
            QTimer::singleShot(0, this, &App::openHandedOver);
    });
    // A start that comes during the quit waits for this program to end, then runs by itself.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_instance.get(),
                &SingleInstance::stopListening);
    return std::nullopt;
}

std::function<void(bool)> App::startUpCheck(std::function<void(bool)> done) {
    if (!m_beginningStartUpChecks)
        return done;
    ++m_startUpChecks;
    QPointer<App> self(this);
    auto end = std::make_shared<CheckEnd>([self] {
        if (self)
            self->startUpCheckEnded();
    });
    return [done = std::move(done), end](bool answers) {
        if (done)
            done(answers);
        end->tell();
    };
}

void App::startUpCheckEnded() {
    if (--m_startUpChecks == 0 && !m_beginningStartUpChecks)
        startUpQuestionsAnswered();
}

void App::startUpQuestionsAnswered() {
    if (m_startedUp)
        return;
    // What the start-up left up (the offline message after its question) is answered first.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        new WhenGone(modal, [self = QPointer<App>(this)] {
            if (self)
                self->startUpQuestionsAnswered();
        });
        return;
    }
    m_startedUp = true;
    if (!m_handedOver.isEmpty())
        QTimer::singleShot(0, this, &App::openHandedOver);
}

void App::openHandedOver() {
    if (QWidget* main = AppMainWindow::wMain())
        bringToFront(main);
    if (QWidget* modal = QApplication::activeModalWidget())
        bringToFront(modal);
    // One document at a time: a question about one is answered before the next opens.
    if (m_openingHandedOver || m_handedOver.isEmpty())
        return;
    // A box or sheet that is up (the user's own command asked something) is answered first: the
    // document's question never comes over it. Looked at again once it goes, as another may follow.
    if (QWidget* modal = modalUp()) {
        new WhenGone(modal, [self = QPointer<App>(this)] {
            if (self)
                self->openHandedOver();
        });
        return;
    }
    m_openingHandedOver = true;
    const auto next = qScopeGuard([this] {
        m_openingHandedOver = false;
        if (!m_handedOver.isEmpty())
            QTimer::singleShot(0, this, &App::openHandedOver);
    });
    Event_OpenDocument(m_handedOver.takeFirst());
}

void App::Event_Activate() {
    if (!AppIsOpened)
        return;
    const int tab = AppMainWindow::toolsPanelValue();
    if (tab == 0 && Globals::state().wIPTvIsOpen)
        AppMainWindow::refreshIptvWindow();
    else if (tab == 1)
        AppMainWindow::runStreamInitThread();
    else if (tab == 5)
        AppMainWindow::ftpVeltranoinFocusAgain();
    if (Globals::state().wFtpPicturePreviewIsOpen && tab == 5)
        AppMainWindow::showFtpPicturePreview(true);
}

void App::Event_Deactivate() {
    if (Globals::state().wFtpPicturePreviewIsOpen)
        AppMainWindow::showFtpPicturePreview(false);
}

void App::ExtractIpk(const QString& prompt, const QString& alert) {
    QString package;
    if (hooks.chooseIpk)
        package = hooks.chooseIpk();
    else
        package = FileDialogs::getOpenFileName(nullptr, prompt, QDir::homePath(),
                                               FileTypes1::E2Plugin().nameFilter());
    if (package.isEmpty())
        return;
    Scripts::extractIpk(package, this, [alert](Scripts::IpkResult result, const QString&) {
        if (result == Scripts::IpkResult::AlreadyExtracted)
            AppDeps::MsgBox(alert);
    });
}
