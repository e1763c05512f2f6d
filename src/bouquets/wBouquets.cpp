// The pane itself: construction, its own events, the main window's operations and the small
// helpers the handlers share.
#include "bouquets/wBouquets.h"

#include <QApplication>
#include <QCursor>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>

#include "core/AppTexts.h"
#include "core/QuarnPrefs.h"
#include "bouquets/BouquetsHost.h"
#include "ui/PiconEditorLink.h"
#include "bouquets/RowTags.h"
#include "bouquets/ServiceRowsFill.h"
#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsFilters.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "ui/MenuInputs.h"
#include "ui/QuitChecks.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ControlLifecycle.h"
#include "platform/ui/FreeToolTip.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TextField.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxHooks.h"
#include "receiver/InputModule.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/InputWindow.h"
#include "ui/SearchClearCanvas.h"
#include "ui/SearchConditionButton.h"
#include "ui/SlideRectControl.h"

namespace L = LanguageConstants;

namespace {

QPointer<wBouquets> g_pane;

// The preference keys of the type lists and their defaults.
struct TypeList {
    const char* key;
    const char* defaults;
    QStringList Globals::State::*list;
};
const TypeList kTypeLists[] = {
    {"FilterTvString", "1,4,22", &Globals::State::FilterTv},
    {"FilterHdTvString", "25", &Globals::State::FilterHdTv},
    {"FilterRadioString", "2", &Globals::State::FilterRadio},
    {"FilterOptionString", "211", &Globals::State::FilterOption},
};

} // namespace

wBouquets::wBouquets(QWidget* parent) : MainPane(QStringLiteral("Bouquets"), parent) {
    g_pane = this;
    setObjectName(QStringLiteral("wBouquets1"));
    resize(651, 331);
    Placement::setDesignSize(this, QSize(651, 331));
    _CreateControls0();
    _CreateControls1();
    bindEvents();
    bindListLifecycle();

    m_host = std::make_unique<BouquetsHost>(this);
    BouquetsModule::setHost(m_host.get());
    Globals::hooks().refreshBouquetTool = [this] {
        lbAllServices->Refresh();
        lbUserChannels->Refresh();
    };
    Dreambox::hooks().uploadChoice = [] {
        const wBouquets* pane = instance();
        return pane ? pane->m_uploadAnswer : QString();
    };

    // The controls' Open handlers, then the pane's.
    bbGetFromBox->setCaption(L::kGetFromBox());
    bbPutInBox->setCaption(L::kPutInBox());
    bbSaveAs->setCaption(AppTexts::kFileSave() + QStringLiteral("..."));
    bbCreateUserBouquet->setToolTip(L::kCreateNewBouquet());
    stUserBouquets->setText(L::kUserBouquets() + QLatin1Char(':'));
    stBouquetChannels->setText(L::kBouquetChannels() + QLatin1Char(':'));
    stSatChannels->setText(L::kAllChannels() + QLatin1Char(':'));
    stSearch->setText(L::kSearch() + QStringLiteral("..."));
    lSatellite->setText(L::kSatellite() + QLatin1Char(':'));
    lProvider->setText(L::kProvider() + QLatin1Char(':'));
    for (DropOnRowListbox* lb : {lbAllServices, lbUserBouquet, lbUserChannels, lbAlternatives})
        lb->open();
    bbSearchTypeBouquet->open();
    for (int i = 3; i >= 0; --i)
        bbChannelType_Open(i);
    for (int i = 0; i < 4; ++i)
        m_channelType[i]->open();
    SlideRectControl1BouquetsAlternatives_Open();
    SlideRectControl1BouquetsAlternatives->open();
    PlaceListBoxes();

    connect(SlideRectControl1BouquetsAlternatives, &SlideRectControl::SizeAction, this,
            [this] { m_barFromBottom = height() - SlideRectControl1BouquetsAlternatives->y(); });
    m_barFromBottom = height() - SlideRectControl1BouquetsAlternatives->y();

    auto* life = new ControlLifecycle(this, [this] { Event_Open(); }, [this] { Event_Close(); });
    life->open();
}

