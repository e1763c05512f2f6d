/*
 * Edits one service of a bouquet list, or makes a new one, as a reference text with its name, type
 * and stream address shown apart. The two views are kept in step in both directions: loading or
 * leaving the reference field splits it into the other fields, and a user's change to those
 * rebuilds the whole reference. The m_loading flag marks text the program sets itself, so that one
 * direction doesn't set off the other. The list is written only on OK, on stepping to another row,
 * on create and on remove; closing by Cancel or Escape drops what the fields hold. Tests on the
 * box run through ReceiverQueue, those in VLC through a shell kept for stopping it.
 */
#include "iptv/wIptvEdit.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>

#include <algorithm>

#include "core/BundleResourcesPictures.h"
#include "core/GlobalsFiles.h"
#include "core/LanguageConstants.h"
#include "iptv/IPTVClipboardClass.h"
#include "iptv/IptvChannelList.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Timer.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsIptv.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/VLCShell.h"
#include "ui/ToolSheet.h"
#include "ui/ccOkCancel.h"
#include "ui/wEditFieldOnly.h"
#include "ui/SpellChecking.h"

namespace {

// Becomes null by itself when the window is destroyed, so instance() then builds a new one.
// isOpen() therefore tells whether the object exists, not whether it is visible.
QPointer<wIptvEdit> g_iptvEdit;

// The line breaks a field of one line takes from the user: every kind a one-line field refuses.
// What the program loads keeps all but line feeds and returns, so an unedited channel stays as it
// was.
bool breaksLine(QChar c, bool fromUser) {
    return fromUser ? TextField::isLineBreak(c) : c == u'\n' || c == u'\r';
}

bool hasLineBreaks(const QString& text, bool fromUser) {
    return std::any_of(text.cbegin(), text.cend(), [fromUser](QChar c) { return breaksLine(c, fromUser); });
}

// The parts are joined with nothing between them: "ab", a line feed and "cd" give "abcd".
QString withoutLineBreaks(QString text, bool fromUser) {
    text.removeIf([fromUser](QChar c) { return breaksLine(c, fromUser); });
    return text;
}

// Trims a field in place; the caret stays by the characters it stood by.
template <class Field> void trimInPlace(Field* field) {
    const QString text = field->Text();
    const QString trimmed = text.trimmed();
    // Trimmed text isn't written back, so leaving an untouched field sets off no change and moves
    // no caret.
    if (trimmed == text)
        return;
    // Counts the blanks lost at the front, as only these shift the caret. In "  abc " lead is 2: a
    // caret at 4 goes to 2, one at 1 is held at 0, and one at 6 would give 4 and is held at 3, the
    // trimmed length.
    qsizetype lead = 0;
    while (lead < text.size() && text.at(lead).isSpace())
        ++lead;
    const int caret = field->SelStart();
    field->setText(trimmed);
    field->setSelStart(int(qBound(qsizetype(0), caret - lead, trimmed.size())));
}

} // namespace

// ---- the stream field ----

QString IptvStreamField::convertedPaste(const QString& text) {
    QString t = text.trimmed();
    for (const auto& [tag, option] :
         {std::pair{"<playpath>", " playpath="}, std::pair{"<pageUrl>", " pageUrl="},
          std::pair{"<swfUrl>", " swfUrl="}}) {
        const qsizetype at = t.indexOf(QLatin1String(tag), 0, Qt::CaseInsensitive);
        if (at >= 0)
            t.replace(at, qsizetype(qstrlen(tag)), QLatin1String(option));
    }
    return t;
}

void IptvLineField::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText())
        return;
    // The conversion runs before the test for line breaks, so the test sees the text that will
    // really be inserted.
    const QString text = pasted(source->text());
    if (!hasLineBreaks(text, true)) {
        pasteText(text);
        return;
    }
    // Its breaks go and the insertion point goes to the start; the paste stays one step of undo.
    setSelText(withoutLineBreaks(text, true));
    setSelStart(0);
}

