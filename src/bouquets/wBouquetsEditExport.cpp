// Bouquets out of the program as plain files: the bouquet files of the selected bouquets, and
// the channel names of one bouquet as text.
#include "bouquets/wBouquets.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/Charset.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/Beep.h"
#include "platform/ui/FileDialogs.h"
#include "ui/DropOnRowListbox.h"

namespace {

// A name inside the folder that nothing has yet: "name.tv", then "name_2.tv", ... Names are
// bytes: a bouquet named in Latin-1 gets a file named in those bytes.
QString freeFileIn(const QString& folder, const QString& base, const QString& suffix) {
    QString path = folder + QLatin1Char('/') + base + suffix;
    for (int n = 2; PathBytes::exists(path); ++n)
        path = folder + QLatin1Char('/') + base + QLatin1Char('_') + QString::number(n) + suffix;
    return path;
}

// The regular files of a folder by name, as the file system spells them.
QStringList filesIn(const QString& folder) {
    QStringList files;
    for (const QString& name : PathBytes::list(folder))
        if (PathBytes::isFile(folder + QLatin1Char('/') + name))
            files << name;
    files.sort();
    return files;
}

QString suffixOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot);
}

} // namespace

QStringList wBouquets::SaveBouquetFile() {
    const QString prompt = LanguageConstants::kChooseDestinationFoldar();
    const QString destination = hooks().chooseFolder
                                    ? hooks().chooseFolder(prompt)
                                    : FileDialogs::getExistingDirectory(sheetParent(), prompt);
    if (destination.isEmpty())
        return {};
    const QString settings = QDir(Globals::TempFolder()).filePath(QStringLiteral("VltUserSettings"));
    Globals::DeleteDirectory(settings);
    BouquetsModule::UpdateUserTvAndRadioBouquets();
    ServiceModul::ComposeMyServicesFileText();
    if (!BouquetsModule::SaveUserSettings(settings))
        return {};
    const QStringList written = filesIn(settings);
    QStringList copied;
    QStringList failed;
    for (int i = 0; i < lbUserBouquet->ListCount(); ++i) {
        const auto bouquet = lbUserBouquet->Selected(i) ? bouquetAt(i) : nullptr;
        if (!bouquet)
            continue;
        const QString file = bouquet->FileName();
        // Its own spelling first: two files of the set may differ in letter case only.
        QString name = written.contains(file) ? file : QString();
        for (qsizetype n = 0; name.isEmpty() && n < written.size(); ++n)
            if (written.at(n).compare(file, Qt::CaseInsensitive) == 0)
                name = written.at(n);
        QString why = QStringLiteral("its file was not written");
        if (!name.isEmpty()) {
            // The bouquet's name comes from the receiver: it names one file inside the chosen
            // folder, and a second bouquet of the same name never replaces the first one's file.
            const QString target = freeFileIn(QDir::cleanPath(destination),
                                              QStringLiteral("userbouquet.") +
                                                  Globals::SafeFileName(bouquet->Name_FileNameSave()),
                                              suffixOf(file));
            if (FolderWalk::copyFile(settings + QLatin1Char('/') + name, target, &why)) {
                copied << target;
                why.clear();
            }
        }
        if (!why.isEmpty())
            failed << QStringLiteral("\"%1\": %2").arg(bouquet->Name, why);
    }
    if (!failed.isEmpty())
        showSheet(QStringLiteral("These bouquets could not be exported to \"%1\":\n").arg(destination) +
                  failed.join(QLatin1Char('\n')));
    if (!copied.isEmpty())
        Globals::RevealFile(copied.first());
    return copied;
}

QString wBouquets::BouquetChannelsText() const {
    const auto bouquet = bouquetAt(lbUserBouquet->ListIndex());
    if (!bouquet)
        return QString();
    QString text = QStringLiteral("Channel list from Bouquet: \"") +
                   lbUserBouquet->Cell(lbUserBouquet->ListIndex(), 0) + QStringLiteral("\"\r");
    for (const auto& e : bouquet->Channels)
        text += (e->isMarker() ? QStringLiteral("\t") : QString()) + e->Name + QLatin1Char('\r');
    // A text to read: a byte of a name kept in Latin-1 is that letter.
    return Charset::keptBytesAsLatin1(text);
}

void wBouquets::ExportBouquetChannelsAsTextFile(bool toClipboard) {
    const auto bouquet = bouquetAt(lbUserBouquet->ListIndex());
    if (!bouquet)
        return;
    const QString text = BouquetChannelsText();
    if (toClipboard) {
        Globals::PutInClipBoard(text);
        showSheet(QStringLiteral("Channels List has been copied to clipboard!"));
        return;
    }
    const QString prompt = QStringLiteral("Save bouquet channels as text...");
    const QString suggested = Globals::SafeFileName(bouquet->Name_FileNameSave()) + QStringLiteral(".txt");
    const QString chosen = hooks().chooseSaveFile
                               ? hooks().chooseSaveFile(prompt, suggested)
                               : FileDialogs::getSaveFileName(sheetParent(), prompt, suggested);
    if (chosen.isEmpty())
        return;
    // UTF-8 keeps every name, also those no single-byte encoding holds. The file's own name is
    // the bouquet's, in its own bytes where Qt cannot spell them.
    if (!PathBytes::writeFile(chosen, text.toUtf8())) {
        Beep::beep();
        return;
    }
    Globals::RevealFile(chosen);
}
