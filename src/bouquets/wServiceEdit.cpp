/*
 * Shows the loaded data of a service in a tool window beside the main window and writes edits back
 * to the service and the bouquet entries that name it. init() fills the labels and keeps the
 * loaded values in m_loaded; the labels and flag boxes then hold the edit itself, and
 * currentFields() reads it back. Handlers mark a change through ServiceChanged(), and
 * pbSave_Action() checks the fields, rebuilds the service's three lines, updates the entries and
 * loads the service anew. myService is the service on show, myLastService the one to select again
 * after a show-same view.
 */
#include "bouquets/wServiceEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QToolTip>

#include "bouquets/BouquetDialogs.h"
#include "bouquets/RowTags.h"
#include "bouquets/wBouquets.h"
#include "channels/AlternativesClass.h"
#include "channels/BouquetsModule.h"
#include "channels/GlobalsChannels.h"
#include "channels/ServiceModul.h"
#include "channels/ServiceReferenceClass.h"
#include "core/ChannelFiles.h"
#include "core/GlobalsFilters.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/HelpTags.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PopupMenu.h"
#include "ui/SideWindowRoom.h"
#include "platform/ui/PushButton.h"
#include "receiver/Dreambox.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"

namespace L = LanguageConstants;

namespace {
// The window deletes itself on close, and QPointer then turns null. That lets the static methods
// test for an open window and instance() make a new one.
QPointer<wServiceEdit> g_serviceEdit;

// Fields count from 1: in 1:0:1:13:11:85:C00000:0:0:0: field 5 is 11, the transponder ID, and
// field 7 is C00000, the namespace.
QString refField(const QString& reference, int n) {
    return ChannelFiles::field(reference, u":", n).toString();
}
} // namespace

// ---- flag box ----

ServiceFlagBox::ServiceFlagBox(const QString& caption, qint32 bitValue, QWidget* parent)
    : QCheckBox(caption, parent), bit(bitValue) {
    // Without tracking, Qt sends move events just while a button is held, and the caption could
    // not be underlined under a hovering mouse.
    setMouseTracking(true);
}

void ServiceFlagBox::mousePressEvent(QMouseEvent* e) {
    // The handler can open a menu, and this box may be deleted while that runs. The guarded
    // pointer is tested before the base class is called on it. A press the handler has kept does
    // not reach QCheckBox, so the box does not toggle.
    const QPointer<ServiceFlagBox> self(this);
    if ((onMouseDown && Mouse::offerPress(e, onMouseDown)) || !self)
        return;
    QCheckBox::mousePressEvent(e);
}

void ServiceFlagBox::mouseMoveEvent(QMouseEvent* e) {
    if (onMouseMove)
        onMouseMove(int(e->position().x()), int(e->position().y()));
    QCheckBox::mouseMoveEvent(e);
}

// Takes off the underline that the onMouseMove handler may have set, as no further move event
// comes once the mouse is outside.
void ServiceFlagBox::leaveEvent(QEvent* e) {
    QFont f = font();
    f.setUnderline(false);
    setFont(f);
    QCheckBox::leaveEvent(e);
}

// ---- the window ----

wServiceEdit* wServiceEdit::instance() {
    // Creates and shows the window on first use. Code that just wants to know whether it is open
    // has to use isOpen(), which creates nothing.
    if (!g_serviceEdit) {
        g_serviceEdit = new wServiceEdit();
        g_serviceEdit->show();
    }
    return g_serviceEdit;
}

bool wServiceEdit::isOpen() {
    return g_serviceEdit && g_serviceEdit->isVisible();
}

// The enabled state of pbSave is the one record of an unconfirmed edit, so ServiceChanged()
// decides what this answers.
bool wServiceEdit::holdsUnconfirmedEdit() {
    return isOpen() && g_serviceEdit->myService && g_serviceEdit->pbSave->isEnabled();
}

// "close" and "init" act on an existing window and are reported as handled when there is none. Any
// other action opens the window if need be and loads the reference.
bool wServiceEdit::tool(const QString& action, const QVariant& argument) {
    if (action == QLatin1String("close")) {
        if (g_serviceEdit)
            g_serviceEdit->close();
        return true;
    }
    if (action == QLatin1String("init")) {
        if (g_serviceEdit)
            g_serviceEdit->init(argument.toString());
        return true;
    }
    instance()->init(argument.toString());
    return true;
}

