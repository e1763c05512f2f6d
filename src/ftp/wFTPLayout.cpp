// The pane's controls in their creation order, with their design properties and events.
#include "ftp/wFTP.h"

#include "core/BundleResourcesPictures.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "ftp/FtpTabCanvas.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "receiver/Dreambox.h"
#include "receiver/TelnetSocketQNL.h"
#include "ui/DropOnRowListbox.h"
#include "ui/HeadingPresses.h"
#include "ui/PictureButtons.h"
#include "ui/SlideRectControl.h"
#include "ui/ccLiveSearch.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

// The number of modal windows shown so far (sheets, dialogs, questions).
int g_modalsShown = 0;

class ModalCounter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->isModal())
                ++g_modalsShown;
        }
        return false;
    }
};

void countModals() {
    static QPointer<ModalCounter> counter;
    if (counter || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    counter = new ModalCounter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(counter);
}

// A tool button runs its command on the press. A command that opens a sheet, a dialog or a
// question takes the release with it (the button's window is blocked meanwhile), so the press
// ends here and the caption is not left bold.
class FtpToolButton : public ToolsButton {
public:
    explicit FtpToolButton(QWidget* parent) : ToolsButton(parent) { countModals(); }

protected:
    bool Event_MouseDown(int x, int y) override {
        const int before = g_modalsShown;
        const bool kept = ToolsButton::Event_MouseDown(x, y);
        if (g_modalsShown != before)
            Event_MouseUp(x, y);
        return kept;
    }
};

} // namespace

