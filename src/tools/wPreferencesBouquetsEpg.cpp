// The Bouquets page (what the bouquet editor does when it shows empty, satellites.xml, the
// clean upload) and the EPG/Timer page (time zone offset, EPG list, double click, timer
// offsets).
#include "tools/wPreferences.h"

#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/RadioButton.h"
#include "ui/CheckBoxAutoPrefs.h"
#include "ui/NumbersLettersOnlyEditField.h"

// Builds the controls of the Bouquets and EPG/Timer pages and moves their values between the
// widgets, the QuarnPrefs store and Globals::state(). The create methods have to run first,
// because the _Open and _Close methods use the widgets they make. An _Open method reads the store
// and sets the widgets; for the time zone and the double click it also calls the change handler
// directly, and that handler copies the value into Globals::state(). The _Close methods write the
// widgets back. The start buttons and timer offset fields use their object names as keys, so
// renaming one loses its stored value.
void wPreferences::createBouquetsControls() {
    namespace L = LanguageConstants;
    placeHolder(cBouquetPref);
    GroupBox* start = makeGroup(cBouquetPref, "gbGroupBox1", L::kAtProgramStart(), 27, 50, 580, 113);
    m_gbGroupBox[1] = start;
    // Created in this order; shown do nothing, get from the receiver, open last saved.
    rbAutoGetFromBox = makeRadio(start, QStringLiteral("rbAutoGetFromBox"),
                                 L::kGetBouquetsAndChannelsAutomaticallyFromBox(), 37, 100, 560, 20);
    rbProgramStartBouquetDoNothing =
        makeRadio(start, QStringLiteral("rbProgramStartBouquetDoNothing"), L::kDoNothing(), 37, 74, 243, 20);
    rbAutoLoadLastSettings =
        makeRadio(start, QStringLiteral("rbAutoLoadLastSettings"), L::kOpenLastSavedSettings(), 37, 126, 358, 20);
    GroupBox9 = makeGroup(cBouquetPref, "GroupBox9", QString(), 27, 174, 580, 74);
    cbDeleteBouquetsBeforeUpload = makeAutoBox(GroupBox9, "cbDeleteBouquetsBeforeUpload",
                                               L::kDeleteAllUserBouquets(), false, 37, 214, 560, 20);
    cbSatellitesXML =
        makeAutoBox(GroupBox9, "cbSatellitesXML", L::kUseSavedSatellitesXML(), true, 37, 188, 560, 20);
}

void wPreferences::rbBouquetStart_Open() {
    // Each keeps its own key; a store with more than one set ends with the last one set.
    for (RadioButton* r : {rbAutoGetFromBox, rbProgramStartBouquetDoNothing, rbAutoLoadLastSettings}) {
        // Only this button defaults to true, so an empty store selects it.
        const bool def = r == rbAutoGetFromBox;
        if (QuarnPrefs::GetPref(r->objectName(), def))
            r->setValue(true);
    }
}

// Writes all three values, false ones included. This matters for rbAutoGetFromBox, whose missing
// key counts as true: with "do nothing" chosen the store holds false, true, false, and
// rbBouquetStart_Open then sets just the second button.
void wPreferences::rbBouquetStart_Close() {
    for (RadioButton* r : {rbAutoGetFromBox, rbProgramStartBouquetDoNothing, rbAutoLoadLastSettings})
        QuarnPrefs::SetPref(r->objectName(), r->Value());
}

