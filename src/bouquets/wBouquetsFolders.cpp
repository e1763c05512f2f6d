// Saved settings folders beyond opening one: comparing the services with a saved folder's,
// and importing bouquets from one. The comparison window and the import dialog belong to
// the channel-list dialogs; the pane reaches them through its links.
#include "bouquets/wBouquets.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "bouquets/RowTags.h"
#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "core/ChannelFiles.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "receiver/Dreambox.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "platform/ui/FileDialogs.h"

namespace L = LanguageConstants;

void wBouquets::doCompareWithSavedSettings() {
    const QString folder = hooks().chooseFolder
                               ? hooks().chooseFolder(L::kChooseSettingsFolder())
                               : FileDialogs::getExistingDirectory(sheetParent(), L::kChooseSettingsFolder());
    if (folder.isEmpty())
        return;
    // Enigma1 keeps its services in "services"; every other receiver in "lamedb".
    const QString name = Dreambox::isEnigma1() ? QStringLiteral("services") : QStringLiteral("lamedb");
    const QString file = QDir(folder).filePath(name);
    if (!QFileInfo(file).isFile()) {
        showSheet(QLatin1Char('"') + name + QStringLiteral("\" ") + L::kNotFound());
        return;
    }
    QString text;
    if (!ChannelFiles::readText(file, text)) {
        Beep::beep();
        return;
    }
    ServiceModul::GetAllServicesToCompare(text);
    if (links().openTool)
        links().openTool(QStringLiteral("wCompareServices"), QVariant());
}

bool wBouquets::ImportBouquets() {
    const bool tv = rbUserTv->Value();
    const QString folder = hooks().chooseFolder ? hooks().chooseFolder(QString())
                                                : FileDialogs::getExistingDirectory(sheetParent());
    if (folder.isEmpty())
        return true;
    ImportedBouquets.clear();
    if (links().importBouquets)
        ImportedBouquets = links().importBouquets(folder, tv ? QStringLiteral("tv") : QStringLiteral("radio"));
    const auto storeRows = [this, tv] {
        if (tv)
            PutListboxInUserTvBouquets();
        else if (rbUserRadio->Value())
            PutListboxInUserRadioBouquets();
    };
    for (const auto& b : ImportedBouquets) {
        b->Service = BouquetsModule::GetNewBouquetServiceName(QString());
        lbUserBouquet->AddRow(b->Name);
        lbUserBouquet->setCellTag(lbUserBouquet->LastIndex(), 0, RowTags::of(b));
        // The next free id must see this one.
        storeRows();
    }
    if (!ImportedBouquets.isEmpty())
        SetHasChanged(true);
    storeRows();
    UpdateUserBouquet();
    return true;
}