// ---- the window ----

std::function<void()>& wIptvEdit::killVlcStreams() {
    // Empty until someone sets it, so a caller must test it before calling. It is returned by
    // reference to let it be replaced.
    static std::function<void()> kill;
    return kill;
}

std::function<bool()>& wIptvEdit::optionKey() {
    static std::function<bool()> key = [] { return Keyboard::optionKey(); };
    return key;
}

// The parent counts only when the window is built; a later call gets the existing window with the
// parent it already has.
wIptvEdit* wIptvEdit::instance(QWidget* parent) {
    if (!g_iptvEdit)
        g_iptvEdit = new wIptvEdit(parent);
    return g_iptvEdit;
}

bool wIptvEdit::isOpen() {
    return !g_iptvEdit.isNull();
}

wIptvEdit::wIptvEdit(QWidget* parent) : ResizeableSheetWindow(parent, parent ? Qt::Sheet : Qt::Dialog) {
    prepareToolSheet(this, "wIptvEdit", parent);
    setWindowTitle(QStringLiteral("IPTV Channels"));
    setAcceptDrops(true);
    resize(566, 286);
    setMinimumSize(566, 286);
    // Minimum and maximum height are both 286, so only the width can change.
    setMaximumSize(32000, 286);
    Placement::setDesignSize(this, QSize(566, 286));
    Placement::setPaneOrigin(this, QPoint(0, 0));
    using namespace Placement;
    // A control with stretch grows with the window, one with right moves along with the right
    // edge. The name field ends at 28 + 339 = 367 and the TV button starts at 379, so the gap of
    // 12 stays at any width.
    const Locks stretch = LockLeft | LockRight | LockTop;
    const Locks right = LockRight | LockTop;

    ccOkCancel1 = new ccOkCancel(this);
    placeInPane(ccOkCancel1, 343, 242, 203, 22, right);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wIptvEdit::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &wIptvEdit::ccOkCancel1_CancelAction);

    const auto group = [this](const QString& caption, const QRect& r, Locks locks) {
        auto* g = new GroupBox(caption + QLatin1Char(':'), this);
        placeInPane(g, r, locks);
        QFont f = g->font();
        f.setBold(true);
        f.setPointSizeF(10);
        g->setFont(f);
        return g;
    };
    const auto label = [](QWidget* parent, const QString& text, const QRect& r, Locks locks) {
        auto* l = new Label(text, parent);
        placeInPane(l, r, locks);
        l->setBold(true);
        l->setTextSize(10);
        return l;
    };
    m_edit = group(LanguageConstants::kEditIptvChannel(), {20, 14, 526, 195}, stretch);
    // Positions are given in the window's coordinates even for controls inside a group: 28, 49
    // lies within the group that starts at 20, 14.
    taServiceReference = new IptvLineField(m_edit);
    placeInPane(taServiceReference, 28, 49, 510, 39, stretch);
    tfName = new TextField(m_edit);
    placeInPane(tfName, 28, 114, 339, 22, stretch);
    // The name's breaks go as the other fields' do, the insertion point to the start.
    tfName->setLineBreaks(TextField::LineBreaks::Removed);
    connect(tfName, &TextField::LineBreaksTaken, this, [this] { tfName->setCursorPosition(0); });
    tfStream = new IptvStreamField(m_edit);
    placeInPane(tfStream, 28, 164, 510, 39, stretch);
    SpellChecking::turnOn(taServiceReference);
    SpellChecking::turnOn(tfStream);
    m_labels[0] = label(m_edit, LanguageConstants::kReference(), {28, 31, 200, 16}, LockLeft | LockTop);
    m_labels[1] = label(m_edit, LanguageConstants::kName(), {28, 96, 200, 16}, LockLeft | LockTop);
    m_labels[2] = label(m_edit, QStringLiteral("Stream URL"), {28, 146, 200, 16}, LockLeft | LockTop);
    bbTV = new BevelButton(LanguageConstants::kTV(), m_edit);
    placeInPane(bbTV, 379, 114, 80, 22, right);
    m_labels[3] = label(m_edit, LanguageConstants::kType(), {379, 96, 159, 16}, right);
    bbRadio = new BevelButton(LanguageConstants::kRadio(), m_edit);
    placeInPane(bbRadio, 458, 114, 80, 22, right);
    for (BevelButton* b : {bbTV, bbRadio}) {
        b->setButtonType(BevelButton::TypeSticky);
        // The press is taken over only when the button is already down. Both buttons are then up,
        // and CreatesRef writes type 0.
        b->onMouseDown = [this, b](int, int) {
            // A click on the pressed type releases it: the type is then neither.
            if (!b->Value())
                return false;
            b->setValue(false);
            CreatesRef();
            return true;
        };
    }
    connect(bbTV, &BevelButton::Action, this, &wIptvEdit::bbTV_Action);
    connect(bbRadio, &BevelButton::Action, this, &wIptvEdit::bbRadio_Action);

    m_test = group(LanguageConstants::kChannelTest(), {20, 221, 178, 54}, LockLeft | LockTop);
    bbBoxTest = new BevelButton(QStringLiteral("Box"), m_test);
    placeInPane(bbBoxTest, 28, 242, 77, 24);
    connect(bbBoxTest, &BevelButton::Action, this, &wIptvEdit::bbBoxTest_Action);
    bbStreamToVlc = new BevelButton(QStringLiteral("VLC"), m_test);
    placeInPane(bbStreamToVlc, 113, 242, 77, 24);
    bbStreamToVlc->setButtonType(BevelButton::TypeToggle);
    bbStreamToVlc->setIcon(VLCpic());
    bbStreamToVlc->setToolTip(LanguageConstants::kHelpTagStreamToVLC());
    connect(bbStreamToVlc, &BevelButton::Action, this, &wIptvEdit::bbStreamToVlc_Action);

    cNavigation = new Canvas(this);
    placeInPane(cNavigation, 200, 217, 138, 54);
    labPosition = new Label(QString(), cNavigation);
    placeInPane(labPosition, 202, 227, 106, 14);
    labPosition->setBold(true);
    labPosition->setTextSize(10);
    labPosition->setTextAlign(Label::AlignCenter);
    bbPrevChannel = new BevelButton(QStringLiteral(" "), cNavigation);
    placeInPane(bbPrevChannel, 202, 242, 46, 22);
    bbPrevChannel->setIcon(ArrowLeftPic());
    bbNextChannel = new BevelButton(QStringLiteral(" "), cNavigation);
    placeInPane(bbNextChannel, 259, 242, 48, 22);
    bbNextChannel->setIcon(ArrowRightPic());
    BevelButton1 = new BevelButton(QString(), cNavigation);
    placeInPane(BevelButton1, 316, 242, 22, 22);
    BevelButton1->setIcon(RemovePic());
    connect(bbPrevChannel, &BevelButton::Action, this, [this] { ChangeListindex(true); });
    connect(bbNextChannel, &BevelButton::Action, this, [this] { ChangeListindex(false); });
    connect(BevelButton1, &BevelButton::Action, this, &wIptvEdit::BevelButton1_Action);

    // The message and the create button read the same in every language.
    lError = new Label(QStringLiteral("Kanal existiert bereits"), this);
    placeInPane(lError, 202, 214, 226, 20);
    lError->setBold(true);
    lError->setTextColor(QColor(0x9E, 0x00, 0x04));
    lError->hide();
    tError = new Timer(this);
    tError->setPeriod(3000);
    connect(tError, &Timer::Action, this, [this] { lError->hide(); });
    bbCreate = new BevelButton(QStringLiteral("Erstellen"), this);
    // Lies where the previous button of cNavigation is, which is why init shows either the one or
    // the other.
    placeInPane(bbCreate, 202, 242, 106, 22);
    connect(bbCreate, &BevelButton::Action, this, &wIptvEdit::bbCreate_Action);

    plainText({taServiceReference, tfName, tfStream, bbTV, bbRadio, bbBoxTest, bbStreamToVlc});
    // While the reference is being typed only its line breaks are taken out. The other fields
    // follow when it loses the focus, so a half-typed reference doesn't overwrite them.
    connect(taServiceReference, &TextArea::TextChange, this, &wIptvEdit::referenceChanged);
    connect(taServiceReference, &TextArea::LostFocus, this, [this] { fieldDone(taServiceReference); });
    connect(tfName, &TextField::TextChange, this, &wIptvEdit::nameChanged);
    connect(tfName, &TextField::LostFocus, this, [this] { fieldDone(tfName); });
    connect(tfStream, &TextArea::TextChange, this, &wIptvEdit::streamChanged);
    connect(tfStream, &TextArea::LostFocus, this, [this] { fieldDone(tfStream); });
    // With the whole address selected, a paste or typing replaces it rather than adding to it.
    connect(tfStream, &TextArea::GotFocus, this, [this] { tfStream->selectAll(); });
    for (QWidget* field : {static_cast<QWidget*>(taServiceReference), static_cast<QWidget*>(tfName),
                           static_cast<QWidget*>(tfStream)})
        fieldKeys(field);
    // Tab leaves the address and the reference (a tab is no part of either) and goes from the
    // address to the name to the reference.
    taServiceReference->setTabChangesFocus(true);
    tfStream->setTabChangesFocus(true);
    setTabOrder(tfStream, tfName);
    setTabOrder(tfName, taServiceReference);
    connect(this, &ResizeableSheetWindow::MouseDownAction, this, &wIptvEdit::endEditing);
}