wBouquets::~wBouquets() {
    if (m_fill)
        m_fill->cancel();
    // The controls go with the widget base, which closes and unfocuses them first: their
    // events must not reach a pane that is no longer one.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    if (&BouquetsModule::host() == m_host.get())
        BouquetsModule::setHost(nullptr);
    Globals::hooks().refreshBouquetTool = nullptr;
    if (g_pane == this) {
        g_pane = nullptr;
        Dreambox::hooks().uploadChoice = nullptr;
    }
}

wBouquets* wBouquets::instance() {
    return g_pane.data();
}

wBouquets::Hooks& wBouquets::hooks() {
    static Hooks h;
    return h;
}

wBouquets::Links& wBouquets::links() {
    static Links l;
    return l;
}

PiconEditorLink* wBouquets::piconEditor() {
    return PiconEditorLink::current();
}

// ---- the pane's own events ----

void wBouquets::Event_Open() {
    ShowFTAonly = QuarnPrefs::GetPref(QStringLiteral("ShowFTAonly"), false);
    if (ShowFTAonly)
        lbAllServices->GreenStyle = true;
    ShowEncryptedChannelsInRed = QuarnPrefs::GetPref(QStringLiteral("ShowEncryptedChannelsInRed"), false);
    for (const TypeList& t : kTypeLists) {
        const QStringList defaults = QString::fromLatin1(t.defaults).split(QLatin1Char(','));
        Globals::state().*t.list = QuarnPrefs::GetPref(QLatin1String(t.key), defaults);
    }
    Globals::CreateFilterDictionary();
}

void wBouquets::Event_Close() {
    QuarnPrefs::SetPref(QStringLiteral("ShowFTAonly"), ShowFTAonly);
    QuarnPrefs::SetPref(QStringLiteral("ShowEncryptedChannelsInRed"), ShowEncryptedChannelsInRed);
    for (const TypeList& t : kTypeLists)
        QuarnPrefs::SetPref(QLatin1String(t.key), Globals::state().*t.list);
}

void wBouquets::Event_Resized() {
    PlaceListBoxes();
    update();
}

void wBouquets::resizeEvent(QResizeEvent* e) {
    MainPane::resizeEvent(e);
    Event_Resized();
    // The anchors put the alternatives bar back at its design place; it keeps its distance
    // to the bottom instead, so a collapsed panel stays collapsed.
    if (m_barFromBottom > 0)
        SlideRectControl1BouquetsAlternatives->setToPosition(height() - m_barFromBottom);
}

void wBouquets::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Graphics g(p, width(), height());
    Event_Paint(g);
}

// ---- the main window's operations ----

void wBouquets::stopForSwitch() {
    // A settings download goes on in the background; nothing of this pane polls.
}

void wBouquets::showPane() {
    lbUserBouquet->setFocus(Qt::OtherFocusReason);
}

void wBouquets::initForReceiver(const ReceiverInfo&) {
    // The main window emptied the model; the lists follow it.
    m_fill->cancel();
    FtpDownloadSettings->abort();
    myFTPSocket->abort();
    if (m_downloadRunning) {
        m_downloadRunning = false;
        closeInfo();
    }
    CurrentAlternatives.reset();
    lbAlternatives->DeleteAllRows();
    lbUserBouquet->DeleteAllRows();
    lbUserChannels->DeleteAllRows();
    lbAllServices->DeleteAllRows();
    SearchServices.clear();
    // The last receiver's satellites and providers mean nothing for this one.
    SetSatelliteButton(L::kAllSatellites());
    SetProviderButton(L::kAllProviders());
    bbServiceLock->setEnabled(false);
    bbPutInBox->setEnabled(false);
    bbSaveAs->setEnabled(false);
    bbPicons->setEnabled(false);
    CurrentSettingsSource.clear();
    UpdateAllChannelsListCount();
    CountBouquetChannels();
}

