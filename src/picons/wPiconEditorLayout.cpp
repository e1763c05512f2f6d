// The picon editor's window: its controls at their design places, its opening and closing.
#include "picons/wPiconEditor.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QColorDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QAction>
#include <QMenu>
#include <QScreen>

#include "channels/GlobalsChannels.h"
#include "core/AppTexts.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "picons/PiconFiles.h"
#include "picons/PiconImport.h"
#include "picons/PiconTransfer.h"
#include "picons/wPiconWindows.h"
#include "platform/sys/Keyboard.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/HelpTags.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/TextField.h"
#include "receiver/GlobalsPicons.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/SearchClearCanvas.h"
#include "ui/SideWindowRoom.h"
#include "ui/ccLiveSearch.h"

namespace L = LanguageConstants;

namespace {
// Tracks the single open editor without owning it: QPointer turns null by itself when the window
// is destroyed, and Event_Close clears it earlier, as soon as closing begins.
QPointer<wPiconEditor> g_piconEditor;

// Builds a label owned by its parent at a rectangle given in the coordinates of the editor's
// window. createControls makes the value fields, the counters and the small captions through it,
// so they differ just in size, weight, alignment and colour.
Label* valueLabel(QWidget* parent, const QRect& r, double size, bool bold, bool centred,
                  const QColor& colour = Qt::black) {
    auto* l = new Label(parent);
    Placement::placeInPane(l, r);
    l->setTextSize(size);
    l->setBold(bold);
    l->setTextColor(colour);
    if (centred)
        l->setTextAlign(2);
    return l;
}

// Builds the push buttons and the list selectors alike. The locks name the window edges a button
// keeps its distance to when the window's height changes.
BevelButton* bevel(QWidget* parent, const QString& caption, const QRect& r, Placement::Locks locks,
                   double size = 12) {
    auto* b = new BevelButton(caption, parent);
    Placement::placeInPane(b, r, locks);
    b->setTextSize(size);
    // A click leaves the keyboard focus where it was, so a list or search field goes on receiving
    // keys after a button was used.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

// Judges by the first URL alone: further files in the same drag play no part. A null drag, a drag
// without URLs, a remote URL or a folder all give false.
bool wPiconEditor::isPngFileDrop(const QMimeData* item) {
    const QList<QUrl> urls = item ? item->urls() : QList<QUrl>();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return false;
    const QString file = PiconFiles::localFile(urls.first());
    // The suffix is compared without regard to case, so "a.PNG" passes. The picture's content
    // isn't read here, so a wrongly named file passes too.
    return PathBytes::isFile(file) &&
           QFileInfo(file).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
}

// One shared set for the whole program, made at the first call and open to change through the
// returned reference. A member left empty makes its wrapper, such as ask or menuChoice, use the
// real dialog or key.
wPiconEditor::Hooks& wPiconEditor::hooks() {
    static Hooks h;
    return h;
}

// Null when no editor is open, and also from the moment Event_Close has run, even though the
// closing window object may live a little longer.
wPiconEditor* wPiconEditor::current() {
    return g_piconEditor;
}

// Creates the editor at most once at a time. A second call returns the same window without running
// Event_Open again, so it neither moves nor reloads anything.
wPiconEditor* wPiconEditor::instance() {
    if (!g_piconEditor) {
        // The pointer is set before Event_Open runs, because opening shows the window and calls
        // hooks that may ask for current() and must find this editor. The main window, if there is
        // one, becomes the parent, which Event_Open later uses to place the editor beside it.
        g_piconEditor = new wPiconEditor(Globals::mainWindowIfAny());
        g_piconEditor->Event_Open();
    }
    return g_piconEditor;
}

void wPiconEditor::closeIfOpen() {
    // close() goes through closeEvent and so through Event_Close, which saves the settings and
    // stops running work. Deleting the object directly would skip the saving.
    if (g_piconEditor)
        g_piconEditor->close();
}

bool wPiconEditor::holdsRunningWork() {
    // With no editor open the answer is false. Work counted in m_jobs holds the editor, but a mere
    // reload of the picon list (m_listing) doesn't, unlike in busy().
    const wPiconEditor* e = g_piconEditor;
    // A start that waits for the last transfer's end counts as the transfer.
    return e && (e->myFTPSocket->running() || e->m_nextStart || e->m_import->running() || e->m_jobs > 0);
}

wPiconEditor::wPiconEditor(QWidget* parent) : QWidget(parent, Qt::Tool) {
    // The service labels' tooltips show what their width cuts off: they show here even when the
    // user has switched tooltips off.
    HelpTags::showOver(this);
    setObjectName(QStringLiteral("wPiconEditor"));
    // Closing destroys the window, so each opening starts with a new object and has to restore its
    // state from the preferences.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Picon Editor"));
    Placement::setDesignSize(this, QSize(387, 506));
    // With the window's origin at 0,0 its direct children are placed by plain window coordinates.
    // Pages inside the panels set their own origin, so their controls can use the same
    // coordinates.
    Placement::setPaneOrigin(this, QPoint(0, 0));
    resize(387, 506);
    // Lower than this, the lists lose their last row and the search boxes climb over them.
    setMinimumSize(387, 448);
    // The smallest and the largest width are both 387, so just the height can be changed by the
    // user. The locks in createControls therefore matter mainly for top and bottom.
    setMaximumSize(387, 32000);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xE8, 0xE8, 0xE8));
    setPalette(p);
    // The controls come first because the import handler and the transfer's progress reach into
    // them. The handlers connected in there use myFTPSocket and m_import, which are set a few
    // lines below, so nothing may start a transfer or an import before the constructor is through.
    createControls();
    myFTPSocket = new PiconTransfer(this);
    // Asked before old picons on the receiver are deleted. Since this can't be undone, the default
    // answer is the one that does no harm. A replaced askYesNo hook sees the question but not this
    // default.
    myFTPSocket->askDeleteOld = [this](int count, const QString& folder) {
        return ask(L::kPiconOldOnBoxQuestion().arg(count).arg(folder), Globals::DefaultAnswer::Safe);
    };
    connect(myFTPSocket, &PiconTransfer::progress, this, &wPiconEditor::showProgress);
    connect(myFTPSocket, &PiconTransfer::finished, this, &wPiconEditor::transferDone);
    m_import = new PiconImport(this);
    connect(m_import, &PiconImport::finished, this, [this](const QString& file, const QString& error) {
        // On an error the earlier source file and picture stay as they are, so a failed import
        // doesn't cost the user the current source.
        if (!error.isEmpty()) {
            tell(error);
        } else {
            SourceFile = file;
            SourcePicture = Globals::OpenPictureWithAlpha(file);
            // An imported picture doesn't come from a service, so a reference left from an earlier
            // source picon must not stay attached to it.
            sRefSource.clear();
            cSourcePicon->update();
        }
        // Sent after success and failure alike, once the source is updated or the message was
        // told, so a listener finds the final state.
        emit importFinished(file, error);
    });
    // File > Close closes the editor while it is in front; its key works in the tool window.
    MenuCommands::bind(this, QStringLiteral("FileClose"), [this] { return close(); });
    MenuCommands::bindEnabler(this, [] {
        if (QAction* a = MenuCommands::item(QStringLiteral("FileClose")))
            a->setEnabled(true);
    });
    // Done last, so whoever reaches the editor through the link finds its controls, transfer and
    // import objects in place.
    PiconEditorLink::setCurrent(this);
}

