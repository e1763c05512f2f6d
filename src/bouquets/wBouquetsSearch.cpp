// What the all-channels list shows: the refill through the filters, the search as the user
// types, the type, satellite and provider filters, the other-type menu and its views.
//
// Sifting and matching run in one go (a few milliseconds for tens of thousands of services);
// only adding the rows is spread over slices between events. A refill, a keystroke, a filter
// change or a view ends the running fill, which adds no row afterwards.
#include "bouquets/wBouquets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <cmath>

#include "core/QuarnPrefs.h"
#include "bouquets/ServiceRowsFill.h"
#include "ui/SideWindowRoom.h"
#include "bouquets/wSelectProviderOrSatellite.h"
#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "core/GlobalsFilters.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Label.h"
#include "platform/ui/Popup.h"
#include "platform/ui/TextField.h"
#include "ui/DropOnRowListbox.h"
#include "ui/SearchConditionButton.h"

namespace L = LanguageConstants;

// ---- filter state ----

ServiceFilter wBouquets::currentFilter() const {
    // The button captions are the store of the satellite and provider filters: any text but the
    // "all" one is the name to filter by. The type buttons are 0 for TV, 1 for HD, 2 for radio and
    // 3 for all. The result is a snapshot, so a caller sets buttons and flags first and takes the
    // filter afterwards.
    ServiceFilter f;
    if (bbSatellites->Caption().compare(L::kAllSatellites(), Qt::CaseInsensitive) != 0)
        f.satellite = bbSatellites->Caption();
    if (bbProvider->Caption().compare(L::kAllProviders(), Qt::CaseInsensitive) != 0)
        f.provider = bbProvider->Caption();
    f.ftaOnly = ShowFTAonly;
    f.dataOnly = ShowingDataOnly;
    f.all = m_channelType[3]->Value();
    f.tv = m_channelType[0]->Value();
    f.hd = m_channelType[1]->Value();
    f.radio = m_channelType[2]->Value();
    return f;
}

// Reads the buttons anew at each call. Loops over the whole database can take currentFilter() once
// and ask that instead, as UpdateAllServicesListbox does.
bool wBouquets::SiftService(const DbService& service, bool checkType) const {
    return currentFilter().passes(service, checkType);
}

// ---- filling ----

void wBouquets::fillAllServices(const DbServiceList& services, bool showFilling,
                                std::function<void()> sorted) {
    // Expects a list that the caller has already emptied, after ending the running fill; neither
    // is done here. The dashes stand in for the count until the rows are in.
    if (showFilling)
        stSatChannels->setText(L::kAllChannels() + QStringLiteral(": - - - -"));
    // New rows come without the underline of the used services; the key "u" sets it again.
    m_underlineUsed = false;
    // Runs once the last row is added, long after this method has returned, which is why "sorted"
    // is captured by value. A given "sorted" replaces Sort_lbAllChannels altogether and so has to
    // set the count in the heading itself. The signal goes out last, when order, count and scroll
    // position are settled.
    m_fill->start(services, [this, sorted] {
        if (sorted)
            sorted();
        else
            Sort_lbAllChannels();
        lbAllServices->setVisible(true);
        lbAllServices->setScrollPosition(0);
        emit allServicesFilled();
    });
}

void wBouquets::UpdateAllServicesListbox() {
    // The running fill has to end before the rows are deleted, or its next slice would add old
    // rows to the emptied list.
    m_fill->cancel();
    lbAllServices->DeleteAllRows();
    SearchServices.clear();
    // Before currentFilter(): with no type button down this presses "all", so the filter never
    // starts out without a type.
    CheckFilterButtons();
    ClearSearchField();
    const ServiceFilter filter = currentFilter();
    SearchServices.reserve(ServiceModul::state().myServices.size());
    // What passes here is also what the search runs over, so a typed text finds only services that
    // the present filters let through.
    for (const auto& s : ServiceModul::state().myServices)
        if (filter.passes(*s, true))
            SearchServices.append(s);
    fillAllServices(SearchServices);
}

