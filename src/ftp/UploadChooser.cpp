#include "ftp/UploadChooser.h"

#include "core/LanguageConstants.h"
#include "platform/ui/FileDialogs.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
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

void UploadChooser::keepUploadCaption() {
    if (auto* box = findChild<QDialogButtonBox*>())
        if (QPushButton* upload = box->button(QDialogButtonBox::Open))
            upload->setText(LanguageConstants::kUpload());
}

void UploadChooser::accept() {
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
