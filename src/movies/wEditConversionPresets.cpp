/*
 * Edits the categories of conversion presets on a sheet over the export dialog. The rows of both
 * lists carry shared pointers as row tags. UpdateContainerPresets writes the preset rows back to
 * m_shown, the category they belong to, and has to run before that list is refilled or the
 * categories are read. Renames and updated settings go straight into the shared objects, while
 * m_categories itself is refilled only by OK, which also hands the selected preset to the export
 * dialog. Until then, adding, removing, restoring and importing categories changes only the rows.
 */
#include "movies/wEditConversionPresets.h"

#include "core/BundleResourcesTexts.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "movies/wExportMovie.h"
#include "platform/sys/Keyboard.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "receiver/InputModule.h"
#include "ui/DropOnRowListbox.h"
#include "ui/InputWindow.h"
#include "ui/ccOkCancel.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QSaveFile>

// The row tags are QVariants, which can hold these pointer types only when they are declared as
// metatypes; category() and preset() take them out again with value().
Q_DECLARE_METATYPE(ConvertContainerPtr)
Q_DECLARE_METATYPE(ConversionPresetPtr)

namespace {

BevelButton* presetButton(QWidget* parent, const char* name, const QString& caption, int l, int t, int w, bool bold,
                          const QString& tip) {
    auto* b = new BevelButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    Placement::place(b, l, t, w, 16);
    b->setTextSize(10);
    b->setBold(bold);
    b->setToolTip(tip);
    // A click on the button leaves the keyboard focus on the list. Edit > Rename depends on that
    // focus to know which list is meant.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

DropOnRowListbox* presetList(QWidget* parent, const char* name, const QString& heading, int l) {
    auto* list = new DropOnRowListbox(parent);
    list->setObjectName(QLatin1String(name));
    // The left edge also decides the width: 13 means the category list, anything else the preset
    // list. Moving the category list therefore needs a change here too. The lists span 13 to 159
    // and 163 to 555.
    Placement::place(list, l, 32, l == 13 ? 146 : 392, 263);
    list->setColumnCount(1);
    list->setHasHeading(true);
    list->setHeading(0, heading);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Dragging changes only the order of the rows. For presets UpdateContainerPresets carries it
    // into the category; for categories OK reads the rows from top to bottom.
    list->setEnableDragReorder(true);
    list->UseLine = true;
    list->Disabled = true;
    // Find opens its bar on this sheet: the main window is blocked while the sheet is up.
    list->onFindParentWindow = [parent] { return parent; };
    return list;
}

} // namespace

wEditConversionPresets::wEditConversionPresets(wExportMovie* exportDialog, ConvertContainerList& categories,
                                               ConversionPresetPtr* lastUsedPreset)
    : Dialog(exportDialog), m_export(exportDialog), m_categories(categories), m_lastUsed(lastUsedPreset) {
    namespace L = LanguageConstants;
    setObjectName("wEditConversionPresets");
    setWindowTitle(QStringLiteral("Conversion Presets"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(575, 357);
    Placement::setDesignSize(this, QSize(575, 357));

    lbContainer = presetList(this, "lbContainer", L::kCategory(), 13);
    lbPresets = presetList(this, "lbPresets", Globals::Remove(L::kPresets(), QStringLiteral(":")), 163);
    bbAddPreset = presetButton(this, "bbAddPreset", QStringLiteral("+"), 163, 300, 16, true, L::kAddNewPreset());
    bbUpdatePreset = presetButton(this, "bbUpdatePreset", L::kUpdatePreset(), 290, 300, 139, false,
                                  L::kUpdateSelectedPreset());
    bbRemovePreset = presetButton(this, "bbRemovePreset", QStringLiteral("-"), 178, 300, 16, true,
                                  L::kRemoveSelectedPreset());
    bbRemoveCategory = presetButton(this, "bbRemoveCategory", QStringLiteral("-"), 28, 300, 16, true,
                                    L::kRemoveSelectedCategory());
    bbAddCategory = presetButton(this, "bbAddCategory", QStringLiteral("+"), 13, 300, 16, true, L::kAddNewCategory());
    bbRestoreToDefault =
        presetButton(this, "bbRestoreToDefault", L::kRestoreToDefault(), 48, 300, 103, false, QString());
    // These four need a selected row. lbContainer_Change and lbPresets_Change switch them on and
    // off from here on; adding a category and restoring the defaults stay possible without a
    // selection.
    for (BevelButton* b : {bbAddPreset, bbUpdatePreset, bbRemovePreset, bbRemoveCategory})
        b->setEnabled(false);
    StaticText1 = new Label(L::kConversionPresets(), this);
    StaticText1->setObjectName("StaticText1");
    Placement::place(StaticText1, 13, 5, 542, 20);
    StaticText1->setBold(true);
    StaticText1->setTextSize(14);
    StaticText1->setTextColor(QColor(0x84, 0x84, 0x84));
    StaticText1->setTextAlign(Label::AlignCenter);
    ccOkCancel1 = new ccOkCancel(this);
    ccOkCancel1->setObjectName("ccOkCancel1");
    Placement::place(ccOkCancel1, 353, 328, 202, 22);

    connect(lbContainer, &Listbox::Change, this, &wEditConversionPresets::lbContainer_Change);
    connect(lbPresets, &Listbox::Change, this, &wEditConversionPresets::lbPresets_Change);
    for (DropOnRowListbox* list : {lbContainer, lbPresets}) {
        connect(list, &DropOnRowListbox::DoubleClick, this, [this, list] { renameSelected(list); });
        // Edit > Rename on the focused list edits its selected name; the list enables the item
        // while a row is selected.
        list->Renameable = true;
        list->onRenameAction = [this, list] {
            renameSelected(list);
            return true;
        };
        // Characters 8 and 127 are Backspace and Delete; they go through the same methods as the
        // minus buttons, so the question is asked here too. Character 9 is Tab and changes to the
        // other list.
        list->onKeyDown = [this, list](const QString& key) {
            if (key == QString(QChar(8)) || key == QString(QChar(127))) {
                if (list->ListIndex() >= 0)
                    list == lbContainer ? RemoveCategory() : RemovePreset();
                return false;
            }
            if (key == QString(QChar(9))) {
                DropOnRowListbox* other = list == lbContainer ? lbPresets : lbContainer;
                other->setFocus();
                // Without a selection the list reached by Tab would have no row for Delete or
                // Rename to act on, so its first row is selected.
                if (other->ListIndex() < 0 && other->ListCount() > 0)
                    other->setListIndex(0);
                return true;
            }
            return false;
        };
    }
    // The edited text goes into the category object itself, which m_categories may share. A row
    // without a category is passed over.
    connect(lbContainer, &Listbox::CellAction, this, [this](int row) {
        if (const ConvertContainerPtr c = category(row))
            c->Name = lbContainer->Cell(row, 0);
    });
    connect(lbPresets, &Listbox::CellAction, this, [this](int row) {
        if (const ConversionPresetPtr p = preset(row)) {
            p->Name = lbPresets->Cell(row, 0);
            UpdateContainerPresets();
        }
    });
    // A drag alone does not call UpdateContainerPresets; leaving the list is one of the points at
    // which its new order is stored.
    connect(lbPresets, &Listbox::LostFocus, this, &wEditConversionPresets::UpdateContainerPresets);
    connect(bbAddPreset, &BevelButton::Action, this, &wEditConversionPresets::bbAddPreset_Action);
    connect(bbUpdatePreset, &BevelButton::Action, this, &wEditConversionPresets::bbUpdatePreset_Action);
    connect(bbRemovePreset, &BevelButton::Action, this, &wEditConversionPresets::RemovePreset);
    connect(bbRemoveCategory, &BevelButton::Action, this, &wEditConversionPresets::RemoveCategory);
    connect(bbAddCategory, &BevelButton::Action, this, &wEditConversionPresets::bbAddCategory_Action);
    connect(bbRestoreToDefault, &BevelButton::Action, this, &wEditConversionPresets::bbRestoreToDefault_Action);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wEditConversionPresets::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &wEditConversionPresets::ccOkCancel1_CancelAction);

    // File > Export / Import: the Option key as the menu opens chooses all categories / replace.
    MenuCommands::bind(this, QStringLiteral("FileExport"), [this] {
        // The item's text is the memory of the Option key: the enabler below writes it, and it is
        // compared here with the same constant. Changing the text in one place only would make the
        // command export a single category. Without a menu item that form is used as well.
        const QAction* item = MenuCommands::item(QStringLiteral("FileExport"));
        return _FileExport_Action(item && item->text() == LanguageConstants::kExportAllCategories());
    });
    MenuCommands::bind(this, QStringLiteral("FileImport"), [this] {
        // As with Export, the text set by the enabler decides; without a menu item the file's
        // categories are added, not put in place of the others.
        const QAction* item = MenuCommands::item(QStringLiteral("FileImport"));
        return _FileImport_Action(item && item->text() == LanguageConstants::kImportPresetReplaceAll());
    });
    // Export's key with Option is the main menu's EPG key, which this sheet blocks anyway: here
    // it is the Option form of Export, so all categories can be exported from the keyboard.
    auto* exportAll = new QAction(this);
    exportAll->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
    exportAll->setShortcutContext(Qt::WindowShortcut);
    connect(exportAll, &QAction::triggered, this, [this] { _FileExport_Action(true); });
    addAction(exportAll);
    MenuCommands::bind(this, QStringLiteral("EditRename"), [this] { return _EditRename_Action(); });
    MenuCommands::bindEnabler(this, [this] {
        namespace L = LanguageConstants;
        const bool opt = option();
        if (QAction* e = MenuCommands::item(QStringLiteral("FileExport"))) {
            e->setText(opt ? L::kExportAllCategories() : L::kExportCategory());
            // Exporting all categories needs no selection, exporting one does.
            e->setEnabled(opt || lbContainer->ListIndex() >= 0);
        }
        if (QAction* i = MenuCommands::item(QStringLiteral("FileImport"))) {
            i->setText(opt ? L::kImportPresetReplaceAll() : L::kImportPreset());
            i->setEnabled(true);
        }
        // _EditRename_Action picks the list by focus, so a selected row counts only in the list
        // that has it.
        if (QAction* r = MenuCommands::item(QStringLiteral("EditRename")))
            r->setEnabled((lbContainer->hasFocus() && lbContainer->ListIndex() >= 0) ||
                          (lbPresets->hasFocus() && lbPresets->ListIndex() >= 0));
    });
    // Has to come after the connections: selecting a category in init() fills the preset list
    // through lbContainer_Change, and only then is there a preset row to select.
    init();
}

bool wEditConversionPresets::option() const {
    return dialogs.optionKey ? dialogs.optionKey() : Keyboard::optionKey();
}

void wEditConversionPresets::tell(const QString& message) {
    if (dialogs.showInfo)
        dialogs.showInfo(message);
    else
        Globals::ShowInfo(message, this, QString());
}

// The hook gets no default answer; that matters only to the real question sheet.
bool wEditConversionPresets::ask(const QString& question, const QString& explanation,
                                 Globals::DefaultAnswer answer) {
    return dialogs.askYesNo ? dialogs.askYesNo(question, explanation)
                            : Globals::AskYesNo(question, this, explanation, answer);
}

QString wEditConversionPresets::askName(const QString& title, const QString& prompt) {
    if (dialogs.askName)
        return dialogs.askName(title, prompt);
    // The input window refuses an empty name and keeps a pasted break out of the field.
    InputWindow* input = InputWindow::instance(this);
    input->stInputTitle->setText(title);
    input->stPromptText->setText(prompt);
    input->showModalWithin(this);
    // An empty result stands for a cancelled prompt, and the callers stop on it. InputText counts
    // only when InputButton is 1.
    return InputModule::state().InputButton == 1 ? InputModule::state().InputText : QString();
}

// Null for a row outside the list, so the -1 of an empty selection can be passed in directly.
ConvertContainerPtr wEditConversionPresets::category(int row) const {
    return row >= 0 && row < lbContainer->ListCount() ? lbContainer->RowTag(row).value<ConvertContainerPtr>() : nullptr;
}

ConversionPresetPtr wEditConversionPresets::preset(int row) const {
    return row >= 0 && row < lbPresets->ListCount() ? lbPresets->RowTag(row).value<ConversionPresetPtr>() : nullptr;
}

void wEditConversionPresets::addCategoryRow(const ConvertContainerPtr& c) {
    lbContainer->AddRow(c->Name);
    // The tag has to follow each AddRow: category() reads nothing else, and a row without it would
    // come back as null.
    lbContainer->setRowTag(lbContainer->ListCount() - 1, QVariant::fromValue(c));
}

void wEditConversionPresets::init() {
    for (const ConvertContainerPtr& c : std::as_const(m_categories))
        addCategoryRow(c);
    // No last used preset, or none set yet: nothing is selected.
    if (!m_lastUsed || !*m_lastUsed)
        return;
    const QString name = (*m_lastUsed)->Name;
    for (int r = 0; r < lbContainer->ListCount(); ++r) {
        const ConvertContainerPtr c = category(r);
        for (int i = 0; i < c->myPresets.size(); ++i) {
            // Found by name, ignoring case, not by pointer. If two categories hold a preset of
            // that name, the one in the upper category is selected.
            if (c->myPresets.at(i)->Name.compare(name, Qt::CaseInsensitive) == 0) {
                lbContainer->setListIndex(r);
                lbPresets->setListIndex(i);
                lbPresets->setFocus();
                return;
            }
        }
    }
}

// Order matters here: the old category takes over its rows first, then the list is emptied, and
// only then does m_shown change. With m_shown changed first, the new category would be given the
// presets of the old one.
void wEditConversionPresets::lbContainer_Change() {
    // A reordered or renamed preset list belongs to the category it showed.
    UpdateContainerPresets();
    const int row = lbContainer->ListIndex();
    bbAddPreset->setEnabled(row >= 0);
    bbRemoveCategory->setEnabled(row >= 0);
    lbPresets->DeleteAllRows();
    m_shown = category(row);
    // Called directly so that the update and remove buttons go off with the emptied list. This has
    // to happen before the return for an empty selection.
    lbPresets_Change();
    if (!m_shown)
        return;
    for (const ConversionPresetPtr& p : std::as_const(m_shown->myPresets)) {
        lbPresets->AddRow(p->Name);
        lbPresets->setRowTag(lbPresets->ListCount() - 1, QVariant::fromValue(p));
    }
}

void wEditConversionPresets::lbPresets_Change() {
    const bool selected = lbPresets->ListIndex() >= 0;
    bbUpdatePreset->setEnabled(selected);
    bbRemovePreset->setEnabled(selected);
}

void wEditConversionPresets::renameSelected(DropOnRowListbox* list) {
    const int row = list->ListIndex();
    if (row < 0)
        return;
    // Only opens the cell; the new name arrives through CellAction.
    list->EditCell(row, 0);
    // The whole name is selected, so typing replaces it. There may be no active cell, hence the
    // check.
    if (QLineEdit* cell = list->ActiveCell())
        cell->selectAll();
}

// Rebuilds the category's presets from the rows: after C is dragged to the top of A, B, C,
// myPresets is C, A, B. The row tags keep the presets alive across the clear. Does nothing when
// m_shown is null; otherwise lbPresets has to show the presets of m_shown.
void wEditConversionPresets::UpdateContainerPresets() {
    if (!m_shown)
        return;
    m_shown->myPresets.clear();
    for (int r = 0; r < lbPresets->ListCount(); ++r)
        m_shown->myPresets.append(preset(r));
}

// Reads the export dialog's settings into a throwaway preset and asks it for a field that could
// not be stored. An empty field name means that all can; otherwise the user is told which one and
// the result is false.
bool wEditConversionPresets::exportSettingsStorable() {
    ConversionPresetClass settings;
    m_export->getPreset(settings);
    // The name has a line of its own in the stored text; only the settings are joined by "∆".
    const QString field = settings.unstorableField();
    if (field.isEmpty())
        return true;
    // Turns field names into words for the message: a separator in ExtraCode is reported as
    // "FFmpeg code", one in vWidth or vHeight as "size". A field missing here appears under its
    // own name.
    static const QMap<QString, QString> labels{{"FileSuffix", "File Format"}, {"vCodec", "video codec"},
                                               {"vBitrate", "video bitrate"}, {"vWidth", "size"},
                                               {"vHeight", "size"},           {"aCodec", "audio codec"},
                                               {"aBitrate", "audio bitrate"}, {"aSamplerate", "sample rate"},
                                               {"ExtraCode", "FFmpeg code"},  {"RatioWidth", "ratio"},
                                               {"RatioHeight", "ratio"},      {"StartPosition", "start"},
                                               {"EndPosition", "end"},        {"CropString", "crop"}};
    tell(QStringLiteral(
             "These settings cannot be stored as a preset: the %1 holds \"%2\", which separates the "
             "settings of a stored preset.")
             .arg(labels.value(field, field), ConversionPresets::fieldSeparator()));
    return false;
}

void wEditConversionPresets::bbAddPreset_Action() {
    // Checked before the name is asked for, so nobody types a name for settings that are then
    // refused.
    if (!exportSettingsStorable())
        return;
    const QString name = askName(QStringLiteral("Create new Preset"), QStringLiteral("Enter Preset Name:"));
    if (name.isEmpty())
        return;
    auto p = std::make_shared<ConversionPresetClass>();
    p->Name = name;
    m_export->getPreset(*p);
    lbPresets->AddRow(name);
    // Set before UpdateContainerPresets runs, which would otherwise append a null preset for this
    // row.
    lbPresets->setRowTag(lbPresets->ListCount() - 1, QVariant::fromValue(p));
    lbPresets->setListIndex(lbPresets->ListCount() - 1);
    lbPresets->setFocus();
    UpdateContainerPresets();
}

void wEditConversionPresets::bbUpdatePreset_Action() {
    const int row = lbPresets->ListIndex();
    if (row < 0)
        return;
    // The check comes first and short-circuits: with settings that cannot be stored, the question
    // is not asked.
    if (!exportSettingsStorable() ||
        !ask(LanguageConstants::kReallyUpdatePreset() + " \"" + lbPresets->List(row) + "\" ?", QString(),
             Globals::DefaultAnswer::Safe))
        return;
    // Fills the existing object instead of putting a new one in the row, so everything that holds
    // this pointer sees the new settings.
    m_export->getPreset(*preset(row));
    UpdateContainerPresets();
}

void wEditConversionPresets::RemovePreset() {
    const int row = lbPresets->ListIndex();
    if (row < 0 || !ask("Really remove Preset: \"" + lbPresets->List(row) + "\" ?", QString(),
                        Globals::DefaultAnswer::Safe))
        return;
    lbPresets->RemoveRow(row);
    // The category is rebuilt from the rows that are left, and this is what takes the preset out
    // of it.
    UpdateContainerPresets();
}

void wEditConversionPresets::RemoveCategory() {
    const int row = lbContainer->ListIndex();
    if (row < 0 ||
        !ask("Really remove Category: \"" + lbContainer->List(row) + "\" ?",
             QStringLiteral("All presets in this category will be deleted!"), Globals::DefaultAnswer::Safe))
        return;
    // The category leaves the application's list only at OK.
    UpdateContainerPresets();
    // Cleared before the row goes: a Change raised by the removal then finds no category to write
    // preset rows into.
    m_shown = nullptr;
    lbContainer->RemoveRow(row);
}

void wEditConversionPresets::bbAddCategory_Action() {
    const QString name =
        askName(QStringLiteral("Create Preset Category"), QStringLiteral("Enter Category Name:"));
    if (name.isEmpty())
        return;
    auto c = std::make_shared<ConvertContainerClass>();
    c->Name = name;
    addCategoryRow(c);
    // The selection runs lbContainer_Change, which shows the new category's empty preset list and
    // enables adding presets to it.
    lbContainer->setListIndex(lbContainer->ListCount() - 1);
}

void wEditConversionPresets::bbRestoreToDefault_Action() {
    namespace L = LanguageConstants;
    if (!ask(L::kReallyRestorePresetCategories(), L::kAllCategiersWillBeDeleted(),
             Globals::DefaultAnswer::Safe))
        return;
    // Parsed into a list of its own; m_categories keeps its entries until OK.
    ConvertContainerList defaults;
    ConversionPresets::setConvertContainersFromPresetString(defaults, DefaultConversionPresets_vltc(), false);
    UpdateContainerPresets();
    // The rows are about to be replaced, so no category may still count as shown when the list
    // reports its change.
    m_shown = nullptr;
    lbContainer->DeleteAllRows();
    for (const ConvertContainerPtr& c : std::as_const(defaults))
        addCategoryRow(c);
}

// The shown category takes over its preset rows first, then the category rows replace the caller's
// list in their present order.
void wEditConversionPresets::ccOkCancel1_OkAction() {
    UpdateContainerPresets();
    // The row tags hold references of their own, so the categories outlive this clear.
    m_categories.clear();
    for (int r = 0; r < lbContainer->ListCount(); ++r)
        m_categories.append(category(r));
    // Without a selected preset the export dialog keeps its settings and the last used preset
    // stays as it was.
    if (const ConversionPresetPtr p = preset(lbPresets->ListIndex())) {
        m_export->setPreset(*p);
        if (m_lastUsed)
            *m_lastUsed = p;
    }
    accept();
}

// Closes without refilling m_categories, assigning the last used preset or calling setPreset.
void wEditConversionPresets::ccOkCancel1_CancelAction() {
    reject();
}

bool wEditConversionPresets::_EditRename_Action() {
    if (lbContainer->hasFocus())
        renameSelected(lbContainer);
    else if (lbPresets->hasFocus())
        renameSelected(lbPresets);
    return true;
}

bool wEditConversionPresets::_FileExport_Action(bool all) {
    namespace L = LanguageConstants;
    ConvertContainerList chosen;
    // A single category suggests its own name: "TV" becomes "TV.vltc".
    const QString suggested = all ? QStringLiteral("Conversion Category.vltc") : lbContainer->Text() + ".vltc";
    const QString prompt = all ? L::kExportAllCategories() : L::kExportCategory();
    if (!all && lbContainer->ListIndex() < 0)
        return true;
    const QString file = dialogs.saveFile
                             ? dialogs.saveFile(prompt, suggested)
                             : FileDialogs::getSaveFileNameLabelled(
                                   this, prompt, suggested, Globals::RemoveAll(L::kExport(), "."),
                                   QStringLiteral("Conversion Presets (*.vltc)"));
    if (file.isEmpty())
        return true;
    // A dragged preset order may exist only in the rows so far; without this call the file would
    // get the old order.
    UpdateContainerPresets();
    if (all) {
        for (int r = 0; r < lbContainer->ListCount(); ++r)
            chosen.append(category(r));
    } else {
        chosen.append(category(lbContainer->ListIndex()));
    }
    // Written beside and swapped in: a failed write leaves an older file whole.
    QSaveFile out(file);
    // The three steps run in this order and stop at the first failure; the new content takes the
    // file's place only with commit().
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(ConversionPresets::GetConvertPresetString(chosen).toUtf8()) < 0 || !out.commit()) {
        tell(QStringLiteral("Error exporting Preset Category!"));
    }
    return true;
}

bool wEditConversionPresets::_FileImport_Action(bool replace) {
    const QString file =
        dialogs.openFile
            ? dialogs.openFile(QStringLiteral("Import Preset Category..."))
            : FileDialogs::getOpenFileNameLabelled(this, QStringLiteral("Import Preset Category..."),
                                                   QString(), LanguageConstants::kImport(),
                                                   QStringLiteral("Conversion Presets (*.vltc)"));
    if (file.isEmpty())
        return true;
    // A regular file only: a FIFO chosen by mistake would hold the window for ever.
    QFile in;
    if (!PathBytes::openForReading(in, file)) {
        tell(QStringLiteral("ERROR importing Preset category!"));
        return true;
    }
    const QString text = QString::fromUtf8(in.readAll());
    UpdateContainerPresets();
    ConvertContainerList list;
    // Added categories go below the present ones. Names are not compared, so a category in the
    // file that is called like an existing one gets a second row.
    if (!replace) {
        for (int r = 0; r < lbContainer->ListCount(); ++r)
            list.append(category(r));
    }
    // Own ffmpeg code in a file from outside is shown and taken only when the user agrees.
    ConvertContainerList read;
    // Kept apart from the list above, so the check for ffmpeg code looks only at presets from the
    // file, not at those already here.
    ConversionPresets::setConvertContainersFromPresetString(read, text, false);
    QStringList withCode;
    for (const ConvertContainerPtr& c : std::as_const(read)) {
        for (const ConversionPresetPtr& p : std::as_const(c->myPresets)) {
            // One line per preset, such as "Small: -an"; code made up of blanks alone does not
            // count.
            if (!p->ExtraCode.trimmed().isEmpty())
                withCode << p->Name + ": " + p->ExtraCode.trimmed();
        }
    }
    // The answer holds for the whole file: after a no, nothing from it is taken and the category
    // rows stay as they are.
    if (!withCode.isEmpty() &&
        !ask(QStringLiteral("These presets bring their own ffmpeg code. Import them?"), withCode.join('\n'),
             // Imported in place of the categories shown, they drop them all.
             replace ? Globals::DefaultAnswer::Safe : Globals::DefaultAnswer::Action))
        return true;
    list.append(read);
    // Same order as when restoring the defaults: no category counts as shown while the rows are
    // exchanged.
    m_shown = nullptr;
    lbContainer->DeleteAllRows();
    for (const ConvertContainerPtr& c : std::as_const(list))
        addCategoryRow(c);
    return true;
}
