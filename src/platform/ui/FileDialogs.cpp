#include "platform/ui/FileDialogs.h"

#include "platform/sys/PathBytes.h"
#include "platform/ui/Beep.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace FileDialogs {

namespace {

struct State {
    QString lastFolder;
    Runner runner;
    DesktopDialog desktopDialog;
};

State& state() {
    static State s;
    return s;
}

QString baseFolder() {
    const QString last = state().lastFolder;
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

QString startFor(const QString& proposed, bool folder) {
    if (proposed.isEmpty())
        return baseFolder();
    const QFileInfo fi(proposed);
    if (fi.isRelative())
        return QDir(baseFolder()).filePath(proposed);
    if (fi.isDir())
        return fi.absoluteFilePath();
    if (folder)
        return baseFolder();
    // A file in a folder that is there opens there; else its name goes to the user's folder.
    if (QFileInfo(fi.absolutePath()).isDir())
        return fi.absoluteFilePath();
    return fi.fileName().isEmpty() ? baseFolder() : QDir(baseFolder()).filePath(fi.fileName());
}

QString first(const QStringList& list) {
    return list.isEmpty() ? QString() : list.constFirst();
}

QString chosenOne(const QString& chosen) {
    remember(chosen);
    return chosen;
}

QString folderOf(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absolutePath());
}

// Said as Qt's dialog says it of a folder typed that is not there.
void sayNotFound(QWidget* parent, const QString& caption, const QString& folder) {
    QMessageBox::warning(
        parent, caption,
        QFileDialog::tr("%1\nDirectory not found.\nPlease verify the correct directory name was given.")
            .arg(folder));
}

// A folder of files is saved only into a folder that is there: a slip in a typed path would
// otherwise become a tree of new folders.
bool parentMissing(QWidget* parent, const QString& caption, const QString& path) {
    const QString folder = folderOf(path);
    if (PathBytes::isDir(folder))
        return false;
    sayNotFound(parent, caption, folder);
    return true;
}

// Qt's own dialog reads quotes in the typed name as a list of names ("a" "b"): a recording
// named `Film "Der Fall".ts` would be saved as "Der Fall". A save dialog takes one name, so a
// typed name with quotes is taken as it stands. A proposed name that holds bytes Qt cannot
// spell (a receiver file named in Latin-1) is checked by those bytes: Qt would look for
// another file and replace the real one without a question.
// A dialog that saves a folder of files goes by the name field alone, where Qt takes a
// highlighted row before it: a name is the folder saved, in the folder shown (new, or the one of
// that name); no name saves into the folder shown (a stick's root). A path ending in "/", "~" (the
// home folder, as Qt reads it) and a double click open a folder; a path into a folder that is not
// there is refused. Before Save chooses a folder that holds something to replace, the caller's
// question is asked over the dialog; No keeps the dialog up.
class SaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    QString chosen() const { return m_typed.isEmpty() ? selectedFiles().value(0) : m_typed; }

    void setSaveLabel(const QString& label) {
        m_label = label;
        if (!label.isEmpty())
            setLabelText(Accept, label);
    }

    void savesFolders(Replacing replacing, bool replacesWhole, Replacing refusal) {
        m_folders = true;
        m_replacing = std::move(replacing);
        m_refusal = std::move(refusal);
        m_replacesWhole = replacesWhole;
        setOption(DontUseNativeDialog); // the desktop's own dialog cannot choose a folder to save into
        if (QPushButton* save = saveButton()) {
            save->installEventFilter(this);
            // After Qt's own handlers, which name the button for the highlighted row.
            connect(nameEdit(), &QLineEdit::textChanged, this, &SaveDialog::sayWhatSaveDoes);
            for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
                if (QItemSelectionModel* selection = view->selectionModel()) {
                    connect(selection, &QItemSelectionModel::selectionChanged, this,
                            &SaveDialog::sayWhatSaveDoes);
                    connect(selection, &QItemSelectionModel::currentChanged, this,
                            &SaveDialog::sayWhatSaveDoes);
                }
            }
            connect(this, &QFileDialog::directoryEntered, this, &SaveDialog::sayWhatSaveDoes);
            connect(this, &QFileDialog::currentChanged, this, &SaveDialog::sayWhatSaveDoes);
        }
        sayWhatSaveDoes();
    }

    void accept() override {
        if (m_folders) {
            acceptFolder();
            return;
        }
        auto* edit = nameEdit();
        const QString text = edit ? edit->text() : QString();
        if (!text.contains(QLatin1Char('"')) && !PathBytes::holdsKeptBytes(text)) {
            QFileDialog::accept();
            return;
        }
        const QString path =
            withDefaultSuffix(QDir(directory().absolutePath()).filePath(text), defaultSuffix());
        const QFileInfo info(path);
        if (PathBytes::isDir(path)) {
            setDirectory(info.absoluteFilePath());
            edit->clear();
            return;
        }
        if (PathBytes::exists(path) && !testOption(DontConfirmOverwrite) &&
            !askToReplace(
                this, windowTitle(),
                QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName())))
            return;
        m_typed = info.absoluteFilePath();
        QDialog::accept();
    }

