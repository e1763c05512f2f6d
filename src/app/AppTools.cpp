#include "app/AppTools.h"

#include "app/AppMainWindow.h"

#include <QCoreApplication>

#include "core/DontSleepTimer.h"
#include "bouquets/RowTags.h"
#include "bouquets/wBouquets.h"
#include "channels/BouquetsModule.h"
#include "core/BundleResourcesPictures.h"
#include "core/GlobalsHooks.h"
#include "iptv/IptvChannelList.h"
#include "iptv/wIPtvImportExport.h"
#include "iptv/wIptvEdit.h"
#include "receiver/GlobalsIptv.h"
#include "platform/ui/Label.h"
#include "ui/DropOnRowListbox.h"
#include "ui/wEditFieldOnly.h"
#include "mainwindow/wMain.h"
#include "platform/ui/TabPanel.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxHooks.h"
#include "tools/ReceiverListWindow.h"
#include "tools/wAbout.h"
#include "tools/wChangeBoxPassword.h"
#include "tools/wChannelInfo.h"
#include "tools/wDebug.h"
#include "tools/wEnigma2Logging.h"
#include "tools/wInfo.h"
#include "tools/wSatfinder.h"
#include "tools/wSelectStartBox.h"
#include "tools/wTeletext.h"
#include "tools/wTimeshift.h"
#include "ui/ResizeableSheetWindow.h"

