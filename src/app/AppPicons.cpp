#include "app/AppPicons.h"

#include <QImage>
#include <QVariant>

#include "bouquets/RowTags.h"
#include "bouquets/wBouquets.h"
#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "mainwindow/wMain.h"
#include "picons/wPiconEditor.h"
#include "picons/wPiconWindows.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "receiver/Bouquet.h"
#include "receiver/GlobalsPicons.h"
#include "ui/DropOnRowListbox.h"

namespace AppPicons {

namespace {
wBouquets* bouquetsPane() {
    return wMain::exists() ? dynamic_cast<wBouquets*>(wMain::instance()->wBouquets1()) : nullptr;
}
} // namespace

void install() {
    wMain::setToolWindow(QStringLiteral("wPiconEditor"), [](const QString& action, const QVariant&) {
        if (action == QLatin1String("close")) {
            wPiconEditor::closeIfOpen();
            return true;
        }
        wPiconEditor::instance()->raise();
        return true;
    });
    wMain::setToolWindow(QStringLiteral("wPiconPreview"), [](const QString& action, const QVariant& argument) {
        if (action == QLatin1String("close")) {
            wPiconPreview::closePreview();
            return true;
        }
        const QVariantList fileAndName = argument.toList();
        if (fileAndName.size() == 2)
            wPiconPreview::showPreview(Globals::OpenPictureWithAlpha(fileAndName[0].toString()),
                                       fileAndName[1].toString());
        return true;
    });
    Globals::hooks().piconEditorInit = [](const QString& reference, const QString& name) {
        if (wPiconEditor* e = wPiconEditor::current())
            e->Init(reference, name);
    };

    wPiconEditor::Hooks& h = wPiconEditor::hooks();
    h.closed = [] {
        if (wBouquets* pane = bouquetsPane()) {
            pane->bbPicons->setValue(false);
            pane->stServiceRefInfo->hide();
            pane->lbAllServices->Refresh();
            pane->lbUserChannels->Refresh();
        }
    };
    h.searchBouquetEditor = [](const QString& text) {
        if (wBouquets* pane = bouquetsPane()) {
            pane->stSearch->hide();
            pane->efSearch->setText(text);
        }
    };
    h.selectedReferences = [](Listbox* list) {
        QStringList refs;
        wBouquets* pane = bouquetsPane();
        if (!pane)
            return refs;
        for (int i = 0; i < list->ListCount(); ++i) {
            if (!list->Selected(i))
                continue;
            const QVariant tag = list->CellTag(i, 0);
            if (list == pane->lbAllServices) {
                if (const auto s = RowTags::service(tag))
                    refs << s->ServiceRef();
            } else if (const auto e = RowTags::bouquet(tag)) {
                refs << BouquetsModule::CleanedServiceReference(e->Service);
            }
        }
        return refs;
    };
    h.createUserBouquet = [](const QList<QPair<QString, QString>>& entries) {
        wBouquets* pane = bouquetsPane();
        if (!pane)
            return;
        const int before = pane->lbUserBouquet->ListCount();
        pane->CreateNewUserBouquet(nullptr);
        if (pane->lbUserBouquet->ListCount() == before)
            return;
        const int row = pane->lbUserBouquet->ListCount() - 1;
        const auto bouquet = RowTags::bouquet(pane->lbUserBouquet->CellTag(row, 0));
        if (!bouquet)
            return;
        for (const auto& [name, reference] : entries) {
            auto entry = std::make_shared<Bouquet>();
            entry->Name = name;
            entry->Service = reference;
            bouquet->Channels.append(entry);
        }
        pane->lbUserBouquet->setListIndex(row);
    };
}

} // namespace AppPicons
