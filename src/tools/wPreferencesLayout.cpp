// The pane's controls: the tab panel, the Boxes page and the holders of the other pages.
#include "tools/wPreferences.h"

#include "core/AppTexts.h"
#include "core/BundleResourcesPictures.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Paths.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/DisclosureTriangle.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TabPanel.h"
#include "ui/NumbersLettersOnlyEditField.h"

using namespace Placement;

namespace {
// Where a page's content starts in the pane: below the tabs of tpPrefs.
const QPoint kPageOrigin(9, 35);
} // namespace

// Takes left and top in the pane's own coordinates, whatever w is nested in, and subtracts the
// parent's recorded origin to get the position inside that parent. It then records w's origin, so
// a container has to be put before its children; a parent with no entry counts as (0, 0).
// gbNetwork at (33, 42) on a page with origin (9, 35) lands at (24, 7), and lbBoxes at (47, 61)
// lands at (14, 19) inside gbNetwork.
void wPreferences::put(QWidget* w, int left, int top, int width, int height) {
    const QPoint o = m_origins.value(w->parentWidget());
    place(w, left - o.x(), top - o.y(), width, height);
    m_origins[w] = QPoint(left, top);
}

// Builds containers before their contents, because put needs the parent's origin, and sets up the
// box fields only after the last of them exists. The other pages come at the end, once their
// holders are in place.
void wPreferences::CreateControls() {
    setDesignSize(this, QSize(636, 493));
    // A click on an empty part of the pane can take the focus out of the field being edited, while
    // the Tab key does not stop on the pane itself.
    setFocusPolicy(Qt::ClickFocus);
    m_origins[this] = QPoint(0, 0);

    tpPrefs = new TabPanel(this);
    tpPrefs->setObjectName("tpPrefs");
    // Placed directly because put passes no locks; the origin is therefore recorded by hand just
    // below.
    place(tpPrefs, 8, 8, 620, 477, Locks(LockLeft | LockTop | LockRight | LockBottom));
    m_origins[tpPrefs] = QPoint(8, 8);
    QList<QWidget*> pages;
    // The order of the captions fixes the page numbers: pages[0] is the Boxes page and pageOf
    // below picks the others by position, so a new caption in the middle shifts the pages after
    // it.
    for (const char* caption :
         {"Boxes", "General", "Bouquets", "Streaming", "EPG/Timer", "Movies", "FTP", "Web Interface"}) {
        QWidget* page = tpPrefs->Append(QString::fromUtf8(caption));
        // Pages do not go through put either. Without this entry their children would land 9 too
        // far right and 35 too far down.
        m_origins[page] = kPageOrigin;
        setDesignSize(page, QSize(618, 449));
        pages << page;
    }
    QWidget* boxes = pages[0];

    // A size of 0 or less keeps the label's default text size.
    const auto label = [this](QWidget* parent, const QString& text, int l, int t, int w, int h, bool bold,
                              double size) {
        auto* lab = new Label(text, parent);
        put(lab, l, t, w, h);
        lab->setBold(bold);
        if (size > 0)
            lab->setTextSize(size);
        return lab;
    };
    // The index is more than part of a name: it is the key in m_efBoxData, and the settings loop
    // further down picks the input rules from it. Returning the field lets a caller add a tooltip
    // in the same statement.
    const auto field = [this](QWidget* parent, int index, int l, int t, int w, int h) {
        auto* f = new NumbersLettersOnlyEditField(parent);
        f->setObjectName(QStringLiteral("efBoxData%1").arg(index));
        put(f, l, t, w, h);
        m_efBoxData[index] = f;
        return f;
    };

    gbNetwork = new GroupBox(boxes);
    gbNetwork->setObjectName("gbNetwork");
    put(gbNetwork, 33, 42, 548, 415);

    lbBoxes = new Listbox(gbNetwork);
    lbBoxes->setObjectName("lbBoxes");
    put(lbBoxes, 47, 61, 216, 133);
    lbBoxes->setColumnCount(22);
    lbBoxes->setColumnWidths("100%");
    lbBoxes->setHasHeading(true);
    lbBoxes->setHeading(0, "Box List:");
    lbBoxes->setEnableDragReorder(true);
    lbBoxes->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lbBoxes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    field(gbNetwork, 0, 275, 63, 287, 22);
    field(gbNetwork, 1, 275, 104, 146, 22);
    field(gbNetwork, 2, 458, 104, 62, 22);
    field(gbNetwork, 3, 275, 147, 171, 22);
    field(gbNetwork, 4, 458, 147, 104, 22);
    // Labels 0 to 6 carry the number of the field they describe. Labels 7, 8 and 9 do not: they
    // belong to fields 19, 18 and 17.
    m_labels[3] = label(gbNetwork, LanguageConstants::kUserName(), 275, 129, 119, 14, true, 10);
    m_labels[2] = label(gbNetwork, LanguageConstants::kPort(), 458, 84, 96, 20, true, 10);
    m_labels[1] = label(gbNetwork, LanguageConstants::kBoxIP(), 275, 84, 119, 20, true, 10);
    m_labels[4] = label(gbNetwork, LanguageConstants::kPassword(), 458, 129, 96, 14, true, 10);

    bbAddBox = new BevelButton("+", gbNetwork);
    put(bbAddBox, 47, 200, 20, 23);
    bbAddBox->setBold(true);
    bbAddBox->setFlat(true);
    bbAddBox->setToolTip(LanguageConstants::kAddBox());
    bbRemoveBox = new BevelButton("-", gbNetwork);
    put(bbRemoveBox, 67, 200, 20, 23);
    bbRemoveBox->setBold(true);
    bbRemoveBox->setFlat(true);
    bbRemoveBox->setToolTip(LanguageConstants::kRemoveBox());

    m_labels[0] = label(gbNetwork, LanguageConstants::kBoxName(), 275, 45, 119, 16, true, 10);
    field(gbNetwork, 5, 275, 194, 101, 22);
    m_labels[5] = label(gbNetwork, LanguageConstants::kBoxModel(), 275, 177, 102, 16, true, 10);
    m_labels[5]->setEnabled(false);
    m_labels[6] = label(gbNetwork, LanguageConstants::kBoxOS(), 458, 177, 96, 16, true, 10);
    m_labels[6]->setEnabled(false);
    field(gbNetwork, 6, 458, 194, 104, 22);

    GroupBox1 = new GroupBox(gbNetwork);
    put(GroupBox1, 404, 371, 158, 74);
    bbCheckBox = new BevelButton("Check Box", GroupBox1);
    bbCheckBox->setObjectName("bbCheckBox");
    put(bbCheckBox, 412, 377, 142, 22);
    bbCheckBox->setBold(true);
    bbCheckBox->setToolTip(LanguageConstants::kPressThisButton());
    StaticText2 = label(GroupBox1, LanguageConstants::kPressThisButton(), 406, 402, 156, 36, true, 10);
    StaticText2->setMultiline(true);
    StaticText2->setTextAlign(Label::AlignCenter);
    StaticText2->setTextColor(QColor(20, 123, 27));

    gbNetworkType = new GroupBox("Box Network Type:", gbNetwork);
    put(gbNetworkType, 47, 358, 321, 87);
    // Index 0 stands for a box in the local network and 1 for one reached from outside;
    // m_rbNetworkType uses the same numbers.
    for (int i : {0, 1}) {
        auto* rb = new RadioButton(i == 0 ? "Local" : "Internet", gbNetworkType);
        rb->setObjectName(QStringLiteral("rbNetworkType%1").arg(i));
        put(rb, 54, i == 0 ? 381 : 413, 90, 20);
        rb->setToolTip(i == 0 ? LanguageConstants::kBoxInsideLocalNetwork()
                              : LanguageConstants::kBoxOutsideLokalNetwork());
        m_rbNetworkType[i] = rb;
    }
    // Groups the three port fields with their labels, so that they can be shown or hidden in one
    // step. Positions stay pane coordinates however deep the nesting: field 10 at (295, 408) ends
    // up at (145, 18) inside this canvas.
    cvInternetPorts = new Canvas(gbNetworkType);
    put(cvInternetPorts, 150, 390, 205, 53);
    field(cvInternetPorts, 10, 295, 408, 57, 22)
        ->setToolTip("Enter the port number, that is forwarded to port 23.");
    m_staticText6[1] = label(cvInternetPorts, "Telnet Port:", 294, 390, 62, 16, false, 10);
    field(cvInternetPorts, 9, 225, 408, 57, 22)
        ->setToolTip("Enter the port number, that is forwarded to port 21.");
    m_staticText6[2] = label(cvInternetPorts, "FTP Port:", 222, 390, 62, 16, false, 10);
    m_staticText6[2]->setTextAlign(Label::AlignCenter);
    field(cvInternetPorts, 8, 156, 408, 57, 22);
    stHttpPortHeadline = label(cvInternetPorts, "HTTP Port:", 150, 390, 63, 16, false, 10);
    stHttpPortHeadline->setTextAlign(Label::AlignCenter);
    stHttpPort = label(cvInternetPorts, "fwd > 80", 150, 430, 69, 13, false, 9);
    stHttpPort->setTextAlign(Label::AlignCenter);
    m_staticText6[5] = label(cvInternetPorts, "fwd > 21", 223, 430, 62, 13, false, 9);
    m_staticText6[6] = label(cvInternetPorts, "fwd > 23", 293, 430, 62, 13, false, 9);
    for (int i : {5, 6})
        m_staticText6[i]->setTextAlign(Label::AlignCenter);
    const QColor grey(98, 98, 98);
    stBoxNetworkTypeInfo1 =
        label(gbNetworkType, LanguageConstants::kBoxInsideLocalNetwork(), 148, 380, 228, 20, false, 10);
    stBoxNetworkTypeInfo2 =
        label(gbNetworkType, LanguageConstants::kBoxOutsideLokalNetwork(), 148, 413, 228, 20, false, 10);
    // Both texts cover part of the area of cvInternetPorts (390 to 443 down), so they start
    // hidden; showing one while the canvas is visible would make them overlap.
    for (Label* l : {stBoxNetworkTypeInfo1, stBoxNetworkTypeInfo2}) {
        l->setTextColor(grey);
        l->hide();
    }

    bbHttps = new BevelButton("https", gbNetwork);
    bbHttps->setObjectName("bbHttps");
    put(bbHttps, 523, 104, 39, 22);
    bbHttps->setButtonType(BevelButton::TypeToggle);
    bbHttps->setTextSize(12);
    bbFindBox = new BevelButton(gbNetwork);
    bbFindBox->setObjectName("bbFindBox");
    // Fits between field 1, which ends at 275 + 146 = 421, and the right edge at 446 that it
    // shares with field 3. A wider field 1 would run into it.
    put(bbFindBox, 424, 104, 22, 22);
    bbFindBox->setIcon(::searchSmall());
    bbFindBox->setToolTip("Search for new boxes in local network.");
    cbCableBox = new CheckBox(LanguageConstants::kCable(), gbNetwork);
    put(cbCableBox, 383, 197, 71, 15);

    GroupBox7 = new GroupBox(LanguageConstants::kRemoteControl(), gbNetwork);
    put(GroupBox7, 47, 236, 215, 49);
    bbRemoteControlType = new BevelButton("Dreambox 8000 (silver)", GroupBox7);
    bbRemoteControlType->setObjectName("bbRemoteControlType");
    put(bbRemoteControlType, 54, 256, 200, 22);

    cBoxInfo = new Canvas(gbNetwork);
    put(cBoxInfo, 273, 236, 307, 128);
    // Hiding the canvas also hides fields 17 to 19 and labels 7 to 9, since they are its children.
    cBoxInfo->hide();
    field(cBoxInfo, 17, 275, 337, 284, 22);
    m_labels[9] = label(cBoxInfo, "Box Webinterface:", 275, 321, 102, 16, true, 10);
    field(cBoxInfo, 18, 275, 295, 284, 22);
    m_labels[8] = label(cBoxInfo, "Box Firmware:", 275, 278, 102, 16, true, 10);
    field(cBoxInfo, 19, 275, 253, 287, 22);
    m_labels[7] = label(cBoxInfo, "Box Image:", 275, 236, 102, 16, true, 10);
    for (int i : {7, 8, 9})
        m_labels[i]->setEnabled(false);
    dtBoxInfo = new DisclosureTriangle(gbNetwork);
    dtBoxInfo->setObjectName("dtBoxInfo");
    put(dtBoxInfo, 278, 220, 284, 18);
    dtBoxInfo->setCursor(Qt::PointingHandCursor);

    // In the place of the hidden details (their triangle is closed on a first start).
    stNoReceiverYet =
        label(gbNetwork,
              Globals::ShownLines(Paths::runsFromSourceTree() ? LanguageConstants::kNoReceiverYetDemo()
                                                              : LanguageConstants::kNoReceiverYet()),
              278, 246, 282, 60, true, 12);
    stNoReceiverYet->setObjectName("stNoReceiverYet");
    stNoReceiverYet->setMultiline(true);
    stNoReceiverYet->setTextColor(QColor(20, 123, 27));
    // Lies inside the rectangle of cBoxInfo (273 to 580 across, 236 to 364 down), so the two would
    // overlap if both were visible.
    stNoReceiverYet->hide();

    GroupBox11 = new GroupBox("Picon Path:", gbNetwork);
    put(GroupBox11, 46, 297, 215, 49);
    field(GroupBox11, 16, 54, 317, 200, 22);

    CheckBox2 = new CheckBox("Always check if box is available", boxes);
    put(CheckBox2, 516, 406, 78, 20);
    CheckBox2->setToolTip("Veltrano will check the box connection before any action.\r"
                          "(this is experimental and can slow down Veltrano)");
    CheckBox2->hide();
    CheckBox2->setEnabled(false);

    // Field settings: which keys reach them, masks, read-only details.
    for (auto it = m_efBoxData.begin(); it != m_efBoxData.end(); ++it) {
        // This pass sees only the fields created above it, so one added further down would get
        // none of these settings. Fields 0, 1, 3, 4 and 16 fall through to AllowAll.
        NumbersLettersOnlyEditField* f = it.value();
        const int i = it.key();
        // The ports: 2 is the box's own, while 8, 9 and 10 are the forwarded ones for HTTP, FTP
        // and Telnet.
        if (i == 2 || i == 8 || i == 9 || i == 10) {
            f->AllowNumbers = true;
            f->BeepOnError = true;
        } else if (i == 5 || i == 6 || i >= 17) {
            // Model, OS and the details in cBoxInfo are for display only. A new index from 17 up
            // lands here as well and becomes read-only.
            f->setReadOnly(true);
            f->setEnabled(false);
            f->setBold(true);
        } else {
            f->AllowAll = true;
        }
    }
    efBoxData(0)->SelectAllOnGotFocus = true;
    efBoxData(4)->SelectAllOnGotFocus = true;
    efBoxData(4)->setPassword(true);
    // Each call only puts the second widget after the first, so the chain has to be set from front
    // to back; in another order a later call could break a link made before.
    setTabOrder(lbBoxes, efBoxData(0));
    setTabOrder(efBoxData(0), efBoxData(1));
    setTabOrder(efBoxData(1), efBoxData(2));
    setTabOrder(efBoxData(2), efBoxData(3));
    setTabOrder(efBoxData(3), efBoxData(4));
    // Without a focus policy, a click on one of these buttons leaves the cursor in the field being
    // edited, and Tab skips them. The casts are there because a braced list in a for loop needs a
    // single element type.
    for (QWidget* b : {static_cast<QWidget*>(bbAddBox), static_cast<QWidget*>(bbRemoveBox),
                       static_cast<QWidget*>(bbCheckBox), static_cast<QWidget*>(bbHttps),
                       static_cast<QWidget*>(bbFindBox), static_cast<QWidget*>(bbRemoteControlType)})
        b->setFocusPolicy(Qt::NoFocus);

    // The other pages' holders, filled by their own pages.
    Canvas** holders[] = {&cGeneralPref, &cBouquetPref, &cStreamingPref,   &cEPGTimerPref,
                          &cMoviesPref,  &cFTPPref,     &cWebinterfacePref};
    // Runs parallel to holders and pageOf: entry i of all three describes one page, so they have
    // to change together, along with the 7 in the loop.
    const char* names[] = {"cGeneralPref", "cBouquetPref", "cStreamingPref",   "cEPGTimerPref",
                           "cMoviesPref",  "cFTPPref",     "cWebinterfacePref"};
    const int pageOf[] = {1, 2, 3, 4, 5, 6, 7};
    // holders keeps the addresses of the member pointers, so the assignment in the loop fills the
    // members themselves. It has to run before the create calls below: createMoviesControls and
    // createFtpControls, for instance, use their canvas in the first statement.
    for (int i = 0; i < 7; ++i) {
        *holders[i] = new Canvas(pages[pageOf[i]]);
        (*holders[i])->setObjectName(names[i]);
        // The same rectangle as gbNetwork, so the pages' contents share one frame.
        put(*holders[i], 33, 42, 548, 415);
    }
    createGeneralControls();
    createBouquetsControls();
    createEpgTimerControls();
    createMoviesControls();
    createFtpControls();
    createWebControls();
}
