// The pane's controls: creation at their design places, event bindings, and the horizontal
// placement of the three lists and what belongs to them.
#include "bouquets/wBouquets.h"

#include <QHeaderView>
#include <QMimeData>
#include <QPainter>

#include "core/QuarnPrefs.h"
#include "bouquets/ChannelRows.h"
#include "bouquets/FileDropThrough.h"
#include "bouquets/ReceiverFolderDownload.h"
#include "bouquets/ServiceRowsFill.h"
#include "core/BundleResourcesPictures.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Timer.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/GraphicsModul.h"
#include "ui/SearchClearCanvas.h"
#include "ui/SearchConditionButton.h"
#include "ui/SlideRectControl.h"

using namespace Placement;
namespace L = LanguageConstants;

namespace {

constexpr Locks kB = LockBottom;
constexpr Locks kTB = Locks(LockTop | LockBottom);

template <class T> T* make(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

BevelButton* bevel(QWidget* parent, const char* name, const QString& caption, int type = BevelButton::TypeButton,
                   double textSize = 12) {
    auto* b = make<BevelButton>(parent, name);
    b->setCaption(caption);
    b->setButtonType(type);
    if (textSize > 0)
        b->setTextSize(textSize);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

Label* label(QWidget* parent, const char* name, const QString& text, const QColor& color, bool bold,
             double size = 0) {
    auto* l = make<Label>(parent, name);
    l->setText(text);
    l->setTextColor(color);
    l->setBold(bold);
    if (size > 0)
        l->setTextSize(size);
    return l;
}

void listCommon(DropOnRowListbox* lb) {
    lb->setSelectionType(Listbox::SelectionMultiple);
    lb->setDefaultRowHeight(16);
    lb->setFocusPolicy(Qt::StrongFocus);
}

} // namespace

// Controls from bbGetFromBox to bbExpert.
void wBouquets::_CreateControls0() {
    bbGetFromBox = make<PushBevelButton>(this, "bbGetFromBox");
    bbGetFromBox->setCaption(QStringLiteral("Get from Box"));
    bbGetFromBox->setToolTip(Globals::ShownLines(L::kHelpTagGetBouquetsFromBox()));
    bbGetFromBox->setTextSize(12);
    bbGetFromBox->setFocusPolicy(Qt::NoFocus);
    place(bbGetFromBox, 5, 304, 110, 22, kB);

    lbAllServices = make<DropOnRowListbox>(this, "lbAllServices");
    listCommon(lbAllServices);
    lbAllServices->setColumnCount(2);
    lbAllServices->setHasHeading(true);
    lbAllServices->setEnableDrag(true);
    lbAllServices->setColumnsResizable(true);
    lbAllServices->UseLine = true;
    lbAllServices->Disabled = true;
    lbAllServices->Renameable = true;
    place(lbAllServices, 432, 25, 199, 168, kTB);

    lbUserBouquet = make<DropOnRowListbox>(this, "lbUserBouquet");
    listCommon(lbUserBouquet);
    lbUserBouquet->setColumnCount(1);
    lbUserBouquet->setEnableDragReorder(true);
    lbUserBouquet->UseLine = false;
    lbUserBouquet->UseFrame = true;
    lbUserBouquet->FrameColor = Qt::black;
    lbUserBouquet->ChangeListindex = true;
    lbUserBouquet->Renameable = true;
    {
        QFont f = lbUserBouquet->font();
        f.setBold(true);
        lbUserBouquet->setFont(f);
    }
    place(lbUserBouquet, 16, 25, 175, 238, kTB);

    lbUserChannels = make<DropOnRowListbox>(this, "lbUserChannels");
    listCommon(lbUserChannels);
    lbUserChannels->setColumnCount(2);
    lbUserChannels->setColumnWidths(QStringLiteral(",70"));
    lbUserChannels->setHasHeading(true);
    lbUserChannels->setEnableDrag(true);
    lbUserChannels->setColumnsResizable(true);
    lbUserChannels->UseLine = true;
    lbUserChannels->AllowSelfDrop = true;
    lbUserChannels->Renameable = true;
    place(lbUserChannels, 214, 25, 188, 163, kTB);

    bbCreateUserBouquet = bevel(this, "bbCreateUserBouquet", QStringLiteral("+"));
    bbCreateUserBouquet->setToolTip(L::kHelpTagAddUserBouquet());
    bbCreateUserBouquet->setFlat(true);
    place(bbCreateUserBouquet, 4, 271, 22, 22, Locks(LockLeft | LockBottom));
    bbRemoveUserBouquet = bevel(this, "bbRemoveUserBouquet", QStringLiteral("-"));
    bbRemoveUserBouquet->setToolTip(L::kRemoveUserBouquet());
    bbRemoveUserBouquet->setFlat(true);
    bbRemoveUserBouquet->setEnabled(false);
    place(bbRemoveUserBouquet, 26, 271, 22, 22, Locks(LockLeft | LockBottom));

    const QColor titleGrey(87, 87, 87);
    stBouquetChannels = label(this, "stBouquetChannels", QStringLiteral("Bouquet Channels:"), titleGrey, true, 12);
    place(stBouquetChannels, 214, 5, 188, 16, LockNone);
    stSatChannels = label(this, "stSatChannels", QStringLiteral("All Channels:"), titleGrey, true, 12);
    place(stSatChannels, 432, 5, 199, 16, LockNone);

    bbPutInBox = make<PushBevelButton>(this, "bbPutInBox");
    bbPutInBox->setCaption(QStringLiteral("Put in Box"));
    bbPutInBox->setToolTip(Globals::ShownLines(L::kHelpTagPutBouquetsToBox()));
    bbPutInBox->setTextSize(12);
    bbPutInBox->setFocusPolicy(Qt::NoFocus);
    bbPutInBox->setEnabled(false);
    place(bbPutInBox, 113, 304, 96, 22, Locks(LockLeft | LockBottom));

    bbInsertMarker = bevel(this, "bbInsertMarker", L::kMarker());
    bbInsertMarker->setToolTip(L::kHelpTagAddMarker());
    bbInsertMarker->setEnabled(false);
    place(bbInsertMarker, 265, 271, 63, 22, kB);

    stUserBouquets = label(this, "stUserBouquets", QStringLiteral("User Bouquets:"), titleGrey, true, 12);
    place(stUserBouquets, 21, 5, 175, 16, LockNone);

    // The search box: clear button, field and condition button on one canvas.
    cSearch = make<Canvas>(this, "cSearch");
    place(cSearch, 432, 196, 199, 28, kB);
    setDesignSize(cSearch, QSize(199, 28));
    bbSearchTypeBouquet = make<SearchConditionButton>(cSearch, "bbSearchTypeBouquet");
    bbSearchTypeBouquet->setFocusPolicy(Qt::NoFocus);
    place(bbSearchTypeBouquet, 609 - 432, 202 - 196, 22, 22, Locks(LockTop | LockRight));
    efSearch = make<TextField>(cSearch, "efSearch");
    efSearch->setFrame(false);
    {
        QPalette p = efSearch->palette();
        p.setColor(QPalette::Base, QColor(238, 238, 238));
        p.setColor(QPalette::Text, Qt::black);
        efSearch->setPalette(p);
    }
    place(efSearch, 454 - 432, 203 - 196, 155, 20, Locks(LockLeft | LockTop | LockRight));
    stSearch = label(efSearch, "stSearch", QStringLiteral("search..."), QColor(113, 113, 113), true);
    stSearch->setAttribute(Qt::WA_TransparentForMouseEvents);
    place(stSearch, 466 - 454, 0, 107, 20, LockNone);
    cClearSearchField = make<SearchClearCanvas>(cSearch, "cClearSearchField");
    place(cClearSearchField, 0, 202 - 196, 23, 22, LockNone);
    cFrame = make<Canvas>(cSearch, "cFrame");
    cFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    cFrame->setGeometry(459 - 432, 202 - 196, 68, 13);

    // Created from All down to TV, standing left to right in index order.
    const QString captions[4] = {L::kTV(), L::kHD(), L::kRadio(), L::kAll()};
    for (int i = 3; i >= 0; --i) {
        BevelButton* b = bevel(this, "bbChannelType", captions[i],
                               i == 3 ? BevelButton::TypeSticky : BevelButton::TypeToggle, 0);
        QFont f(QStringLiteral("Helvetica"));
        f.setPointSizeF(12);
        b->setFont(f);
        b->setProperty("Index", i);
        m_channelType[i] = b;
        place(b, 432 + 47 * i, 271, 48, 22, kB);
    }

    rbUserTv = bevel(this, "rbUserTv", L::kTV(), BevelButton::TypeSticky, 0);
    rbUserTv->setToolTip(L::kShowTVUserBouquets());
    rbUserTv->setValue(true);
    place(rbUserTv, 60, 271, 60, 22, kB);
    rbUserRadio = bevel(this, "rbUserRadio", L::kRadio(), BevelButton::TypeSticky, 0);
    rbUserRadio->setToolTip(L::kShowRadioUserBouquets());
    place(rbUserRadio, 131, 271, 60, 22, kB);

    stServiceRefInfo = label(this, "stServiceRefInfo", QStringLiteral("Service Reference"), QColor(0, 45, 1), true);
    stServiceRefInfo->setFont(QFont(QStringLiteral("courier")));
    stServiceRefInfo->setBold(true);
    stServiceRefInfo->setVisible(false);
    place(stServiceRefInfo, 451, 304, 28, 20, Locks(LockLeft | LockRight | LockBottom));

    bbOpenSettingsFolder = bevel(this, "bbOpenSettingsFolder", L::kOpen());
    place(bbOpenSettingsFolder, 217, 304, 96, 22, kB);
    bbSaveAs = bevel(this, "bbSaveAs", QStringLiteral("Save..."));
    bbSaveAs->setEnabled(false);
    place(bbSaveAs, 312, 304, 96, 22, kB);
    bbSatellites = bevel(this, "bbSatellites", L::kAllSatellites());
    place(bbSatellites, 491, 228, 140, 20, kB);
    bbProvider = bevel(this, "bbProvider", L::kAllProviders());
    place(bbProvider, 491, 247, 140, 20, kB);
    bbExpert = bevel(this, "bbExpert", L::kExpert(), BevelButton::TypeToggle);
    place(bbExpert, 547, 304, 92, 22, Locks(LockRight | LockBottom));
}

// Controls from lbAlternatives to bbIPTV.
void wBouquets::_CreateControls1() {
    lbAlternatives = make<DropOnRowListbox>(this, "lbAlternatives");
    listCommon(lbAlternatives);
    lbAlternatives->setColumnCount(2);
    lbAlternatives->setHasHeading(true);
    lbAlternatives->setHeading(0, QStringLiteral("Alternatives"));
    lbAlternatives->setEnableDragReorder(true);
    lbAlternatives->setColumnsResizable(true);
    lbAlternatives->UseLine = true;
    lbAlternatives->Disabled = true;
    place(lbAlternatives, 214, 200, 188, 63, kB);

    SlideRectControl1BouquetsAlternatives = make<SlideRectControl>(this, "SlideRectControl1BouquetsAlternatives");
    SlideRectControl* bar = SlideRectControl1BouquetsAlternatives;
    bar->Horizontal = false;
    bar->RememberState = false;
    bar->MaxOffset = 5;
    bar->MinRect2Size = 17;
    bar->MaxSize = 0;
    bar->MinSize = 50;
    bar->Rect2Master = 0;
    bar->setEnabled(false);
    place(bar, 214, 192, 188, 5, kB);

    bbAlternatives = bevel(this, "bbAlternatives", L::kAlternatives());
    bbAlternatives->setToolTip(L::kHelpTagAlternatives());
    bbAlternatives->setEnabled(false);
    place(bbAlternatives, 327, 271, 75, 22, kB);

    myFTPSocket = new ReceiverFolderDownload(this);
    myFTPSocket->setObjectName(QStringLiteral("myFTPSocket"));

    bbPicons = bevel(this, "bbPicons", QStringLiteral("Picons"), BevelButton::TypeToggle);
    bbPicons->setEnabled(false);
    place(bbPicons, 492, 304, 56, 22, Locks(LockRight | LockBottom));

    // The parental-control menu is the lock button's contextual click.
    bbServiceLock = bevel(this, "bbServiceLock", QString());
    bbServiceLock->setIcon(::DonePic());
    bbServiceLock->setToolTip(L::kHelpTagParentalCotrol());
    bbServiceLock->setEnabled(false);
    place(bbServiceLock, 418, 304, 28, 22, Locks(LockLeft | LockBottom));

    cServiceLock = make<Canvas>(this, "cServiceLock");
    cServiceLock->EraseBackground = false;
    cServiceLock->setToolTip(L::kHelpTagParentalCotrol());
    place(cServiceLock, 418, 304, 28, 22, Locks(LockLeft | LockBottom));
    cServiceLock->raise();

    static const char* const kStaticTexts[] = {"FTP poll timer", "FTP Download Alternatives",
                                               "FTP Download Settings", "Find Thread", "Update All Channels"};
    for (int i = 2; i <= 6; ++i) {
        Label* l = label(this, "StaticText1", QLatin1String(kStaticTexts[i - 2]), Qt::black, false);
        l->setProperty("Index", i);
        l->setVisible(false);
        l->setEnabled(false);
        m_staticText[i] = l;
    }

    // The FTP layer raises its events itself; this timer is never switched on.
    ftpPollTimer = new Timer(this);
    ftpPollTimer->setObjectName(QStringLiteral("ftpPollTimer"));
    ftpPollTimer->setMode(Timer::ModeOff);

    FtpDownloadSettings = new ReceiverFolderDownload(this);
    FtpDownloadSettings->setObjectName(QStringLiteral("FtpDownloadSettings"));
    m_fill = new ServiceRowsFill(lbAllServices, this);

    bbOtherType = bevel(this, "bbOtherType", QString(), BevelButton::TypeButton, 0);
    bbOtherType->setIcon(::TriangelPic());
    place(bbOtherType, 621, 271, 18, 22, kB);

    const QColor labelGrey(70, 70, 70);
    lSatellite = label(this, "lSatellite", L::kSatellite(), labelGrey, false, 10);
    place(lSatellite, 432, 230, 50, 17, kB);
    lProvider = label(this, "lProvider", L::kProvider(), labelGrey, false, 10);
    place(lProvider, 432, 250, 50, 17, kB);

    bbIPTV = bevel(this, "bbIPTV", QStringLiteral("IP-TV"));
    {
        QFont f(QStringLiteral("Geneva"));
        f.setPointSizeF(12);
        bbIPTV->setFont(f);
    }
    bbIPTV->setEnabled(false);
    place(bbIPTV, 214, 271, 50, 22, kB);

    setTabOrder(lbUserBouquet, lbUserChannels);
    setTabOrder(lbUserChannels, lbAllServices);
    setTabOrder(lbAllServices, efSearch);
    setTabOrder(efSearch, lbAlternatives);
}

namespace {
const char kAllWidths[] = "BToolLBAllChannelsColumnwidth";
const char kChannelWidths[] = "BToolLBUserChannelsColumnwidth";
const char kAlternativesWidths[] = "BToolLBAlternativesColumnwidth";
} // namespace

// The lists' Open and Close: accepted drops, headings, and the column widths and sort
// column kept in the preferences.
void wBouquets::bindListLifecycle() {
    const QString drag = QLatin1String(ChannelRows::kDragType);
    connect(lbAllServices, &Listbox::Open, this, [this] {
        lbAllServices->AcceptFileDrop();
        lbAllServices->AcceptRawDataDrop(QStringLiteral("picn"));
        lbAllServices->setHeading(0, L::kName());
        lbAllServices->setHeading(1, L::kPositionShort());
        lbAllServices->setColumnWidths(QuarnPrefs::GetPref(QLatin1String(kAllWidths), ", 70"));
        lbAllServices->setSortedColumn(QuarnPrefs::GetPref(lbAllServices->Name() + QStringLiteral("HeadingIndex"), -1));
    });
    connect(lbAllServices, &Listbox::Close, this, [this] {
        QuarnPrefs::SetPref(lbAllServices->Name() + QStringLiteral("HeadingIndex"), lbAllServices->SortedColumn());
        QuarnPrefs::SetPref(QLatin1String(kAllWidths), lbAllServices->ColumnWidths());
    });
    connect(lbUserBouquet, &Listbox::Open, this, [this, drag] {
        lbUserBouquet->AcceptRawDataDrop(drag);
        lbUserBouquet->AcceptFileDrop();
    });
    connect(lbUserChannels, &Listbox::Open, this, [this, drag] {
        lbUserChannels->AcceptRawDataDrop(drag);
        lbUserChannels->AcceptRawDataDrop(QStringLiteral("picn"));
        lbUserChannels->setHeading(0, L::kName());
        lbUserChannels->setHeading(1, L::kPositionShort());
        lbUserChannels->setColumnWidths(QuarnPrefs::GetPref(QLatin1String(kChannelWidths), ", 70"));
    });
    connect(lbUserChannels, &Listbox::Close, this,
            [this] { QuarnPrefs::SetPref(QLatin1String(kChannelWidths), lbUserChannels->ColumnWidths()); });
    connect(lbAlternatives, &Listbox::Open, this, [this, drag] {
        lbAlternatives->setHeading(0, L::kAlternatives());
        lbAlternatives->AcceptRawDataDrop(drag);
        lbAlternatives->setColumnSortDirection(0, Listbox::SortNone);
        lbAlternatives->setHeading(1, L::kPositionShort());
        lbAlternatives->setColumnWidths(QuarnPrefs::GetPref(QLatin1String(kAlternativesWidths), ", 70"));
    });
    connect(lbAlternatives, &Listbox::Close, this,
            [this] { QuarnPrefs::SetPref(QLatin1String(kAlternativesWidths), lbAlternatives->ColumnWidths()); });
    // Files and folders from the file manager.
    new FileDropThrough(lbAllServices,
                        [this](const QMimeData* item) { lbAllServices_DropObject(item, 0, false, nullptr, 0); });
    new FileDropThrough(lbUserBouquet,
                        [this](const QMimeData* item) { lbUserBouquet_DropObject(item, -1, false, nullptr, 0); });
}

void wBouquets::bindEvents() {
    using DL = DropOnRowListbox;
    const auto dropObject = qOverload<const QMimeData*, int, bool, DL*, int>(&DL::DropObject);
    const auto doubleClick = qOverload<int, int>(&DL::DoubleClick);

    connect(bbGetFromBox, &BevelButton::Action, this, &wBouquets::bbGetFromBox_Action);
    bbGetFromBox->onMouseDown = [this](int x, int y) { return bbGetFromBox_MouseDown(x, y); };
    connect(bbPutInBox, &BevelButton::Action, this, &wBouquets::bbPutInBox_Action);
    bbPutInBox->onMouseDown = [this](int x, int y) { return bbPutInBox_MouseDown(x, y); };
    connect(bbPutInBox, &BevelButton::MouseDrag, this, [this](int x, int y) {
        bbPutInBox->setDown(bbPutInBox->rect().contains(x, y));
    });
    connect(bbPutInBox, &BevelButton::MouseUp, this, &wBouquets::bbPutInBox_MouseUp);
    connect(bbOpenSettingsFolder, &BevelButton::Action, this, &wBouquets::bbOpenSettingsFolder_Action);
    bbOpenSettingsFolder->onMouseDown = [this](int x, int y) { return bbOpenSettingsFolder_MouseDown(x, y); };
    connect(bbSaveAs, &BevelButton::Action, this, &wBouquets::bbSaveAs_Action);
    bbSaveAs->onMouseDown = [this](int x, int y) { return bbSaveAs_MouseDown(x, y); };

    // All channels.
    DL* all = lbAllServices;
    all->onKeyDown = [this](const QString& k) { return lbAllServices_KeyDown(k); };
    connect(all, &Listbox::Change, this, &wBouquets::lbAllServices_Change);
    all->onDragRow = [this](QMimeData& item, int row) { return lbAllServices_DragRow(item, row); };
    connect(all, &DL::InfoAction, this, &wBouquets::lbAllServices_InfoAction);
    connect(all, doubleClick, this, &wBouquets::lbAllServices_DoubleClick);
    connect(all, dropObject, this, &wBouquets::lbAllServices_DropObject);
    all->onCopyAction = [this] { return lbAllServices_CopyAction(); };
    connect(all, &Listbox::CellAction, this, &wBouquets::lbAllServices_CellAction);
    all->onMouseDown = [this](int x, int y) { return lbAllServices_MouseDown(x, y); };
    all->onCellTextPainting = [this](Graphics& g, int r, int c) { return lbAllServices_CellTextPainting(g, r, c); };
    all->onDragEnter = [this](const QMimeData* item, int a) { return lbAllServices_DragEnter(item, a); };
    all->DL::onDragOver = [this](int x, int y, const QMimeData* item, int r, bool b, int a) {
        return lbAllServices_DragOver(x, y, item, r, b, a);
    };
    connect(all, &Listbox::DragExit, this, &wBouquets::lbAllServices_DragExit);
    connect(all, &Listbox::GotFocus, this, &wBouquets::lbAllServices_GotFocus);
    connect(all, &Listbox::LostFocus, this, &wBouquets::lbAllServices_LostFocus);
    all->onRenameAction = [this] { return lbAllServices_RenameAction(); };
    all->onSortColumn = [this](int c) { return lbAllServices_SortColumn(c); };
    connect(all, &Listbox::MouseMove, this, &wBouquets::lbAllServices_MouseMove);
    connect(all, &Listbox::MouseExit, this, &wBouquets::lbAllServices_MouseExit);
    // A wheel step explains the row that comes under the pointer; the list still scrolls.
    all->onMouseWheel = [this](int x, int y, int, int) {
        ShowlballChannelsToolTips(x, y);
        return false;
    };

    // Bouquets.
    DL* bq = lbUserBouquet;
    connect(bq, &Listbox::Change, this, &wBouquets::lbUserBouquet_Change);
    bq->onKeyDown = [this](const QString& k) { return lbUserBouquet_KeyDown(k); };
    // A rename in place ends with the edited text in the cell.
    connect(bq, &Listbox::CellAction, this, &wBouquets::lbUserBouquet_CellTextChange);
    bq->onDragReorderRows = [this](int p, int parent) { return lbUserBouquet_DragReorderRows(p, parent); };
    connect(bq, dropObject, this, &wBouquets::lbUserBouquet_DropObject);
    bq->onCopyAction = [this] { return lbUserBouquet_CopyAction(); };
    bq->onMouseDown = [this](int x, int y) { return lbUserBouquet_MouseDown(x, y); };
    bq->onPasteAction = [this] { return lbUserBouquet_PasteAction(); };
    bq->onRenameAction = [this] { return lbUserBouquet_RenameAction(); };
    connect(bq, &Listbox::GotFocus, this, &wBouquets::lbUserBouquet_GotFocus);
    connect(bq, &Listbox::MouseMove, this, &wBouquets::lbUserBouquet_MouseMove);
    connect(bq, &Listbox::MouseExit, this, [this] { showTooltip(QString()); });
    bq->onMouseWheel = [this](int x, int y, int, int) {
        ShowlbUserBouquetToolTips(x, y);
        return false;
    };
    connect(bbCreateUserBouquet, &BevelButton::Action, this, &wBouquets::bbCreateUserBouquet_Action);
    connect(bbRemoveUserBouquet, &BevelButton::Action, this, &wBouquets::bbRemoveUserBouquet_Action);
    // A click on the pressed mode button is swallowed.
    rbUserTv->onMouseDown = [this](int, int) { return rbUserTv->Value(); };
    rbUserRadio->onMouseDown = [this](int, int) { return rbUserRadio->Value(); };
    connect(rbUserTv, &BevelButton::Action, this, &wBouquets::rbUserTv_Action);
    connect(rbUserRadio, &BevelButton::Action, this, &wBouquets::rbUserRadio_Action);

    // Bouquet channels.
    DL* ch = lbUserChannels;
    ch->onKeyDown = [this](const QString& k) { return lbUserChannels_KeyDown(k); };
    connect(ch, &Listbox::Change, this, &wBouquets::lbUserChannels_Change);
    ch->onDragRow = [this](QMimeData& item, int row) { return lbUserChannels_DragRow(item, row); };
    connect(ch, dropObject, this, &wBouquets::lbUserChannels_DropObject);
    connect(ch, doubleClick, this, &wBouquets::lbUserChannels_DoubleClick);
    connect(ch, &DL::InfoAction, this, &wBouquets::lbUserChannels_InfoAction);
    connect(ch, &Listbox::CellAction, this, &wBouquets::lbUserChannels_CellAction);
    ch->onCopyAction = [this] { return lbUserChannels_CopyAction(); };
    ch->onPasteAction = [this] { return lbUserChannels_PasteAction(); };
    ch->onCutAction = [this] { return lbUserChannels_CutAction(); };
    ch->onMouseDown = [this](int x, int y) { return lbUserChannels_MouseDown(x, y); };
    ch->onCellTextPainting = [this](Graphics& g, int r, int c) { return lbUserChannels_CellTextPainting(g, r, c); };
    ch->onDragEnter = [this](const QMimeData* item, int a) { return lbUserChannels_DragEnter(item, a); };
    ch->DL::onDragOver = [this](int x, int y, const QMimeData* item, int r, bool b, int a) {
        return lbUserChannels_DragOver(x, y, item, r, b, a);
    };
    connect(ch, &Listbox::DragExit, this, &wBouquets::lbUserChannels_DragExit);
    connect(ch, &Listbox::GotFocus, this, &wBouquets::lbUserChannels_GotFocus);
    connect(ch, &Listbox::LostFocus, this, &wBouquets::lbUserChannels_LostFocus);
    ch->onRenameAction = [this] { return lbUserChannels_RenameAction(); };
    ch->onSortColumn = [this](int c) { return lbUserChannels_SortColumn(c); };
    connect(ch, &Listbox::MouseMove, this, &wBouquets::lbUserChannels_MouseMove);
    connect(ch, &Listbox::MouseExit, this, &wBouquets::lbUserChannels_MouseExit);
    ch->onMouseWheel = [this](int x, int y, int, int) {
        ShowlbUserChannelsToolTips(x, y);
        return false;
    };
    connect(bbInsertMarker, &BevelButton::Action, this, &wBouquets::bbInsertMarker_Action);
    // After the list sorted itself by a heading, the bouquet takes the rows' order.
    connect(ch->header(), &QHeaderView::sectionClicked, this, [this](int) {
        const auto bouquet = shownBouquet();
        if (!bouquet)
            return;
        for (int i = 0; i < lbUserChannels->ListCount(); ++i) {
            if (bouquet->Channels.value(i) != entryAt(i)) {
                UpdateUserBouquet();
                SetHasChanged(true);
                return;
            }
        }
    });

    // Search, type and filters.
    connect(efSearch, &TextField::TextChange, this, &wBouquets::efSearch_TextChange);
    efSearch->onKeyDown = [this](const QString& k) { return efSearch_KeyDown(k); };
    connect(efSearch, &TextField::GotFocus, this, &wBouquets::efSearch_GotFocus);
    connect(efSearch, &TextField::LostFocus, this, &wBouquets::efSearch_LostFocus);
    connect(cClearSearchField, &SearchClearCanvas::Action, this, &wBouquets::cClearSearchField_Action);
    connect(bbSearchTypeBouquet, &BevelButton::Action, this, &wBouquets::bbSearchTypeBouquet_Action);
    connect(cFrame, &Canvas::Paint, this, &wBouquets::cFrame_Paint);
    for (int i = 0; i < 4; ++i) {
        connect(m_channelType[i], &BevelButton::Action, this, [this, i] { bbChannelType_Action(i); });
        connect(m_channelType[i], &BevelButton::Close, this, [this, i] { bbChannelType_Close(i); });
    }
    bbSatellites->onMouseDown = [this](int x, int y) { return bbSatellites_MouseDown(x, y); };
    connect(bbSatellites, &BevelButton::Action, this, &wBouquets::bbSatellites_Action);
    bbProvider->onMouseDown = [this](int x, int y) { return bbProvider_MouseDown(x, y); };
    connect(bbProvider, &BevelButton::Action, this, &wBouquets::bbProvider_Action);
    stServiceRefInfo->onMouseDown = [this](int x, int y) { return stServiceRefInfo_MouseDown(x, y); };
    connect(stServiceRefInfo, &Label::MouseEnter, this, [this] { stServiceRefInfo->setUnderline(true); });
    connect(stServiceRefInfo, &Label::MouseExit, this, [this] { stServiceRefInfo->setUnderline(false); });
    connect(bbExpert, &BevelButton::Action, this, &wBouquets::bbExpert_Action);
    bbOtherType->onMouseDown = [this](int x, int y) { return bbOtherType_MouseDown(x, y); };
    connect(lSatellite, &Label::MouseEnter, this, &wBouquets::lSatellite_MouseEnter);
    connect(lSatellite, &Label::MouseExit, this, &wBouquets::lSatellite_MouseExit);
    lSatellite->onMouseDown = [this](int x, int y) { return lSatellite_MouseDown(x, y); };
    connect(lProvider, &Label::MouseEnter, this, &wBouquets::lProvider_MouseEnter);
    connect(lProvider, &Label::MouseExit, this, &wBouquets::lProvider_MouseExit);
    lProvider->onMouseDown = [this](int x, int y) { return lProvider_MouseDown(x, y); };

    // Alternatives.
    DL* alt = lbAlternatives;
    connect(alt, doubleClick, this, [this](int, int) { lbAlternatives_DoubleClick(); });
    connect(alt, dropObject, this,
            [this](const QMimeData* item, int, bool, DL*, int) { lbAlternatives_DropObject(item); });
    alt->onDragEnter = [this](const QMimeData* item, int a) { return lbAlternatives_DragEnter(item, a); };
    alt->onKeyDown = [this](const QString& k) { return lbAlternatives_KeyDown(k); };
    connect(alt, &Listbox::Change, this, &wBouquets::lbAlternatives_Change);
    alt->onPasteAction = [this] { return lbAlternatives_PasteAction(); };
    connect(alt, &Listbox::LostFocus, this, &wBouquets::lbAlternatives_LostFocus);
    connect(SlideRectControl1BouquetsAlternatives, &SlideRectControl::Open2, this,
            &wBouquets::SlideRectControl1BouquetsAlternatives_Open2);
    SlideRectControl1BouquetsAlternatives->onDragEnter = [](const QMimeData*, int) { return false; };
    connect(bbAlternatives, &BevelButton::Action, this, &wBouquets::bbAlternatives_Action);
    bbAlternatives->onMouseDown = [this](int x, int y) { return bbAlternatives_MouseDown(x, y); };

    // FTP, parental lock, tool buttons.
    connect(FtpDownloadSettings, &ReceiverFolderDownload::finished, this, &wBouquets::FtpDownloadSettings_Finished);
    connect(myFTPSocket, &ReceiverFolderDownload::finished, this, &wBouquets::myFTPSocket_Finished);
    connect(bbServiceLock, &BevelButton::Action, this, &wBouquets::bbServiceLock_Action);
    cServiceLock->onMouseDown = [this](int x, int y) { return cServiceLock_MouseDown(x, y); };
    connect(bbPicons, &BevelButton::Action, this, &wBouquets::bbPicons_Action);
    connect(bbIPTV, &BevelButton::Action, this, &wBouquets::bbIPTV_Action);
}

BevelButton* wBouquets::bbChannelType(int index) const {
    return index >= 0 && index < 4 ? m_channelType[index] : nullptr;
}

Label* wBouquets::StaticText1(int index) const {
    return index >= 2 && index <= 6 ? m_staticText[index] : nullptr;
}

// The three lists share the width; what belongs to a list follows it.
void wBouquets::PlaceListBoxes() {
    const int W = width();
    const int Lw = int((W - 30) / 3.0);
    auto setX = [](QWidget* w, int x) { w->move(x, w->y()); };
    auto setXW = [](QWidget* w, int x, int width) { w->setGeometry(x, w->y(), width, w->height()); };

    setXW(lbUserBouquet, 3, Lw);
    stUserBouquets->resize(Lw, stUserBouquets->height());
    setXW(lbUserChannels, lbUserBouquet->x() + Lw + 10, Lw);
    const int M = int(Lw / 2.0 - bbIPTV->width() / 2.0);
    setX(bbIPTV, lbUserChannels->x());
    setXW(bbInsertMarker, bbIPTV->x() + bbIPTV->width() - 1, M);
    setXW(bbAlternatives, bbInsertMarker->x() + M - 1, M);
    setXW(lbAllServices, lbUserChannels->x() + Lw + 10, Lw);
    setXW(bbSatellites, lbAllServices->x() + 50, Lw - 50);
    setX(lSatellite, lbAllServices->x());
    setXW(bbProvider, lbAllServices->x() + 50, Lw - 50);
    setX(lProvider, lbAllServices->x());
    setXW(cSearch, lbAllServices->x(), Lw);
    // The frame lies around the clear button and the field, whose width follows the box.
    cFrame->setGeometry(cClearSearchField->x(), cClearSearchField->y(),
                        cClearSearchField->width() + (Lw - (199 - 155)) - 1, 22);
    const int T = int((Lw + 4) / 4.0 - 4);
    for (int i = 0; i < 4; ++i)
        setXW(m_channelType[i], lbAllServices->x() + T * i - i, T);
    setX(bbOtherType, m_channelType[3]->x() + T - 1);
    const int R = int((Lw - 55) / 2.0);
    setXW(rbUserTv, lbUserBouquet->x() + 55, R);
    setXW(rbUserRadio, rbUserTv->x() + R - 1, R);
    setX(stUserBouquets, lbUserBouquet->x() + 7);
    setXW(lbAlternatives, lbUserChannels->x(), lbUserChannels->width());
    setXW(SlideRectControl1BouquetsAlternatives, lbUserChannels->x(), lbUserChannels->width());
    setX(stBouquetChannels, lbUserChannels->x() + 7);
    setX(stSatChannels, lbAllServices->x() + 7);
}

// A frame around the search field and its clear button; the right edge stays open.
void wBouquets::cFrame_Paint(Graphics& g) {
    g.ForeColor = QColor(0xA0, 0xA0, 0xA0);
    g.DrawLine(0, 0, g.Width(), 0);
    g.DrawLine(0, 0, 0, g.Height());
    g.DrawLine(0, g.Height() - 1, g.Width(), g.Height() - 1);
}

void wBouquets::Event_Paint(Graphics& g) {
    const QColor top(0x80, 0x80, 0x80), bottom(0xFF, 0xFF, 0xFF);
    GraphicsModul::DrawBevelFrame(g, 0, height() - 33, width() - 1, 32, top, bottom, QColor(0xD0, 0xD0, 0xD0));
    for (DropOnRowListbox* lb : {lbUserBouquet, lbUserChannels, lbAllServices})
        GraphicsModul::DrawBevelFrame(g, lb->x(), 2, lb->width() - 1, 22, top, bottom, GraphicsModul::noFill());
}
