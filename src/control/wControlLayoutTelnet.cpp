// The Telnet page: the console output with its quick commands, colour legend and input line.
#include "control/wControl.h"
#include "control/wControlLayout.h"

#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/PictureButtons.h"
#include "ui/SlideRectControl.h"

namespace {
// Used for the output and for the legend labels below it, so the legend's words appear in the same
// face as the console text.
const QString kMonaco = QStringLiteral("Monaco");
}

// Makes the page's controls in three stages: create, bind, then build the console. It is written
// to run once per window, because a second call would append four more labels to m_stColorInfo and
// repoint the members while the first set of controls still hangs on the page.
void wControl::createTelnetPage(QWidget* page) {
    using namespace wControlLayout;
    namespace LC = LanguageConstants;

    // Positions are in the page's coordinates even for controls nested in a group box.
    // bbStartTelnet, for example, is given x 480 inside GroupBox8, which starts at 474 and is 133
    // wide, so it ends up 6 from the box's left edge. A control moved to another parent keeps its
    // numbers.
    GroupBox5 = put(new GroupBox(page), "GroupBox5", 12, 36, 595, 337, kAll);
    setTextStyle(GroupBox5, 10, true);

    efShellOut = put(new EditFieldQNL(GroupBox5), "efShellOut", 97, 46, 500, 302, kAll);
    setTextStyle(efShellOut, 10, true, kMonaco);
    efShellOut->setReadOnly(true);
    // The output can take the focus by a click, for selecting and copying, but the Tab key passes
    // it by.
    efShellOut->setFocusPolicy(Qt::ClickFocus);

    // The legend starts hidden. Its four labels are children of this canvas, so showing or hiding
    // the canvas shows or hides them with it.
    cvTelnetColorInfo = put(new Canvas(GroupBox5), "cvTelnetColorInfo", 98, 352, 340, 16, B);
    cvTelnetColorInfo->hide();
    // The entries stand in one row with a gap of 12 between them: the first ends at 98 + 63 = 161
    // and the next starts at 173. The last ends at 334 + 98 = 432, inside the canvas, which
    // reaches 98 + 340 = 438. A longer word needs its width and the following left values changed
    // together.
    const struct {
        QString text;
        int left, width;
    } legend[] = {{LC::kFile(), 98, 63},
                  {LC::kFolder(), 173, 61},
                  {LC::kSymLink(), 246, 76},
                  {LC::kExecutable(), 334, 98}};
    // The bound repeats the number of rows in the legend table; adding or removing a row means
    // changing both.
    for (int i = 0; i < 4; ++i) {
        auto* l = new Label(legend[i].text, cvTelnetColorInfo);
        l->setObjectName(QStringLiteral("stColorInfo(%1)").arg(i));
        Placement::placeInPane(l, QRect(legend[i].left, 354, legend[i].width, 14), kNone);
        setTextStyle(l, 12, true, kMonaco);
        // The list keeps the table's order, so index 0 is the file label and index 3 the one for
        // executables. bindTelnetPage walks this list to connect the labels.
        m_stColorInfo << l;
    }

    stTelnetQM = put(new Label(QStringLiteral("?"), GroupBox5), "stTelnetQM", 64, 350, 21, 20, B);
    setTextStyle(stTelnetQM, 16);
    stTelnetQM->setTextAlign(Label::AlignCenter);
    stTelnetQM->setTextColor(QColor(0x7D, 0x7D, 0x7D));

    // The bar fills the gap between the two panes: the command list ends at 25 + 60 = 85, the bar
    // runs from 87 to 92, and the output starts at 97. The three share top 46 and height 302, so a
    // change to one belongs in the others too.
    TelnetSlideControl = put(new SlideRectControl(GroupBox5), "TelnetSlideControl", 87, 46, 5, 302, T | B);
    TelnetSlideControl->Horizontal = true;
    TelnetSlideControl->RememberState = true;
    TelnetSlideControl->MaxSize = 500;

    lbQuickCommands = put(new DropOnRowListbox(GroupBox5), "lbQuickCommands", 25, 46, 60, 302, T | B);
    lbQuickCommands->setColumnCount(1);
    lbQuickCommands->setHasHeading(true);
    lbQuickCommands->setHeading(0, LC::kCommands());
    lbQuickCommands->RowHeigtOffset = 6;
    lbQuickCommands->RowTextSizeOffset = 6;
    lbQuickCommands->ButtonStyle = true;
    lbQuickCommands->UseFrame = true;
    lbQuickCommands->Disabled = true;

    bbClearLog = put(new BevelButton(LC::kClearLog(), GroupBox5), "bbClearLog", 437, 352, 72, 16, R | B);
    setTextStyle(bbClearLog, 10);
    // Both canvases are made after efShellOut, and Qt stacks later siblings on top, so they lie
    // over the output. cForCursor covers nearly its whole area and cForCursor2 the strip at its
    // right edge, from 583 to 598.
    cForCursor2 = put(new Canvas(GroupBox5), "cForCursor2", 583, 43, 15, 315, T | R | B);
    cForCursor = put(new Canvas(GroupBox5), "cForCursor", 97, 46, 497, 305, kAll);
    // They only set the pointer over the output; its clicks and selection go to the output.
    for (Canvas* c : {cForCursor2, cForCursor})
        c->setAttribute(Qt::WA_TransparentForMouseEvents);

    // This box belongs to the page and not to GroupBox5, which ends at 36 + 337 = 373, three above
    // it.
    gbTelnetInputField =
        put(new GroupBox(QStringLiteral("Input:"), page), "gbTelnetInputField", 12, 376, 450, 84, L | R | B);
    setTextStyle(gbTelnetInputField, 10, true);
    efShellIn = put(new TextField(gbTelnetInputField), "efShellIn", 175, 399, 276, 22, L | R | B);
    // The input line starts switched off, as do pbExecute, bbAddTelnetFastmenu and bbExit, while
    // bbStartTelnet stays enabled: on a fresh page a session can be started, but nothing can be
    // typed, run or closed.
    efShellIn->setEnabled(false);
    efShellIn->setToolTip(QStringLiteral("Telnet Input Field\nUse [\u2191] or [\u2193] for last commands"));
    bbTelnetFastMenu = put(new BevelButton(LC::kCommands(), gbTelnetInputField), "bbTelnetFastMenu", 46, 399,
                           101, 22, L | B);
    bbTelnetFastMenu->setToolTip(QStringLiteral("Fast telnet menu\n( [alt] + click = delete menu item )"));
    bbAddTelnetFastmenu = put(new BevelButton(QStringLiteral("\u2B05"), gbTelnetInputField),
                              "bbAddTelnetFastmenu", 145, 399, 25, 22, L | B);
    setTextStyle(bbAddTelnetFastmenu, 14);
    bbAddTelnetFastmenu->setEnabled(false);
    pbExecute = put(new BevelButton(QStringLiteral("Execute"), gbTelnetInputField), "pbExecute", 224, 428,
                    121, 22, B);
    pbExecute->setEnabled(false);
    bbNewTelnetWindow = put(new BevelButton(LC::kNewTelnetWindow(), gbTelnetInputField), "bbNewTelnetWindow",
                            25, 434, 145, 16, B);
    setTextStyle(bbNewTelnetWindow, 10);
    bbToggleFavorites =
        put(new MiniPicButtonQNL(gbTelnetInputField), "bbToggleFavorites", 25, 399, 22, 22, kNone);
    bbToggleFavorites->BrightColor = Qt::white;
    bbToggleFavorites->DarkColor = QColor(0x46, 0x46, 0x46);
    bbToggleFavorites->ValueColor = QColor(0xBC, 0xBC, 0xBC);
    bbToggleFavorites->myIcon = EyePic();

    // The check box lies within GroupBox5's area but is a child of the page. Being made later than
    // that box, it is stacked above it and stays visible and clickable.
    cbInvert = put(new CheckBox(QStringLiteral("Invert"), page), "cbInvert", 512, 353, 82, 14, R | B);
    setTextStyle(cbInvert, 10);

    GroupBox8 = put(new GroupBox(page), "GroupBox8", 474, 389, 133, 71, R | B);
    bbStartTelnet =
        put(new BevelButton(LC::kStartTelnet(), GroupBox8), "bbStartTelnet", 480, 399, 120, 22, R | B);
    bbExit =
        put(new BevelButton(QStringLiteral("Close Session"), GroupBox8), "bbExit", 480, 428, 120, 22, R | B);
    bbExit->setEnabled(false);
    // Without this a click on one of these buttons could take the keyboard focus away from the
    // field being typed in.
    for (BevelButton* b : {bbClearLog, bbTelnetFastMenu, bbAddTelnetFastmenu, pbExecute, bbNewTelnetWindow,
                           bbStartTelnet, bbExit})
        b->setFocusPolicy(Qt::NoFocus);

    // Binding dereferences the pointers set above, so it has to come after the last control is
    // made. A new control that is bound there must be created before this call.
    bindTelnetPage();
    makeTelnetConsole();
}

