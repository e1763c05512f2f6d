/*
 * Runs the Streaming page of the preferences: it connects the controls to their handlers, restores
 * and saves their values, and lets other code read and set them by name. The constructor fills in
 * the functions used for menus, keys, dialogs and messages, creates and connects the controls,
 * registers the access by name and then sends Open along openOrder. Open handlers load values from
 * QuarnPrefs; storeSettings sends Close along the same list to write them back. Values from
 * outside pass the checks of setControl first, and the signals of the changed controls then keep
 * the selected preset's record current.
 */
#include "streaming/StreamingPrefsPage.h"

#include "core/QuarnPrefs.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "receiver/GlobalsPrograms.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TabPanel.h"
#include "receiver/VLCShell.h"
#include "streaming/wEditNetworkStreamPresets.h"
#include "ui/CheckBoxAutoPrefs.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/PrefsControls.h"

#include <QCursor>
#include <QMenu>
#include <QRegularExpressionValidator>

// One set for the whole program, created at the first call and shared by all page objects. Callers
// get a reference and assign its members in place; a member may be unset and is tested before it
// is called.
StreamingPrefsPage::Hooks& StreamingPrefsPage::hooks() {
    static Hooks h;
    return h;
}

// The holder is both the widget the controls are built on and the QObject parent, so the page
// object is deleted with it. The handlers reach menus, modifier keys and dialogs through the
// functions assigned first, which is why these come before anything that could run a handler.
StreamingPrefsPage::StreamingPrefsPage(QWidget* holder, QWidget* pane)
    : QObject(holder), cStreamingPref(holder), m_pane(pane) {
    chooseMenu = [](const QStringList& items) {
        QMenu menu;
        for (const QString& item : items) {
            if (item.isEmpty())
                menu.addSeparator();
            else
                menu.addAction(item);
        }
        // exec waits until the menu closes and returns null when nothing was chosen, which the
        // caller sees as an empty text.
        const QAction* chosen = menu.exec(QCursor::pos());
        return chosen ? chosen->text() : QString();
    };
    contextualClick = [] { return Mouse::IsContextualClick(); };
    optionKey = [] { return Keyboard::optionKey(); };
    editPresets = [this](QStringList& presets) {
        return wEditNetworkStreamPresets::edit(presets, mainWindow());
    };
    message = [this](const QString& text, const QString& explanation) {
        Globals::ShowInfo(text, mainWindow(), explanation);
    };
    ask = [this](const QString& question) {
        return Globals::AskYesNo(question, mainWindow(), QString(), Globals::DefaultAnswer::Safe);
    };

    // The order is fixed: connectControls uses the pointers that CreateControls sets, and the Open
    // walk below needs the handlers to be connected, or stored values would not be loaded.
    CreateControls();
    connectControls();
    installPrefsControl();
    // The pane sends its controls' Open right after building them: every value is restored
    // at start, whether or not the page is ever shown.
    forEachControl(true);
}

// Has to be called while the controls still exist; the destructor does not save anything.
void StreamingPrefsPage::storeSettings() {
    // The controls opened before the page was placed in the main window, so its closing
    // does not reach them: the quit tells them here.
    forEachControl(false);
}

void StreamingPrefsPage::forEachControl(bool open) {
    const auto run = [open](auto* c) {
        if (open)
            c->open();
        else
            c->close();
    };
    // The boxes of type CheckBoxAutoPrefs are caught by the CheckBox test and the number fields by
    // the TextField test. A widget of a type not tested here is passed over silently, so a new
    // kind of control needs a branch of its own.
    for (QWidget* w : openOrder()) {
        if (auto* c = qobject_cast<CheckBox*>(w))
            run(c);
        else if (auto* r = qobject_cast<RadioButton*>(w))
            run(r);
        else if (auto* t = qobject_cast<TextField*>(w))
            run(t);
        else if (auto* p = qobject_cast<PopupMenu*>(w))
            run(p);
        else if (auto* tp = qobject_cast<TabPanel*>(w))
            run(tp);
        else if (auto* g = qobject_cast<GroupBox*>(w))
            run(g);
        else if (auto* l = qobject_cast<Label*>(w))
            run(l);
        else if (auto* b = qobject_cast<BevelButton*>(w))
            run(b);
    }
}

StreamingPrefsPage::~StreamingPrefsPage() = default;