wPiconEditor::~wPiconEditor() {
    // Must come first: the worker has to be joined while the members it may still touch, such as
    // the download's build folder, exist.
    dropTransfer();
    // By now a newly opened editor may have registered itself, as the closed one can be deleted
    // later. Its registration must stay.
    if (PiconEditorLink::current() == this)
        PiconEditorLink::setCurrent(nullptr);
}

void wPiconEditor::createControls() {
    using namespace Placement;
    // Locked on all four sides, a control grows and shrinks with the window; the lists and the
    // panel around them take up the whole change in height this way.
    const Locks all = LockLeft | LockTop | LockRight | LockBottom;

    // ---- list area ----
    GroupBox1 = new GroupBox(this);
    placeInPane(GroupBox1, QRect(11, 285, 373, 221), all);
    PagePanel1 = new PagePanel(this);
    placeInPane(PagePanel1, QRect(11, 331, 373, 168), all);
    // Each page starts at window position 11,331, the panel's own corner. A list given as 19,331
    // therefore lands 8 pixels right of the page's left edge and at its top.
    for (int i = 0; i < 3; ++i)
        setPaneOrigin(PagePanel1->Append(), QPoint(11, 331));
    QWidget* page0 = PagePanel1->page(0);
    QWidget* page1 = PagePanel1->page(1);
    QWidget* page2 = PagePanel1->page(2);
    // The design size is the base from which the locks work out a control's distance to the right
    // and bottom edges, so it has to be set before controls are placed in the page.
    Placement::setDesignSize(page0, QSize(373, 168));
    Placement::setDesignSize(page1, QSize(373, 168));
    Placement::setDesignSize(page2, QSize(373, 168));

    auto makeList = [&](QWidget* page, const QString& name, int columns) {
        auto* l = new DropOnRowListbox(page);
        l->setObjectName(name);
        placeInPane(l, QRect(19, 331, 356, 108), all);
        l->setColumnCount(columns);
        // The second column is given no width: it can carry data for a row while the user sees the
        // name column alone.
        if (columns == 2)
            l->setColumnWidths(QStringLiteral("*,0"));
        l->setHasHeading(true);
        l->setDefaultRowHeight(30);
        return l;
    };
    // Mind the page numbers: page 0 holds the picons, page 1 the second set and page 2 the image
    // drafts, the same order as rbListType. showPage relies on this.
    lbPicons = makeList(page0, QStringLiteral("lbPicons"), 2);
    lbPicons->setHeading(0, QStringLiteral("Picons"));
    lbPicons->setHeading(1, QStringLiteral("Picon"));
    lbPicons->setSelectionType(1);
    lbPicons->RowHeigtOffset = 2;
    lbPicons->RowTextSizeOffset = 2;
    lbImages = makeList(page2, QStringLiteral("lbImages"), 1);
    lbImages->setHeading(0, QStringLiteral("Vorlagen"));
    lbOtherPicons = makeList(page1, QStringLiteral("lbOtherPicons"), 2);
    lbOtherPicons->setHeading(0, L::kOtherPicons());
    lbOtherPicons->setHeading(1, QStringLiteral("Picon"));
    lbOtherPicons->setSelectionType(1);

    efSearchImages = new TextField(page2);
    placeInPane(efSearchImages, QRect(42, 444, 207, 22), LockLeft | LockRight | LockBottom);
    efSearchImages->setCueText(L::kSearch() + QStringLiteral("..."));
    stSearchImages = new Label(page2);
    // The label stays hidden but is still created and given its text, so code that uses the member
    // has a valid object.
    stSearchImages->hide(); // the field's cue text shows the prompt
    stSearchImages->setText(L::kSearch() + QStringLiteral("..."));
    cClearImagesSearchField = new SearchClearCanvas(page2);
    placeInPane(cClearImagesSearchField, QRect(22, 444, 22, 22), LockLeft | LockBottom);
    // Kept at the bottom like the other pages' Open buttons: held at the top, the list grew over
    // it and a short window lost it.
    bbOpenImages = bevel(page2, L::kOpen(), QRect(283, 475, 92, 22), LockRight | LockBottom);

    bbOpen = bevel(page0, L::kOpen(), QRect(224, 477, 77, 22), LockRight | LockBottom);
    bbPutInBox = bevel(page0, L::kPutInBox(), QRect(124, 477, 96, 22), LockLeft | LockBottom);
    // Upload and save start disabled, as no folder has been read yet. Fetching from the receiver
    // stays enabled, since it needs no local picons.
    bbPutInBox->setEnabled(false);
    bbSave = bevel(page0, AppTexts::kFileSave() + QStringLiteral("..."), QRect(301, 477, 77, 22), LockRight | LockBottom);
    bbSave->setEnabled(false);
    bbGetFromBox = bevel(page0, L::kGetFromBox(), QRect(15, 477, 110, 22), LockLeft | LockBottom);
    // Without this Qt sends the button no drag events, and the drop handling in eventFilter would
    // not be reached for it.
    bbPutInBox->setAcceptDrops(true);
    bbGetFromBox->setAcceptDrops(true);
    bbOpenOtherPicons = bevel(page1, L::kOpen(), QRect(283, 475, 92, 22), LockRight | LockBottom);
    ccLiveSearchOtherPicons = new ccLiveSearch(page1);
    placeInPane(ccLiveSearchOtherPicons, QRect(19, 444, 251, 22), LockBottom);
    ccLiveSearchOtherPicons->myName = QStringLiteral("ccLiveSearchOtherPicons");
    // The search field is tied to its list here, so the list has to exist before this line.
    ccLiveSearchOtherPicons->myListBox = lbOtherPicons;
    ccLiveSearchPicons = new ccLiveSearch(page0);
    placeInPane(ccLiveSearchPicons, QRect(19, 444, 251, 22), LockLeft | LockBottom);
    ccLiveSearchPicons->myName = QStringLiteral("ccLiveSearchPicons");
    ccLiveSearchPicons->myListBox = lbPicons;

    stPiconCount = valueLabel(this, QRect(22, 315, 119, 12), 10, false, true, QColor(0x4B, 0x4B, 0x4B));
    stOtherPiconsCount = valueLabel(this, QRect(161, 315, 117, 12), 10, false, true, QColor(0x4B, 0x4B, 0x4B));
    const QString listCaptions[3] = {QStringLiteral("Picons"), L::kOtherPicons(), L::kImageDrafts()};
    const QRect listRects[3] = {QRect(22, 291, 119, 22), QRect(161, 291, 119, 22), QRect(660, 298, 119, 22)};
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value below, so each button passes its own number to
        // rbListType_Action after the loop has ended.
        rbListType[i] = bevel(this, listCaptions[i], listRects[i], LockNone, 0);
        rbListType[i]->setButtonType(2);
        rbListType[i]->setAcceptDrops(true);
        connect(rbListType[i], &BevelButton::Action, this, [this, i] { rbListType_Action(i); });
    }
    // The layout puts the image drafts' button beyond the window's edge: nothing shows or
    // reaches it.
    rbListType[2]->hide();
    rbListType[0]->setValue(true);
    bbLocked = new ToggleBBClass(this);
    bbLocked->setObjectName(QStringLiteral("bbLocked"));
    placeInPane(bbLocked, QRect(140, 291, 22, 22), LockNone);
    bbLocked->setEnabled(false);

    // ---- destination ----
    GroupBox2 = new GroupBox(L::kDestination(), this);
    placeInPane(GroupBox2, QRect(11, 139, 372, 137), LockLeft | LockTop | LockRight);
    cDestinationPicon = new Canvas(this);
    // The canvas is 120 by 72, which is 1.2 times the picon size of 100 by 60, so a standard picon
    // fills it without distortion. The source canvas has the same size.
    placeInPane(cDestinationPicon, QRect(21, 176, 120, 72), LockNone);
    cDestinationPicon->AcceptRawDataDrop(QStringLiteral("picn"));
    stServiceRef = valueLabel(this, QRect(159, 165, 211, 20), 12, false, false);
    stProvider = valueLabel(this, QRect(227, 196, 153, 20), 12, false, false);
    stSatellite = valueLabel(this, QRect(159, 226, 216, 20), 12, false, false);
    stChannelName = valueLabel(this, QRect(14, 159, 133, 15), 10, true, true);
    stType = valueLabel(this, QRect(159, 197, 52, 20), 12, false, false);
    stDestinationPixelSize = valueLabel(this, QRect(24, 258, 116, 14), 10, false, true, QColor(0x58, 0x58, 0x58));
    stFrequency = valueLabel(this, QRect(159, 257, 69, 16), 12, true, false);
    stSymbolRate = valueLabel(this, QRect(235, 257, 69, 16), 12, true, false);
    stFEC = valueLabel(this, QRect(307, 257, 32, 16), 12, true, true);
    stPolarisation = valueLabel(this, QRect(347, 257, 22, 16), 12, true, true);

    // ---- source ----
    GroupBox3 = new GroupBox(L::kSource(), this);
    placeInPane(GroupBox3, QRect(11, -2, 369, 137), LockLeft | LockTop | LockRight);
    cSourcePicon = new Canvas(this);
    placeInPane(cSourcePicon, QRect(20, 32, 120, 72), LockNone);
    // File drops are taken in general here; onDragEnter further down narrows them to PNG files.
    cSourcePicon->AcceptFileDrop();
    cSourcePicon->AcceptRawDataDrop(QStringLiteral("inDr"));
    stSourcePixelSize = valueLabel(this, QRect(24, 113, 116, 14), 10, false, true, QColor(0x58, 0x58, 0x58));
    PagePanel2 = new PagePanel(this);
    placeInPane(PagePanel2, QRect(149, 15, 229, 117), LockNone);
    // Three pages are made although just the first two get controls here. Page 2 is needed because
    // this panel follows PagePanel1 by number, and the image drafts are number 2 there.
    for (int i = 0; i < 3; ++i) {
        QWidget* page = PagePanel2->Append();
        setPaneOrigin(page, QPoint(149, 15));
        Placement::setDesignSize(page, QSize(229, 117));
    }
    QWidget* src0 = PagePanel2->page(0);
    QWidget* src1 = PagePanel2->page(1);
    bbPutToEdit = bevel(src0, L::kGetFromDestinationPicon(), QRect(165, 32, 189, 20), LockNone);
    bbPutToEdit->setEnabled(false);
    bbOpenPicture = bevel(src0, L::kOpenPicon() + QStringLiteral("..."), QRect(165, 62, 189, 20), LockNone);
    bbImportPicure = bevel(src0, L::kImportPicture(), QRect(165, 92, 189, 20), LockLeft | LockTop);
    bbImportPicure->setAcceptDrops(true);
    stServiceRefOther = valueLabel(src1, QRect(154, 22, 219, 20), 12, false, false);
    stTypeOther = valueLabel(src1, QRect(156, 54, 69, 20), 12, false, false);
    stProviderOther = valueLabel(src1, QRect(224, 54, 154, 20), 12, false, false);
    stSatelliteOther = valueLabel(src1, QRect(156, 86, 219, 14), 12, false, false);
    stPolarisationOther = valueLabel(src1, QRect(344, 117, 22, 12), 12, true, true);
    stFECOther = valueLabel(src1, QRect(304, 117, 32, 12), 12, true, true);
    stSymbolRateOther = valueLabel(src1, QRect(232, 117, 69, 12), 12, true, false);
    stFrequencyOther = valueLabel(src1, QRect(156, 117, 69, 12), 12, true, false);
    // Belongs to the window and not to page 1 like the other source fields, so it stays in place
    // above the source picture when the page changes.
    stChannelNameOther = valueLabel(this, QRect(11, 15, 133, 15), 10, true, true);

    struct Caption {
        QWidget* parent;
        QRect r;
        QString text;
        bool centred;
    };
    // The position in this table is the index in stDisplay, so moving an entry changes which label
    // the code below hides. The rectangles are window coordinates, also for the entries that
    // belong to page 1.
    const Caption captions[17] = {
        {this, {159, 157, 133, 13}, L::kReference(), false},
        {this, {227, 186, 75, 15}, L::kProvider(), false},
        {this, {159, 217, 78, 15}, L::kSatellite(), false},
        {this, {159, 186, 55, 15}, L::kType(), false},
        {src1, {154, 14, 133, 13}, QStringLiteral("Service Reference:"), false},
        {src1, {224, 43, 68, 15}, QStringLiteral("Provider:"), false},
        {src1, {156, 75, 133, 15}, QStringLiteral("Satellite:"), false},
        {src1, {156, 43, 36, 15}, QStringLiteral("Type:"), false},
        {this, {422, 204, 83, 15}, QStringLiteral("FTP"), true},
        {this, {159, 245, 69, 15}, L::kFrequency(), false},
        {this, {235, 245, 67, 15}, L::kSymbolrate(), false},
        {this, {304, 245, 35, 15}, QStringLiteral("FEC:"), true},
        {this, {341, 245, 35, 15}, QStringLiteral("Pol."), true},
        {src1, {338, 104, 35, 15}, QStringLiteral("Pol."), true},
        {src1, {301, 104, 35, 15}, QStringLiteral("FEC:"), true},
        {src1, {232, 104, 67, 15}, QStringLiteral("Symbolrate:"), false},
        {src1, {156, 104, 61, 15}, QStringLiteral("Frequency"), false},
    };
    for (int i = 0; i < 17; ++i) {
        stDisplay[i] = valueLabel(captions[i].parent, captions[i].r, 10, true, captions[i].centred,
                                  QColor(0x63, 0x63, 0x63));
        stDisplay[i]->setText(captions[i].text);
    }
    // Entry 8 lies at x 422, beyond the window's fixed width of 387.
    stDisplay[8]->hide();
    // Later controls lie over the group boxes.
    GroupBox1->lower();
    GroupBox2->lower();
    GroupBox3->lower();

    // ---- events ----
    connect(PagePanel1, &PagePanel::Change, this, [this] { PagePanel2->setValue(PagePanel1->Value()); });
    connect(lbPicons, &Listbox::Change, this, &wPiconEditor::lbPicons_Change);
    lbPicons->onKeyDown = [this](const QString& key) { return lbPicons_KeyDown(key); };
    lbPicons->onMouseDown = [this](int x, int y) { return lbPicons_MouseDown(x, y); };
    lbPicons->AcceptFileDrop();
    lbPicons->AcceptTextDrop();
    // The signal's row and position are dropped: it makes no difference on which row of the list
    // the item lands.
    connect(lbPicons, &DropOnRowListbox::DropObject, this,
            [this](const QMimeData* item, int, bool, DropOnRowListbox*, int) { lbPicons_DropObject(item); });
    connect(lbPicons, &DropOnRowListbox::DoubleClick, this, [this](int, int) { lbPicons_DoubleClick(); });
    connect(lbOtherPicons, &Listbox::Change, this, &wPiconEditor::lbOtherPicons_Change);
    lbOtherPicons->onKeyDown = [this](const QString& key) { return lbOtherPicons_KeyDown(key); };
    lbOtherPicons->onMouseDown = [this](int x, int y) { return lbOtherPicons_MouseDown(x, y); };
    lbOtherPicons->AcceptFileDrop();
    // Takes a folder as the new second set. A dropped file, or a drag without URLs, changes
    // nothing, and of several items the first alone is looked at.
    connect(lbOtherPicons, &DropOnRowListbox::DropObject, this,
            [this](const QMimeData* item, int, bool, DropOnRowListbox*, int) {
                const QList<QUrl> urls = item ? item->urls() : QList<QUrl>();
                const QString folder = urls.isEmpty() ? QString() : PiconFiles::localFile(urls.first());
                if (PathBytes::isDir(folder)) {
                    myOtherPiconFolder.setPath(folder);
                    UpdateOtherPiconList();
                }
            });
    connect(lbOtherPicons, &DropOnRowListbox::DoubleClick, this, [this](int, int) {
        // A double click below the last row can leave no row chosen; the check keeps Cell from
        // being asked for row -1. Otherwise the name in column 0 becomes the search text.
        if (lbOtherPicons->ListIndex() >= 0)
            searchList(-1, lbOtherPicons->Cell(lbOtherPicons->ListIndex(), 0));
    });
    lbOtherPicons->onCellBackgroundPaint = [this](Graphics& g, int row, int) {
        // Rows 0, 2, 4 and so on get a light grey ground. A selected row is left out, or the grey
        // would cover its highlight.
        if (row % 2 == 0 && !lbOtherPicons->Selected(row)) {
            g.ForeColor = QColor(0xEE, 0xEE, 0xEE);
            g.FillRect(0, 0, g.Width(), g.Height());
        }
        return false;
    };
    // Both lists share the Shift preview. The wheel is handled as well as the mouse, because
    // scrolling brings another row under a pointer that hasn't moved.
    for (Listbox* list : {static_cast<Listbox*>(lbPicons), static_cast<Listbox*>(lbOtherPicons)}) {
        connect(list, &Listbox::MouseMove, this, [this, list](int x, int y) { previewRow(list, x, y); });
        list->onMouseWheel = [this, list](int x, int y, int, int) {
            previewRow(list, x, y);
            return false;
        };
        connect(list, &Listbox::MouseExit, this, [] { wPiconPreview::closePreview(); });
    }
    connect(lbImages, &Listbox::Change, this, &wPiconEditor::lbImages_Change);
    connect(efSearchImages, &TextField::TextChange, this, &wPiconEditor::efSearchImages_TextChange);
    efSearchImages->onKeyDown = [this](const QString& key) {
        // Character 27 is Escape: it empties the field, as a click on the clear button does.
        if (key == QString(QChar(27)))
            efSearchImages->setText(QString());
        return false;
    };
    connect(cClearImagesSearchField, &SearchClearCanvas::Action, this, [this] { efSearchImages->setText(QString()); });
    connect(bbOpen, &BevelButton::Action, this, [this] { OpenPiconFolder(false); });
    connect(bbPutInBox, &BevelButton::Action, this, &wPiconEditor::bbPutInBox_Action);
    connect(bbSave, &BevelButton::Action, this, &wPiconEditor::bbSave_Action);
    connect(bbGetFromBox, &BevelButton::Action, this, &wPiconEditor::bbGetFromBox_Action);
    connect(bbOpenImages, &BevelButton::Action, this, &wPiconEditor::OpenImagesFolder);
    connect(bbOpenOtherPicons, &BevelButton::Action, this, [this] { OpenPiconFolder(true); });
    connect(ccLiveSearchPicons, &ccLiveSearch::TextChange, this, &wPiconEditor::ccLiveSearchPicons_TextChange);
    connect(ccLiveSearchOtherPicons, &ccLiveSearch::TextChange, this,
            &wPiconEditor::ccLiveSearchOtherPicons_TextChange);
    connect(cDestinationPicon, &Canvas::Paint, this, &wPiconEditor::cDestinationPicon_Paint);
    cDestinationPicon->onMouseDown = [this](int x, int y) { return cDestinationPicon_MouseDown(x, y); };
    // Returning true refuses the drag. Without a destination reference there is no picon name to
    // copy to, so nothing may be dropped. Otherwise the flag is set and the canvas repainted to
    // show where the picture would land.
    cDestinationPicon->onDragEnter = [this](const QMimeData*, int) {
        if (sRefDestination.isEmpty())
            return true;
        m_destinationDragOver = true;
        cDestinationPicon->update();
        return false;
    };
    // Needed besides the reset in the drop handler: Qt reports either a leave or a drop at the end
    // of a drag, so each path has to clear the flag itself.
    connect(cDestinationPicon, &Canvas::DragExit, this, [this] {
        m_destinationDragOver = false;
        cDestinationPicon->update();
    });
    connect(cDestinationPicon, &Canvas::DropObject, this, [this](const QMimeData* item, int) {
        // Cleared before the drop is carried out, so that a repaint during the work, for instance
        // behind a question, no longer shows the drag mark.
        m_destinationDragOver = false;
        cDestinationPicon_DropObject(item);
        cDestinationPicon->update();
    });
    connect(cSourcePicon, &Canvas::Paint, this, &wPiconEditor::cSourcePicon_Paint);
    cSourcePicon->onMouseDown = [this](int x, int y) { return cSourcePicon_MouseDown(x, y); };
    // Of files, only PNG pictures: what lands here is copied under picon names as it is.
    cSourcePicon->onDragEnter = [](const QMimeData* item, int) {
        // True refuses: the drag passes if it carries channel rows or starts with a PNG file.
        // Other pictures have to go through the import button.
        return !DragItem::RawDataAvailable(item, QStringLiteral("inDr")) && !isPngFileDrop(item);
    };
    connect(cSourcePicon, &Canvas::DropObject, this,
            [this](const QMimeData* item, int) { cSourcePicon_DropObject(item); });
    connect(bbPutToEdit, &BevelButton::Action, this, &wPiconEditor::doGetFromDestinationPicon);
    connect(bbOpenPicture, &BevelButton::Action, this, &wPiconEditor::bbOpenPicture_Action);
    connect(bbImportPicure, &BevelButton::Action, this, &wPiconEditor::bbImportPicure_Action);
    // The widgets listed here are the ones eventFilter acts on. A new drop target or clickable
    // label has to be added to this list as well as to the filter.
    for (QWidget* w : std::initializer_list<QWidget*>{stServiceRef, stServiceRefOther, stProvider, stSatellite,
                                                      stProviderOther, stSatelliteOther, rbListType[0], rbListType[1],
                                                      rbListType[2], bbPutInBox, bbGetFromBox, bbImportPicure})
        w->installEventFilter(this);
}