wServiceEdit::wServiceEdit() : QWidget(Globals::mainWindowIfAny(), Qt::Tool) {
    // The labels' tooltips carry what they cannot show (a long reference, the declared type
    // numbers, what a flag means): they show here even when the user has switched tooltips off.
    HelpTags::showOver(this);
    setObjectName(QStringLiteral("wServiceEdit"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(L::kChannel());
    // Smallest and largest width are both 390, so the window can change in height alone; the
    // bouquet list takes up the extra space.
    setMinimumSize(390, 511);
    setMaximumSize(390, 32000);
    resize(390, 511);
    CreateControls();
}

// A size of 0 keeps the label's own text size, and an align of 0 its own alignment. The label is
// placed without locks, so one that has to follow the window's edge must be placed again.
Label* wServiceEdit::label(const QString& name, const QString& text, int l, int t, int w, int h, int size,
                           bool bold, int align) {
    auto* lb = new Label(this);
    lb->setObjectName(name);
    lb->setText(text);
    if (size > 0)
        lb->setTextSize(size);
    lb->setBold(bold);
    if (align)
        lb->setTextAlign(align);
    Placement::place(lb, l, t, w, h);
    return lb;
}

// Builds the controls once, from the constructor. The texts given to the value labels are samples
// that stand until init() clears them, and tool() calls init() right after creating the window.
void wServiceEdit::CreateControls() {
    using namespace Placement;
    GroupBox1[0] = new GroupBox(L::kChannel(), this);
    place(GroupBox1[0], 16, -2, 371, 262);
    GroupBox2 = new GroupBox(L::kFlags(), this);
    place(GroupBox2, 29, 205, 348, 47);
    GroupBox3 = new GroupBox(QStringLiteral("PID"), this);
    place(GroupBox3, 29, 138, 348, 59);
    GroupBox1[1] = new GroupBox(L::kSatellite(), this);
    place(GroupBox1[1], 16, 268, 371, 138);
    for (GroupBox* g : {GroupBox1[0], GroupBox2, GroupBox3, GroupBox1[1]})
        ControlLook::setTextSize(g, 10);
    for (GroupBox* g : {GroupBox1[0], GroupBox1[1]})
        ControlLook::setBold(g, true);

    // The bit stays with the box, so that the context menu can act on the flag that was clicked.
    const auto flag = [this](const QString& caption, qint32 bit, int left, int width, const QString& tip) {
        auto* b = new ServiceFlagBox(caption, bit, this);
        place(b, left, 226, width, 20);
        ControlLook::setTextSize(b, 10);
        b->setToolTip(tip);
        return b;
    };
    cbFlagN = flag(L::kNew(), DbService::kFlagNew, 38, 75, L::kFlagNewChannel());
    cbFlagH = flag(L::kHide(), DbService::kFlagHide, 123, 75, L::kFlagHideInfo());
    cbFlagK = flag(L::kKeep(), DbService::kFlagKeep, 208, 75, L::kFlagKeepInfo());
    cbFlagP = flag(L::kUsePIDs(), DbService::kFlagUsePIDs, 287, 90, L::kFlagUsePidInfo());
    // The boxes are created in the order New, Hide, Keep, PIDs; these calls make the Tab key go
    // Keep, Hide, PIDs, New.
    setTabOrder(cbFlagK, cbFlagH);
    setTabOrder(cbFlagH, cbFlagP);
    setTabOrder(cbFlagP, cbFlagN);

    label(QStringLiteral("StaticText1_0"), L::kName(), 29, 16, 61, 20, 10, false);
    lProvider = label(QStringLiteral("lProvider"), L::kProvider(), 29, 40, 61, 20, 10, false);
    lType = label(QStringLiteral("lType"), L::kType(), 29, 64, 60, 20, 10, false);
    label(QStringLiteral("StaticText1_3"), QStringLiteral("ID"), 29, 88, 51, 20, 10, false);
    label(QStringLiteral("StaticText1_5"), L::kNumber(), 190, 87, 65, 20, 10, false, Label::AlignRight);
    label(QStringLiteral("StaticText1_14"), L::kReference(), 29, 114, 61, 20, 10, false);
    stServiceRef = label(QStringLiteral("stServiceRef"), QStringLiteral("1:0:1:13:11:85:C00000:0:0:0:"), 101,
                         113, 286, 20, 0, true);
    stServiceType =
        label(QStringLiteral("stServiceType"), QStringLiteral("(Radio)"), 139, 63, 110, 20, 0, true);
    stName = label(QStringLiteral("stName"), QStringLiteral("ZDF"), 101, 15, 252, 20, 0, true);
    stProvider = label(QStringLiteral("stProvider"), QStringLiteral("zdf vision"), 101, 39, 252, 20, 0, true);
    stServiceTypeNr =
        label(QStringLiteral("stServiceTypeNr"), QStringLiteral("201"), 101, 63, 35, 20, 0, true);
    stServiceID = label(QStringLiteral("stServiceID"), QStringLiteral("2B5C"), 101, 87, 70, 20, 0, true);
    stServiceNumber = label(QStringLiteral("stServiceNumber"), QStringLiteral("4"), 267, 86, 70, 20, 0, true);
    stFlagsNr = label(QStringLiteral("stFlagsNr"), QStringLiteral("Untitled"), 201, 204, 50, 14, 10, false);
    stFlags = label(QStringLiteral("stFlags"), QStringLiteral("Untitled"), 135, 204, 50, 14, 10, false);
    stFlagsNr->hide();
    stFlags->hide();

    label(QStringLiteral("StaticText1_11"), QStringLiteral("AC3"), 297, 154, 38, 20, 10, false, Label::AlignCenter);
    label(QStringLiteral("StaticText1_10"), QStringLiteral("PCR"), 228, 154, 38, 20, 10, false, Label::AlignCenter);
    label(QStringLiteral("StaticText1_9"), L::kTeletext(), 157, 154, 55, 20, 10, false, Label::AlignCenter);
    label(QStringLiteral("StaticText1_8"), L::kAudio(), 92, 154, 55, 20, 10, false, Label::AlignCenter);
    label(QStringLiteral("StaticText1_7"), L::kVideo(), 34, 154, 46, 20, 10, false, Label::AlignCenter);
    stVideoPid = label(QStringLiteral("stVideoPid"), QStringLiteral("2B5C"), 29, 169, 55, 20, 0, true,
                       Label::AlignCenter);
    stAudioPid = label(QStringLiteral("stAudioPid"), QStringLiteral("2B5C"), 92, 169, 55, 20, 0, true,
                       Label::AlignCenter);
    stTeletextPid = label(QStringLiteral("stTeletextPid"), QStringLiteral("2B5C"), 157, 169, 55, 20, 0, true,
                          Label::AlignCenter);
    stPcrPid = label(QStringLiteral("stPcrPid"), QStringLiteral("2B5C"), 221, 169, 55, 20, 0, true,
                     Label::AlignCenter);
    stAc3Pid = label(QStringLiteral("stAc3Pid"), QStringLiteral("2B5C"), 288, 169, 55, 20, 0, true,
                     Label::AlignCenter);

    lSatName = label(QStringLiteral("lSatName"), L::kName(), 24, 284, 39, 20, 10, false);
    lSatPosition = label(QStringLiteral("lSatPosition"), L::kPosition(), 305, 284, 72, 20, 10, false);
    stSatPosition =
        label(QStringLiteral("stSatPosition"), QStringLiteral("Untitled"), 306, 298, 75, 20, 12, true);
    stSatName = label(QStringLiteral("stSatName"), QStringLiteral("Untitled"), 24, 298, 272, 20, 12, true);
    stPolarisation = label(QStringLiteral("stPolarisation"), QStringLiteral("H"), 294, 380, 79, 20, 0, true);
    lPolarisation = label(QStringLiteral("lPolarisation"), L::kPolarisation(), 294, 364, 70, 20, 10, false);
    stFEC = label(QStringLiteral("stFEC"), QStringLiteral("auto"), 223, 380, 43, 20, 0, true);
    lFEC = label(QStringLiteral("lFEC"), QStringLiteral("FEC:"), 223, 364, 43, 20, 10, false);
    stSymbolRate =
        label(QStringLiteral("stSymbolRate"), QStringLiteral("11361750"), 122, 380, 89, 20, 0, true);
    lSymbolRate = label(QStringLiteral("lSymbolRate"), L::kSymbolrate(), 122, 364, 86, 20, 10, false);
    stFrequency = label(QStringLiteral("stFrequency"), QStringLiteral("11361750"), 24, 380, 81, 20, 0, true);
    lFrequency = label(QStringLiteral("lFrequency"), L::kFrequency(), 24, 364, 81, 20, 10, false);
    lTransponder = label(QStringLiteral("lTransponder"), QStringLiteral("Transponder ID:"), 24, 321, 86, 20, 10, false);
    lNamespace = label(QStringLiteral("lNamespace"), L::kNamespace(), 122, 321, 86, 20, 10, false);
    stTransponderID =
        label(QStringLiteral("stTransponderID"), QStringLiteral("11361750"), 24, 335, 81, 20, 0, true);
    stNameSpace = label(QStringLiteral("stNameSpace"), QStringLiteral("11361750"), 122, 335, 81, 20, 0, true);
    label(QStringLiteral("StaticText1_21"), L::kNetworkID(), 223, 321, 86, 20, 10, false);
    stNetworkID = label(QStringLiteral("stNetworkID"), QStringLiteral("00001"), 223, 335, 81, 20, 0, true);

    // Parked outside the window and never shown: nothing reads or sets them.
    StaticText1_4 =
        label(QStringLiteral("StaticText1_4"), QStringLiteral("Parental Lock"), 501, 195, 92, 20, 10, false);
    StaticText1_4->hide();
    PopupMenu1 = new PopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->AddRows({QStringLiteral("disabled"), QStringLiteral("enabled")});
    PopupMenu1->setListIndex(0);
    place(PopupMenu1, 600, 193, 121, 19);
    PopupMenu1->setEnabled(false);
    PopupMenu1->hide();

    CancelButton = new PushButton(L::kClose(), this);
    place(CancelButton, -4, 579, 80, 20, LockBottom);
    CancelButton->hide();
    connect(CancelButton, &PushButton::Action, this, [this] { close(); });

    lbPrensentInBouquets = new DropOnRowListbox(this);
    lbPrensentInBouquets->setObjectName(QStringLiteral("lbPrensentInBouquets"));
    place(lbPrensentInBouquets, 15, 415, 372, 58, LockLeft | LockTop | LockRight | LockBottom);
    lbPrensentInBouquets->setColumnCount(2);
    lbPrensentInBouquets->setColumnWidths(QStringLiteral(",80"));
    lbPrensentInBouquets->setHasHeading(true);
    lbPrensentInBouquets->setHeading(0, L::kPresentInUserBouquet());
    lbPrensentInBouquets->setHeading(1, L::kType());
    lbPrensentInBouquets->Disabled = true;
    lbPrensentInBouquets->setEnabled(false);
    // An empty cell tag marks the row that says the service is in no bouquet. That row is drawn in
    // grey italics, lighter when selected so that it stays readable.
    lbPrensentInBouquets->onCellTextPainting = [this](Graphics& g, int row, int) {
        if (row < 0 || row >= lbPrensentInBouquets->ListCount())
            return false;
        if (lbPrensentInBouquets->CellTag(row, 0).toString().isEmpty()) {
            g.Italic = true;
            g.ForeColor = QColor(lbPrensentInBouquets->Selected(row) ? 0xDDDDDD : 0x606060);
        }
        return false;
    };
    // Answers true for a press below the rows and for a list that holds nothing but the untagged
    // "not used" row. That row stands alone, so looking at row 0 is enough.
    lbPrensentInBouquets->onMouseDown = [this](int x, int y) {
        return lbPrensentInBouquets->RowFromXY(x, y) < 0 ||
               (lbPrensentInBouquets->ListCount() > 0 && lbPrensentInBouquets->CellTag(0, 0).toString().isEmpty());
    };
    connect(lbPrensentInBouquets, &Listbox::DoubleClick, this, &wServiceEdit::lbPrensentInBouquets_DoubleClick);

    pbSave = new PushButton(L::kConfirmChanges(), this);
    pbSave->setObjectName(QStringLiteral("pbSave"));
    place(pbSave, 196, 478, 188, 20, LockBottom);
    pbSave->setEnabled(false);
    connect(pbSave, &PushButton::Action, this, &wServiceEdit::pbSave_Action);

    stDBService = label(QStringLiteral("stDBService"), QStringLiteral("Zeile 1\rZeile 2\rZeile 3\r"), 15, 476,
                        362, 37, 10, true);
    stDBService->setMultiline(true);
    Placement::place(stDBService, 15, 476, 362, 37, LockBottom);
    stDBService->hide();
    stDBService->onMouseDown = [this](int, int) {
        QGuiApplication::clipboard()->setText(stDBService->Text());
        return false;
    };

    // Fields edited in place.
    const struct {
        Label* field;
        ServiceEditFields::Entry kind;
        QString prompt;
    } editable[] = {
        {stVideoPid, ServiceEditFields::Entry::Pid, L::kVideo() + QStringLiteral(" PID:")},
        {stAudioPid, ServiceEditFields::Entry::Pid, L::kAudio() + QStringLiteral(" PID:")},
        {stTeletextPid, ServiceEditFields::Entry::Pid, L::kTeletext() + QStringLiteral(" PID:")},
        {stPcrPid, ServiceEditFields::Entry::Pid, QStringLiteral("PCR PID:")},
        {stAc3Pid, ServiceEditFields::Entry::Pid, QStringLiteral("AC3 PID:")},
        {stProvider, ServiceEditFields::Entry::Provider, L::kProvider() + QLatin1Char(':')},
        {stName, ServiceEditFields::Entry::Name, QString()},
    };
    // The handlers outlive this function and its local array, so field, kind and prompt are copied
    // and captured by value instead of referring to e.
    for (const auto& e : editable) {
        Label* field = e.field;
        const auto kind = e.kind;
        const QString prompt = e.prompt;
        // The name keeps no press; the others keep it unless an entry was taken.
        const bool name = kind == ServiceEditFields::Entry::Name;
        // Nothing can be edited without a loaded service. A click with Option held empties the
        // field without asking and without checkEntry(); the check of all fields in
        // pbSave_Action() covers that case. Otherwise the name goes through DoChangeName() and the
        // rest through editField(), whose true for an entry taken is turned round here.
        field->onMouseDown = [this, field, kind, prompt, name](int, int) {
            if (!myService)
                return !name;
            if (BouquetDialogs::optionKey()) {
                field->setText(QString());
                ServiceChanged(true);
                return !name;
            }
            if (name) {
                DoChangeName();
                return false;
            }
            return !editField(field, kind, prompt);
        };
        // Underlining a blank text shows nothing, so for such a field MouseOnLabel is set and
        // paintEvent() draws a line in its place. That tells the user the empty field can be
        // clicked.
        connect(field, &Label::MouseEnter, this, [this, field] {
            field->setUnderline(true);
            if (DbService::isBlankOnly(field->Text())) {
                MouseOnLabel = field;
                update();
            }
        });
        connect(field, &Label::MouseExit, this, [this, field] {
            field->setUnderline(false);
            MouseOnLabel = nullptr;
            update();
        });
    }

    stServiceTypeNr->onMouseDown = [this](int, int) { return stServiceTypeNr_MouseDown(); };
    connect(stServiceTypeNr, &Label::MouseEnter, this, [this] { stServiceTypeNr->setUnderline(true); });
    connect(stServiceTypeNr, &Label::MouseExit, this, [this] { stServiceTypeNr->setUnderline(false); });
    stServiceType->onMouseDown = [](int, int) {
        if (wBouquets::links().openTool)
            wBouquets::links().openTool(QStringLiteral("wServiceTypeDeclaration"), QVariant());
        return false;
    };
    // The tooltip is made when the mouse enters, because it depends on the type number shown at
    // that moment, which an edit may have changed.
    connect(stServiceType, &Label::MouseEnter, this, [this] {
        stServiceType->setToolTip(Globals::getFilterValues(stServiceTypeNr->Text()));
        stServiceType->setUnderline(true);
    });
    connect(stServiceType, &Label::MouseExit, this, [this] { stServiceType->setUnderline(false); });
    stServiceRef->onMouseDown = [this](int, int) {
        if (stServiceRef->Text().isEmpty())
            return false;
        const QString tag = BouquetDialogs::popMenu({MenuEntry{L::kCopyServiceReference(), QStringLiteral("copy"), true, {}, {}}});
        if (tag == QLatin1String("copy"))
            QGuiApplication::clipboard()->setText(stServiceRef->Text());
        return false;
    };
    connect(stServiceRef, &Label::MouseEnter, this, [this] {
        stServiceRef->setToolTip(stServiceRef->Text());
        stServiceRef->setUnderline(true);
    });
    connect(stServiceRef, &Label::MouseExit, this, [this] { stServiceRef->setUnderline(false); });
    connect(stSatName, &Label::MouseEnter, this, [this] { stSatName->setToolTip(stSatName->Text()); });

    // Flags.
    for (ServiceFlagBox* box : {cbFlagK, cbFlagH, cbFlagP, cbFlagN}) {
        // toggled also fires when setFlagBoxes() sets the boxes from code. The guard keeps the
        // flag number from being worked out while some boxes still show the previous service.
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!m_settingBoxes)
                getUiFlagValue();
        });
        // The first 20 pixels are the checkbox, the rest is the caption: a plain click at x 12
        // toggles, one at x 35 opens the flag menu, and so does a contextual click anywhere.
        // Without a service the press is kept, so the box cannot change. Otherwise the edit is
        // marked and false lets QCheckBox do the toggling.
        box->onMouseDown = [this, box](int x, int) {
            if (Mouse::IsContextualClick() || x > 20) {
                doFlagContextMenu(box->bit);
                return true;
            }
            if (!myService)
                return true;
            ServiceChanged(true);
            return false;
        };
        // The underline covers the same range that opens the menu, and shows just while a service
        // is loaded.
        box->onMouseMove = [this, box](int x, int) {
            QFont f = box->font();
            f.setUnderline(myService && x > 20);
            box->setFont(f);
        };
    }

    // Show-same links.
    linkLabel(lProvider, stProvider, true, [this](wBouquets& p) { p.doShowSameProvider(stProvider->Text()); });
    linkLabel(lType, stServiceTypeNr, true, [this](wBouquets& p) { p.doShowCertainServiceType(stServiceTypeNr->Text()); });
    // Three captions lead to the same view; they differ in the value that must not be empty for
    // the link to work. The view may dereference myLastService because linkLabel() sets it before
    // calling the view.
    for (Label* sat : {lSatName, lSatPosition, lNamespace}) {
        Label* value = sat == lSatName ? stSatName : sat == lSatPosition ? stSatPosition : stNameSpace;
        linkLabel(sat, value, false, [this](wBouquets& p) { p.DoShowSameSatellite(*myLastService); });
    }
    linkLabel(lPolarisation, stPolarisation, false,
              [this](wBouquets& p) { p.doShowSamePolrisation(stPolarisation->Text()); });
    linkLabel(lFEC, stFEC, false, [this](wBouquets& p) { p.doShowSameFEC(stFEC->Text()); });
    linkLabel(lSymbolRate, stSymbolRate, false, [this](wBouquets& p) { p.doShowSameSymbolrate(stSymbolRate->Text()); });
    linkLabel(lFrequency, stFrequency, false, [this](wBouquets& p) { p.doShowSameFrequency(stFrequency->Text()); });
    linkLabel(lTransponder, stTransponderID, false, [this](wBouquets& p) { p.doShowSameTransponder(*myLastService); });
}

