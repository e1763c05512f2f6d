// The application object's documents (files handed over on the command line), activation and
// the package extraction of the Special menu.
#include "app/App.h"

#include "app/AppDeps.h"
#include "app/AppMainWindow.h"
#include "app/FileTypes.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "platform/sys/Scripts.h"
#include "platform/ui/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>

#include <stdexcept>

namespace {

QWidget* frontmostWindow() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        app && QApplication::activeWindow())
        return QApplication::activeWindow();
    return AppMainWindow::wMain();
}

} // namespace

void App::Event_OpenDocument(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Could not open the document " + path.toStdString());
    const QString text = QString::fromUtf8(file.readAll());
    file.close();

    QMainWindow* main = AppMainWindow::wMain();
    main->show();
    main->raise();

    const QString suffix = Globals::getSuffix(QFileInfo(path).fileName());
    if (suffix.compare(QLatin1String(".vlt"), Qt::CaseInsensitive) == 0) {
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
                              QStringLiteral("All your current presets categories will be lost!"))) {
            if (AppMainWindow::addConversionPresets(text, true))
                AppDeps::ShowInfo(QStringLiteral("Presets successfully replaced"), front, QString());
        }
    }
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