// Label clicks and tool tips, and the drops the buttons take: channel rows on the transfer
// buttons, a picture file on the import button; a channel drag over the first list button
// brings the picon list forward.
bool wPiconEditor::eventFilter(QObject* o, QEvent* e) {
    auto* label = qobject_cast<Label*>(o);
    // The text is read anew at each entry of the pointer, so the tool tip can't lag behind a label
    // whose text changed with the selected service.
    if (label && e->type() == QEvent::Enter)
        label->setToolTip(label->text());
    // Copies the shown reference to the clipboard. The event isn't consumed and goes on to the
    // label. Both objects compared here are Labels, so the cast pointer isn't null.
    if ((o == stServiceRef || o == stServiceRefOther) && e->type() == QEvent::MouseButtonPress)
        Globals::PutInClipBoard(label->text());
    const bool channelButton = o == bbPutInBox || o == bbGetFromBox;
    if (e->type() == QEvent::DragEnter) {
        auto* d = static_cast<QDragEnterEvent*>(e);
        const QMimeData* data = d->mimeData();
        // This turns to the picon page as soon as the drag touches the button, but the button
        // itself goes on to ignore the drag: the user carries the rows on to the list.
        if (o == rbListType[0] && DragItem::RawDataAvailable(data, QStringLiteral("inDr")))
            showPage(0);
        const bool channels = DragItem::RawDataAvailable(data, QStringLiteral("inDr"));
        // The import button takes any drag with URLs, not just PNG files, unlike the source
        // canvas.
        if ((channelButton && channels) || (o == bbImportPicure && data->hasUrls()))
            d->acceptProposedAction();
        else
            d->ignore();
        // Consumed whether accepted or not, so the buttons' own drag handling doesn't run and
        // can't overrule the choice made above.
        return true;
    }
    if (e->type() == QEvent::Drop) {
        auto* d = static_cast<QDropEvent*>(e);
        // Qt delivers a drop just to a widget that accepted the drag before, so the kind of data
        // was already tested at DragEnter. The import still checks for an empty URL list, as it
        // reads the first entry.
        if (o == bbPutInBox)
            bbPutInBox_DropObject(d->mimeData());
        else if (o == bbGetFromBox)
            bbGetFromBox_DropObject(d->mimeData());
        else if (o == bbImportPicure && !d->mimeData()->urls().isEmpty())
            DoImportPicture(PiconFiles::localFile(d->mimeData()->urls().first()));
        d->acceptProposedAction();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void wPiconEditor::showPage(int page) {
    // Sets all three buttons, so that exactly the one for this page is down; with a page outside 0
    // to 2 none would be.
    for (int i = 0; i < 3; ++i)
        rbListType[i]->setValue(i == page);
    PagePanel1->setValue(page);
    PagePanel2->setValue(page);
}

// Restores position, colour and folders before the window shows, then fills the lists. The lists
// come after show(), so the window is already visible while folders are read.
void wPiconEditor::Event_Open() {
    Globals::state().PiconWindowIsOpen = true;
    // Installed once and left in place after the editor closes. That is why it captures no editor
    // but asks current() at each call: with none open, a call does nothing.
    if (Globals::hooks().piconEditorInit == nullptr)
        Globals::hooks().piconEditorInit = [](const QString& reference, const QString& name) {
            if (wPiconEditor* e = wPiconEditor::current())
                e->Init(reference, name);
        };
    const QStringList bounds = QuarnPrefs::GetPref(QStringLiteral("wPicon"), QString()).split(QLatin1Char(','));
    QWidget* main = parentWidget();
    // A saved value such as "100,50,387,600" has four parts, of which x and y are used. With
    // nothing saved, splitting the empty text gives a single part, and the editor goes 2 pixels to
    // the right of the main window.
    if (bounds.size() == 4)
        move(bounds[0].toInt(), bounds[1].toInt());
    else if (main)
        move(main->geometry().right() + 2, main->geometry().top());
    // The height follows the main window and not the saved one: a main window 800 high gives 778,
    // one 400 high gives the minimum of 448.
    if (main)
        resize(width(), qMax(minimumHeight(), main->height() - 22));
    Placement::keepOnScreen(this);
    Globals::state().PiconBkgndColorPiconEditor =
        QuarnPrefs::GetPref(QStringLiteral("PiconBackgroundColorEditor"), QColor(0xE8, 0xE8, 0xE8));
    // "dummy" is the stored mark for no folder, written by Event_Close. It is turned into an empty
    // path here so that the rest of the code needs to test for emptiness alone.
    const auto folderPref = [](const char* key) {
        const QString path = QuarnPrefs::GetPref(QLatin1String(key), QStringLiteral("dummy"));
        return path == QLatin1String("dummy") ? QString() : path;
    };
    // Holding the Option key while opening skips both picon folders, so their lists aren't read at
    // start. The image folder is restored in either case.
    if (optionKey()) {
        myPiconFolder.setPath(QString());
        myOtherPiconFolder.setPath(QString());
    } else {
        myPiconFolder.setPath(folderPref("PiconFolderForEditor"));
        const QString other = folderPref("OtherPiconFolderForEditor");
        if (!other.isEmpty()) {
            myOtherPiconFolder.setPath(other);
            // The lock was created disabled and becomes usable with a remembered second folder. If
            // that folder can't be found, the lock is switched off.
            bbLocked->setEnabled(true);
            if (!myOtherPiconFolder.exists())
                bbLocked->setValue(false);
        }
    }
    myImageFolder = folderPref("ImageFolderForEditor");
    show();
    Placement::keepOnScreen(this); // with its frame, now that it has one
    // Each list is filled just when its folder is there now: a remembered folder may have been
    // deleted or be on a volume that isn't mounted.
    if (myPiconFolderExists())
        UpdatePiconList();
    if (!myImageFolder.isEmpty() && PathBytes::isDir(myImageFolder))
        UpdateImageList();
    if (myOtherPiconFolderExists())
        UpdateOtherPiconList();
    refreshBouquetTool();
}

void wPiconEditor::closeEvent(QCloseEvent* e) {
    // Must run before the base class handles the event, while the window still has its position
    // and size to save. The close isn't refused here even with work running; a caller who wants to
    // ask first has holdsRunningWork.
    Event_Close();
    QWidget::closeEvent(e);
}

void wPiconEditor::Event_Close() {
    // Withdrawn from the shared places first, so code called during the rest of the closing finds
    // no current editor and can't start new work on this one.
    if (g_piconEditor == this)
        g_piconEditor = nullptr;
    Globals::state().PiconWindowIsOpen = false;
    if (PiconEditorLink::current() == this)
        PiconEditorLink::setCurrent(nullptr);
    // Transfer and import are told to stop here, while the object still exists in full; the
    // destructor later waits for the worker through dropTransfer.
    stopTransferAtClose();
    m_import->cancel();
    wPiconPreview::closePreview();
    if (transferWindow)
        transferWindow->finish();
    // Saved as "x,y,width,height". Event_Open needs all four parts to accept the value, though it
    // reads just the first two.
    QuarnPrefs::SetPref(QStringLiteral("wPicon"), QStringLiteral("%1,%2,%3,%4")
                                                      .arg(x())
                                                      .arg(y())
                                                      .arg(width())
                                                      .arg(height()));
    QuarnPrefs::SetPref(QStringLiteral("PiconBackgroundColorEditor"), Globals::state().PiconBkgndColorPiconEditor);
    const QString dummy = QStringLiteral("dummy");
    // A folder that can't be found at closing is saved as "dummy" and so forgotten, even if it is
    // back at the next start. The same holds for the other two folders.
    QuarnPrefs::SetPref(QStringLiteral("PiconFolderForEditor"), myPiconFolderExists() ? myPiconFolder.path() : dummy);
    QuarnPrefs::SetPref(QStringLiteral("ImageFolderForEditor"),
                        !myImageFolder.isEmpty() && PathBytes::isDir(myImageFolder) ? myImageFolder : dummy);
    QuarnPrefs::SetPref(QStringLiteral("OtherPiconFolderForEditor"),
                        myOtherPiconFolderExists() ? myOtherPiconFolder.path() : dummy);
    // The bouquet editor's picon button goes up and its lists lose the picon marks.
    if (hooks().closed)
        hooks().closed();
    SideWindowRoom::giveBack();
    // Comes after the link and the open state were cleared, so the bouquet editor redraws as with
    // no picon editor open.
    refreshBouquetTool();
}

// ---- dialogs and keys through the hooks ----

bool wPiconEditor::ask(const QString& question, Globals::DefaultAnswer answer) {
    return hooks().askYesNo ? hooks().askYesNo(question)
                            : Globals::AskYesNo(question, nullptr, QString(), answer);
}

void wPiconEditor::tell(const QString& message) {
    if (hooks().message)
        hooks().message(message);
    else
        Globals::ShowInfo(message, this, QString());
}

QString wPiconEditor::chooseFolder(const QString& prompt, const QString& start) {
    if (hooks().chooseFolder)
        return hooks().chooseFolder(prompt, start);
    return FileDialogs::getExistingDirectory(this, prompt, start);
}

// Returns the tag of the chosen entry, or an empty text when the menu is dismissed, so no entry
// should have an empty tag.
QString wPiconEditor::menuChoice(const QStringList& entries) {
    if (hooks().contextMenu)
        return hooks().contextMenu(entries);
    QMenu menu(this);
    for (const QString& e : entries) {
        if (e == QLatin1String("-")) {
            Globals::AppendSeparator(&menu);
            continue;
        }
        // For example "!del\tDelete" gives a disabled entry: the leading "!" is cut off, the part
        // before the tab yields the tag "del" and the part after it the caption "Delete". The
        // caption can be taken from the uncut text because the mark sits in the tag's part.
        const bool disabled = e.startsWith(QLatin1Char('!'));
        const QString tag = e.mid(disabled ? 1 : 0).section(QLatin1Char('\t'), 0, 0);
        QAction* a = menu.addAction(e.section(QLatin1Char('\t'), 1));
        a->setData(tag);
        a->setEnabled(!disabled);
    }
    QAction* chosen = Globals::getContextHitMenuItem(&menu, false);
    // The action belongs to the menu, which ends with this function, so the tag is copied out here
    // and no pointer to the action is handed on.
    return chosen ? chosen->data().toString() : QString();
}

bool wPiconEditor::shiftKey() const {
    return hooks().shiftKey ? hooks().shiftKey() : Keyboard::shiftKey();
}

bool wPiconEditor::optionKey() const {
    return hooks().optionKey ? hooks().optionKey() : Keyboard::optionKey();
}

void wPiconEditor::refreshBouquetTool() {
    // The hook may be unset, for instance when no bouquet editor has installed it; then there is
    // nothing to redraw.
    if (Globals::hooks().refreshBouquetTool)
        Globals::hooks().refreshBouquetTool();
}