void wFTP::CreateControls() {
    namespace L = LanguageConstants;
    using namespace Placement;
    setDesignSize(this, QSize(676, 519));
    const Locks all = LockLeft | LockTop | LockRight | LockBottom;

    FtpList = new DropOnRowListbox(this);
    FtpList->setObjectName("FtpList");
    place(FtpList, 105, 82, 570, 406, all);
    FtpList->setColumnCount(7);
    FtpList->setColumnWidths(QStringLiteral(", 67, 59, 123, 54, 0%, 0%"));
    FtpList->setColumnFitsContent(3); // the date, as long as the user's locale writes it
    FtpList->setHasHeading(true);
    FtpList->setHeading(0, L::kName());
    FtpList->setHeading(1, L::kType());
    FtpList->setHeading(2, L::kSize());
    FtpList->setHeading(3, L::kDate());
    FtpList->setHeading(4, L::kPermissionsShort());
    FtpList->setSortedColumn(-1);
    FtpList->setSelectionType(Listbox::SelectionMultiple);
    FtpList->setEnableDrag(true);
    FtpList->setColumnsResizable(true);
    FtpList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FtpList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FtpList->setDefaultRowHeight(19);
    FtpList->RowHeigtOffset = 3;
    FtpList->RowTextSizeOffset = 3;
    FtpList->Renameable = true;
    FtpList->Disabled = true;
    FtpList->UseLine = true;
    FtpList->DontUseFindInListBox = true;
    FtpList->setColumnAlignment(2, Listbox::AlignRight);
    FtpList->setColumnAlignment(3, Listbox::AlignCenter);
    FtpList->AcceptFileDrop();

    myFTPSocket = new FTPSocket(this);
    myFTPSocket->setObjectName("myFTPSocket");
    myFTPSocket->Encoding = QStringConverter::Utf8;

    stProgress = new Label(this);
    stProgress->setObjectName("stProgress");
    place(stProgress, 461, 498, 208, 13, LockRight | LockBottom);
    stProgress->setTextSize(12);
    stProgress->setTextAlign(Label::AlignCenter);

    KeepBusyTimer = new QTimer(this);
    KeepBusyTimer->setObjectName("KeepBusyTimer");
    KeepBusyTimer->setInterval(30000);
    KeepBusyTimer->start();

    cbShowInvisibles = new CheckBox(L::kInvisibles(), this);
    cbShowInvisibles->setObjectName("cbShowInvisibles");
    place(cbShowInvisibles, 24, 497, 133, 20, LockLeft | LockBottom);
    cbShowInvisibles->setToolTip(Globals::ShownLines(L::kHelpTagFTPShowInvisibles()));
    {
        QFont f = cbShowInvisibles->font();
        f.setPointSizeF(10);
        cbShowInvisibles->setFont(f);
    }
    cbShowInvisibles->setValue(QuarnPrefs::GetPref(QStringLiteral("FtpShowInvisibles"), false));

    struct ButtonDesign {
        int left, top, width;
        QString label;
        QPixmap pic;
        QString help;
    };
    const ButtonDesign buttons[10] = {
        {0, 8, 37, L::kRoot(), RootPic(), L::kHelpTagFTPGotoRoot()},
        {56, 8, 44, L::kBack(), BackPic(), L::kHelpTagFTPBack()},
        {108, 9, 55, L::kUpload(), UploadPic(), L::kHelpTagFTPUpload()},
        {169, 9, 59, L::kDownload(), DownloadPic(), L::kHelpTagFTPDownload()},
        {240, 9, 58, L::kFolder(), NewFolderPic(), L::kHelpTagFTPNewFolder()},
        {304, 9, 57, L::kFile(), NewFilePic(), L::kHelpTagFTPNewTextFile()},
        {365, 9, 56, L::kDelete(), DeletePic(), L::kHelpTagFTPDelete()},
        {426, 9, 65, L::kRename(), RenamePic(), L::kHelpTagFTPRename()},
        {495, 9, 63, L::kPermissions(), PermissionPic(), L::kHelpTagFTPPermissions()},
        {562, 9, 59, L::kEditShort(), EditPic(),
         QStringLiteral("Edit selected text file\rKeyboard ShortCut: [E]")},
    };
    for (int i = 0; i < 10; ++i) {
        auto* b = new FtpToolButton(this);
        b->setObjectName(QStringLiteral("ToolsButtons%1").arg(i));
        place(b, buttons[i].left, buttons[i].top, buttons[i].width, 46, LockNone);
        b->setToolTip(Globals::ShownLines(buttons[i].help));
        b->myPic = buttons[i].pic;
        b->myText = buttons[i].label;
        ToolsButtons << b;
        connect(b, &ToolsButton::Action, this, [this, i] { ToolsButtons_Action(i); });
        connect(b, &ToolsButton::ContextClick, this, [this, i] { ToolsButtons_ContextClick(i); });
    }

    for (int i = 0; i < 5; ++i) {
        auto* t = new FtpTabCanvas(i, this);
        t->setObjectName(QStringLiteral("cvTab%1").arg(i));
        if (i < 4)
            place(t, 146 * i, 60, 146, 23, LockNone);
        else
            place(t, 653, 60, 23, 23, LockRight);
        t->AddButton = i == 4;
        if (i == 4)
            t->setToolTip(L::kAddNewTab());
        t->owner.isActiveTab = [this](const FtpTabCanvas* tab) { return tab == ActiveTab; };
        t->owner.tabCount = [] { return Globals::state().FtpTabCount; };
        t->owner.setTabCount = [this](int count) {
            Globals::state().FtpTabCount = count;
            placeTabs();
        };
        t->owner.rootLabel = [] { return Dreambox::BoxIpFTP(); };
        cvTab << t;
        connect(t, &FtpTabCanvas::MouseDown, this, [this, t] { cvTab_MouseDown(t); });
        connect(t, &FtpTabCanvas::TabMouseEnter, t, [t] { t->setCursor(Qt::ArrowCursor); });
        connect(t, &Canvas::DoubleClick, this, [this, t](int, int) { cvTab_DoubleClick(t); });
        connect(t, &Canvas::DropObject, this,
                [this, t](const QMimeData* item, int) { cvTab_DropObject(t, item); });
        t->onDragOver = [this, t](int, int, const QMimeData* item, int) { return cvTab_DragOver(t, item); };
    }

    stObjectCount = new Label(this);
    stObjectCount->setObjectName("stObjectCount");
    place(stObjectCount, 168, 499, 103, 13, LockLeft | LockBottom);
    stObjectCount->setTextSize(12);

    myTelnetSocket = new TelnetSocketQNL(this);
    myTelnetSocket->setObjectName("myTelnetSocket");
    myTelnetSocket->TimeoutSec = 5;

    lbFavorites = new DropOnRowListbox(this);
    lbFavorites->setObjectName("lbFavorites");
    place(lbFavorites, 0, 82, 76, 406, LockLeft | LockTop | LockBottom);
    lbFavorites->setColumnCount(1);
    lbFavorites->setHasHeading(true);
    lbFavorites->setHeading(0, L::kFavorites());
    lbFavorites->setColumnAlignment(0, Listbox::AlignCenter);
    lbFavorites->setDefaultRowHeight(19);
    lbFavorites->RowHeigtOffset = 6;
    lbFavorites->RowTextSizeOffset = 6;
    lbFavorites->ButtonStyle = true;
    lbFavorites->Disabled = true;
    lbFavorites->UseLine = true;
    lbFavorites->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lbFavorites->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbFavorites->AcceptFileDrop();
    lbFavorites->AcceptRawDataDrop(QStringLiteral("dFTP"));

    FTPSlider = new SlideRectControl(this);
    FTPSlider->setObjectName("FTPSlider");
    place(FTPSlider, 78, 82, 5, 406, LockLeft | LockTop | LockBottom);
    FTPSlider->Horizontal = true;
    FTPSlider->RememberState = true;
    FTPSlider->MaxSize = 500;
    FTPSlider->MinSize = 0;
    FTPSlider->MaxOffset = 0;
    FTPSlider->AcceptFileDrop();
    FTPSlider->AcceptRawDataDrop(QStringLiteral("dFTP"));

    bbToggleFtpFavorites = new MiniPicButtonQNL(this);
    bbToggleFtpFavorites->setObjectName("bbToggleFtpFavorites");
    place(bbToggleFtpFavorites, 0, 496, 20, 20, LockLeft | LockBottom);
    bbToggleFtpFavorites->setToolTip(Globals::ShownLines(L::kHelpTagFTPShowHideFavorites()));
    bbToggleFtpFavorites->myIcon = EyePic();
    bbToggleFtpFavorites->BrightColor = Qt::white;
    bbToggleFtpFavorites->DarkColor = QColor(105, 105, 105);
    bbToggleFtpFavorites->ValueColor = QColor(188, 188, 188);

    ccLiveSearchFTP = new ccLiveSearch(this);
    ccLiveSearchFTP->setObjectName("ccLiveSearchFTP");
    place(ccLiveSearchFTP, 273, 494, 183, 22, LockLeft | LockRight | LockBottom);
    ccLiveSearchFTP->myListBox = FtpList;
    ccLiveSearchFTP->myName = QStringLiteral("ccLiveSearchFTP");

    // Events
    connect(FtpList, &Listbox::Change, this, &wFTP::FtpList_Change);
    connect(FtpList, &DropOnRowListbox::DoubleClick, this, &wFTP::FtpList_DoubleClick);
    connect(FtpList, &DropOnRowListbox::DropObject, this,
            [this](const QMimeData* item, int, bool, DropOnRowListbox*, int) { FtpList_DropObject(item); });
    FtpList->onSortColumn = [this](int column) { return FtpList_SortColumn(column); };
    FtpList->onHeaderPressed = [this](int column) { return FtpList_HeaderPressed(column); };
    FtpList->onDragRow = [this](QMimeData& item, int row) { return FtpList_DragRow(item, row); };
    FtpList->onKeyDown = [this](const QString& key) { return FtpList_KeyDown(key); };
    FtpList->onMouseDown = [this](int x, int y) { return FtpList_MouseDown(x, y); };
    HeadingPresses::route(FtpList, [this](int x, int y) { return FtpList_MouseDown(x, y); });
    FtpList->onCopyAction = [this] { return FtpList_CopyAction(); };
    FtpList->onCutAction = [this] { return FtpList_CutAction(); };
    FtpList->onPasteAction = [this] { return FtpList_PasteAction(); };
    FtpList->onRenameAction = [this] { return FtpList_RenameAction(); };
    connect(FtpList, &DropOnRowListbox::InfoAction, this, &wFTP::FtpList_InfoAction);
    stProgress->onMouseDown = [this](int, int) { return stProgress_MouseDown(); };

    connect(myFTPSocket, &FTPSocket::LoggedIn, this, &wFTP::myFTPSocket_LoggedIn);
    connect(myFTPSocket, &FTPSocket::ProgressChange, this, &wFTP::myFTPSocket_ProgressChange);
    // Inside a queue the completion lists the folder once at the end.
    connect(myFTPSocket, &FTPSocket::DeleteSuccess, this, [this] {
        if (!myFTPSocket->IsBusy())
            doListFiles(myPath, true);
    });
    connect(myFTPSocket, &FTPSocket::LoginFailed, this, &wFTP::myFTPSocket_LoginFailed);
    connect(myFTPSocket, &FTPSocket::ProtocolError, this, &wFTP::myFTPSocket_ProtocolError);
    connect(myFTPSocket, &FTPSocket::QueueCompleted, this, &wFTP::myFTPSocket_QueueCompleted);
    connect(myFTPSocket, &FTPSocket::TransferProgress, this, &wFTP::Transfer);
    connect(myFTPSocket, &FTPSocket::TimedOut, this, &wFTP::myFTPSocket_TimedOut);
    connect(myFTPSocket, &FTPSocket::TCPError, this, &wFTP::myFTPSocket_TCPError);
    // A queue or listing asked for while a keep-alive ran goes once it has ended.
    connect(myFTPSocket, &FTPSocket::Ready, this, [this] {
        startNextQueue();
        if (!m_pendingListing.isEmpty() && !myFTPSocket->IsBusy() && m_waiting.isEmpty() &&
            !m_closeWhenWorkEnds)
            doListFiles(std::exchange(m_pendingListing, QString()), true);
    });
    connect(myFTPSocket, &FTPSocket::ListReceived, this, &wFTP::myFTPSocket_ListReceived);
    connect(myTelnetSocket, &TelnetSocketQNL::LoginSuccess, this, &wFTP::myTelnetSocket_LoginSuccess);
    connect(myTelnetSocket, &TelnetSocketQNL::QueueChanged, this, &wFTP::myTelnetSocket_QueueChanged);
    connect(myTelnetSocket, &TelnetSocketQNL::QueueCompleted, this,
            [this] { myTelnetSocket_QueueCompleted(); });
    connect(myTelnetSocket, &TelnetSocketQNL::LoginFailed, this, &wFTP::myTelnetSocket_LoginFailed);
    connect(myTelnetSocket, &TelnetSocketQNL::Error, this, &wFTP::myTelnetSocket_Error);
    connect(KeepBusyTimer, &QTimer::timeout, this, &wFTP::KeepBusyTimer_Action);
    connect(cbShowInvisibles, &CheckBox::Action, this, &wFTP::cbShowInvisibles_Action);
    connect(ccLiveSearchFTP, &ccLiveSearch::TextChange, this, &wFTP::ccLiveSearchFTP_TextChange);
    connect(lbFavorites, &Listbox::Change, this, &wFTP::lbFavorites_Change);
    lbFavorites->onMouseDown = [this](int x, int y) { return lbFavorites_MouseDown(x, y); };
    // A press in the heading is the list's MouseDown (it opens the favourites editor); the
    // heading never sorts.
    HeadingPresses::route(lbFavorites, [this](int x, int y) { return lbFavorites_MouseDown(x, y); });
    lbFavorites->onHeaderPressed = [](int) { return true; };
    lbFavorites->onKeyDown = [this](const QString& key) { return doFTPKeyDown(key); };
    // The pane marks the row under a drag itself (DisabledDragRow); the drop reads it there.
    connect(lbFavorites, &DropOnRowListbox::DropObject, this,
            [this](const QMimeData* item, int, bool, DropOnRowListbox*, int) { lbFavorites_DropObject(item); });
    lbFavorites->onDragEnter = [](const QMimeData*, int) {
        // A drag from the desktop brings the program forward.
        Globals::BringMyAppInFront(true);
        return false;
    };
    lbFavorites->onDragOver = [this](int x, int y, const QMimeData* item, int, bool, int) {
        return lbFavorites_DragOver(x, y, item);
    };
    connect(lbFavorites, &Listbox::DragExit, this, &wFTP::lbFavorites_DragExit);
    connect(lbFavorites, &Listbox::MouseEnter, this, [this] { lbFavorites->setCursor(Qt::ArrowCursor); });
    connect(lbFavorites, &Listbox::MouseExit, this, [this] {
        lbFavorites->DisabledDragRow = -1;
        lbFavorites->Refresh();
    });
    FtpList->onDragEnter = [this](const QMimeData*, int) { return FtpList_DragEnter(); };
    connect(stProgress, &Label::MouseEnter, this, &wFTP::stProgress_MouseEnter);
    connect(stProgress, &Label::MouseExit, this, [this] { stProgress->setUnderline(false); });

    FTPSlider->RectControl1 = {lbFavorites};
    FTPSlider->RectControl2 = {FtpList};
    FTPSlider->onDragEnter = [this](const QMimeData*, int) {
        if (FTPSlider->Collapsed()) {
            FTPSlider->Expand();
            return false;
        }
        return true;
    };
    connect(FTPSlider, &SlideRectControl::Double_Click, this,
            [this](int, int) { FTPSlider->TogglePosition(); });
    connect(FTPSlider, &SlideRectControl::EdgeAction, this,
            [this](bool open) { bbToggleFtpFavorites->setValue(open); });
    connect(bbToggleFtpFavorites, &MiniPicButtonQNL::Action, this, [this] { FTPSlider->TogglePosition(); });
}