// Brings back the services of the last refill or collected view without filtering again, since
// they were sifted when they were gathered. The heading keeps its old count until the rows are in.
void wBouquets::Set_lbAll_to_searchServices() {
    m_fill->cancel();
    lbAllServices->DeleteAllRows();
    fillAllServices(SearchServices, false);
}

void wBouquets::Sort_lbAllChannels() {
    // A negative column means that the list is unsorted; the rows then stay in the order of the
    // fill. The count is set in either case.
    if (lbAllServices->SortedColumn() >= 0)
        lbAllServices->Sort();
    UpdateAllChannelsListCount();
}

void wBouquets::UpdateAllChannelsListCount() {
    const int n = lbAllServices->ListCount();
    // An empty list shows no number after the colon, not a 0.
    stSatChannels->setText(L::kAllChannels() + QStringLiteral(": ") + (n > 0 ? QString::number(n) : QString()));
}

// A view of the database: the services kept become the list (and, with collect, the
// services the search runs over).
void wBouquets::showView(const std::function<bool(const DbService&)>& keep, bool collect) {
    // "keep" is called only inside this method and is not stored, so callers may capture their
    // locals by reference. The type buttons are left alone: a caller that wants them changed does
    // so before taking its filter, or after this returns. Without collect, a later search still
    // runs over the services gathered before.
    m_fill->cancel();
    lbAllServices->DeleteAllRows();
    ClearSearchField();
    DbServiceList hits;
    for (const auto& s : ServiceModul::state().myServices)
        if (keep(*s))
            hits.append(s);
    if (collect)
        SearchServices = hits;
    fillAllServices(hits);
}

// ---- the search field ----

void wBouquets::efSearch_TextChange() {
    // Set while ClearSearchField empties the field in the middle of a refill; a search started
    // from there would end that refill's work and begin a fill of its own.
    if (Globals::state().DontAct)
        return;
    efSearch->update();
    m_fill->cancel();
    lbAllServices->DeleteAllRows();
    const QString text = efSearch->Text();
    if (text.isEmpty()) {
        Set_lbAll_to_searchServices();
        return;
    }
    const int condition = bbSearchTypeBouquet->Condition;
    DbServiceList hits;
    // Goes over SearchServices, not over the rows shown, so a shorter text widens the result
    // again: "sky" cut back to "sk" finds rows that "sky" had dropped. The hits stay out of
    // SearchServices for the same reason.
    for (const auto& s : SearchServices)
        if (ServiceSearch::matches(s->DisplayName(), text, condition))
            hits.append(s);
    fillAllServices(hits);
}

bool wBouquets::efSearch_KeyDown(const QString& key) {
    // Not under DontActScope, unlike ClearSearchField: emptying the field here counts as a change
    // of the text, and an empty text shows all of SearchServices again.
    if (key == KeyText::chr(KeyText::Escape))
        efSearch->setText(QString());
    else if (key == KeyText::chr(KeyText::Return) || key == KeyText::chr(KeyText::Enter))
        lbAllServices->setFocus(Qt::OtherFocusReason);
    return false;
}

void wBouquets::efSearch_GotFocus() {
    SearchFieldHasFocus = true;
    // stSearch lies visible only while the field is empty and without focus. The two focus
    // handlers and the clear action keep to that rule together, with SearchFieldHasFocus as their
    // shared memory.
    stSearch->setVisible(false);
    efSearch->selectAll();
}

void wBouquets::efSearch_LostFocus() {
    SearchFieldHasFocus = false;
    stSearch->setVisible(efSearch->Text().isEmpty());
}

void wBouquets::cClearSearchField_Action() {
    efSearch->setText(QString());
    if (!SearchFieldHasFocus)
        stSearch->setVisible(true);
}