protected:
    // Qt turns Save off whenever the name is empty, and names it for the highlighted row; here it
    // always saves or opens what the name field says.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_folders && watched == saveButton()) {
            if (event->type() == QEvent::EnabledChange && saveButton()->isEnabled() != saves())
                saveButton()->setEnabled(saves());
            else if (event->type() == QEvent::Paint)
                sayWhatSaveDoes();
        }
        return QFileDialog::eventFilter(watched, event);
    }

private:
    QLineEdit* nameEdit() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
    QPushButton* saveButton() const {
        auto* box = findChild<QDialogButtonBox*>();
        return box ? box->button(QDialogButtonBox::Save) : nullptr;
    }
    QString nameText() const {
        const QLineEdit* edit = nameEdit();
        return edit ? edit->text() : QString();
    }

    // As Qt reads a typed name: "~" and "~/..." are the home folder, unless the folder shown holds
    // an item of that name.
    QString homeExpanded(const QString& text) const {
        if ((text != QLatin1String("~") && !text.startsWith(QLatin1String("~/"))) ||
            PathBytes::exists(QDir(directory().absolutePath()).filePath(text)))
            return text;
        return QDir::homePath() + text.mid(1);
    }

    // A name that opens a folder rather than naming the one to save.
    bool opensFolder(const QString& text) const {
        return text.endsWith(QLatin1Char('/')) || text == QLatin1String(".") || text == QLatin1String("..") ||
               (text == QLatin1String("~") && homeExpanded(text) != text);
    }

    // The path the name field says, in the folder shown; the folder shown for no name.
    QString pathOfName(const QString& text) const {
        const QString shown = directory().absolutePath();
        if (text.isEmpty())
            return QDir::cleanPath(shown);
        return QDir::cleanPath(QDir(shown).filePath(homeExpanded(text)));
    }

    void acceptFolder() {
        const QString text = nameText();
        // Saved whole in the place of what is there, no name would replace the folder shown.
        if (!saves()) {
            Beep::beep();
            return;
        }
        const QString path = pathOfName(text);
        if (opensFolder(text)) {
            if (PathBytes::isDir(path)) {
                setDirectory(path);
                emit directoryEntered(path);
                if (QLineEdit* edit = nameEdit())
                    edit->clear();
            } else {
                sayNotFound(this, windowTitle(), path);
            }
            return;
        }
        if (!m_replacesWhole && PathBytes::exists(path) && !PathBytes::isDir(path)) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("\"%1\" is a file, not a folder. Choose another name.")
                                     .arg(QFileInfo(path).fileName()));
            return;
        }
        if (parentMissing(this, windowTitle(), path))
            return;
        if (m_refusal) {
            const QString why = m_refusal(path);
            if (!why.isEmpty()) {
                QMessageBox::warning(this, windowTitle(), why);
                return;
            }
        }
        if (m_replacing) {
            const QString question = m_replacing(path);
            if (!question.isEmpty() && !askToReplace(this, windowTitle(), question))
                return;
        }
        m_typed = path;
        QDialog::accept();
    }

    // Whether Save has something to do: saved whole in the place of what is there, no name would
    // replace the folder shown.
    bool saves() const { return !m_replacesWhole || !nameText().trimmed().isEmpty(); }

    // Save for a name or none, Open for a path that opens a folder; off only where saves() says.
    void sayWhatSaveDoes() {
        QPushButton* save = saveButton();
        if (!save)
            return;
        const QString label = opensFolder(nameText()) ? QFileDialog::tr("&Open")
                              : m_label.isEmpty()     ? QFileDialog::tr("&Save")
                                                      : m_label;
        if (save->text() != label)
            save->setText(label);
        if (save->isEnabled() != saves())
            save->setEnabled(saves());
    }

    QString m_typed;
    QString m_label;
    bool m_folders = false;
    bool m_replacesWhole = false;
    Replacing m_replacing;
    Replacing m_refusal;
};