// Makes a caption a link that shows similar services in the pane's list. With needsServiceOnly a
// loaded service is enough; without it the value label must hold text as well, so that no search
// is made for an empty frequency, say. After the view the service is selected again in the new
// list.
void wServiceEdit::linkLabel(Label* caption, Label* value, bool needsServiceOnly,
                             const std::function<void(wBouquets& pane)>& view) {
    connect(caption, &Label::MouseEnter, this, [this, caption, value, needsServiceOnly] {
        if (needsServiceOnly)
            caption->setUnderline(myService != nullptr);
        else if (!value->Text().isEmpty())
            caption->setUnderline(true);
    });
    connect(caption, &Label::MouseExit, this, [caption] { caption->setUnderline(false); });
    caption->onMouseDown = [this, value, needsServiceOnly, view](int, int) {
        if (!myService || (!needsServiceOnly && value->Text().isEmpty()))
            return false;
        // Kept apart from myService because a selection made during the fill could load another
        // service here, while the row to return to is still this one.
        myLastService = myService;
        wBouquets* pane = wBouquets::instance();
        if (!pane)
            return false;
        view(*pane);
        // The view fills the list in steps; the service is selected again once it is complete.
        if (!pane->isFilling()) {
            SelectMyLastServiceAtAllChannels();
        } else {
            // The fill may end after this window has been closed and deleted, so the handler goes
            // through a guarded pointer.
            QPointer<wServiceEdit> self(this);
            // The handler needs its own connection in order to undo it, but connect() returns that
            // after the lambda is made; the shared holder bridges the two. Undoing it makes this a
            // single shot, as otherwise every later fill would jump back to this service.
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = connect(pane, &wBouquets::allServicesFilled, this, [self, connection] {
                QObject::disconnect(*connection);
                if (self)
                    self->SelectMyLastServiceAtAllChannels();
            });
        }
        return false;
    };
}