void wBouquets::bbSearchTypeBouquet_Action() {
    const QString text = efSearch->Text();
    // Taken before the search and set again after it, so that the user can go on typing at the
    // same place.
    const int caret = efSearch->SelStart();
    // The same text again runs the search with the new condition.
    efSearch_TextChange();
    if (!text.isEmpty())
        stSearch->setVisible(false);
    efSearch->setSelStart(caret);
}

void wBouquets::ClearSearchField() {
    // Holds to the end of the method, so the emptied field starts no search. Callers refill the
    // list themselves. The focus moves to the list, which means that every refill through here
    // takes it from the search field.
    Globals::DontActScope quiet;
    efSearch->setText(QString());
    stSearch->setVisible(true);
    lbAllServices->setFocus(Qt::OtherFocusReason);
}

// ---- type buttons ----

void wBouquets::bbChannelType_Open(int index) {
    m_channelType[index]->setValue(
        QuarnPrefs::GetPref(QStringLiteral("bbChannelType") + QString::number(index), false));
    if (index != 0)
        return;
    // Settles "all" against the other three, and only when button 0 opens, so buttons 1 to 3 must
    // have their saved values by then. With nothing saved, "all" goes down; with TV and "all" both
    // saved as pressed, "all" comes up again.
    const bool some = m_channelType[0]->Value() || m_channelType[1]->Value() || m_channelType[2]->Value();
    if (!some)
        m_channelType[3]->setValue(true);
    else if (m_channelType[3]->Value())
        m_channelType[3]->setValue(false);
}

void wBouquets::bbChannelType_Close(int index) {
    QuarnPrefs::SetPref(QStringLiteral("bbChannelType") + QString::number(index), m_channelType[index]->Value());
}

void wBouquets::bbChannelType_Action(int index) {
    ShowingDataOnly = false;
    LastUsedFilter.clear();
    // TV, HD and radio can be down together, but "all" excludes them. Releasing the last of the
    // three presses "all" again. A click that releases "all" itself ends with it pressed too,
    // because the other three have just been cleared and the test below finds none.
    if (index <= 2 && m_channelType[index]->Value())
        m_channelType[3]->setValue(false);
    else if (index == 3)
        for (int i = 0; i < 3; ++i)
            m_channelType[i]->setValue(false);
    if (!m_channelType[0]->Value() && !m_channelType[1]->Value() && !m_channelType[2]->Value())
        m_channelType[3]->setValue(true);
    bbOtherType->setValue(false);
    UpdateAllServicesListbox();
}

// Leaves even "all" up, to show that the list is a view outside the types. The state does not
// last: the next CheckFilterButtons presses "all" again.
void wBouquets::DeactivateFilterButtons() {
    for (BevelButton* b : m_channelType)
        b->setValue(false);
}

void wBouquets::CheckFilterButtons() {
    for (BevelButton* b : m_channelType)
        if (b->Value())
            return;
    m_channelType[3]->setValue(true);
}

// Changes only buttons and flags; the list keeps its rows until the next refill. ShowFTAonly is
// not among the things reset.
void wBouquets::ResetFilterButtons() {
    ShowingDataOnly = false;
    bbOtherType->setValue(false);
    for (int i = 0; i < 3; ++i)
        m_channelType[i]->setValue(false);
    m_channelType[3]->setValue(true);
    SetSatelliteButton(L::kAllSatellites());
    SetProviderButton(L::kAllProviders());
    LastUsedFilter.clear();
}

void wBouquets::ResetAllServicesListBox() {
    // As many rows as the database has services means that nothing is filtered out, so the buttons
    // are left as they are.
    if (lbAllServices->ListCount() == ServiceModul::state().myServices.size())
        return;
    SetSatelliteButton(L::kAllSatellites());
    SetProviderButton(L::kAllProviders());
    ShowingDataOnly = false;
    for (int i = 0; i < 3; ++i)
        m_channelType[i]->setValue(false);
    m_channelType[3]->setValue(true);
    bbOtherType->setValue(false);
    ClearSearchField();
}

