#include "ftp/UploadChooser.h"

#include "core/LanguageConstants.h"
#include "platform/ui/FileDialogs.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

UploadChooser::UploadChooser(QWidget* parent)
    : QFileDialog(parent, LanguageConstants::kSelectFilesToUpload()) {
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    setLabelText(QFileDialog::Accept, LanguageConstants::kUpload());
    setLabelText(QFileDialog::Reject, LanguageConstants::kCancel());
    setWindowTitle(LanguageConstants::kUpload());
    // The dialog renames its button "Open" while a folder is selected; here it uploads it.
    // These connections come after the dialog's own, so they have the last word.
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>())
        if (view->selectionModel())
            connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    &UploadChooser::keepUploadCaption);
    if (auto* name = findChild<QLineEdit*>())
        connect(name, &QLineEdit::textChanged, this, &UploadChooser::keepUploadCaption);
    connect(this, &QFileDialog::directoryEntered, this, &UploadChooser::keepUploadCaption);
}

QString UploadChooser::typedFolder() const {
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QString typed = edit ? edit->text().trimmed() : QString();
    // Quoted names are the selection's list, not a path typed.
    if (typed.isEmpty() || typed.contains(QLatin1Char('"')))
        return {};
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
        typed.replace(0, 1, QDir::homePath());
    const QFileInfo info(QDir(directory().absolutePath()).filePath(typed));
    return info.isDir() ? QDir::cleanPath(info.absoluteFilePath()) : QString();
}

void UploadChooser::keepUploadCaption() {
    if (auto* box = findChild<QDialogButtonBox*>())
        if (QPushButton* upload = box->button(QDialogButtonBox::Open))
            upload->setText(typedFolder().isEmpty() ? LanguageConstants::kUpload()
                                                    : QFileDialog::tr("&Open"));
}

void UploadChooser::accept() {
    // A folder path typed is where to go, as in the other file dialogs; a folder selected in the
    // list is uploaded.
    if (const QString folder = typedFolder(); !folder.isEmpty()) {
        setDirectory(folder);
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->clear();
        return;
    }
    const QStringList files = selectedFiles();
    const bool allThere = !files.isEmpty() && std::all_of(files.begin(), files.end(), [](const QString& f) {
        return QFileInfo::exists(f);
    });
    if (!allThere) {
        QFileDialog::accept(); // the dialog's own answer to a name that is not there
        return;
    }
    m_chosen = files;
    QDialog::accept();
}

QStringList UploadChooser::choose(QWidget* parent) {
    UploadChooser dialog(parent);
    FileDialogs::prepare(dialog, QString()); // the user's last folder, never the working one
    if (dialog.exec() != QDialog::Accepted)
        return {};
    FileDialogs::remember(dialog.chosen().value(0));
    return dialog.chosen();
}