// True means that the label has a new text and the edit is marked. After a cancel or a refused
// entry the label stays as it was, and a refused entry is explained to the user first.
bool wServiceEdit::editField(Label* field, ServiceEditFields::Entry kind, const QString& prompt) {
    const auto answer = BouquetDialogs::askText(this, prompt, field->Text(), 274);
    if (!answer)
        return false;
    const QString problem = ServiceEditFields::checkEntry(kind, *answer);
    if (!problem.isEmpty()) {
        BouquetDialogs::showMessage(this, problem);
        return false;
    }
    field->setText(*answer);
    ServiceChanged(true);
    return true;
}

// A contextual click offers the list of services of this type and works without a loaded service;
// a plain click asks for a new number. The type's name in brackets is looked up again after a
// change, so that number and name keep matching. False is answered just when a new number was
// taken.
bool wServiceEdit::stServiceTypeNr_MouseDown() {
    if (Mouse::IsContextualClick()) {
        const QString caption = L::kShowAllChannelsWithThisType() + QStringLiteral(" (") + stServiceTypeNr->Text() +
                                QLatin1Char(')');
        if (BouquetDialogs::popMenu({MenuEntry{caption, QStringLiteral("type"), true, {}, {}}}) ==
            QLatin1String("type"))
            if (auto* p = wBouquets::instance())
                p->doShowCertainServiceType(stServiceTypeNr->Text());
        return true;
    }
    if (!myService)
        return true;
    const auto answer = BouquetDialogs::askText(this, L::kType() + QLatin1Char(':'), stServiceTypeNr->Text(), 274);
    if (!answer)
        return true;
    const QString problem = ServiceEditFields::checkEntry(ServiceEditFields::Entry::TypeNumber, *answer);
    if (!problem.isEmpty()) {
        BouquetDialogs::showMessage(this, problem);
        return true;
    }
    stServiceTypeNr->setText(*answer);
    ServiceChanged(true);
    stServiceType->setText(Globals::BracketString(Globals::getFilterDictonaryType(*answer)));
    return false;
}