// The type button of the selected service's class is shown bold.
void wBouquets::setBoldFilterButtons(const QString& typeNumber) {
    // An empty type number, or one without a known class, makes none of the three bold.
    const QString kind = typeNumber.isEmpty() ? QString() : Globals::getFilterDictonaryType(typeNumber);
    const auto is = [&kind](const QString& text) {
        return !kind.isEmpty() && kind.compare(text, Qt::CaseInsensitive) == 0;
    };
    m_channelType[0]->setBold(is(L::kTV()));
    m_channelType[1]->setBold(is(L::kHD()));
    m_channelType[2]->setBold(is(L::kRadio()));
}

// ---- satellite and provider filters ----

void wBouquets::SetSatelliteButton(const QString& caption) {
    // The caption is what currentFilter() reads, so this sets the filter itself, and the pressed
    // look merely follows it. The list is not refilled; the caller does that next.
    bbSatellites->setCaption(caption);
    bbSatellites->setValue(caption.compare(L::kAllSatellites(), Qt::CaseInsensitive) != 0);
}

void wBouquets::SetProviderButton(const QString& caption) {
    bbProvider->setCaption(caption);
    bbProvider->setValue(caption.compare(L::kAllProviders(), Qt::CaseInsensitive) != 0);
}

QStringList wBouquets::GetProviderFromASatellite() const {
    QStringList out;
    const QString sat = bbSatellites->Caption();
    // Each provider once, in the order in which the database first names it.
    for (const auto& s : ServiceModul::state().myServices)
        if (s->SatName.compare(sat, Qt::CaseInsensitive) == 0 && !out.contains(s->Provider))
            out << s->Provider;
    return out;
}

QStringList wBouquets::GetSatellitesFromAProvider() const {
    QStringList out;
    const QString provider = bbProvider->Caption();
    for (const auto& s : ServiceModul::state().myServices)
        if (s->Provider == provider && !out.contains(s->SatName))
            out << s->SatName;
    return out;
}

bool wBouquets::bbSatellites_MouseDown(int, int) {
    return resetChooserWithOption(true);
}

bool wBouquets::bbProvider_MouseDown(int, int) {
    return resetChooserWithOption(false);
}

// A click with the Option key held drops the satellite or provider filter.
bool wBouquets::resetChooserWithOption(bool satellites) {
    // Without the key nothing changes and the result is false. With it, only the filter that was
    // clicked is dropped; the other one stays in force for the refill.
    if (!optionKey())
        return false;
    if (satellites)
        SetSatelliteButton(L::kAllSatellites());
    else
        SetProviderButton(L::kAllProviders());
    UpdateAllServicesListbox();
    bbOtherType->setValue(false);
    LastUsedFilter.clear();
    (satellites ? bbSatellites : bbProvider)->setValue(false);
    return true;
}

namespace {

QString choose(bool satellites, const QStringList& names, const QString& current) {
    // A hook that is set answers in place of the dialog. Either way an empty result means that no
    // choice was made.
    if (wBouquets::hooks().chooseSatelliteOrProvider)
        return wBouquets::hooks().chooseSatelliteOrProvider(satellites, names, current);
    return wSelectProviderOrSatellite::choose(satellites, names, current, Globals::mainWindowIfAny());
}

} // namespace

void wBouquets::bbSatellites_Action() {
    // The button's own look follows its filter, not the click.
    bbSatellites->setValue(bbSatellites->Caption() != L::kAllSatellites());
    // Has to run before BoxSatellites is read for the names below.
    ServiceModul::SetAllBoxSatellites();
    QStringList names;
    // With a provider set, only satellites that carry it are offered, so the two filters together
    // still find something.
    if (bbProvider->Caption() != L::kAllProviders()) {
        names = GetSatellitesFromAProvider();
    } else {
        for (const auto& sat : ServiceModul::state().BoxSatellites)
            names << sat->Name;
    }
    const QString chosen = choose(true, names, bbSatellites->Caption());
    // The filter, the list and the other-type button stay as they were when nothing is chosen.
    if (chosen.isEmpty())
        return;
    SetSatelliteButton(chosen);
    UpdateAllServicesListbox();
    bbOtherType->setValue(false);
    LastUsedFilter.clear();
}