// The name the desktop's own dialog gave, as typed: Qt adds the default suffix to it only after
// that dialog asked about replacing what the typed name names.
QString typedInDesktopDialog(QFileDialog& dialog) {
    const QString suffix = dialog.defaultSuffix();
    dialog.setDefaultSuffix(QString());
    const QString typed = dialog.selectedFiles().value(0);
    dialog.setDefaultSuffix(suffix);
    return typed;
}

QString runSave(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                QString* selectedFilter, QFileDialog::Options options, const QString& button,
                bool folders = false, Replacing replacing = {}, bool replacesWhole = false,
                Replacing refusal = {}) {
    SaveDialog dialog(parent, caption, QString(), filter);
    dialog.setOptions(dialog.options() | options);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString suffix = filterSuffix(filter);
    dialog.setDefaultSuffix(suffix);
    dialog.setSaveLabel(button);
    if (folders)
        dialog.savesFolders(std::move(replacing), replacesWhole, std::move(refusal));
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    prepare(dialog, dir);
    if (folders) {
        // The proposal names the folder to save, also where one of that name is there already
        // (saved again): the dialog shows it beside the others and does not step into it. A
        // proposal ending in "/" names no folder to save, only the one to open at.
        const QFileInfo proposed(startFor(dir, false));
        if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')) && proposed.isDir() &&
            !proposed.fileName().isEmpty()) {
            dialog.setDirectory(proposed.absolutePath());
            dialog.selectFile(proposed.fileName());
        }
    }
    for (;;) {
        QString typed;
        if (state().desktopDialog && !dialog.testOption(QFileDialog::DontUseNativeDialog)) {
            typed = state().desktopDialog(dialog);
            if (typed.isEmpty())
                return QString();
        } else {
            if (dialog.exec() != QDialog::Accepted)
                return QString();
            // Only Qt's own dialog has an item delegate; it asked about the name with its suffix.
            if (dialog.itemDelegate()) {
                if (selectedFilter)
                    *selectedFilter = dialog.selectedNameFilter();
                return dialog.chosen();
            }
            typed = typedInDesktopDialog(dialog);
        }
        if (selectedFilter)
            *selectedFilter = dialog.selectedNameFilter();
        // The desktop's dialog asked about the name as typed: the name written is asked about here.
        const QString path = withDefaultSuffix(typed, suffix);
        if (path == typed || dialog.testOption(QFileDialog::DontConfirmOverwrite) ||
            !PathBytes::exists(path) ||
            askToReplace(parent, dialog.windowTitle(),
                         QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                             .arg(QFileInfo(path).fileName())))
            return path;
        // No: the dialog again, at the name that would have been written.
        dialog.setDirectory(QFileInfo(path).absolutePath());
        dialog.selectFile(QFileInfo(path).fileName());
    }
}

} // namespace

QString filterSuffix(const QString& filter) {
    const QStringList filters = filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (filters.size() != 1)
        return {};
    // "Name (*.ext)" or a bare "*.ext"; a filter of several patterns says no one suffix.
    QString patterns = filters.constFirst().trimmed();
    const qsizetype open = patterns.lastIndexOf(QLatin1Char('('));
    if (open >= 0 && patterns.endsWith(QLatin1Char(')')))
        patterns = patterns.mid(open + 1, patterns.size() - open - 2);
    const QStringList words = patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != 1 || !words.constFirst().startsWith(QLatin1String("*.")))
        return {};
    const QString suffix = words.constFirst().mid(2);
    for (const QChar c : suffix)
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char('.'))
            return {};
    return suffix;
}