// Positions are page coordinates, not offsets within a group: efTimeOffset at top 68 lies inside
// the zone group, which spans 47 to 120. The groups are made in a different order from the one
// shown, which is zone (47), list (132), double click (200), timer offsets (268).
void wPreferences::createEpgTimerControls() {
    namespace L = LanguageConstants;
    placeHolder(cEPGTimerPref);
    const QColor grey(0x78, 0x78, 0x78);

    gbTimerOffset = makeGroup(cEPGTimerPref, "gbTimerOffset", L::kTimerOffset(), 23, 268, 430, 168);
    const auto offsetField = [this](const char* name, int l, int t) {
        NumbersLettersOnlyEditField* f = makeField(gbTimerOffset, name, l, t, 45, 22);
        f->AllowNumbers = true;
        f->AllowMinus = true;
        f->BeepOnError = true;
        // Three characters leave room for -99 to 999.
        f->setLimitText(3);
        f->setAlignment(2);
        return f;
    };
    // The index is a slot in m_staticText4, which the General page uses too (31 is its language
    // label), so a new label needs a free number. Each label is centred on its field: a field from
    // 128 to 173 has its middle at 150.5, a label from 120 to 180 at 150.
    const auto unitLabel = [&](int index, const QString& text, int l, int t, bool isGrey) {
        Label* lab = makeLabel(gbTimerOffset, text, l, t, 60, 16, 10, true);
        lab->setTextAlign(Label::AlignCenter);
        if (isGrey)
            lab->setTextColor(grey);
        m_staticText4[index] = lab;
    };
    efBoxTimerStartOffset = offsetField("efBoxTimerStartOffset", 128, 312);
    m_staticText4[2] = makeLabel(gbTimerOffset, QStringLiteral("Box Timer:"), 30, 315, 92, 16, 10, true);
    m_staticText4[2]->setTextAlign(Label::AlignRight);
    unitLabel(14, L::kEnd(), 178, 294, true);
    efBoxTimerEndOffset = offsetField("efBoxTimerEndOffset", 186, 312);
    unitLabel(17, L::kMinutesShort(), 120, 336, false);
    unitLabel(18, L::kMinutesShort(), 178, 336, false);
    // Its longer title ends where "Box Timer:" ends and starts inside the group.
    m_staticText4[16] = makeLabel(gbTimerOffset, QStringLiteral("Computer Timer:"), 24, 385, 98, 16, 10, true);
    m_staticText4[16]->setTextAlign(Label::AlignRight);
    efMacTimerStartOffset = offsetField("efMacTimerStartOffset", 128, 382);
    efMacTimerEndOffset = offsetField("efMacTimerEndOffset", 186, 382);
    unitLabel(20, L::kMinutesShort(), 120, 406, false);
    unitLabel(19, L::kMinutesShort(), 178, 406, false);
    unitLabel(22, L::kEnd(), 178, 364, true);
    unitLabel(25, L::kStart(), 120, 294, true);
    unitLabel(29, L::kStart(), 120, 364, true);
    Label* info = makeLabel(gbTimerOffset, Globals::ShownLines(L::kTimerOffsetInfo()), 250,
                            292, 188, 121, 12);
    info->setMultiline(true);
    info->setTextAlign(Label::AlignCenter);
    info->setTextColor(grey);
    m_staticText4[21] = info;

    // The English texts here last until cbShowshortdescriptioninEPGlist_Open sets the translated
    // ones.
    gbEPGList = makeGroup(cEPGTimerPref, "gbEPGList", QStringLiteral("EPG list appearance:"), 23, 132, 430, 56);
    cbShowshortdescriptioninEPGlist = makeBox(gbEPGList, "cbShowshortdescriptioninEPGlist",
                                              QStringLiteral("Show short description in EPG list"), 35, 156, 410, 20);

    GroupBox* zone = makeGroup(cEPGTimerPref, "gbGroupBox2", L::kTimeZoneOffset(), 23, 47, 435, 73);
    m_gbGroupBox[2] = zone;
    efTimeOffset = makeField(zone, "efTimeOffset", 35, 68, 50, 22);
    efTimeOffset->setText(QStringLiteral("1"));
    efTimeOffset->AllowNumbers = true;
    efTimeOffset->AllowMinus = true;
    efTimeOffset->AllowColon = true; // zones such as 5:30
    efTimeOffset->BeepOnError = true;
    // Six characters hold a signed zone with minutes, such as -09:30.
    efTimeOffset->setLimitText(6);
    efTimeOffset->setAlignment(2);
    efTimeOffset->setBold(true);
    stGMTHours = makeLabel(zone, QStringLiteral("hour"), 90, 71, 60, 18);
    stGMTHours->setObjectName("stGMTHours");
    Label* change = makeLabel(zone, L::kChangeThisValue(), 160, 62, 290, 50, 12);
    change->setMultiline(true);
    change->setTextColor(grey);
    m_staticText4[0] = change;
    cbAutoGMTOffset = makeBox(zone, "cbAutoGMTOffset", L::kAutomatically(), 35, 94, 120, 18);
    QFont small = cbAutoGMTOffset->font();
    small.setPointSizeF(10);
    cbAutoGMTOffset->setFont(small);

    gbEPGDoubleClick = makeGroup(cEPGTimerPref, "gbEPGDoubleClick", L::kDoubleClickOnEPG(), 23, 200, 430, 56);
    const int lefts[] = {35, 150, 275};
    const int widths[] = {110, 120, 170};
    // The index is the action's number, which is stored and kept in EpgDoubleClickAction; it also
    // picks the position, so 0, 1, 2 appear from left to right whatever the creation order. The
    // captions stay empty until rbEpgDoubleClick_Open.
    for (int i : {1, 2, 0}) {
        RadioButton* r = makeRadio(gbEPGDoubleClick, QStringLiteral("rbEpgDoubleClick%1").arg(i), QString(),
                                   lefts[i], 224, widths[i], 20);
        QFont f = r->font();
        f.setPointSizeF(12);
        r->setFont(f);
        m_rbEpgDoubleClick[i] = r;
        // The index is captured by value, because the loop variable is gone when the button is
        // clicked.
        connect(r, &RadioButton::Action, this, [this, i] { rbEpgDoubleClick_Action(i); });
    }

    // Connected last, so the "1" set above cannot run efTimeOffset_TextChange before stGMTHours
    // exists.
    connect(efTimeOffset, &TextField::TextChange, this, &wPreferences::efTimeOffset_TextChange);
    connect(cbAutoGMTOffset, &CheckBox::Action, this, &wPreferences::cbAutoGMTOffset_Action);
}