void wBouquets::reloadForReceiver() {}

bool wBouquets::command(const QString& name) {
    if (name == QLatin1String("GetFromBox")) {
        GetFromBox();
        return true;
    }
    if (name == QLatin1String("UpdateAllServicesListbox")) {
        UpdateAllServicesListbox();
        return true;
    }
    if (name == QLatin1String("EndEditInPlace")) {
        endEditInPlace();
        return true;
    }
    if (name == QLatin1String("SetHasChanged(false)")) {
        SetHasChanged(false);
        return true;
    }
    if (name == QLatin1String("FileNew")) {
        CreateNewUserBouquet(nullptr);
        return true;
    }
    if (name == QLatin1String("FileOpen")) {
        doOpenSettingsFolder();
        return true;
    }
    if (name == QLatin1String("FileSaveAs"))
        return doSaveSettings();
    if (name == QLatin1String("FileImport"))
        return ImportBouquets();
    if (name == QLatin1String("ShowPiconEditor")) {
        if (bbPicons->isEnabled() && !bbPicons->Value()) {
            bbPicons->setValue(true);
            bbPicons_Action();
        }
        return true;
    }
    if (name.startsWith(QLatin1String("UploadUserSettings:"))) {
        // One upload at a time: a second would rewrite the receiver's files under the first.
        if (m_putRunning)
            return true;
        // No upload question was asked for this folder: the receiver reloads.
        m_uploadAnswer.clear();
        installReceiverRestart();
        m_putRunning = true;
        QPointer<wBouquets> self(this);
        BouquetsModule::UploadUserSettings(name.mid(19), [self](bool) {
            if (self)
                self->m_putRunning = false;
        });
        return true;
    }
    if (name == QLatin1String("EditFind")) {
        if (LastUsedListBox)
            return LastUsedListBox->_EditFind_Action();
        return false;
    }
    return false;
}

void wBouquets::fillMenuInputs(MenuInputs& in) const {
    in.putInBoxEnabled = bbPutInBox->isEnabled();
    in.piconsEnabled = bbPicons->isEnabled();
}

void wBouquets::collectRunningJobs(RunningJobs& jobs) const {
    // A name still being typed in place is a change too (asked about by the roads that would
    // drop it, refused by the web interface's receiver choice).
    jobs.bouquetsChanged |= HasChanged || editingInPlace();
    jobs.bouquetEdits += m_edits;
}

void wBouquets::quitCleanUp() {
    // The quit question then lists a rename being typed with the other changes.
    endEditInPlace();
}

void wBouquets::stopForQuit(bool) {
    m_fill->cancel();
    FtpDownloadSettings->abort();
    myFTPSocket->abort();
}

QString wBouquets::titleDetail() const {
    return CurrentSettingsSource;
}

// ---- rows ----

std::shared_ptr<Bouquet> wBouquets::bouquetAt(int row) const {
    return RowTags::bouquet(lbUserBouquet->CellTag(row, 0));
}

std::shared_ptr<Bouquet> wBouquets::entryAt(int row) const {
    return RowTags::bouquet(lbUserChannels->CellTag(row, 0));
}

std::shared_ptr<DbService> wBouquets::serviceAt(int row) const {
    return RowTags::service(lbAllServices->RowTag(row));
}

QString wBouquets::entryReference(int row) const {
    const auto e = entryAt(row);
    return e ? e->Service : QString();
}

QString wBouquets::alternativeReference(int row) const {
    return lbAlternatives->CellTag(row, 0).toString();
}

std::shared_ptr<Bouquet> wBouquets::shownBouquet() const {
    return bouquetAt(lbUserBouquet->ListIndex());
}

bool wBouquets::isFilling() const {
    return m_fill->isRunning();
}