void wIptvEdit::fieldKeys(QWidget* field) {
    // Return, Enter and Escape, with any modifier, end the editing and type nothing: the window
    // takes the focus, the field's LostFocus trims it, and the keys after go to the window.
    const auto keys = [this](const QString& key) {
        if (key == KeyText::chr(KeyText::Return) || key == KeyText::chr(KeyText::Enter) ||
            key == KeyText::chr(KeyText::Escape)) {
            endEditing();
            return true;
        }
        return false;
    };
    if (auto* area = qobject_cast<TextArea*>(field))
        area->onKeyDown = keys;
    else if (auto* line = qobject_cast<TextField*>(field))
        line->onKeyDown = keys;
}

// The reference is trimmed before it is split, so blanks at its end don't get into the name. The
// name and the address need no further step, as a trim that changes them runs their change
// handlers, which rebuild the reference.
void wIptvEdit::fieldDone(QWidget* field) {
    if (field == taServiceReference) {
        trimInPlace(taServiceReference);
        CreateFromServiceRef();
    } else if (field == tfName) {
        trimInPlace(tfName);
    } else if (field == tfStream) {
        trimInPlace(tfStream);
    }
}

// Taking the focus from a field sets off its LostFocus and with it fieldDone. Actions that read
// the fields call this first, to get the trimmed text.
void wIptvEdit::endEditing() {
    if (QWidget* f = focusWidget())
        f->clearFocus();
    setFocus(Qt::OtherFocusReason);
}

