/*
 * Runs a modal picker in which a TV or Radio button decides which user bouquets fill the left
 * list, and the bouquet selected there fills the right one. Opening it goes through init, which
 * waits for the bouquets to be loaded, and then fill, which preselects the place of the given
 * reference. Rows carry their bouquet or entry as a cell tag, and the change handlers and OK read
 * the selection back from those tags. OK stores the result in answer before the window closes, so
 * an empty answer means that nothing was chosen.
 */
#include "bouquets/wChannelSelection.h"

#include <QPointer>

#include "bouquets/RowTags.h"
#include "bouquets/wBouquets.h"
#include "channels/GlobalsChannels.h"
#include "core/BundleResourcesPictures.h"
#include "core/GlobalsDialogs.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "receiver/Dreambox.h"
#include "ui/DropOnRowListbox.h"
#include "ui/SheetMenus.h"
#include "ui/SlideRectControl.h"
#include "ui/ccOkCancel.h"

namespace L = LanguageConstants;

wChannelSelection::wChannelSelection(QWidget* parent) : ResizeableSheetWindow(parent) {
    using namespace Placement;
    setObjectName(QStringLiteral("wChannelSelection"));
    // With a parent only that window and its ancestors are blocked; without one there is nothing
    // to attach to, so the whole application is.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setMinimumSize(600, 387);
    resize(600, 387);
    lbBouquetsSelection = new DropOnRowListbox(this);
    lbBouquetsSelection->setObjectName(QStringLiteral("lbBouquetsSelection"));
    place(lbBouquetsSelection, 8, 14, 247, 334, LockLeft | LockTop | LockBottom);
    lbChannelsSelection = new DropOnRowListbox(this);
    lbChannelsSelection->setObjectName(QStringLiteral("lbChannelsSelection"));
    place(lbChannelsSelection, 278, 14, 308, 334, LockLeft | LockTop | LockRight | LockBottom);
    // The bar between the lists; it keeps its place for the next picker.
    SlideRectControl1 = new SlideRectControl(this);
    SlideRectControl1->setObjectName(QStringLiteral("SlideRectControl1"));
    place(SlideRectControl1, 260, 14, 6, 334, LockTop | LockBottom);
    SlideRectControl1->Horizontal = true;
    SlideRectControl1->RememberState = true;
    SlideRectControl1->MinSize = 200;
    SlideRectControl1->MaxOffset = 150;
    SlideRectControl1->RectControl1 = {lbBouquetsSelection};
    SlideRectControl1->RectControl2 = {lbChannelsSelection};
    QString channels = L::kChannels();
    // The label doubles as a column heading, so "Channels:" loses its colon. Without a colon
    // indexOf gives -1, and the count of 0 leaves the text as it is.
    channels.remove(channels.indexOf(QLatin1Char(':')), channels.contains(QLatin1Char(':')) ? 1 : 0);
    const QString headings[] = {L::kBouquets(), channels};
    int i = 0;
    for (DropOnRowListbox* list : {lbBouquetsSelection, lbChannelsSelection}) {
        list->setColumnCount(1);
        list->setHasHeading(true);
        list->setHeading(0, headings[i++]);
        list->Disabled = true;
        list->onSortColumn = [](int) { return true; };
        list->onCellBackgroundPaint = [list](Graphics& g, int row, int) {
            // Rows 0, 2, 4 and so on get a grey stripe. Selected rows are left out so that the
            // stripe does not cover their highlight.
            if (row % 2 == 0 && !list->Selected(row)) {
                g.ForeColor = QColor(0xEE, 0xEE, 0xEE);
                g.FillRect(0, 0, g.Width(), g.Height());
            }
            return false;
        };
    }
    bbTVChannelSelector = new BevelButton(QStringLiteral("TV"), this);
    place(bbTVChannelSelector, 8, 357, 100, 22, LockLeft | LockBottom);
    bbRadioChannelSelector = new BevelButton(QStringLiteral("Radio"), this);
    // Starts at 107 while the TV button ends at 8 + 100 = 108, so the two share a one-pixel edge
    // and look like one switch.
    place(bbRadioChannelSelector, 107, 357, 100, 22, LockLeft | LockBottom);
    for (BevelButton* b : {bbTVChannelSelector, bbRadioChannelSelector}) {
        b->setButtonType(BevelButton::TypeSticky);
        b->setFocusPolicy(Qt::NoFocus);
    }
    ccOkCancel1 = new ccOkCancel(this);
    // 384 + 202 = 586, which is also the right edge of the channel list (278 + 308). Both are
    // locked to the right, so they stay aligned when the window is resized.
    place(ccOkCancel1, 384, 357, 202, 22, LockRight | LockBottom);
    ccOkCancel1->pbOk()->setEnabled(false);

    connect(lbBouquetsSelection, &Listbox::Change, this, &wChannelSelection::lbBouquetsSelection_Change);
    connect(lbChannelsSelection, &Listbox::Change, this, &wChannelSelection::lbChannelsSelection_Change);
    // A double click counts as OK only while the button is enabled, so a marker row does not close
    // the window.
    connect(lbChannelsSelection, &Listbox::DoubleClick, this, [this] {
        if (ccOkCancel1->pbOk()->isEnabled())
            ccOkCancel1_OkAction();
    });
    // A pressed kind button stays pressed; the other kind lists its bouquets.
    const auto kind = [this](BevelButton* pressed, BevelButton* other) {
        connect(pressed, &BevelButton::Action, this, [this, pressed, other] {
            // Pressing a sticky button that is already down would release it, so it is set again.
            // The other button must be released before getBouquets runs, because that method tests
            // TV first: with TV still down, a press on Radio would list the TV bouquets again.
            pressed->setValue(true);
            if (other->Value()) {
                other->setValue(false);
                getBouquets();
            }
        });
    };
    kind(bbTVChannelSelector, bbRadioChannelSelector);
    kind(bbRadioChannelSelector, bbTVChannelSelector);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wChannelSelection::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, [this] { reject(); });
    // The find window of a list opens over this sheet, which blocks the main window.
    for (DropOnRowListbox* list : {lbBouquetsSelection, lbChannelsSelection})
        list->onFindParentWindow = [this] { return static_cast<QWidget*>(this); };
    SheetMenus::bind(this, {QStringLiteral("FileClose"), QStringLiteral("TextsizeBigger"),
                            QStringLiteral("TextsizeSmaller"), QStringLiteral("EditFind")});
    QuarnPrefs::GetPref(QStringLiteral("wChannelSelection"), this, true, true, true, true);
}