// Unlike editField(), this trims the answer before checking it, so a name of nothing but spaces is
// checked as empty, and the trimmed text is what gets saved.
void wServiceEdit::DoChangeName() {
    if (!myService)
        return;
    const auto answer = BouquetDialogs::askText(this, L::kName() + QLatin1Char(':'), stName->Text(), 274);
    if (!answer)
        return;
    const QString name = answer->trimmed();
    const QString problem = ServiceEditFields::checkEntry(ServiceEditFields::Entry::Name, name);
    if (!problem.isEmpty()) {
        BouquetDialogs::showMessage(this, problem);
        return;
    }
    stName->setText(name);
    ServiceChanged(true);
}

// ---- loading ----

bool wServiceEdit::isMarker(const QString& reference) {
    // The second field holds the kind of entry, and 64 is a marker: 1:64:0:... is a heading within
    // a bouquet, not a service that could be edited.
    return refField(reference, 2) == QLatin1String("64");
}

// Enables or disables the confirm button, which doubles as the window's changed state. Handlers
// that alter a field have to call this, or the edit cannot be confirmed.
void wServiceEdit::ServiceChanged(bool changed) {
    pbSave->setEnabled(changed);
}

// Keep, Hide and PIDs are ticked when their bit is in flags; New is ticked when the whole of its
// mask is. m_settingBoxes is up for the duration, so the toggled handlers stay quiet.
void wServiceEdit::setFlagBoxes(qint32 flags) {
    m_settingBoxes = true;
    cbFlagK->setChecked(flags & DbService::kFlagKeep);
    cbFlagH->setChecked(flags & DbService::kFlagHide);
    cbFlagP->setChecked(flags & DbService::kFlagUsePIDs);
    cbFlagN->setChecked((flags & DbService::kFlagNew) == DbService::kFlagNew);
    m_settingBoxes = false;
}