QString wIptvEdit::buildReference(const QString& type, const QString& address, const QString& name) {
    QString encoded = address;
    encoded.replace(QLatin1Char(':'), QStringLiteral("%3a"));
    return QStringLiteral("4097:0:") + type + QStringLiteral(":0:0:0:0:0:0:0:") + encoded + QLatin1Char(':') +
           name;
}

// For an existing channel the row must be selected in the list before this runs, because the
// position text is made from the selection and not from the reference passed in.
void wIptvEdit::init(const QString& reference, bool create) {
    CreateChannel = create;
    m_loading = true;
    taServiceReference->setText(reference);
    m_loading = false;
    cNavigation->setVisible(!create);
    bbCreate->setVisible(create);
    if (!create) {
        CreateFromServiceRef();
        labPosition->setText(positionText());
    }
}

// The index counts from zero and the display from one: index 2 of 14 rows reads "( 3 / 14 )", and
// no selection (-1) shows 0.
QString wIptvEdit::positionText() const {
    if (!list)
        return QString();
    return QStringLiteral("( ") + QString::number(list->selectedIndex() + 1) + QStringLiteral(" / ") +
           QString::number(list->rowCount()) + QStringLiteral(" )");
}

// Splits the reference into the fields. The type is the third part, counted from zero as 2: "1"
// presses TV, "2" presses Radio, and any other value leaves both up.
void wIptvEdit::CreateFromServiceRef() {
    const QString r = taServiceReference->Text();
    const QString type = r.section(QLatin1Char(':'), 2, 2);
    // Filling the fields shows the reference; it is rebuilt only when the user edits them.
    m_loading = true;
    // Without a colon lastIndexOf gives -1, so the text is taken from 0 and the whole of it
    // becomes the name.
    tfName->setText(r.mid(r.lastIndexOf(QLatin1Char(':')) + 1));
    bbTV->setValue(type == QLatin1String("1"));
    bbRadio->setValue(type == QLatin1String("2"));
    tfStream->setText(IPTVClipboardClass::streamAddress(r));
    m_loading = false;
}

