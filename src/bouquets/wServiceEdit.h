#pragma once
#include <QCheckBox>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

#include "bouquets/ServiceEditFields.h"
#include "channels/DbService.h"

class DropOnRowListbox;
class GroupBox;
class Label;
class PopupMenu;
class PushButton;
class wBouquets;

// A flag check box of the service editor: a press on its caption (or a contextual click)
// goes to onMouseDown instead of toggling it.
class ServiceFlagBox : public QCheckBox {
    Q_OBJECT
public:
    ServiceFlagBox(const QString& caption, qint32 bit, QWidget* parent);
    const qint32 bit;
    std::function<bool(int x, int y)> onMouseDown; // true: the press is kept from the box
    std::function<void(int x, int y)> onMouseMove;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
};

// The service editor: a side window beside the main window that shows one service of the
// loaded channel database, follows the bouquet editor's selection, edits the service's name,
// provider, type, PIDs and flags, saves them into the loaded service, lists the bouquets that
// hold it, and starts the bouquet editor's views from its captions.
class wServiceEdit : public QWidget {
    Q_OBJECT
public:
    // The one window, made and shown when none is open.
    static wServiceEdit* instance();
    static bool isOpen();
    // The open window holds an edit that "Confirm changes" has not stored yet.
    static bool holdsUnconfirmedEdit();
    // The main window's tool-window entry: "" opens (argument: a reference to load), "init"
    // loads into the open window only, "close" closes it.
    static bool tool(const QString& action, const QVariant& argument);

    void init(const QString& reference);
    void ClearAllFields();
    static bool isMarker(const QString& reference);
    void ServiceChanged(bool changed);
    void CheckPresentInUserBouquets(const QString& reference);
    void getUiFlagValue();
    void pbSave_Action();
    void DoChangeName();
    void SelectMyLastServiceAtAllChannels();
    void doFlagContextMenu(qint32 bit);
    void lbPrensentInBouquets_DoubleClick();

    // What the labels hold now, as fields.
    ServiceEditFields::Fields currentFields() const;

    std::shared_ptr<DbService> myService;
    std::shared_ptr<DbService> myLastService;
    Label* MouseOnLabel = nullptr;

    GroupBox* GroupBox1[2] = {};
    GroupBox* GroupBox2;
    GroupBox* GroupBox3;
    ServiceFlagBox* cbFlagK;
    ServiceFlagBox* cbFlagH;
    ServiceFlagBox* cbFlagP;
    ServiceFlagBox* cbFlagN;
    Label* stFlags;
    Label* stFlagsNr;
    Label* lProvider;
    Label* lType;
    Label* stServiceRef;
    Label* stServiceType;
    Label* stVideoPid;
    Label* stAudioPid;
    Label* stTeletextPid;
    Label* stPcrPid;
    Label* stAc3Pid;
    Label* stName;
    Label* stProvider;
    Label* stServiceTypeNr;
    Label* stServiceID;
    Label* stServiceNumber;
    Label* lSatName;
    Label* lSatPosition;
    Label* stSatPosition;
    Label* stSatName;
    Label* stPolarisation;
    Label* lPolarisation;
    Label* stFEC;
    Label* lFEC;
    Label* stSymbolRate;
    Label* lSymbolRate;
    Label* stFrequency;
    Label* lFrequency;
    Label* lTransponder;
    Label* lNamespace;
    Label* stTransponderID;
    Label* stNameSpace;
    Label* stNetworkID;
    Label* stDBService;
    Label* StaticText1_4;
    PopupMenu* PopupMenu1;
    PushButton* CancelButton;
    PushButton* pbSave;
    DropOnRowListbox* lbPrensentInBouquets;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    wServiceEdit();
    Label* label(const QString& name, const QString& text, int l, int t, int w, int h, int size, bool bold,
                 int align = 0);
    void CreateControls();
    // Asks for the field's new text; true when one was taken.
    bool editField(Label* field, ServiceEditFields::Entry kind, const QString& prompt);
    bool stServiceTypeNr_MouseDown();
    void linkLabel(Label* caption, Label* value, bool needsServiceOnly,
                   const std::function<void(wBouquets& pane)>& view);
    void setFlagBoxes(qint32 flags);

    ServiceEditFields::Fields m_loaded;
    qint32 m_loadedFlags = 0;
    bool m_settingBoxes = false;
};