QString withDefaultSuffix(const QString& path, const QString& suffix) {
    // Qt's rule: only a name with no dot at all gets it, and never a folder.
    if (suffix.isEmpty() || path.isEmpty() || PathBytes::isDir(path) ||
        QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + suffix;
}

bool askToReplace(QWidget* parent, const QString& caption, const QString& question) {
    return QMessageBox::warning(parent, caption, question, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

QString startPath(const QString& proposed) {
    return startFor(proposed, false);
}

void remember(const QString& chosen) {
    if (chosen.isEmpty())
        return;
    const QFileInfo fi(chosen);
    state().lastFolder = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        QString* selectedFilter, QFileDialog::Options options) {
    const QString start = startFor(dir, false);
    if (state().runner)
        return chosenOne(first(state().runner(QStringLiteral("open"), start)));
    return chosenOne(QFileDialog::getOpenFileName(parent, caption, start, filter, selectedFilter, options));
}

QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                             QString* selectedFilter, QFileDialog::Options options) {
    const QString start = startFor(dir, false);
    const QStringList chosen = state().runner
                                   ? state().runner(QStringLiteral("openMany"), start)
                                   : QFileDialog::getOpenFileNames(parent, caption, start, filter, selectedFilter, options);
    if (!chosen.isEmpty())
        remember(chosen.constFirst());
    return chosen;
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        QString* selectedFilter, QFileDialog::Options options) {
    const QString start = startFor(dir, false);
    if (state().runner)
        return chosenOne(first(state().runner(QStringLiteral("save"), start)));
    return chosenOne(runSave(parent, caption, dir, filter, selectedFilter, options, QString()));
}

QString getSaveFolderName(QWidget* parent, const QString& caption, const QString& proposed,
                          const Replacing& replacing, const QString& button, bool replacesWhole,
                          const Replacing& refusal) {
    QString chosen;
    if (state().runner) {
        // The question is asked of what a test answers in place of the dialog as well.
        chosen = first(state().runner(QStringLiteral("save"), startFor(proposed, false)));
        if (!chosen.isEmpty() && parentMissing(parent, caption, QDir::cleanPath(chosen)))
            chosen.clear();
        const QString why = chosen.isEmpty() || !refusal ? QString() : refusal(QDir::cleanPath(chosen));
        if (!why.isEmpty()) {
            QMessageBox::warning(parent, caption, why);
            chosen.clear();
        }
        const QString question =
            chosen.isEmpty() || !replacing ? QString() : replacing(QDir::cleanPath(chosen));
        if (!question.isEmpty() && !askToReplace(parent, caption, question))
            chosen.clear();
    } else {
        chosen = runSave(parent, caption, proposed, QString(), nullptr, {}, button, true, replacing,
                         replacesWhole, refusal);
    }
    // The next dialog opens beside the folder saved, also when it was there already.
    if (!chosen.isEmpty())
        remember(QFileInfo(chosen).absolutePath());
    return chosen;
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                             QFileDialog::Options options) {
    const QString start = startFor(dir, true);
    if (state().runner)
        return chosenOne(first(state().runner(QStringLiteral("folder"), start)));
    return chosenOne(QFileDialog::getExistingDirectory(parent, caption, start, options));
}

namespace {

// A dialog whose accept button says what happens: what it chose, its folder remembered.
QStringList runLabelled(QWidget* parent, const QString& caption, const QString& dir, const QString& button,
                        const QString& filter, QFileDialog::FileMode mode, QFileDialog::Options options) {
    const bool save = mode == QFileDialog::AnyFile;
    QStringList chosen;
    if (state().runner) {
        const QString kind = save                              ? QStringLiteral("save")
                             : mode == QFileDialog::ExistingFiles ? QStringLiteral("openMany")
                                                                  : QStringLiteral("open");
        chosen = state().runner(kind, startFor(dir, false));
    } else if (save) {
        const QString name = runSave(parent, caption, dir, filter, nullptr, options, button);
        if (!name.isEmpty())
            chosen << name;
    } else {
        QFileDialog dialog(parent, caption, QString(), filter);
        dialog.setOptions(dialog.options() | options);
        dialog.setFileMode(mode);
        dialog.setLabelText(QFileDialog::Accept, button);
        prepare(dialog, dir);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.selectedFiles();
    }
    remember(first(chosen));
    return chosen;
}

QString labelled(QWidget* parent, const QString& caption, const QString& dir, const QString& button,
                 const QString& filter, bool save) {
    if (button.isEmpty())
        return save ? getSaveFileName(parent, caption, dir, filter) : getOpenFileName(parent, caption, dir, filter);
    return first(runLabelled(parent, caption, dir, button, filter,
                             save ? QFileDialog::AnyFile : QFileDialog::ExistingFile, {}));
}

} // namespace

QString getOpenFileNameLabelled(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& button, const QString& filter) {
    return labelled(parent, caption, dir, button, filter, false);
}

QString getSaveFileNameLabelled(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& button, const QString& filter) {
    return labelled(parent, caption, dir, button, filter, true);
}

void openSaveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                      std::function<void(const QString& file)> chosen) {
    if (state().runner) {
        const QString file = chosenOne(first(state().runner(QStringLiteral("save"), startFor(proposed, false))));
        if (!file.isEmpty())
            chosen(file);
        return;
    }
    auto* dialog = new SaveDialog(parent, caption);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowModality(Qt::WindowModal);
    prepare(*dialog, proposed);
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, chosen = std::move(chosen)] {
        const QString file = chosenOne(dialog->chosen());
        if (!file.isEmpty())
            chosen(file);
    });
    dialog->open();
}