// Builds the reference anew from the type, address and name alone. Other parts of a loaded
// reference, such as a first number that isn't 4097, last only until the user changes one of these
// fields.
void wIptvEdit::CreatesRef() {
    if (m_loading)
        return;
    const QString type = bbTV->Value()      ? QStringLiteral("1")
                         : bbRadio->Value() ? QStringLiteral("2")
                                            : QStringLiteral("0");
    m_loading = true;
    taServiceReference->setText(buildReference(type, tfStream->Text(), tfName->Text()));
    // May be set to false outright, since the method has already returned if the flag was set on
    // entry.
    m_loading = false;
}

void wIptvEdit::referenceChanged() {
    removeLineBreaks(taServiceReference);
}

void wIptvEdit::nameChanged() {
    QString t = tfName->Text();
    const bool fromUser = !m_loading;
    if (t.contains(QLatin1Char(':')) || hasLineBreaks(t, fromUser)) {
        // The caret stays after what was typed: back by the colons that stood before it.
        const int cursor =
            tfName->cursorPosition() - int(t.left(tfName->cursorPosition()).count(QLatin1Char(':')));
        t.remove(QLatin1Char(':'));
        const bool breaks = hasLineBreaks(t, fromUser);
        tfName->setText(withoutLineBreaks(t, fromUser));
        // For "a:b:" with the caret at 4, two colons stood before it, so it lands at 2 in "ab".
        // The qMin keeps it within the shortened text. Line breaks, which come with a paste, send
        // it to the start instead.
        tfName->setCursorPosition(breaks ? 0 : qMin(cursor, int(tfName->Text().size())));
        return; // the change of setText rebuilt the reference
    }
    CreatesRef();
}

// The breaks must go first, or they would end up in the reference. Their removal runs with
// m_loading set, so the change it causes rebuilds nothing and the call below does it once.
void wIptvEdit::streamChanged() {
    removeLineBreaks(tfStream);
    CreatesRef();
}

void wIptvEdit::removeLineBreaks(QWidget* field) {
    auto* area = qobject_cast<TextArea*>(field);
    if (!area)
        return;
    const QString t = area->Text();
    const bool fromUser = !m_loading;
    if (!hasLineBreaks(t, fromUser))
        return;
    // The insertion point goes to the start.
    const bool loading = std::exchange(m_loading, true);
    area->setText(withoutLineBreaks(t, fromUser));
    area->setSelStart(0);
    // Puts back the earlier value instead of false: this also runs while CreateFromServiceRef
    // fills the fields, and clearing the flag there would let the remaining steps rebuild the
    // reference being read.
    m_loading = loading;
}