// Finds a parent for dialogs: the hook's window, then the program's, then the window that holds
// the page. A hook that returns null counts as unset. Callers can still get null when there is no
// holder.
QWidget* StreamingPrefsPage::mainWindow() const {
    if (hooks().mainWindow)
        if (QWidget* w = hooks().mainWindow())
            return w;
    if (QWidget* w = Globals::mainWindowIfAny())
        return w;
    return cStreamingPref ? cStreamingPref->window() : nullptr;
}

void StreamingPrefsPage::connectControls() {
    connect(tpStreaming, &TabPanel::Open, this, &StreamingPrefsPage::tpStreaming_Open);
    connect(tpStreaming, &TabPanel::Close, this, &StreamingPrefsPage::tpStreaming_Close);

    // VLC tab and the controls above the tabs.
    connect(cbKeepVeltranoinFocus, &CheckBox::Action, this,
            &StreamingPrefsPage::cbKeepVeltranoinFocus_Action);
    connect(cbStreamDeinterlacedToVLC, &CheckBox::Action, this,
            &StreamingPrefsPage::cbStreamDeinterlacedToVLC_Action);
    connect(cbVLCFullScreen, &CheckBox::Action, this, &StreamingPrefsPage::cbVLCFullScreen_Action);
    connect(cbCustomSize, &CheckBox::Action, this, &StreamingPrefsPage::cbCustomSize_Action);
    connect(cbVlcHalfSize, &CheckBox::Action, this, &StreamingPrefsPage::cbVlcHalfSize_Action);
    connect(cbVlcVideoTitleShow, &CheckBox::Action, this, &StreamingPrefsPage::cbVlcVideoTitleShow_Action);
    connect(cbStreamToolOptimize, &CheckBox::Action, this, &StreamingPrefsPage::cbStreamToolOptimize_Action);
    connect(pmDeinterlaceMode, &PopupMenu::Open, this, &StreamingPrefsPage::pmDeinterlaceMode_Open);
    connect(pmDeinterlaceMode, &PopupMenu::Close, this, &StreamingPrefsPage::pmDeinterlaceMode_Close);
    // The signals do not say which button of a pair sent them, so each lambda carries its own copy
    // of i.
    for (int i : {0, 1}) {
        connect(rbStreamAudioTracks(i), &RadioButton::Open, this, [this, i] { rbStreamAudioTracks_Open(i); });
        connect(rbStreamAudioTracks(i), &RadioButton::Close, this,
                [this, i] { rbStreamAudioTracks_Close(i); });
        connect(rbPrefStreamChannelTo(i), &RadioButton::Open, this,
                [this, i] { rbPrefStreamChannelTo_Open(i); });
        connect(rbPrefStreamChannelTo(i), &RadioButton::Close, this,
                [this, i] { rbPrefStreamChannelTo_Close(i); });
        connect(rbPrefStreamChannelTo(i), &RadioButton::Action, this,
                [this, i] { rbPrefStreamChannelTo_Action(i); });
    }
    connect(cbRevealStreamToDiskFile, &CheckBox::Open, this,
            &StreamingPrefsPage::cbRevealStreamToDiskFile_Open);
    connect(cbRevealStreamToDiskFile, &CheckBox::Close, this,
            &StreamingPrefsPage::cbRevealStreamToDiskFile_Close);
    // The text fields that keep their text under their own names.
    const QList<QPair<NumbersLettersOnlyEditField*, QString>> stored{
        {tfVLCWidth, QStringLiteral("320")},           {tfVLCHeight, QStringLiteral("180")},
        {tfVlcTitleShowDuration, QStringLiteral("5")}, {efNetworkStreamUsername, QString()},
        {efNetworkStreamPassword, QString()},          {efNetworkStreamDynDNS, QString()},
        {efNetworkStreamPort, QStringLiteral("8181")}};
    // The field's object name is the preference key. The lambdas copy the pointer and the default,
    // because the list is gone when this method returns and Open comes later.
    for (const auto& entry : stored) {
        NumbersLettersOnlyEditField* f = entry.first;
        const QString def = entry.second;
        connect(f, &TextField::Open, this,
                [f, def] { f->setText(QuarnPrefs::GetPref(f->objectName(), def)); });
        connect(f, &TextField::Close, this, [f] { QuarnPrefs::SetPref(f->objectName(), f->Text()); });
    }
    // These are function members and not signals, because the handler's return value tells the
    // field whether the click was dealt with.
    tfVLCWidth->onMouseDown = [this](int x, int y) { return tfVLCWidth_MouseDown(x, y); };
    tfVLCHeight->onMouseDown = [this](int x, int y) { return tfVLCHeight_MouseDown(x, y); };
    bbVlcCustomSize->onMouseDown = [this](int x, int y) { return bbVlcCustomSize_MouseDown(x, y); };
    tfVlcTitleShowDuration->onReturnKeyAction = [this] { return tfVlcTitleShowDuration_ReturnKeyAction(); };
    connect(bbVLCPath, &BevelButton::Open, this,
            [this] { bbVLCPath->setCaption(QStringLiteral("VLC ") + LanguageConstants::kPath()); });
    connect(bbVLCPath, &BevelButton::Action, this, &StreamingPrefsPage::bbVLCPath_Action);
    connect(bbVLCPath, &BevelButton::MouseEnter, this, &StreamingPrefsPage::bbVLCPath_MouseEnter);
    connect(bbVLCPath, &BevelButton::MouseExit, this, &StreamingPrefsPage::bbVLCPath_MouseExit);
    connect(bbResetVLC, &BevelButton::Action, this, &StreamingPrefsPage::bbResetVLC_Action);
    for (NumbersLettersOnlyEditField* f :
         {tfVLCWidth, tfVLCHeight, tfVlcTitleShowDuration, efNetWorkVideoBitRate, efNetworkVideoWidth,
          efNetworkAudioBitrate, efNetworkStreamPort})
        guardNumberField(f);

    // Network tab.
    connect(gbVideoOptions, &GroupBox::Open, this,
            [this] { gbVideoOptions->setCaption(LanguageConstants::kVideoOptions()); });
    connect(gbAudioOptions, &GroupBox::Open, this,
            [this] { gbAudioOptions->setCaption(LanguageConstants::kAudioOptions()); });
    connect(efNetWorkVideoBitRate, &TextField::TextChange, this, [this] {
        UpdateUpstreamInfo();
        GenerateNetworkStreamPresets();
    });
    connect(efNetworkAudioBitrate, &TextField::TextChange, this, [this] {
        UpdateUpstreamInfo();
        GenerateNetworkStreamPresets();
    });
    connect(efNetworkVideoWidth, &TextField::TextChange, this,
            &StreamingPrefsPage::GenerateNetworkStreamPresets);
    connect(cbNetworkAllAudioTracks, &CheckBox::Action, this,
            &StreamingPrefsPage::GenerateNetworkStreamPresets);
    // toggled also comes when a button is switched by its partner or by setAudioChannels, so
    // changes made by code reach the record too. One change of choice can send it twice; the last
    // rewrite holds the final state.
    connect(rbAudioMono, &RadioButton::toggled, this, &StreamingPrefsPage::GenerateNetworkStreamPresets);
    connect(rbAudioStereo, &RadioButton::toggled, this, &StreamingPrefsPage::GenerateNetworkStreamPresets);
    connect(cbNetworkDeinterlaced, &CheckBox::Action, this,
            &StreamingPrefsPage::GenerateNetworkStreamPresets);
    connect(cbNetworkDeinterlaced, &CheckBox::Open, this, &StreamingPrefsPage::cbNetworkDeinterlaced_Open);
    connect(cbNetworkDeinterlaced, &CheckBox::Close, this, &StreamingPrefsPage::cbNetworkDeinterlaced_Close);
    connect(pmNetworkStreamPreset, &PopupMenu::Open, this, &StreamingPrefsPage::pmNetworkStreamPreset_Open);
    connect(pmNetworkStreamPreset, &PopupMenu::Change, this,
            &StreamingPrefsPage::pmNetworkStreamPreset_Change);
    connect(pmNetworkStreamPreset, &PopupMenu::Close, this, &StreamingPrefsPage::pmNetworkStreamPreset_Close);
    connect(stStreamUserName, &Label::Open, this,
            [this] { stStreamUserName->setText(LanguageConstants::kUserName()); });
    connect(stStreamUserPassword, &Label::Open, this,
            [this] { stStreamUserPassword->setText(LanguageConstants::kPassword()); });
    connect(stDynDNSAddress, &Label::Open, this,
            [this] { stDynDNSAddress->setText(LanguageConstants::kDynDNSAddress()); });
    efNetworkStreamUsername->onMouseDown = [this](int x, int y) {
        return efNetworkStreamUsername_MouseDown(x, y);
    };
    efNetworkStreamPassword->onMouseDown = [this](int x, int y) {
        return efNetworkStreamPassword_MouseDown(x, y);
    };
    connect(efNetworkStreamDynDNS, &TextField::TextChange, this,
            &StreamingPrefsPage::efNetworkStreamDynDNS_TextChange);
    connect(bbNetworkStreamGetCurrentIP, &BevelButton::Action, this,
            &StreamingPrefsPage::bbNetworkStreamGetCurrentIP_Action);
    // The port is checked when the field is left and not at each key, since the first digits of a
    // longer number could otherwise be refused while it is being typed.
    connect(efNetworkStreamPort, &TextField::LostFocus, this,
            &StreamingPrefsPage::efNetworkStreamPort_LostFocus);
}

