#pragma once
#include "core/GlobalsDialogs.h"
#include "platform/ui/Dialog.h"

#include <functional>

#include "movies/ConversionPresets.h"

class BevelButton;
class DropOnRowListbox;
class Label;
class ccOkCancel;
class wExportMovie;

// The preset editor, a sheet on the export dialog: categories on the left, the presets of
// the selected category on the right. Renames and changes to a category's presets go into
// the application's objects at once; the set and order of the categories only at OK. OK
// applies the selected preset to the export dialog. File > Export / Import write and read
// ".vltc" preset category files.
class wEditConversionPresets : public Dialog {
    Q_OBJECT
public:
    wEditConversionPresets(wExportMovie* exportDialog, ConvertContainerList& categories,
                           ConversionPresetPtr* lastUsedPreset);

    struct Dialogs {
        std::function<bool(const QString& question, const QString& explanation)> askYesNo;
        std::function<void(const QString& message)> showInfo;
        // The name dialog: the entered name, empty when cancelled.
        std::function<QString(const QString& title, const QString& prompt)> askName;
        std::function<QString(const QString& prompt, const QString& suggestedName)> saveFile;
        std::function<QString(const QString& prompt)> openFile;
        std::function<bool()> optionKey;
    } dialogs;

    DropOnRowListbox* lbContainer;
    DropOnRowListbox* lbPresets;
    BevelButton* bbAddPreset;
    BevelButton* bbUpdatePreset;
    BevelButton* bbRemovePreset;
    BevelButton* bbRemoveCategory;
    BevelButton* bbAddCategory;
    BevelButton* bbRestoreToDefault;
    Label* StaticText1;
    ccOkCancel* ccOkCancel1;

    void init();
    void UpdateContainerPresets();
    void RemoveCategory();
    void RemovePreset();
    void bbAddPreset_Action();
    void bbUpdatePreset_Action();
    void bbAddCategory_Action();
    void bbRestoreToDefault_Action();
    void ccOkCancel1_OkAction();
    void ccOkCancel1_CancelAction();
    bool _FileExport_Action(bool all);
    bool _FileImport_Action(bool replace);
    bool _EditRename_Action();

    ConvertContainerPtr category(int row) const;
    ConversionPresetPtr preset(int row) const;

private:
    void lbContainer_Change();
    void lbPresets_Change();
    void addCategoryRow(const ConvertContainerPtr& c);
    void renameSelected(DropOnRowListbox* list);
    bool ask(const QString& question, const QString& explanation = QString(),
             Globals::DefaultAnswer answer = Globals::DefaultAnswer::Action);
    void tell(const QString& message);
    // The name the user confirmed in the input window; empty when cancelled.
    QString askName(const QString& title, const QString& prompt);
    bool option() const;
    // The export dialog's settings fit the stored preset text; otherwise the user is told why not.
    bool exportSettingsStorable();

    wExportMovie* m_export;
    ConvertContainerList& m_categories;
    ConversionPresetPtr* m_lastUsed;
    // The category whose presets the preset list shows.
    ConvertContainerPtr m_shown;
};