// Drops the service along with its texts, which switches off editing, since the handlers test
// myService. myLastService is left alone: a show-same view may still be waiting to select it.
void wServiceEdit::ClearAllFields() {
    myService.reset();
    for (Label* l : {stSatName, stSatPosition, stName, stServiceTypeNr, stServiceType, stServiceID, stServiceNumber,
                     stNameSpace, stVideoPid, stAudioPid, stTeletextPid, stPcrPid, stAc3Pid, stProvider, stFlags,
                     stFlagsNr, stTransponderID, stNetworkID, stServiceRef, stFrequency, stSymbolRate, stFEC,
                     stPolarisation, stDBService})
        l->setText(QString());
    setFlagBoxes(0);
    m_loaded = ServiceEditFields::Fields();
    m_loadedFlags = 0;
    lbPrensentInBouquets->DeleteAllRows();
    lbPrensentInBouquets->setEnabled(false);
}

// Clearing comes first, so an empty reference, a marker or an alternative leaves a blank window.
// For a reference whose service is not loaded, the values taken from the reference itself remain
// on show, but nothing can be edited.
void wServiceEdit::init(const QString& reference) {
    ClearAllFields();
    ServiceChanged(false);
    if (reference.isEmpty() || isMarker(reference) || Globals::isAlternative(reference))
        return;
    CheckPresentInUserBouquets(reference);
    // The cleaned reference is closed with a colon if it has none and is then used for the
    // lookups. The label shows the reference as it was passed in.
    QString cleaned = BouquetsModule::CleanedServiceReference(reference);
    if (!cleaned.endsWith(QLatin1Char(':')))
        cleaned += QLatin1Char(':');
    const ServiceReferenceClass ref(cleaned);
    stSatPosition->setText(ref.SatPositionString());
    stSatName->setText(ref.SatName());
    stServiceRef->setText(reference);
    stTransponderID->setText(refField(cleaned, 5));
    stNameSpace->setText(refField(cleaned, 7));
    stFrequency->setText(ref.Frequency());
    stSymbolRate->setText(ref.SymbolRate());
    stFEC->setText(ref.FEC());
    stPolarisation->setText(ref.Polarisation(false));
    const QString typeNr = QString::number(ref.ServiceType());
    stServiceTypeNr->setText(typeNr);
    stServiceType->setText(Globals::BracketString(Globals::getFilterDictonaryType(typeNr)));

    myService = ref.Service();
    if (!myService)
        return;
    DbService& s = *myService;
    stDBService->setText(s.UpperRow + QLatin1Char('\r') + s.Name + QLatin1Char('\r') + s.LowerRow);
    // The lower row has to be parsed into the service's values before fromService() and flags read
    // them.
    s.getLowerRowValues();
    // This is the state before the edit. pbSave_Action() passes it to build() together with the
    // current fields. The type number is taken from the reference, in decimal, so that it equals
    // the text in the label.
    m_loaded = ServiceEditFields::fromService(s);
    m_loaded.typeNr = typeNr;
    m_loadedFlags = s.flags;
    stName->setText(m_loaded.name);
    stServiceID->setText(m_loaded.serviceID);
    stServiceNumber->setText(m_loaded.number);
    // These replace the namespace and transponder ID taken from the reference above.
    // currentFields() later reads the labels back, so they must hold the service's own values.
    stNameSpace->setText(m_loaded.nameSpace);
    stTransponderID->setText(m_loaded.transponderID);
    stNetworkID->setText(m_loaded.networkID);
    // The order video, audio, teletext, PCR, AC3 is the index order of Fields::pids and must be
    // the same in currentFields(), or a save would swap the PIDs.
    Label* pids[] = {stVideoPid, stAudioPid, stTeletextPid, stPcrPid, stAc3Pid};
    for (int i = 0; i < ServiceEditFields::PidCount; ++i)
        pids[i]->setText(m_loaded.pids[i]);
    stProvider->setText(m_loaded.provider);
    stFlags->setText(ServiceEditFields::flagText(s.flags));
    stFlagsNr->setText(stFlags->Text());
    setFlagBoxes(s.flags);
}

// Works out the number from the flags as loaded and the boxes as they stand. The loaded flags are
// the base each time, not the last result, so toggling a box twice leads back to the same number.
// The service itself is not changed before the save.
void wServiceEdit::getUiFlagValue() {
    const qint32 flags = ServiceEditFields::flagNumber(m_loadedFlags, currentFields());
    stFlagsNr->setText(ServiceEditFields::flagText(flags));
    stFlags->setText(stFlagsNr->Text());
}

// The labels are the store of the edit: what they show is what gets checked and saved. A change in
// how init() formats a value therefore changes the saved value too.
ServiceEditFields::Fields wServiceEdit::currentFields() const {
    ServiceEditFields::Fields f;
    f.serviceID = stServiceID->Text();
    f.nameSpace = stNameSpace->Text();
    f.transponderID = stTransponderID->Text();
    f.networkID = stNetworkID->Text();
    f.typeNr = stServiceTypeNr->Text();
    f.number = stServiceNumber->Text();
    f.name = stName->Text();
    f.provider = stProvider->Text();
    const Label* pids[] = {stVideoPid, stAudioPid, stTeletextPid, stPcrPid, stAc3Pid};
    for (int i = 0; i < ServiceEditFields::PidCount; ++i)
        f.pids[i] = pids[i]->Text();
    f.keep = cbFlagK->isChecked();
    f.hide = cbFlagH->isChecked();
    f.usePids = cbFlagP->isChecked();
    f.isNew = cbFlagN->isChecked();
    return f;
}

// ---- the bouquets that hold the service ----