void StreamingPrefsPage::guardNumberField(NumbersLettersOnlyEditField* f) {
    // Typing is filtered by key; this keeps pasted text to digits as well (the bit-rate
    // fields start with a lone blank).
    static const QRegularExpression digits(QStringLiteral(" ?[0-9]*"));
    // The validator tests the whole text by itself, so the pattern needs no anchors, and f owns
    // it. QLineEdit::setText does not consult a validator, so setNetworkStreamValues and
    // setControl have to check number texts before they set them.
    f->setValidator(new QRegularExpressionValidator(digits, f));
    connect(f, &QLineEdit::inputRejected, this, [] { Beep::beep(); });
}

// Accepts ASCII digits alone. An empty text passes, a leading blank does not: "8181" is accepted,
// " 512" refused.
bool StreamingPrefsPage::isNumberText(const QString& text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// ---- the controls by name -----------------------------------------------------------------

namespace {
// The result is -1 when neither button is on.
int chosenIndex(RadioButton* first, RadioButton* second) {
    return first->Value() ? 0 : second->Value() ? 1 : -1;
}
} // namespace

// Looks up a value by name. The three radio pairs answer, under their name without an index, with
// the number of the button that is on, and NetworkStreamPresets answers with the list of records;
// other names are object names. An invalid QVariant means the page has no value of that name, and
// installPrefsControl relies on that.
QVariant StreamingPrefsPage::control(const QString& name) const {
    if (name == QLatin1String("rbPrefStreamChannelTo"))
        return chosenIndex(rbPrefStreamChannelTo(0), rbPrefStreamChannelTo(1));
    if (name == QLatin1String("rbStreamAudioTracks"))
        return chosenIndex(rbStreamAudioTracks(0), rbStreamAudioTracks(1));
    // This pair does not report -1: with neither button on, the answer is 1.
    if (name == QLatin1String("rbNetWorkStreamVideoCodec"))
        return rbNetWorkStreamVideoCodec(0)->Value() ? 0 : 1;
    if (name == QLatin1String("NetworkStreamPresets"))
        return NetworkStreamPresets;
    // findChild searches the whole tree below the holder, inner tabs included, so an object name
    // must occur once on the page.
    const QObject* c = cStreamingPref ? cStreamingPref->findChild<QObject*>(name) : nullptr;
    return c ? PrefsControls::valueOf(c) : QVariant();
}

// True means that the value was taken over; an unknown name, a value out of range or a kind of
// control not handled here gives false and changes nothing.
bool StreamingPrefsPage::setControl(const QString& name, const QVariant& value) {
    // Turns one button on and leaves it to their exclusivity to turn the other off. 0 and 1 are
    // accepted, also as text such as "1"; 2 or "x" is refused.
    const auto choose = [](RadioButton* first, RadioButton* second, const QVariant& v) {
        bool ok = false;
        const int i = v.toInt(&ok);
        if (!ok || i < 0 || i > 1)
            return false;
        (i == 0 ? first : second)->setValue(true);
        return true;
    };
    if (name == QLatin1String("rbPrefStreamChannelTo"))
        return choose(rbPrefStreamChannelTo(0), rbPrefStreamChannelTo(1), value);
    if (name == QLatin1String("rbStreamAudioTracks"))
        return choose(rbStreamAudioTracks(0), rbStreamAudioTracks(1), value);
    if (name == QLatin1String("rbNetWorkStreamVideoCodec"))
        return choose(rbNetWorkStreamVideoCodec(0), rbNetWorkStreamVideoCodec(1), value);
    QObject* c = cStreamingPref ? cStreamingPref->findChild<QObject*>(name) : nullptr;
    if (!c)
        return false;
    if (auto* box = qobject_cast<CheckBox*>(c)) {
        box->setValue(value.toBool());
        return true;
    }
    if (auto* radio = qobject_cast<RadioButton*>(c)) {
        if (radio == rbAudioMono || radio == rbAudioStereo) {
            // Setting one button to true switches the other off; setting it to false leaves the
            // other as it is, so both can end up off. With mono on, stereo = true passes false and
            // true, while mono = false passes false and false.
            setAudioChannels(radio == rbAudioMono ? value.toBool() : rbAudioMono->Value() && !value.toBool(),
                             radio == rbAudioStereo ? value.toBool()
                                                    : rbAudioStereo->Value() && !value.toBool());
            return true;
        }
        radio->setValue(value.toBool());
        return true;
    }
    if (auto* field = qobject_cast<NumbersLettersOnlyEditField*>(c)) {
        const QString text = value.toString();
        // What the chain gets is checked again when it is built; here a value the field
        // cannot hold never arrives.
        if (!Globals::CheckNetworkStreamValue(name, text).isEmpty())
            return false;
        // The lone blank that guardNumberField lets through is refused here, while an empty text
        // passes.
        if (field->AllowNumbers && !field->AllowLetters && !isNumberText(text))
            return false;
        field->setText(text);
        return true;
    }
    if (auto* popup = qobject_cast<PopupMenu*>(c)) {
        bool ok = false;
        const int row = value.toInt(&ok);
        // Presets by their row; never the separator or the editor's row.
        const int rows =
            popup == pmNetworkStreamPreset ? int(NetworkStreamPresets.size()) : popup->ListCount();
        // With three presets rows 0 to 2 are accepted, and 3, the separator, and 4, the editor,
        // are refused; choosing the editor's row by code would open its dialog.
        if (!ok || row < 0 || row >= rows)
            return false;
        popup->setListIndex(row);
        return true;
    }
    return false;
}

void StreamingPrefsPage::installPrefsControl() {
    PrefsControls::installReader(this, [this](const QString& name) { return control(name); });
    Globals::Hooks& h = Globals::hooks();
    // The handler below goes into a program-wide hook that can outlive this page, so it holds a
    // QPointer, which becomes null when the page is deleted.
    QPointer<StreamingPrefsPage> self(this);
    // Taken before the hook is replaced, so the handlers form a chain: names this page does not
    // know, and any name once the page is gone, go on to the earlier handler.
    auto previousWrite = h.setPrefsControl;
    h.setPrefsControl = [self, previousWrite](const QString& name, const QVariant& value) {
        // A name this page knows ends here even when setControl refuses the value; the earlier
        // handler is not asked then.
        if (self && self->control(name).isValid())
            return self->setControl(name, value);
        return previousWrite ? previousWrite(name, value) : false;
    };
}

// ---- the receiver -------------------------------------------------------------------------

void StreamingPrefsPage::initForReceiver(bool enigma2) {
    m_enigma2 = enigma2;
    cbGrayOutNotStreamableChannels->setEnabled(enigma2);
    // Disabling the group also disables its two buttons, but their choice is kept.
    gbStreamButtons->setEnabled(enigma2);
    // Assigning the choice again runs its action, which sets the stream buttons' underline.
    const bool first = rbPrefStreamChannelTo(0)->Value();
    rbPrefStreamChannelTo_Action(first ? 0 : 1);
}

// ---- the tab panel ------------------------------------------------------------------------

void StreamingPrefsPage::tpStreaming_Open() {
    tpStreaming->setCaption(0, LanguageConstants::kStreamToVLC());
    tpStreaming->setCaption(1, LanguageConstants::kStreamToDisk());
    tpStreaming->setCaption(2, LanguageConstants::kStreamToNetwork());
    const int tab = QuarnPrefs::GetPref("tpStreaming", 0);
    // A stored number outside 0 to 2, the three tabs, shows the first tab.
    tpStreaming->setValue(tab >= 0 && tab < 3 ? tab : 0);
}

void StreamingPrefsPage::tpStreaming_Close() {
    QuarnPrefs::SetPref("tpStreaming", tpStreaming->Value());
}