void wBouquets::bbProvider_Action() {
    bbProvider->setValue(bbProvider->Caption() != L::kAllProviders());
    // The mirror of the satellite chooser: a set satellite narrows the providers to those found on
    // it, otherwise all of the receiver's are offered.
    const QStringList names = bbSatellites->Caption() != L::kAllSatellites() ? GetProviderFromASatellite()
                                                                              : ServiceModul::state().BoxProvider;
    const QString chosen = choose(false, names, bbProvider->Caption());
    if (chosen.isEmpty())
        return;
    SetProviderButton(chosen);
    UpdateAllServicesListbox();
    bbOtherType->setValue(false);
    LastUsedFilter.clear();
}

// The labels before the two filters become a link "All" that clears a set filter.
void wBouquets::labelHover(Label* label, BevelButton* filter, const QString& allText, const QString& caption,
                           bool entering) {
    // The label turns into the link only if there is a filter to clear. The underline is more than
    // looks: labelClick takes it as the sign that the link is showing.
    const bool link = entering && filter->Caption() != allText;
    label->setUnderline(link);
    label->setText(link ? L::kAll() : caption + QLatin1Char(':'));
}

bool wBouquets::labelClick(Label* label, BevelButton* filter, const QString& allText, const QString& caption) {
    if (!label->Underline())
        return false;
    // Removed at once, so that a second click does nothing until the mouse has left the label and
    // come back. The caption is put back by hand at the end, as the mouse is still over the label
    // and its exit has not come yet.
    label->setUnderline(false);
    // Before the refill, which reads the caption as its filter.
    filter->setCaption(allText);
    filter->setValue(false);
    bbOtherType->setValue(false);
    UpdateAllServicesListbox();
    label->setText(caption + QLatin1Char(':'));
    return false;
}

void wBouquets::lSatellite_MouseEnter() {
    labelHover(lSatellite, bbSatellites, L::kAllSatellites(), L::kSatellite(), true);
}
void wBouquets::lSatellite_MouseExit() {
    labelHover(lSatellite, bbSatellites, L::kAllSatellites(), L::kSatellite(), false);
}
bool wBouquets::lSatellite_MouseDown(int, int) {
    return labelClick(lSatellite, bbSatellites, L::kAllSatellites(), L::kSatellite());
}
void wBouquets::lProvider_MouseEnter() {
    labelHover(lProvider, bbProvider, L::kAllProviders(), L::kProvider(), true);
}
void wBouquets::lProvider_MouseExit() {
    labelHover(lProvider, bbProvider, L::kAllProviders(), L::kProvider(), false);
}
bool wBouquets::lProvider_MouseDown(int, int) {
    return labelClick(lProvider, bbProvider, L::kAllProviders(), L::kProvider());
}

// ---- reference label and expert button ----

bool wBouquets::stServiceRefInfo_MouseDown(int, int) {
    QGuiApplication::clipboard()->setText(stServiceRefInfo->Text());
    return false;
}

void wBouquets::bbExpert_Action() {
    if (bbExpert->Value()) {
        // The main window makes room first, then the editor opens beside it.
        MoveMainWIndow();
        ShowServiceEditor(QString());
        return;
    }
    if (links().openTool)
        links().openTool(QStringLiteral("wServiceEdit:close"), QVariant());
    // Gives a window that filled the screen its full width back after it was narrowed for the
    // editor; the height stays.
    if (Globals::MainWindowWasFullscreen())
        if (QWidget* w = Globals::mainWindowIfAny())
            if (const QScreen* s = w->screen())
                w->resize(s->availableGeometry().width(), w->height());
}