// ---- shared helpers ----

bool wBouquets::tvMode() const {
    return rbUserTv->Value();
}

QWidget* wBouquets::sheetParent() const {
    QWidget* w = Globals::mainWindowIfAny();
    return w ? w : window();
}

bool wBouquets::optionKey() const {
    return hooks().optionKey ? hooks().optionKey() : Keyboard::optionKey();
}

bool wBouquets::shiftKey() const {
    return hooks().shiftKey ? hooks().shiftKey() : Keyboard::shiftKey();
}

bool wBouquets::shiftOrCapsLock() const {
    return shiftKey() || Keyboard::capsLock();
}

bool wBouquets::piconMode() const {
    return Globals::state().PiconWindowIsOpen && PiconEditorLink::current();
}

void wBouquets::showInfo(const QString& text) {
    Globals::ShowInfo(text, false);
}

void wBouquets::showInfoWithButton(const QString& text) {
    Globals::ShowInfo(text, true, nullptr, 0);
}

void wBouquets::closeInfo() {
    Globals::CloseInfoWindow();
}

void wBouquets::showSheet(const QString& text) {
    if (hooks().showSheet)
        hooks().showSheet(text);
    else
        Globals::ShowInfo(text, sheetParent(), QString());
}

bool wBouquets::askYesNo(const QString& message, const QString& explanation, Globals::DefaultAnswer answer) {
    if (hooks().askYesNo)
        return hooks().askYesNo(message, explanation);
    return Globals::AskYesNo(message, sheetParent(), explanation, answer);
}

std::optional<QString> wBouquets::askText(const QString& title, const QString& prompt, const QString& defaultText,
                                          int width) {
    if (hooks().askText)
        return hooks().askText(title, prompt, defaultText, width);
    InputWindow* w = InputWindow::instance(sheetParent());
    if (!title.isNull() || !prompt.isNull())
        w->init(title, prompt.isNull() ? L::kName() + QLatin1Char(':') : prompt, defaultText, width);
    w->showModalWithin(sheetParent());
    if (InputModule::state().InputButton != 1)
        return std::nullopt;
    return InputModule::state().InputText;
}

void wBouquets::enableSettingsButtons() {
    bbPutInBox->setEnabled(true);
    bbSaveAs->setEnabled(true);
    bbPicons->setEnabled(true);
}

void wBouquets::setTitleSource(const QString& source) {
    CurrentSettingsSource = source;
    // The same form as the main window's own title on this tab; the window system adds the
    // program's name behind it.
    if (QWidget* w = Globals::mainWindowIfAny())
        w->setWindowTitle(Dreambox::state().BoxName + QLatin1Char(' ') + Globals::BracketString(source));
}

void wBouquets::showTooltip(const QString& text) {
    FreeToolTip::show(QCursor::pos() + QPoint(15, 15), QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                      this);
}

void wBouquets::SetHasChanged(bool changed) {
    if (changed)
        ++m_edits;
    HasChanged = changed;
    if (!changed)
        AllServicesHasChanged = false;
    if (QWidget* w = Globals::mainWindowIfAny())
        w->setWindowModified(changed);
}

bool wBouquets::AskChanges(const QString& question) {
    if (!HasChanged)
        return true;
    return askYesNo(question, L::kAllChangesWillBeLost(), Globals::DefaultAnswer::Safe);
}

// ---- the channel database's host ----

void wBouquets::settingsFolderOpening() {
    bbServiceLock->setEnabled(false);
}

void wBouquets::settingsFolderOpened(const QString& sourceName) {
    listShownMode();
    enableSettingsButtons();
    setTitleSource(sourceName);
    lbUserChannels->setSortedColumn(-1);
    SetServiceInUse();
    SetHasChanged(false);
    // The picon list shows channel names of the settings just opened.
    if (piconMode())
        piconEditor()->UpdatePiconList();
}