// Connects the page's controls to their handlers in two ways. Plain notifications are Qt signals.
// Where the control needs an answer, as for a mouse press, a key or a context click, a callback
// member returns the handler's bool, which a signal could not carry back.
void wControl::bindTelnetPage() {
    using namespace wControlLayout;
    connect(GroupBox5, &GroupBox::Open, this, &wControl::GroupBox5_Open);
    efShellOut->onContextClick = [this] { return efShellOut_ContextClick(); };
    // Open is named through the base class that declares it: TextArea here, Canvas for the slide
    // bar and Listbox for the command list.
    connect(efShellOut, &TextArea::Open, this, &wControl::efShellOut_Open);
    connect(cvTelnetColorInfo, &Canvas::Open, this, &wControl::cvTelnetColorInfo_Open);
    connect(cvTelnetColorInfo, &Canvas::Close, this, &wControl::cvTelnetColorInfo_Close);
    // One handler serves the four labels. The lambda captures the label pointer by value, so each
    // connection passes on its own label; a capture by reference would refer to a loop variable
    // that is gone by the time the signal arrives.
    for (Label* l : m_stColorInfo)
        connect(l, &Label::Open, this, [this, l] { stColorInfo_Open(l); });
    stTelnetQM->onMouseDown = [this](int x, int y) { return stTelnetQM_MouseDown(x, y); };
    connect(stTelnetQM, &Label::MouseEnter, this, &wControl::stTelnetQM_MouseEnter);
    connect(stTelnetQM, &Label::MouseExit, this, &wControl::stTelnetQM_MouseExit);
    connect(stTelnetQM, &Label::Open, this, &wControl::stTelnetQM_Open);
    connect(TelnetSlideControl, &Canvas::Open, this, &wControl::TelnetSlideControl_Open);
    connect(TelnetSlideControl, &SlideRectControl::Double_Click, this,
            &wControl::TelnetSlideControl_Double_Click);
    connect(TelnetSlideControl, &SlideRectControl::EdgeAction, this,
            &wControl::TelnetSlideControl_EdgeAction);
    connect(lbQuickCommands, &Listbox::Change, this, &wControl::lbQuickCommands_Change);
    lbQuickCommands->onMouseDown = [this](int x, int y) { return lbQuickCommands_MouseDown(x, y); };
    connect(lbQuickCommands, &Listbox::Open, this, &wControl::lbQuickCommands_Open);
    lbQuickCommands->onKeyDown = [this](const QString& key) { return lbQuickCommands_KeyDown(key); };
    connect(lbQuickCommands, &Listbox::LostFocus, this, &wControl::lbQuickCommands_LostFocus);
    connect(bbClearLog, &BevelButton::Action, this, &wControl::bbClearLog_Action);
    connect(bbClearLog, &BevelButton::Open, this, &wControl::bbClearLog_Open);
    connect(cForCursor2, &Canvas::Open, this, &wControl::cForCursor2_Open);
    connect(cForCursor, &Canvas::MouseEnter, this, &wControl::cForCursor_MouseEnter);
    connect(cForCursor, &Canvas::Open, this, &wControl::cForCursor_Open);
    connect(gbTelnetInputField, &GroupBox::Open, this, &wControl::gbTelnetInputField_Open);
    onMouseDown(gbTelnetInputField, [this](int x, int y) { return gbTelnetInputField_MouseDown(x, y); });
    efShellIn->onKeyDown = [this](const QString& key) { return efShellIn_KeyDown(key); };
    connect(efShellIn, &TextField::TextChange, this, &wControl::efShellIn_TextChange);
    bbTelnetFastMenu->onMouseDown = [this](int x, int y) { return bbTelnetFastMenu_MouseDown(x, y); };
    connect(bbAddTelnetFastmenu, &BevelButton::Action, this, &wControl::bbAddTelnetFastmenu_Action);
    connect(pbExecute, &BevelButton::Open, this, &wControl::pbExecute_Open);
    connect(pbExecute, &BevelButton::Action, this, &wControl::pbExecute_Action);
    connect(bbNewTelnetWindow, &BevelButton::Action, this, &wControl::bbNewTelnetWindow_Action);
    connect(bbToggleFavorites, &MiniPicButtonQNL::Action, this, &wControl::bbToggleFavorites_Action);
    connect(cbInvert, &CheckBox::Action, this, &wControl::cbInvert_Action);
    connect(cbInvert, &CheckBox::Open, this, &wControl::cbInvert_Open);
    connect(cbInvert, &CheckBox::Close, this, &wControl::cbInvert_Close);
    bbStartTelnet->onMouseDown = [this](int x, int y) { return bbStartTelnet_MouseDown(x, y); };
    connect(bbStartTelnet, &BevelButton::Action, this, &wControl::bbStartTelnet_Action);
    connect(bbExit, &BevelButton::Action, this, &wControl::bbExit_Action);
    connect(bbExit, &BevelButton::Open, this, &wControl::bbExit_Open);
}