void wBouquets::ShowServiceEditor(const QString& reference) {
    // The picon editor is closed before the service editor opens, and both lists are drawn again
    // without it.
    if (Globals::state().PiconWindowIsOpen && links().openTool) {
        links().openTool(QStringLiteral("wPiconEditor:close"), QVariant());
        lbAllServices->Refresh();
        lbUserChannels->Refresh();
    }
    if (links().openTool)
        links().openTool(QStringLiteral("wServiceEdit"), reference);
    if (LastUsedListBox) {
        LastUsedListBox->setFocus(Qt::OtherFocusReason);
        // Assigning the row that is current already looks idle, but it passes that row to the
        // editor just opened.
        assignListIndex(LastUsedListBox, LastUsedListBox->ListIndex());
    }
}

// Room for a side window at the right of the main window. Where the window system lets a
// program move its window (X11) it slides there; elsewhere (Wayland) only the width follows.
void wBouquets::MoveMainWIndow() {
    QWidget* w = Globals::mainWindowIfAny();
    if (!w || !w->screen())
        return;
    const QRect now = w->geometry();
    const auto target = SideWindowRoom::placeFor(w->screen()->availableGeometry(), now);
    // No target means that no room has to be made or none can be; the window stays where it is.
    if (!target)
        return;
    SideWindowRoom::madeRoom(w, now, *target);
    // On X11 the relayout runs only when the slide ends, half a second later, and the window may
    // be gone by then.
    const QPointer<QWidget> window(w);
    const auto relayout = [window, target] {
        if (!window)
            return;
        // One pixel taller and back again, so that the panes lay themselves out anew.
        window->resize(target->width(), target->height() + 1);
        window->show();
        window->resize(target->width(), target->height());
    };
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        w->resize(target->width(), now.height());
        relayout();
        return;
    }
    auto* slide = new QPropertyAnimation(w, "geometry", w);
    slide->setDuration(500);
    slide->setStartValue(now);
    slide->setEndValue(*target);
    connect(slide, &QPropertyAnimation::finished, w, relayout);
    // The animation belongs to the window and deletes itself when it stops, so nobody has to keep
    // the pointer.
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- the other-type menu and its views ----