void wServiceEdit::CheckPresentInUserBouquets(const QString& reference) {
    // Both sides are cleaned before they are compared, so an entry that carries a name of its own
    // behind the reference still counts as this service.
    const QString key = BouquetsModule::CleanedServiceReference(reference);
    bool found = false;
    const auto scan = [&](const BouquetList& bouquets, const QString& type) {
        for (const auto& b : bouquets) {
            for (const auto& e : b->Channels) {
                if (BouquetsModule::CleanedServiceReference(e->Service).compare(key, Qt::CaseInsensitive) == 0) {
                    lbPrensentInBouquets->AddRow(QStringList{b->Name, type});
                    // The row keeps its bouquet: a TV and a radio bouquet may share a name.
                    lbPrensentInBouquets->setCellTag(lbPrensentInBouquets->LastIndex(), 0, key);
                    lbPrensentInBouquets->setRowTag(lbPrensentInBouquets->LastIndex(), RowTags::of(b));
                    found = true;
                    // One hit per bouquet is enough; a bouquet that holds the service twice gets
                    // one row.
                    break;
                }
            }
        }
    };
    scan(Dreambox::state().UserTvBouquet, L::kTV());
    scan(Dreambox::state().UserRadioBouquet, L::kRadio());
    for (const auto& a : BouquetsModule::state().myAlternatives) {
        for (const QString& r : a->sRefs) {
            // The references of an alternative are compared as they stand, without cleaning. Its
            // row gets a key but no bouquet as row tag, which the double click needs in order to
            // jump.
            if (r.compare(key, Qt::CaseInsensitive) == 0) {
                lbPrensentInBouquets->AddRow(QStringList{a->Name, L::kAlternatives()});
                lbPrensentInBouquets->setCellTag(lbPrensentInBouquets->LastIndex(), 0, key);
                found = true;
                break;
            }
        }
    }
    if (found) {
        lbPrensentInBouquets->setEnabled(true);
        return;
    }
    // This row gets no cell tag, and the empty tag is what the painting and mouse handlers
    // recognise it by. The list also stays disabled, as ClearAllFields() left it.
    lbPrensentInBouquets->AddRow(QStringList{L::kNotUsedInUserBouquet(), QString()});
}

void wServiceEdit::lbPrensentInBouquets_DoubleClick() {
    const int row = lbPrensentInBouquets->ListIndex();
    wBouquets* pane = wBouquets::instance();
    if (row < 0 || !pane)
        return;
    const QString key = lbPrensentInBouquets->CellTag(row, 0).toString();
    const auto bouquet = RowTags::bouquet(lbPrensentInBouquets->RowTag(row));
    if (key.isEmpty() || !bouquet)
        return;
    const auto& box = Dreambox::state();
    // TV or radio is decided by the bouquet object itself, not by its name or the text in the type
    // column, as both lists may hold a bouquet of the same name.
    const bool tv = box.UserTvBouquet.contains(bouquet);
    const BouquetList& list = tv ? box.UserTvBouquet : box.UserRadioBouquet;
    const qsizetype b = list.indexOf(bouquet);
    if (b < 0)
        return;
    // The later of two entries of the service in one bouquet, as the search goes on to the end.
    qsizetype entry = -1;
    for (qsizetype j = 0; j < bouquet->Channels.size(); ++j)
        if (BouquetsModule::CleanedServiceReference(bouquet->Channels[j]->Service).compare(key, Qt::CaseInsensitive) ==
            0)
            entry = j;
    if (entry < 0)
        return;
    // The pane may be showing the other kind of bouquets. It is switched and refilled before a row
    // is selected, because b is an index into the list of the bouquet's own kind.
    if (tv && !pane->rbUserTv->Value()) {
        pane->rbUserTv->setValue(true);
        pane->rbUserRadio->setValue(false);
        pane->PutUserTvBouquetsInListbox();
    } else if (!tv && !pane->rbUserRadio->Value()) {
        pane->rbUserRadio->setValue(true);
        pane->rbUserTv->setValue(false);
        pane->PutUserRadioBouquetsInListbox();
    }
    // The bouquet is selected before the channel, since entry counts within that bouquet's
    // channels.
    pane->lbUserBouquet->setListIndex(int(b));
    pane->lbUserChannels->setListIndex(int(entry));
    pane->lbUserChannels->setFocus(Qt::OtherFocusReason);
}

// ---- saving ----

void wServiceEdit::pbSave_Action() {
    if (!myService)
        return;
    // All fields are checked together here, because a field emptied with the Option key has not
    // been checked yet. A problem leaves both the service and the edit untouched.
    const ServiceEditFields::Fields now = currentFields();
    const QString problem = ServiceEditFields::check(now);
    if (!problem.isEmpty()) {
        BouquetDialogs::showMessage(this, problem);
        return;
    }
    // A reference of its own, because init() at the end clears myService.
    const std::shared_ptr<DbService> service = myService;
    // Taken before the service is rewritten: the bouquet entries still carry the old reference and
    // can be found by nothing else.
    const QString oldRef = service->ServiceRef();
    // build() reads the service's present lines, so it has to run before ClearAllValues(). After
    // the three lines are set, the lower row is parsed again, so that the provider used below is
    // the new one.
    const ServiceEditFields::Lines lines = ServiceEditFields::build(*service, m_loaded, now);
    service->ClearAllValues();
    service->UpperRow = lines.upper;
    service->Name = lines.name;
    service->LowerRow = lines.lower;
    service->getLowerRowValues();
    const QString newRef = service->ServiceRef();
    ServiceModul::AddToBoxProviders(service->Provider);

    // Every bouquet entry of the service follows it; one with a name of its own keeps that name.
    for (BouquetList* bouquets : {&Dreambox::state().UserTvBouquet, &Dreambox::state().UserRadioBouquet}) {
        for (const auto& b : *bouquets) {
            for (const auto& e : b->Channels) {
                const QString cleaned = BouquetsModule::CleanedServiceReference(e->Service);
                if (cleaned.compare(oldRef, Qt::CaseInsensitive) != 0)
                    continue;
                // Text behind the cleaned reference is the entry's own name. If the cleaned part
                // has 28 characters and the entry 34, the last 6 are that name; they are put
                // behind the new reference and the entry's Name is left alone. Otherwise the entry
                // takes over the service's display name.
                const bool ownName = e->Service.length() > cleaned.length() &&
                                     e->Service.startsWith(cleaned, Qt::CaseInsensitive);
                if (ownName) {
                    e->Service = newRef + e->Service.mid(cleaned.length());
                } else {
                    e->Name = service->DisplayName();
                    e->Service = newRef;
                }
            }
        }
    }
    // Rebuilt once the service and the bouquet entries are all changed, and before the pane's
    // lists are touched.
    ServiceModul::CreateServiceNameDictionary();

    if (wBouquets* pane = wBouquets::instance()) {
        DropOnRowListbox* all = pane->lbAllServices;
        // The list's row points to the service that was just rewritten, so it is found by the new
        // reference; the old one would no longer match. Just the cell text is replaced, which
        // keeps the list's order and selection.
        for (int row = 0; row < all->ListCount(); ++row) {
            const auto s = pane->serviceAt(row);
            if (s && s->ServiceRef().compare(newRef, Qt::CaseInsensitive) == 0) {
                all->setCell(row, 0, s->DisplayName());
                break;
            }
        }
        const int bouquetRow = pane->lbUserBouquet->ListIndex();
        if (bouquetRow >= 0) {
            // Setting the index to the row it already has would be no change of selection. Going
            // through -1 makes the bouquet be chosen afresh, now with the changed entries.
            pane->lbUserBouquet->setListIndex(-1);
            pane->lbUserBouquet->setListIndex(bouquetRow);
        }
        pane->SetHasChanged(true);
        pane->AllServicesHasChanged = true;
        all->Refresh();
    }
    ServiceChanged(false);
    // Loading the service again makes the saved values the new m_loaded and m_loadedFlags, so the
    // next edit is compared with them and not with the state before this save.
    init(newRef);
}