// The other button gets the opposite value, so the two are never down together after a click.
void wIptvEdit::bbTV_Action() {
    bbRadio->setValue(!bbTV->Value());
    CreatesRef();
}

void wIptvEdit::bbRadio_Action() {
    bbTV->setValue(!bbRadio->Value());
    CreatesRef();
}

// Writes the fields to the selected row and stores the list. Without a list or a selection nothing
// happens, and a marker row is left alone, as it is no service to be rewritten.
void wIptvEdit::UpdateChannel() {
    if (!list)
        return;
    const int row = list->selectedIndex();
    if (row < 0)
        return;
    const QString current = list->reference(row);
    if (IPTVClipboardClass::isMarker(current))
        return;
    // The name is compared as well as the reference, because the list keeps it as a value of its
    // own that can differ from the one in the reference.
    const QString r = taServiceReference->Text();
    // An unedited row stays exactly as it is.
    if (r == current && tfName->Text() == list->name(row))
        return;
    list->writeRow(row, tfName->Text(), r);
    list->storeAndMarkChanged();
}

// Steps to the neighbouring row and wraps at both ends: with 14 rows, next after index 13 gives 0
// and previous before 0 gives 13.
void wIptvEdit::ChangeListindex(bool previous) {
    if (!list || list->rowCount() == 0)
        return;
    const int i = list->selectedIndex();
    // Must come before the selection moves, since UpdateChannel writes to whichever row is
    // selected.
    UpdateChannel();
    const int last = list->rowCount() - 1;
    int next = previous ? i - 1 : i + 1;
    if (next < 0)
        next = last;
    else if (next > last)
        next = 0;
    list->select(next);
    init(list->reference(next), false);
}

void wIptvEdit::BevelButton1_Action() {
    if (!list)
        return;
    const int i = list->selectedIndex();
    if (i < 0)
        return;
    list->removeRow(i);
    const int count = list->rowCount();
    list->storeAndMarkChanged();
    // With the last row gone the window stays open; an empty reference clears the name and
    // releases both type buttons.
    if (count == 0) {
        list->select(-1);
        init(QString(), false);
        return;
    }
    // The row that moved up takes the removed one's place. Removing index 4 of 5 leaves 4 rows, so
    // the selection falls back to 3.
    const int sel = qMin(i, count - 1);
    list->select(sel);
    init(list->reference(sel), false);
}

// Looks for a row with the same identity, which needn't be the same text. This is more than a
// test: the first match is selected in the list and the message shown. Holding the Option key
// suppresses just the message; the result is still true.
bool wIptvEdit::ServiceExists() {
    if (!list)
        return false;
    const QString id = IPTVClipboardClass::identity(taServiceReference->Text());
    for (int i = 0; i < list->rowCount(); ++i) {
        if (IPTVClipboardClass::identity(list->reference(i)) != id)
            continue;
        list->select(i);
        if (!optionKey()())
            ShowExists();
        return true;
    }
    return false;
}

// The message goes away through the timer's Action, connected in the constructor.
void wIptvEdit::ShowExists() {
    lError->show();
    tError->setMode(Timer::ModeSingle);
}

void wIptvEdit::ccOkCancel1_OkAction() {
    if (CreateChannel) {
        // A service the bouquet has already: the editor stays open with its fields.
        if (ServiceExists())
            return;
        if (list) {
            const int row = list->appendRow(tfName->Text(), taServiceReference->Text());
            list->select(row);
            list->storeAndMarkChanged();
        }
    } else {
        // Also fine for a channel looked at but not changed: UpdateChannel then stores nothing.
        UpdateChannel();
    }
    close();
}

void wIptvEdit::ccOkCancel1_CancelAction() {
    close();
}

// Adds the service like OK does but leaves the window open, so that several channels can be made
// one after the other.
void wIptvEdit::bbCreate_Action() {
    const QString r = taServiceReference->Text();
    endEditing();
    if (ServiceExists() || !list)
        return;
    const int row = list->appendRow(tfName->Text(), r);
    list->select(row);
    list->storeAndMarkChanged();
}