bool wBouquets::bbOtherType_MouseDown(int, int) {
    // The button is shown pressed while the menu is open, so its former state is kept here. It is
    // put back when the menu is closed without a choice, when a question is cancelled, and after
    // entries that are no view.
    const bool wasPressed = bbOtherType->Value();
    bbOtherType->setValue(true);
    bbOtherType->Refresh();
    const auto viewChecked = [&](const char* tag) {
        // LastUsedFilter can outlive its view, so its name counts only if the button was down.
        // Letter case is ignored because the names are stored as "Option" and "unused" while the
        // tags read "option" and "Unused".
        return wasPressed && LastUsedFilter.compare(QLatin1String(tag), Qt::CaseInsensitive) == 0;
    };
    QMenu menu;
    const auto add = [&menu](const QString& text, const char* tag, bool checked, bool enabled = true) {
        QAction* a = menu.addAction(text);
        a->setData(QLatin1String(tag));
        a->setCheckable(true);
        a->setChecked(checked);
        a->setEnabled(enabled);
    };
    add(L::kType() + QStringLiteral(": ") + Globals::QuotedString(QStringLiteral("Data"), false), "data",
        viewChecked("data"));
    add(L::kType() + QStringLiteral(": ") + Globals::QuotedString(L::kSubchannel(), false) + QStringLiteral(" (") +
            Globals::getFilterValuesFromName(QStringLiteral("option")) + QLatin1Char(')'),
        "option", viewChecked("option"));
    add(L::kShowChannelsWithACertainServiceType(), "ServiceType", viewChecked("ServiceType"));
    menu.addSeparator();
    add(L::kEditChannelFilter(), "EditFilter", false);
    menu.addSeparator();
    add(L::kShowNewChannels(), "NewChannels", viewChecked("NewChannels"));
    add(L::kShowUnusedChannels(), "Unused", viewChecked("Unused"));
    add(L::kShowChannelsWithACertainFrequency(), "Frequency", viewChecked("Frequency"));
    menu.addSeparator();
    add(L::kShowUnencryptedChannelsOnly(), "FTAOnly", ShowFTAonly);
    // Cannot be chosen while only unencrypted channels are shown, as there is then nothing to
    // colour.
    add(L::kShowEncryptedChannelsInRed(), "EncryptedChannelsInRed", ShowEncryptedChannelsInRed, !ShowFTAonly);

    QAction* chosen = Popup::execAtMouse(&menu);
    if (!chosen) {
        bbOtherType->setValue(wasPressed);
        return false;
    }
    // Every choice leaves the data view, the two switches included; only the branch for "data"
    // sets the flag again.
    ShowingDataOnly = false;
    const QString tag = chosen->data().toString();
    if (tag == QLatin1String("data")) {
        // Before the refill, which reads the flag through currentFilter(). The type buttons are
        // released after it, because the refill presses "all" when it finds none down.
        ShowingDataOnly = true;
        UpdateAllServicesListbox();
        DeactivateFilterButtons();
        LastUsedFilter = QStringLiteral("data");
    } else if (tag == QLatin1String("option")) {
        doShowSubChannels();
        LastUsedFilter = QStringLiteral("Option");
    } else if (tag == QLatin1String("ServiceType")) {
        if (doShowCertainServiceType(QString()))
            LastUsedFilter = QStringLiteral("ServiceType");
        else
            bbOtherType->setValue(wasPressed);
    } else if (tag == QLatin1String("EditFilter")) {
        if (links().openTool)
            links().openTool(QStringLiteral("wServiceTypeDeclaration"), QVariant());
        bbOtherType->setValue(wasPressed);
    } else if (tag == QLatin1String("NewChannels")) {
        doShowNewChannelsOnly();
        LastUsedFilter = QStringLiteral("NewChannels");
    } else if (tag == QLatin1String("Unused")) {
        DoShowUnusedChannels();
        LastUsedFilter = QStringLiteral("unused");
    } else if (tag == QLatin1String("Frequency")) {
        if (doShowSameFrequency(QString()))
            LastUsedFilter = QStringLiteral("Frequency");
        else
            bbOtherType->setValue(wasPressed);
    } else if (tag == QLatin1String("FTAOnly")) {
        // A switch that goes into the filter, so the list has to be gathered again. The red
        // colouring below changes only how rows are drawn, and a redraw is enough.
        ShowFTAonly = !ShowFTAonly;
        lbAllServices->GreenStyle = ShowFTAonly;
        bbOtherType->setValue(wasPressed);
        UpdateAllServicesListbox();
    } else if (tag == QLatin1String("EncryptedChannelsInRed")) {
        ShowEncryptedChannelsInRed = !ShowEncryptedChannelsInRed;
        lbAllServices->Refresh();
        bbOtherType->setValue(wasPressed);
    }
    return false;
}

void wBouquets::doShowSubChannels() {
    // The type buttons are left out of the test, since the class asked for here has no button of
    // its own. Satellite and provider still count.
    showView(
        [this](const DbService& s) {
            return SiftService(s, false) &&
                   Globals::getFilterDictonaryType(s.TypeNumString()).compare(QLatin1String("option"),
                                                                             Qt::CaseInsensitive) == 0;
        },
        true);
    DeactivateFilterButtons();
}

bool wBouquets::doShowCertainServiceType(const QString& typeNumber) {
    QString type = typeNumber;
    if (type.isEmpty()) {
        const auto selected = serviceAt(lbAllServices->ListIndex());
        const auto answer = askText(QStringLiteral("Service ") + L::kType(), L::kType() + QLatin1Char(':'),
                                    selected ? selected->TypeNumString() : QString(), 274);
        // Cancelled: the list and the buttons have not been touched yet, and the caller learns
        // from false that there is no new view.
        if (!answer)
            return false;
        type = *answer;
    }
    const ServiceFilter filter = currentFilter();
    // The type is compared as text, so an entry of "01" does not find services whose number reads
    // "1". The hits are not collected: a search afterwards runs over the services gathered before.
    showView([&](const DbService& s) { return filter.passes(s, false) && s.TypeNumString() == type; }, false);
    DeactivateFilterButtons();
    return true;
}