// Goes by myLastService, set when the link was clicked, and compares references without regard to
// case. If the view does not contain the service, the selection stays as it is. The list gets the
// focus in either case.
void wServiceEdit::SelectMyLastServiceAtAllChannels() {
    wBouquets* pane = wBouquets::instance();
    if (!pane)
        return;
    DropOnRowListbox* all = pane->lbAllServices;
    if (myLastService) {
        const QString ref = myLastService->ServiceRef();
        for (int row = 0; row < all->ListCount(); ++row) {
            const auto s = pane->serviceAt(row);
            if (s && s->ServiceRef().compare(ref, Qt::CaseInsensitive) == 0) {
                all->setListIndex(row);
                break;
            }
        }
    }
    all->setFocus(Qt::OtherFocusReason);
}

// ---- the flag menu ----

void wServiceEdit::doFlagContextMenu(qint32 bit) {
    // The menu acts on the pane's list, so it does not open without a pane. The entries that set
    // or clear are enabled while a row is selected there.
    wBouquets* pane = wBouquets::instance();
    if (!pane)
        return;
    DropOnRowListbox* all = pane->lbAllServices;
    const bool selected = all->ListIndex() >= 0;
    const MenuEntries entries{
        MenuEntry{L::kShowAllChannelsWhereThisFlagIsSet(), QStringLiteral("ShowFlagSetChannels"), true, {}, {}},
        MenuEntry::separator(),
        MenuEntry{L::kSetFlagsOnSelectedChannels(), QStringLiteral("Set"), selected, {}, {}},
        MenuEntry{L::kClearFlagsOnSelectedChannels(), QStringLiteral("Clear"), selected, {}, {}},
    };
    const QString tag = BouquetDialogs::popMenu(entries);
    if (tag == QLatin1String("Set") || tag == QLatin1String("Clear")) {
        // Remembers the first selected service, which is loaded into this window afterwards and
        // shows its new flags. If no selected row has a service, the text stays empty and init()
        // clears the window.
        QString first;
        for (int row = 0; row < all->ListCount(); ++row) {
            if (!all->Selected(row))
                continue;
            const auto s = pane->serviceAt(row);
            if (!s)
                continue;
            // The flags are parsed from the lower row before they are changed, since a service
            // that was never opened here may not have its values filled in yet. The change goes
            // straight into the service, without the confirm button: Clear passes true, Set passes
            // false.
            s->getLowerRowValues();
            if (first.isEmpty())
                first = s->ServiceRef();
            s->ChangeFlags(bit, tag == QLatin1String("Clear"));
        }
        all->Refresh();
        init(first);
        pane->AllServicesHasChanged = true;
        pane->SetHasChanged(true);
    } else if (tag == QLatin1String("ShowFlagSetChannels")) {
        pane->doShowFlagSetChannels(bit);
    }
}

// ---- window events ----

void wServiceEdit::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    // Draws the line that stands in for the underline of a blank field. It is inset by 10 pixels
    // on both sides and lies 4 above the lower edge: for stVideoPid, at 29, 169 and 55 by 20 in
    // size, it runs from x 39 to 74 at y 185.
    if (!MouseOnLabel || !myService)
        return;
    QPainter p(this);
    const QRect r = MouseOnLabel->geometry();
    const int y = r.y() + r.height() - 4;
    p.drawLine(r.x() + 10, y, r.x() + r.width() - 10, y);
}

void wServiceEdit::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (QWidget* main = Globals::mainWindowIfAny()) {
        // The height follows the main window but stays at 511 or more, the smallest at which the
        // controls fit: a main window 900 high gives 878, one 500 high gives 511.
        resize(width(), std::max(511, main->height() - 22));
        // The side of the main window that the bouquet editor made room on.
        move(main->frameGeometry().right() + 1, main->geometry().top());
        Placement::keepOnScreen(this);
    }
    // The state and the pane's button are set on every show, so both agree with the window however
    // it was opened. closeEvent() takes them back.
    Globals::state().ServiceEditWindowIsOpen = true;
    if (auto* pane = wBouquets::instance())
        pane->bbExpert->setValue(true);
}

void wServiceEdit::closeEvent(QCloseEvent* e) {
    Globals::state().ServiceEditWindowIsOpen = false;
    if (auto* pane = wBouquets::instance()) {
        // Signals are blocked while the button is released, so that this does not set off its
        // handlers while the window is already closing. The button is then redrawn by hand.
        QSignalBlocker quiet(pane->bbExpert);
        pane->bbExpert->setValue(false);
        pane->bbExpert->update();
    }
    // The type declaration window is opened from this one and is closed along with it, but just
    // when it is open and the link to the tools has been set.
    if (Globals::state().wServiceTypeDeclarationIsOpen && wBouquets::links().openTool)
        wBouquets::links().openTool(QStringLiteral("wServiceTypeDeclaration:close"), QVariant());
    SideWindowRoom::giveBack();
    QWidget::closeEvent(e);
}
