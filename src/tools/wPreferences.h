#pragma once
#include <QMap>
#include <QStringList>
#include <QWidget>
#include <functional>

class BevelButton;
class Canvas;
class CheckBox;
class DisclosureTriangle;
class GroupBox;
class Label;
class LanguageSelectorClass;
class Listbox;
class NumbersLettersOnlyEditField;
class RadioButton;
class TabPanel;

// The preferences pane: eight tabbed pages of settings. The Boxes page edits the receiver
// list (BoxesTable): the list of receivers, the fields of the selected one, the network type
// with the forwarded ports, HTTPS, the remote-control model, the picon path, the detected
// details, the receiver check and the network search. Every edit is written at once into the
// selected row and the current receiver. The other pages' holders (cGeneralPref, ...) are
// empty here; their pages fill them.
class wPreferences : public QWidget {
    Q_OBJECT
public:
    explicit wPreferences(QWidget* parent = nullptr);
    ~wPreferences() override;

    // ---- controls of the Boxes page ----
    TabPanel* tpPrefs = nullptr;
    GroupBox* gbNetwork = nullptr;
    Listbox* lbBoxes = nullptr;
    // Elements 0-6, 8-10 and 16-19; nullptr for any other index.
    NumbersLettersOnlyEditField* efBoxData(int index) const { return m_efBoxData.value(index); }
    Label* Labels(int index) const { return m_labels.value(index); }
    BevelButton* bbAddBox = nullptr;
    BevelButton* bbRemoveBox = nullptr;
    GroupBox* GroupBox1 = nullptr;
    BevelButton* bbCheckBox = nullptr;
    Label* StaticText2 = nullptr;
    GroupBox* gbNetworkType = nullptr;
    RadioButton* rbNetworkType(int index) const { return m_rbNetworkType.value(index); }
    Canvas* cvInternetPorts = nullptr;
    Label* StaticText6(int index) const { return m_staticText6.value(index); }
    Label* stHttpPortHeadline = nullptr;
    Label* stHttpPort = nullptr;
    Label* stBoxNetworkTypeInfo1 = nullptr;
    Label* stBoxNetworkTypeInfo2 = nullptr;
    BevelButton* bbHttps = nullptr;
    BevelButton* bbFindBox = nullptr;
    CheckBox* cbCableBox = nullptr;
    GroupBox* GroupBox7 = nullptr;
    BevelButton* bbRemoteControlType = nullptr;
    Canvas* cBoxInfo = nullptr;
    DisclosureTriangle* dtBoxInfo = nullptr;
    GroupBox* GroupBox11 = nullptr;
    CheckBox* CheckBox2 = nullptr;
    // Says how to add a receiver while the list holds only the example of a first start.
    Label* stNoReceiverYet = nullptr;
    // Holders of the other pages, in tab order 2 to 8.
    Canvas* cGeneralPref = nullptr;
    // The General page: the program's group with the language chooser.
    GroupBox* gbGeneralVeltrano = nullptr;
    LanguageSelectorClass* bbLanguage = nullptr;
    // The labels of the other pages (element 31: "Language:"); nullptr for any other index.
    Label* StaticText4(int index) const { return m_staticText4.value(index); }
    Canvas* cBouquetPref = nullptr;
    Canvas* cStreamingPref = nullptr;
    Canvas* cEPGTimerPref = nullptr;
    Canvas* cMoviesPref = nullptr;
    Canvas* cFTPPref = nullptr;
    Canvas* cWebinterfacePref = nullptr;

    // ---- methods ----
    void CreateBoxesPrefString();
    void ReCreateBoxesFromPrefString();
    void setBoxValues();
    void PlaceGroupbox();
    void RemoveBox();
    void doNewBox();
    void doExportBoxProfile();
    void doImportBoxProfile();
    // Replaces the receiver list with a profile file's and selects its first receiver (the
    // import without its dialog; also for a profile file opened as a document).
    void importBoxProfileFile(const QString& path);
    // Shows stNoReceiverYet until the receiver list is edited.
    void showNoReceiverYet();

    // ---- handlers ----
    void tpPrefs_Open();
    void tpPrefs_Close();
    bool lbBoxes_CellBackgroundPaint(class Graphics& g, int row, int column);
    void lbBoxes_Change();
    bool lbBoxes_KeyDown(const QString& key);
    void lbBoxes_Open();
    void efBoxData_TextChange(int index);
    bool efBoxData_MouseDown(int index, int x, int y);
    void efBoxData_LostFocus(int index);
    void bbAddBox_Action();
    void bbRemoveBox_Action();
    void bbCheckBox_Action();
    void rbNetworkType_Action(int index);
    void rbNetworkType_Open();
    void bbHttps_Action();
    void bbFindBox_Action();
    void cbCableBox_Action();
    bool bbRemoteControlType_MouseDown(int x, int y);
    void dtBoxInfo_Action();
    void dtBoxInfo_Open();
    void dtBoxInfo_Close();
    void CheckBox2_Action();
    void CheckBox2_Close();
    void gbGeneralVeltrano_Open();
    // A new language was stored: offers to quit, so that it shows from the next start.
    void bbLanguage_UserChangedLanguage(const QString& code, bool isSystem);

    // ---- pane events and menu handlers ----
    void AddMenuHandlers();
    void Event_Close();
    bool Event_MouseDown(int x, int y);
    bool _FileImport_Action();
    bool _FileExport_Action();

    // What the pane needs of the windows around it.
    struct Hooks {
        // The main window's tab bar shows its last tab (Preferences). Default: true.
        std::function<bool()> preferencesTabShown;
        // The save and open dialogs of the profile files; empty text when cancelled.
        std::function<QString(const QString& suggestedName)> chooseExportFile;
        std::function<QString()> chooseImportFile;
        // The search sheet, shown modally within the main window.
        std::function<void()> showSearch;
        // The receiver information sheet after a successful check.
        std::function<void(const QString& model, const QString& webInterface, const QString& firmware,
                           const QString& image, const QString& frontProcessor, const QString& tuners)>
            showBoxInfo;
        // The question after a change of language: true for Quit.
        std::function<bool(const QString& question)> askLanguageQuit;
    };
    Hooks hooks;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void CreateControls();
    void createGeneralControls();
    void connectTable();
    void fillFromSelectedRow();
    void showCell(int row, int column);
    void rebuildList();
    void updateNetworkType();
    void updateNoReceiverYet();
    QWidget* mainWindow() const;
    // Places a control given in pane coordinates inside its parent.
    void put(QWidget* w, int left, int top, int width, int height);

    QMap<int, NumbersLettersOnlyEditField*> m_efBoxData;
    QMap<int, Label*> m_labels;
    QMap<int, RadioButton*> m_rbNetworkType;
    QMap<int, Label*> m_staticText6;
    QMap<int, Label*> m_staticText4;
    QMap<QWidget*, QPoint> m_origins;
    bool m_filling = false;
    bool m_opened = false;
    bool m_closed = false;
    bool m_noReceiverYet = false;
};