void wBouquets::doShowNewChannelsOnly() {
    CheckFilterButtons();
    const ServiceFilter filter = currentFilter();
    showView([&](const DbService& s) { return s.isNewService() && filter.passes(s, true); }, true);
}

// Sorted by name whatever the list's sort column; the search field, its services and the focus
// stay as they are, so a search afterwards still runs over the view shown before.
void wBouquets::doShowFlagSetChannels(qint32 bit) {
    // Does not go through showView, which would clear the search field and move the focus.
    const ServiceFilter filter = currentFilter();
    m_fill->cancel();
    lbAllServices->DeleteAllRows();
    DbServiceList hits;
    // All bits of the mask must be set. With flags 6, a mask of 2 matches (6 & 2 is 2), but a mask
    // of 3 does not (6 & 3 is 2).
    for (const auto& s : ServiceModul::state().myServices)
        if ((s->flags & bit) == bit && filter.passes(*s, true))
            hits.append(s);
    fillAllServices(hits, true, [this] {
        lbAllServices->SortColumn0();
        UpdateAllChannelsListCount();
        // The first row goes into the service editor.
        if (lbAllServices->ListCount() > 0)
            assignListIndex(lbAllServices, 0);
    });
}

void wBouquets::DoShowUnusedChannels() {
    CheckFilterButtons();
    // Brings the marks up to date before the view reads ServiceIsInUse; without it, changes to the
    // bouquets since the last run would be missed.
    SetServiceInUse();
    const ServiceFilter filter = currentFilter();
    showView([&](const DbService& s) { return !s.ServiceIsInUse && filter.passes(s, true); }, true);
}

bool wBouquets::doShowSameFrequency(const QString& frequency) {
    QString text = frequency;
    if (text.isEmpty()) {
        const auto selected = serviceAt(lbAllServices->ListIndex());
        const auto answer = askText(L::kChannel() + QLatin1Char(' ') + L::kFrequency(),
                                    L::kFrequency() + QLatin1Char(':'), selected ? selected->Frequency() : QString(),
                                    274);
        if (!answer)
            return false;
        text = *answer;
    }
    // A fractional entry is cut to a whole number; the stored frequencies are compared exactly.
    const double wanted = std::trunc(Globals::Val(text));
    CheckFilterButtons();
    const ServiceFilter filter = currentFilter();
    showView([&](const DbService& s) { return filter.passes(s, true) && Globals::Val(s.Frequency()) == wanted; },
             true);
    // Released after the view is built, as the list no longer holds all channels. A pressed TV, HD
    // or radio button stays down, since its type was part of the filter.
    m_channelType[3]->setValue(false);
    return true;
}

void wBouquets::DoShowSameSatellite(const DbService& service) {
    // With the Option key held the satellite filter is dropped instead. The button is set before
    // the filter is taken, so the filter already holds the satellite and the view needs no test of
    // its own.
    SetSatelliteButton(optionKey() ? L::kAllSatellites() : service.SatName);
    bbOtherType->setValue(false);
    LastUsedFilter.clear();
    CheckFilterButtons();
    const ServiceFilter filter = currentFilter();
    showView([&](const DbService& s) { return filter.passes(s, true); }, true);
}

void wBouquets::doShowSameProvider(const QString& provider) {
    CheckFilterButtons();
    // The caption goes in before currentFilter(), so the view and every later refill keep to this
    // provider until the button is reset.
    bbProvider->setCaption(provider);
    bbProvider->setValue(true);
    const ServiceFilter filter = currentFilter();
    showView([&](const DbService& s) { return s.Provider.compare(provider, Qt::CaseInsensitive) == 0 && filter.passes(s, true); },
             true);
}