void wIptvEdit::bbBoxTest_Action() {
    endEditing();
    const QString r = taServiceReference->Text();
    // The reference is captured by value, so typing after the click doesn't change what the queued
    // zap sends.
    ReceiverQueue::post(this, [r] { Dreambox::zap(r); });
}

// Puts the address after the options as the last argument. No value comes back for an empty
// address, for one that starts with "-", which VLC would read as an option, and for one holding a
// control character; the caller then beeps instead of starting VLC.
std::optional<QStringList> wIptvEdit::vlcArguments(const QString& address, const QStringList& options) {
    const QString a = address.trimmed();
    if (a.isEmpty() || a.startsWith(QLatin1Char('-')))
        return std::nullopt;
    for (const QChar c : a)
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    return options + QStringList{a};
}

void wIptvEdit::bbStreamToVlc_Action() {
    endEditing();
    if (Dreambox::state().BoxIsInternet)
        return;
    // The toggle has already changed when Action arrives, so an unpressed button here means the
    // user wants the stream stopped.
    if (!bbStreamToVlc->Value()) {
        if (killVlcStreams())
            killVlcStreams()();
        if (myVLCShell)
            myVLCShell->KillStream();
        return;
    }
    const QString a = tfStream->Text().trimmed();
    // These addresses are played by another route that leaves no shell in myVLCShell. The button
    // is released at once, as it would have nothing to stop.
    if (Globals::AdvancedIPTVurl(a) || a.startsWith(QLatin1String("rtmp://"), Qt::CaseInsensitive)) {
        Globals::doVLCStreamWith_rtmptdump(a);
        bbStreamToVlc->setValue(false);
        return;
    }
    auto shell = VLCShell::create();
    shell->StreamToVLC = true;
    const QString input = shell->input(a);
    const auto args = vlcArguments(input, Globals::VLCOptions());
    // A refused address and a failed start end alike. The button comes up again, so that it
    // doesn't show a stream that isn't running.
    if (!args || !shell->Execute(VLCShell::program(), *args)) {
        Beep::beep();
        bbStreamToVlc->setValue(false);
        return;
    }
    // Kept only after a successful start; releasing the button later stops the stream through it.
    myVLCShell = shell;
}

// True means the key was used. Space zaps the box to the first service of the first bouquet, not
// to the channel being edited; without such a service it returns false and keyPressEvent passes
// the key on.
bool wIptvEdit::Event_KeyDown(const QString& key) {
    if (key == QLatin1String(" ")) {
        const QString service = list ? list->firstBouquetFirstService() : QString();
        if (service.isEmpty())
            return false;
        ReceiverQueue::post(this, [service] { Dreambox::zap(service); });
        return true;
    }
    if (key == QLatin1String("\x1b"))
        close();
    return false;
}

void wIptvEdit::keyPressEvent(QKeyEvent* e) {
    // Escape ends here and isn't passed to the base class. Pressed inside a field it is caught by
    // fieldKeys and only ends the editing, so closing from there takes a second press.
    if (e->key() == Qt::Key_Escape) {
        Event_KeyDown(QStringLiteral("\x1b"));
        return;
    }
    if (e->key() == Qt::Key_Space && Event_KeyDown(QStringLiteral(" ")))
        return;
    ResizeableSheetWindow::keyPressEvent(e);
}

void wIptvEdit::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

// Only the first of several dropped files is shown, as text in a viewer of its own; the channel's
// fields stay as they are.
void wIptvEdit::dropEvent(QDropEvent* e) {
    const QStringList paths = DragItem::FolderItems(e->mimeData());
    if (paths.isEmpty())
        return;
    const QString path = paths.first();
    auto* viewer = new wEditFieldOnly(this);
    viewer->AddText(Globals::getTextFromFile(path), QFileInfo(path).fileName());
    viewer->show();
}