QStringList getOpenFileNamesLabelled(QWidget* parent, const QString& caption, const QString& dir,
                                     const QString& button, const QString& filter, QFileDialog::Options options) {
    if (button.isEmpty())
        return getOpenFileNames(parent, caption, dir, filter, nullptr, options);
    return runLabelled(parent, caption, dir, button, filter, QFileDialog::ExistingFiles, options);
}

QString getExistingDirectoryMaking(QWidget* parent, const QString& caption, const QString& folder) {
    const QString own = QDir::cleanPath(folder);
    const bool made = !QFileInfo::exists(own) && QDir().mkpath(own);
    const QString chosen = getExistingDirectory(parent, caption, own);
    if (made && QDir::cleanPath(chosen) != own)
        QDir().rmdir(own); // only while empty
    return chosen;
}

QString getSaveFileNameMaking(QWidget* parent, const QString& caption, const QString& proposed,
                              const QString& filter, const QString& button) {
    if (QFileInfo(proposed).isRelative())
        return getSaveFileNameLabelled(parent, caption, proposed, button, filter);
    const QString own = folderOf(proposed);
    const bool made = !QFileInfo::exists(own) && QDir().mkpath(own);
    const QString chosen = getSaveFileNameLabelled(parent, caption, proposed, button, filter);
    if (made && (chosen.isEmpty() || folderOf(chosen) != own))
        QDir().rmdir(own);
    return chosen;
}

void prepare(QFileDialog& dialog, const QString& proposed) {
    const bool folder = dialog.fileMode() == QFileDialog::Directory;
    const QString start = startFor(proposed, folder);
    const QFileInfo fi(start);
    // A name proposed for saving stays the name even where a folder of that name is there
    // (a settings set saved twice within a minute): the dialog does not step into it.
    const bool name = dialog.acceptMode() == QFileDialog::AcceptSave && !proposed.isEmpty() &&
                      QFileInfo(proposed).isRelative();
    if (fi.isDir() && !name) {
        dialog.setDirectory(start);
        return;
    }
    dialog.setDirectory(fi.absolutePath());
    dialog.selectFile(fi.fileName());
}

void setRunnerForTest(Runner runner) {
    state().runner = std::move(runner);
}

void setDesktopDialogForTest(DesktopDialog dialog) {
    state().desktopDialog = std::move(dialog);
}

void reset() {
    state() = State();
}

} // namespace FileDialogs
