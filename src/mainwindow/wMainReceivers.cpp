// The receiver menu, the telnet terminal and channel-event logging.
#include "mainwindow/wMain.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "mainwindow/ChannelLogger.h"
#include "mainwindow/MenuBar1.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/Scripts.h"
#include "platform/ui/Timer.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "platform/ui/FileDialogs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

bool askYesNo(wMain* w, const QString& message, const QString& explanation, Globals::DefaultAnswer answer) {
    if (wMain::hooks().askYesNo)
        return wMain::hooks().askYesNo(message, explanation, answer);
    return Globals::AskYesNo(message, w, explanation, answer);
}

void openFile(const QString& path) {
    if (wMain::hooks().openFile)
        wMain::hooks().openFile(path);
    else
        Desktop::openFile(path);
}

} // namespace

void wMain::CreateDreamboxMenu() {
    QMenu* menu = MenuBar1::menu(menuBar(), QStringLiteral("DreamboxMenu"));
    if (!menu)
        return;
    while (menu->actions().size() > 1) {
        QAction* second = menu->actions().at(1);
        menu->removeAction(second);
        delete second;
    }
    const BoxesTable& boxes = BoxesTable::instance();
    const int n = boxes.ListCount();
    for (int i = 1; i < n; ++i) {
        QAction* a = MenuBar1::addMember(menu, QStringLiteral("DreamboxBox"), QStringLiteral("Box 1"));
        connect(a, &QAction::triggered, this,
                [this, a] { routeCommand(a->objectName(), MenuBar1::memberIndex(a)); });
    }
    for (int i = 0; i < n; ++i) {
        QAction* a = MenuBar1::item(menuBar(), QStringLiteral("DreamboxBox"), i);
        if (!a)
            continue;
        a->setText(boxes.Cell(i, 0));
        a->setShortcut(i < 9 ? QKeySequence(QKeyCombination(Qt::CTRL, Qt::Key(Qt::Key_1 + i)))
                             : QKeySequence());
    }
}

bool wMain::askToDropBouquetEdits(const QString& question, const QString& action) {
    // A name still being typed in place is ended first, as a click elsewhere ends it: it is
    // among the changes asked about, and stays when the user keeps them.
    if (MainPane* bouquets = builtPane(Bouquets))
        bouquets->command(QStringLiteral("EndEditInPlace"));
    // A rename that ended with the name as it was leaves nothing to lose.
    if (!runningJobs().bouquetsChanged)
        return true;
    const QString lost = QStringLiteral("Your unsaved changes in the bouquet editor will be lost.");
    if (hooks().askYesNo)
        return hooks().askYesNo(question, lost, Globals::DefaultAnswer::Safe);
    return Globals::AskUser(question, lost, this, action, QStringLiteral("&Cancel"), QString(),
                            Globals::DefaultAnswer::Safe) == 0;
}

bool wMain::_DreamboxBox_Action(int index) {
    BoxesTable& boxes = BoxesTable::instance();
    const bool logging = m_logger->isRunning();
    if (logging) {
        const QString question = LanguageConstants::kSwitchingBoxStopsChannelLogging() + QLatin1Char('\n') +
                                 LanguageConstants::kDoYouWantToProceed();
        // Yes is the default: Yes only stops the logging, and the question about unsaved bouquet
        // edits, whose default keeps them, still comes before anything stops.
        if (!askYesNo(this, question, QString(), Globals::DefaultAnswer::Action))
            return true;
    }
    // Both questions come before anything stops or changes: a Cancel keeps the logging too.
    const QString name = boxes.Cell(index, BoxesPrefs::Name);
    if (index >= 0 && index < boxes.ListCount() &&
        !boxes.mayStartAfresh(QStringLiteral("Switch to \"%1\"?").arg(name), QStringLiteral("&Switch")))
        return true;
    if (logging)
        m_logger->stop();
    const bool wasOffline = Dreambox::state().OFFLINE;
    boxes.setListIndex(index);
    update();
    checkChosenReceiver(wasOffline);
    return true;
}

void wMain::checkChosenReceiver(bool wasOffline) {
    QPointer<wMain> self(this);
    const auto done = [self, wasOffline](bool answers) {
        if (!answers)
            Globals::StopAllTimers();
        if (!self)
            return;
        // Chosen while offline, the pane shown skipped its load then; it loads now that the
        // receiver answers. (The bouquet editor's own check does its start action.)
        const int tab = self->ToolsPanel->Value();
        if (answers && wasOffline && tab != Bouquets)
            if (MainPane* shown = self->builtPane(tab))
                shown->reloadForReceiver();
        self->refreshMenus();
    };
    if (hooks().checkBoxAvailable)
        hooks().checkBoxAvailable(done);
    else
        Dreambox::CheckBoxAvailable(done);
}

void wMain::doTelnetInTerminal() {
    // BoxIpTelnet: the address, or the address, a blank and the forwarded port.
    const QString target = Dreambox::BoxIpTelnet();
    const QStringList args = Scripts::telnetTerminalArguments(target);
    if (args.isEmpty()) {
        tellUser(QStringLiteral("Telnet cannot be started for the address \"%1\".").arg(target));
        return;
    }
    const bool started = hooks().startProgram ? hooks().startProgram(QStringLiteral("x-terminal-emulator"), args)
                                              : Scripts::telnetInTerminal(target);
    if (!started)
        tellUser(QStringLiteral("No terminal could be opened: telnet in a terminal needs the programs "
                                "\"x-terminal-emulator\" and \"telnet\".\n\nTools > Telnet... opens a telnet "
                                "session in this program."));
}

void wMain::tellUser(const QString& message) {
    if (hooks().showInfo)
        hooks().showInfo(message);
    else
        Globals::ShowInfo(message, true);
}

bool wMain::_SpecialLogging_Action() {
    const QDateTime now = QDateTime::currentDateTime();
    QAction* item = MenuBar1::item(menuBar(), QStringLiteral("SpecialLogging"));
    if (item && item->text().compare(LanguageConstants::kOpenChannelLogfile(), Qt::CaseInsensitive) == 0) {
        openFile(m_logger->ChannelLogFile);
        return true;
    }
    if (m_logger->isRunning()) {
        m_logger->stop();
        if (!m_logger->ChannelLogFile.isEmpty() && QFileInfo::exists(m_logger->ChannelLogFile))
            openFile(m_logger->ChannelLogFile);
        refreshMenus();
        return true;
    }
    QString path;
    if (hooks().chooseLogFile) {
        path = hooks().chooseLogFile();
    } else {
        path = FileDialogs::getSaveFileNameLabelled(this, LanguageConstants::kLoggingExplanation(),
                                                    QStringLiteral("Veltrano Logfile.txt"), LanguageConstants::kStart());
    }
    QString why;
    if (!path.isEmpty() && !m_logger->start(path, now, &why))
        tellUser(QStringLiteral("Channel event logging did not start: the log could not be written to %1: %2")
                     .arg(path, why));
    refreshMenus();
    return true;
}