// The offsets are handled as text in both directions, with no conversion to a number; a missing
// key shows "0".
void wPreferences::efTimerOffsets_Open() {
    for (NumbersLettersOnlyEditField* f :
         {efBoxTimerStartOffset, efBoxTimerEndOffset, efMacTimerStartOffset, efMacTimerEndOffset})
        f->setText(QuarnPrefs::GetPref(f->objectName(), QStringLiteral("0")));
}

void wPreferences::efTimerOffsets_Close() {
    for (NumbersLettersOnlyEditField* f :
         {efBoxTimerStartOffset, efBoxTimerEndOffset, efMacTimerStartOffset, efMacTimerEndOffset})
        QuarnPrefs::SetPref(f->objectName(), f->Text());
}

void wPreferences::cbShowshortdescriptioninEPGlist_Open() {
    gbEPGList->setCaption(LanguageConstants::kEpgList());
    cbShowshortdescriptioninEPGlist->setCaption(LanguageConstants::kShowShortDescriptionInEpgList());
    cbShowshortdescriptioninEPGlist->setValue(
        QuarnPrefs::GetPref(QStringLiteral("cbShowshortdescriptioninEPGlist"), true));
}

void wPreferences::cbShowshortdescriptioninEPGlist_Close() {
    QuarnPrefs::SetPref(QStringLiteral("cbShowshortdescriptioninEPGlist"), cbShowshortdescriptioninEPGlist->Value());
}

