#include "mainwindow/PreferencesPane.h"

#include "core/LanguageConstants.h"
#include "mainwindow/wMain.h"
#include "receiver/BoxesTable.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/TabPanel.h"
#include "streaming/StreamingPrefsPage.h"
#include "tools/wPreferences.h"
#include "ui/QuitChecks.h"
#include "ui/WebServerSocket.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

PreferencesPane::PreferencesPane(QWidget* parent)
    : MainPane(LanguageConstants::kPreferences(), parent), m_prefs(new wPreferences(this)),
      m_streaming(new StreamingPrefsPage(m_prefs->cStreamingPref, m_prefs)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_prefs);
    // Its own File > Import and Export answer only while this tab is shown.
    m_prefs->hooks.preferencesTabShown = [] {
        return wMain::exists() && wMain::instance()->ToolsPanel->Value() == wMain::Preferences;
    };
    // Another row chosen in the receiver list starts the panes afresh for it: the question about
    // the bouquet editor's unsaved changes comes first.
    Listbox* list = m_prefs->lbBoxes;
    QObject::disconnect(list, &Listbox::Change, m_prefs, &wPreferences::lbBoxes_Change);
    connect(list, &Listbox::Change, m_prefs, [this] { boxesListChanged(); });
}

void PreferencesPane::boxesListChanged() {
    Listbox* list = m_prefs->lbBoxes;
    BoxesTable& boxes = BoxesTable::instance();
    const int row = list->ListIndex();
    // The pane's own settings of the list follow the receiver in use; only a row other than it
    // is the user's choice.
    if (m_prefs->fillingBoxList() || row < 0 || row == boxes.ListIndex()) {
        m_prefs->lbBoxes_Change();
        return;
    }
    // A key selects its row twice (as the current row, then as the selection): the second is
    // the choice already answered, and is put back as quietly.
    const bool kept =
        row == m_keptFromRow ||
        !boxes.mayStartAfresh(QStringLiteral("Switch to \"%1\"?").arg(boxes.Cell(row, BoxesPrefs::Name)),
                              QStringLiteral("&Switch"));
    if (!kept) {
        m_prefs->lbBoxes_Change();
        return;
    }
    // Cancel: the list shows the receiver in use again, and nothing else happens.
    {
        const QSignalBlocker quiet(list);
        list->setListIndex(boxes.ListIndex());
    }
    if (m_keptFromRow < 0) {
        m_keptFromRow = row;
        QMetaObject::invokeMethod(
            this, [this] { m_keptFromRow = -1; }, Qt::QueuedConnection);
    }
}

int PreferencesPane::subTab() const {
    return m_prefs->tpPrefs ? m_prefs->tpPrefs->Value() : MainPane::subTab();
}

void PreferencesPane::setSubTab(int tab) {
    if (m_prefs->tpPrefs) {
        // The tab panel restores its stored page when it opens; asked for a page before the
        // pane was ever shown (the start-up after an update, a menu), that must not win.
        m_prefs->tpPrefs->open();
        m_prefs->tpPrefs->setValue(tab);
    } else
        MainPane::setSubTab(tab);
}

bool PreferencesPane::command(const QString& name) {
    if (name == QLatin1String("FileNew")) {
        m_prefs->doNewBox();
        return true;
    }
    if (name == QLatin1String("FileImport"))
        return m_prefs->_FileImport_Action();
    if (name == QLatin1String("FileExport"))
        return m_prefs->_FileExport_Action();
    if (name == QLatin1String("ToggleWebInterface")) {
        m_prefs->ToggleWebInterface();
        return true;
    }
    if (name == QLatin1String("RestartWebInterfaceAsHttp")) {
        m_prefs->RestartWebInterfaceAsHttp();
        return true;
    }
    const QLatin1String tooltips("cbShowTooltips=");
    if (name.startsWith(tooltips)) {
        m_prefs->cbShowTooltips->setValue(name.mid(tooltips.size()) == QLatin1String("True"));
        return true;
    }
    if (name == QLatin1String("ShowNoReceiverYet")) {
        m_prefs->showNoReceiverYet();
        return true;
    }
    const QLatin1String importProfiles("ImportBoxProfiles:");
    if (name.startsWith(importProfiles)) {
        m_prefs->importBoxProfileFile(name.mid(importProfiles.size()));
        return true;
    }
    return false;
}

void PreferencesPane::initForReceiver(const ReceiverInfo& info) {
    m_streaming->initForReceiver(info.enigma2);
    // Only Enigma2 receivers keep timeshift files in a folder of their own.
    m_prefs->gbTimeshift->setEnabled(info.enigma2);
}

void PreferencesPane::collectRunningJobs(RunningJobs& jobs) const {
    if (m_prefs->webServerListening())
        jobs.webInterface = true;
}

void PreferencesPane::stopForQuit(bool everything) {
    m_streaming->storeSettings();
    // Stored first: a server stopped for the quit starts again at the next start.
    m_prefs->storePages();
    if (everything && m_prefs->WebServer)
        m_prefs->WebServer->stopListening();
}