// The window lives on the stack for the length of exec. A posted load can finish inside exec's
// event loop and fill the lists while the picker is already showing.
std::optional<ChannelClass> wChannelSelection::choose(const QString& reference, QWidget* parent) {
    wChannelSelection w(parent);
    w.init(reference);
    w.exec();
    return w.answer;
}

void wChannelSelection::init(const QString& reference) {
    // The callback may run after the picker has been closed and destroyed; the guarded pointer is
    // null then and the callback does nothing.
    QPointer<wChannelSelection> self(this);
    // Cleared first so that a callback run directly, before the call returns its number, finds 0
    // and leaves any information window alone.
    m_loadProgress = 0;
    const int progress = Globals::withLoadedUserBouquets(this, [self, reference] {
        if (!self)
            return;
        // The load's texts are this window's to end, unless a later job has put up its own.
        if (self->m_loadProgress && Globals::InfoWindowHeldBy(self->m_loadProgress))
            Globals::CloseInfoWindow();
        self->m_loadProgress = 0;
        self->fill(reference);
    });
    // Where a load was posted (the lists were missing), its texts are this window's to end.
    m_loadProgress = progress;
}

void wChannelSelection::fill(const QString& reference) {
    bool isRadio = false;
    // These defaults stand when the reference is not found: the TV list with its first bouquet and
    // first entry.
    qint32 bouquet = 0, channel = 0;
    getCurrentChannel(reference, isRadio, bouquet, channel);
    bbRadioChannelSelector->setValue(isRadio);
    bbTVChannelSelector->setValue(!isRadio);
    getBouquets();
    // The bouquet goes first because the right list holds only the selected bouquet's entries; a
    // channel index set earlier would refer to other rows. The count checks also cover empty
    // lists, where even index 0 is out of range.
    if (bouquet < lbBouquetsSelection->ListCount())
        lbBouquetsSelection->setListIndex(bouquet);
    if (channel < lbChannelsSelection->ListCount())
        lbChannelsSelection->setListIndex(channel);
    emit loaded();
}