// The check box is restored first, because it decides where the text comes from: the computer's
// own offset or the stored BoxTimeOffset.
void wPreferences::efTimeOffset_Open() {
    const bool automatic = QuarnPrefs::GetPref(QStringLiteral("cbAutoGMTOffset"), true);
    cbAutoGMTOffset->setValue(automatic);
    cbAutoGMTOffset_Action(); // also when the restored value equals the layout's
    // In automatic mode the stored text is ignored, so an old manual offset cannot replace the one
    // just computed.
    if (!automatic)
        efTimeOffset->setText(QuarnPrefs::GetPref(QStringLiteral("BoxTimeOffset"), QStringLiteral("1")));
    // Called directly because a stored "1" equals the text set at creation and might raise no
    // change; BoxTimeOffset in the state would then stay unset.
    efTimeOffset_TextChange();
}

// Switching to automatic overwrites the typed offset. Switching it off keeps the computed text as
// a starting point and unlocks the field.
void wPreferences::cbAutoGMTOffset_Action() {
    // The exact offset, minutes included, as the computer has it now.
    if (cbAutoGMTOffset->Value())
        efTimeOffset->setText(Globals::UTCOffsetText(Globals::getUTCOffset()));
    efTimeOffset->setEnabled(!cbAutoGMTOffset->Value());
}

void wPreferences::efTimeOffset_TextChange() {
    const qint32 minutes = Globals::UTCOffsetFromText(efTimeOffset->Text());
    // The state holds minutes as a number, while the preference of the same name holds the text as
    // typed, such as 5:30. The two must not be exchanged.
    Globals::state().BoxTimeOffset = minutes;
    // Exactly 60 minutes takes the singular; 0, -60 and 330 all take the plural.
    stGMTHours->setText(minutes == 60 ? LanguageConstants::kHour() : LanguageConstants::kHours());
}

// The text is stored in automatic mode too, but efTimeOffset_Open reads it back only when the
// automatic key is false.
void wPreferences::efTimeOffset_Close() {
    QuarnPrefs::SetPref(QStringLiteral("BoxTimeOffset"), efTimeOffset->Text());
    QuarnPrefs::SetPref(QStringLiteral("cbAutoGMTOffset"), cbAutoGMTOffset->Value());
}

void wPreferences::rbEpgDoubleClick_Open() {
    gbEPGDoubleClick->setCaption(LanguageConstants::kDoubleClickOnEPG());
    rbEpgDoubleClick(0)->setCaption(LanguageConstants::kDoNothing());
    rbEpgDoubleClick(1)->setCaption(LanguageConstants::kAddBoxTimerShort());
    rbEpgDoubleClick(2)->setCaption(LanguageConstants::kAddMacTimerShort());
    // A damaged store's index outside 0-2 counts as "Do Nothing".
    int stored = QuarnPrefs::GetPref(QStringLiteral("rbEpgDoubleClick"), 0);
    // The accessor gives null for an index without a button: a stored 7 becomes 0 here, before the
    // pointer is used.
    if (!rbEpgDoubleClick(stored))
        stored = 0;
    rbEpgDoubleClick(stored)->setValue(true);
    // Sets EpgDoubleClickAction whether or not setValue raised Action.
    rbEpgDoubleClick_Action(stored);
}

void wPreferences::rbEpgDoubleClick_Action(int index) {
    // Only the button that is on may write. In a change from 1 to 2, an Action from button 1 finds
    // its value false and leaves the 2 alone.
    if (rbEpgDoubleClick(index)->Value())
        Globals::state().EpgDoubleClickAction = index;
}

// Stores the index of the button that is on. If none is on, nothing is written and the earlier
// index stays in the store.
void wPreferences::rbEpgDoubleClick_Close() {
    for (int i : {0, 1, 2}) {
        if (rbEpgDoubleClick(i)->Value()) {
            QuarnPrefs::SetPref(QStringLiteral("rbEpgDoubleClick"), i);
            return;
        }
    }
}
