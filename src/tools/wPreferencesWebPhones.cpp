// The Web Interface page's choice of the one folder that phones may browse. Without one the
// phones' file browser is off; with one they see that folder and what lies below it, nothing else.
#include "tools/wPreferences.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "core/QuarnPrefs.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/FileDialogs.h"

namespace {
const QString kPhoneFolderKey = QStringLiteral("MobileFileBrowserFolder");

// Native separators are for display only; the stored path keeps Qt's forward slashes.
QString phoneFolderText(const QString& folder) {
    return folder.isEmpty() ? QStringLiteral("Phones browse no folder.")
                            : QStringLiteral("Phones browse: ") + QDir::toNativeSeparators(folder);
}
} // namespace

// The controls are children of cvActive, so the folder can only be changed while the web interface
// is inactive.
void wPreferences::createPhoneFolderControls() {
    auto* choose = new BevelButton(QStringLiteral("Folder for Phones..."), cvActive);
    choose->setObjectName("bbPhoneFolder");
    put(choose, 450, 118, 140, 22);
    auto* none = new BevelButton(QStringLiteral("No Folder"), cvActive);
    none->setObjectName("bbPhoneFolderNone");
    put(none, 450, 166, 140, 22);
    Label* shown = makeLabel(cvActive, phoneFolderText(QuarnPrefs::GetPref(kPhoneFolderKey, QString())), 450,
                             142, 140, 22, 9, true);
    shown->setObjectName("stPhoneFolder");
    shown->setToolTip(
        QStringLiteral("Phones that log in to the web interface may stream films and pictures of "
                       "this folder and of the folders below it."));
    // Storing and showing go through one function, so the label cannot differ from the preference.
    // An empty folder is stored as it is and means that none is shared.
    const auto set = [shown](const QString& folder) {
        QuarnPrefs::SetPref(kPhoneFolderKey, folder);
        shown->setText(phoneFolderText(folder));
    };
    connect(choose, &BevelButton::Action, this, [this, set] {
        const QString current = QuarnPrefs::GetPref(kPhoneFolderKey, QString());
        const QString folder = FileDialogs::getExistingDirectory(
            this, QStringLiteral("Folder for Phones"), current.isEmpty() ? QDir::homePath() : current);
        // A cancelled dialog returns an empty string and leaves the folder as it was; only the
        // other button clears it. canonicalFilePath() resolves symbolic links, so the real folder
        // is stored. It returns an empty string for a path that does not exist, which then counts
        // as no folder.
        if (!folder.isEmpty())
            set(QFileInfo(folder).canonicalFilePath());
    });
    connect(none, &BevelButton::Action, this, [set] { set(QString()); });
}