namespace AppTools {

namespace {

QWidget* mainWindow() {
    return wMain::exists() ? wMain::instance() : nullptr;
}

// A window that opens by its accessor and shows; "close" closes it when open.
template <class Open, class IsOpen, class Close>
wMain::ToolWindowOpener opener(Open open, IsOpen isOpen, Close closeIt) {
    return [open, isOpen, closeIt](const QString& action, const QVariant&) {
        if (action == QLatin1String("close")) {
            if (isOpen())
                closeIt();
            return true;
        }
        QWidget* w = open();
        w->show();
        w->raise();
        w->activateWindow();
        return true;
    };
}

// The bouquet editor's channel list for the IPTV windows: rows carry the model's entries.
class BouquetChannelRows : public IptvChannelList {
public:
    static BouquetChannelRows& instance() {
        static BouquetChannelRows rows;
        return rows;
    }
    int rowCount() const override { return list() ? list()->ListCount() : 0; }
    QString name(int row) const override { return list() ? list()->Cell(row, 0) : QString(); }
    QString reference(int row) const override { return pane() ? pane()->entryReference(row) : QString(); }
    bool isSelected(int row) const override { return list() && list()->Selected(row); }
    int selectedIndex() const override { return list() ? list()->ListIndex() : -1; }
    void select(int row) override {
        if (list())
            list()->setListIndex(row);
    }
    void writeRow(int row, const QString& name, const QString& reference) override {
        DropOnRowListbox* l = list();
        if (!l || row < 0 || row >= l->ListCount())
            return;
        auto entry = pane()->entryAt(row);
        if (!entry)
            entry = std::make_shared<Bouquet>();
        entry->Name = name;
        entry->Service = reference;
        l->setCell(row, 0, name);
        l->setCellTag(row, 0, RowTags::of(entry));
        const bool marker = BouquetsModule::isMarker(reference);
        l->setCell(row, 1, marker ? QString() : Globals::IPTVType(reference));
        l->setRowPicture(row, marker ? PaperClipPic() : QPixmap());
        l->setCellBold(row, 0, marker);
    }
    int appendRow(const QString& name, const QString& reference) override {
        DropOnRowListbox* l = list();
        if (!l)
            return -1;
        l->AddRow(name);
        const int row = l->LastIndex();
        l->setCellTag(row, 0, RowTags::of(std::make_shared<Bouquet>()));
        writeRow(row, name, reference);
        return row;
    }
    void removeRow(int row) override {
        if (list() && row >= 0 && row < list()->ListCount())
            list()->RemoveRow(row);
    }
    QString bouquetName() const override {
        if (!pane())
            return QString();
        const int row = pane()->lbUserBouquet->ListIndex();
        return row < 0 ? QString() : pane()->lbUserBouquet->Cell(row, 0);
    }
    void storeAndMarkChanged() override {
        if (!pane())
            return;
        pane()->UpdateUserBouquet();
        pane()->SetHasChanged(true);
    }
    QString firstBouquetFirstService() const override {
        const auto bouquet = pane() ? pane()->bouquetAt(0) : nullptr;
        return bouquet && !bouquet->Channels.isEmpty() ? bouquet->Channels.first()->Service : QString();
    }

private:
    static wBouquets* pane() { return wBouquets::instance(); }
    static DropOnRowListbox* list() { return pane() ? pane()->lbUserChannels : nullptr; }
};

void installIptv() {
    IptvChannelList* rows = &BouquetChannelRows::instance();
    wMain::setToolWindow(QStringLiteral("wIPtvImportExport"), [rows](const QString& action, const QVariant&) {
        if (action == QLatin1String("close")) {
            if (wIPtvImportExport::isOpen())
                wIPtvImportExport::instance(rows)->close();
            return true;
        }
        wIPtvImportExport::instance(rows, mainWindow())->show();
        return true;
    });
    wMain::setToolWindow(QStringLiteral("wIPTV"), [](const QString& action, const QVariant&) {
        if (action == QLatin1String("refresh"))
            wIPtvImportExport::refreshIfOpen();
        return true;
    });
    wMain::setToolWindow(QStringLiteral("wIptvEdit"), [rows](const QString& action, const QVariant& argument) {
        if (action == QLatin1String("close")) {
            if (wIptvEdit::isOpen())
                wIptvEdit::instance()->close();
            return true;
        }
        wIptvEdit* editor = wIptvEdit::instance(mainWindow());
        editor->list = rows;
        editor->init(argument.toString(), false);
        editor->show();
        editor->raise();
        return true;
    });
    wEditFieldOnly::clipboardViewClosed = [] { wIPtvImportExport::refreshIfOpen(); };
    wIptvEdit::killVlcStreams() = [] {
        if (wMain::exists())
            wMain::instance()->wStream1()->command(QStringLiteral("KillVlcStream"));
    };
}

} // namespace

void install() {
    installIptv();
    wMain::setPaneFactory(wMain::kAboutPane, [](QWidget* page) -> MainPane* {
        return new wAbout(page, [] {
            if (!wMain::exists())
                return;
            wMain* w = wMain::instance();
            w->MainPanel->setValue(1);
            w->MainPanel_Change();
            WindowTransitionModule::FlipBackWindowQNL(w);
        });
    });

    Globals::Hooks& g = Globals::hooks();
    g.showInfoWindow = [](const Globals::InfoRequest& r) { wInfo::show(r); };
    g.closeInfoWindow = [] { wInfo::closeIfOpen(); };
    Dreambox::hooks().restartBoxOrEnigma = [](std::function<void(bool, const QString&)> done) {
        wInfo::instance()->RestartBoxOrEnigma(std::move(done));
    };
    wDebug::opened() = [] {
        if (wBouquets* pane = wBouquets::instance())
            pane->stServiceRefInfo->show();
    };
    wSatfinderBig::keepAwake() = [](QObject* parent) -> QObject* { return new DontSleepTimer(parent); };

    wMain::setToolWindow(QStringLiteral("wAudioTracks"),
                         opener([] { return wAudioTracks::instance(mainWindow()); }, &wAudioTracks::isOpen,
                                [] { wAudioTracks::instance()->close(); }));
    wMain::setToolWindow(QStringLiteral("wSubChannels"),
                         opener([] { return wSubChannels::instance(); }, &wSubChannels::isOpen,
                                [] { wSubChannels::instance()->close(); }));
    wMain::setToolWindow(QStringLiteral("wSatfinder"),
                         opener([] { return wSatfinder::instance(mainWindow()); }, &wSatfinder::isOpen,
                                [] { wSatfinder::instance()->close(); }));
    wMain::setToolWindow(QStringLiteral("wTeletext"),
                         opener([] { return wTeletext::instance(mainWindow()); }, &wTeletext::isOpen,
                                [] { wTeletext::instance()->close(); }));
    wMain::setToolWindow(QStringLiteral("wChannelInfo"),
                         opener([] { return wChannelInfo::instance(mainWindow()); }, &wChannelInfo::isOpen,
                                [] { wChannelInfo::instance()->close(); }));
    wMain::setToolWindow(QStringLiteral("wTimeshift"),
                         opener([] { return wTimeshift::instance(mainWindow()); }, &wTimeshift::isOpen,
                                [] { wTimeshift::instance()->close(); }));
    wMain::setToolWindow(QStringLiteral("wChangeBoxPassword"),
                         opener([] { return wChangeBoxPassword::instance(mainWindow()); }, &wChangeBoxPassword::isOpen,
                                [] { wChangeBoxPassword::instance()->close(); }));
    wMain::setToolWindow(QStringLiteral("wEnigma2Logging"),
                         opener([] { return wEnigma2Logging::instance(); }, &wEnigma2Logging::isOpen,
                                [] { wEnigma2Logging::instance()->close(); }));
    // Quitting while the GUI is logged stops the logging as its Stop does.
    [[maybe_unused]] static const auto quitConnection = QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        if (wEnigma2Logging::isOpen())
            wEnigma2Logging::instance()->close();
    });
    // The start-up checks the chosen receiver when its sequence comes to the check.
    wSelectStartBox::chosen() = [](int row) {
        if (row < 0) {
            Dreambox::state().OFFLINE = true;
            return;
        }
        AppMainWindow::selectBox(row);
    };
    wMain::setToolWindow(QStringLiteral("wSelectStartBox"),
                         opener([] { return wSelectStartBox::instance(mainWindow()); }, &wSelectStartBox::isOpen,
                                [] { wSelectStartBox::instance()->close(); }));
}

} // namespace AppTools