// Returns false and leaves the three outputs untouched when nothing matches, so the caller's
// defaults survive. A match in the third entry of the second TV bouquet gives isRadio false,
// bouquetIndex 1 and channelIndex 2. Case is ignored in the comparison.
bool wChannelSelection::getCurrentChannel(const QString& reference, bool& isRadio, qint32& bouquetIndex,
                                          qint32& channelIndex) {
    const auto search = [&](const BouquetList& list, bool radio) {
        for (qsizetype b = 0; b < list.size(); ++b)
            for (qsizetype e = 0; e < list[b]->Channels.size(); ++e)
                if (list[b]->Channels[e]->Service.compare(reference, Qt::CaseInsensitive) == 0) {
                    isRadio = radio;
                    bouquetIndex = qint32(b);
                    channelIndex = qint32(e);
                    return true;
                }
        return false;
    };
    return search(Dreambox::state().UserTvBouquet, false) || search(Dreambox::state().UserRadioBouquet, true);
}

void wChannelSelection::getBouquets() {
    lbBouquetsSelection->DeleteAllRows();
    // With neither button down there is no source, and the bouquet list stays empty.
    const BouquetList* source = bbTVChannelSelector->Value()      ? &Dreambox::state().UserTvBouquet
                                : bbRadioChannelSelector->Value() ? &Dreambox::state().UserRadioBouquet
                                                                  : nullptr;
    if (!source)
        return;
    for (const auto& b : *source) {
        lbBouquetsSelection->AddRow(b->Name);
        // The tag ties the row to its bouquet, so the change handler needs no index into the TV or
        // radio list.
        lbBouquetsSelection->setCellTag(lbBouquetsSelection->LastIndex(), 0, RowTags::of(b));
    }
    // Called directly so that the entries of the previous kind disappear and OK is disabled, even
    // though no new bouquet has been selected yet.
    lbBouquetsSelection_Change();
}

void wChannelSelection::lbBouquetsSelection_Change() {
    lbChannelsSelection->DeleteAllRows();
    // Disabled before the early return below, so OK cannot stay enabled for an entry of the
    // bouquet that was just left.
    ccOkCancel1->pbOk()->setEnabled(false);
    const int row = lbBouquetsSelection->ListIndex();
    const auto bouquet = row < 0 ? nullptr : RowTags::bouquet(lbBouquetsSelection->CellTag(row, 0));
    if (!bouquet)
        return;
    for (const auto& e : bouquet->Channels) {
        lbChannelsSelection->AddRow(e->Name);
        const int r = lbChannelsSelection->LastIndex();
        lbChannelsSelection->setCellTag(r, 0, RowTags::of(e));
        // Markers are shown, with a picture and in bold, to keep the bouquet's structure readable,
        // but they cannot be chosen.
        if (wBouquets::isMarker(e->Service)) {
            lbChannelsSelection->setRowPicture(r, ::PaperClipPic());
            lbChannelsSelection->setCellBold(r, 0, true);
        }
    }
}

void wChannelSelection::lbChannelsSelection_Change() {
    const int row = lbChannelsSelection->ListIndex();
    const auto entry = row < 0 ? nullptr : RowTags::bouquet(lbChannelsSelection->CellTag(row, 0));
    // OK needs a selected entry that is not a marker. Losing the selection disables it again.
    ccOkCancel1->pbOk()->setEnabled(entry && !wBouquets::isMarker(entry->Service));
}

void wChannelSelection::ccOkCancel1_OkAction() {
    const int row = lbChannelsSelection->ListIndex();
    const auto entry = row < 0 ? nullptr : RowTags::bouquet(lbChannelsSelection->CellTag(row, 0));
    // Checks the selection again instead of relying on the button's state, since this method is
    // public and can be called directly.
    if (!entry || wBouquets::isMarker(entry->Service))
        return;
    // Name and reference are copied into a separate object, so the result does not depend on the
    // window or its row tags.
    ChannelClass c;
    c.Name = entry->Name;
    c.ServiceRef = entry->Service;
    answer = c;
    accept();
}

void wChannelSelection::done(int result) {
    // Both accept and reject end in done, so the window's settings are saved after Cancel as well
    // as OK. They are stored under the name the constructor reads, and before the base class
    // closes the window.
    QuarnPrefs::SetPref(QStringLiteral("wChannelSelection"), this);
    ResizeableSheetWindow::done(result);
}
