// The Streaming page: how VLC plays here, how disk recordings are made, what the stream
// buttons act on, where VLC is and its reset.
#include "streaming/StreamingPrefsPage.h"

#include "core/QuarnPrefs.h"
#include "core/GlobalsDialogs.h"
#include "receiver/GlobalsPrograms.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/FreeToolTip.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/RadioButton.h"
#include "receiver/Dreambox.h"
#include "receiver/VLCShell.h"
#include "ui/CheckBoxAutoPrefs.h"
#include "ui/NumbersLettersOnlyEditField.h"

#include <QTimer>

namespace {
// The stored preference is a position in this list (6 is "yadif"), so inserting or reordering
// entries would change what saved settings mean. The bound of 10 in pmDeinterlaceMode_Open has to
// follow the length.
const char* const kDeinterlaceModes[] = {"discard", "blend", "mean",    "bob",      "linear",
                                         "x",       "yadif", "yadif2x", "phosphor", "ivtc"};
} // namespace

// ---- the window-size modes: at most one of full screen, half size and custom size -----------

void StreamingPrefsPage::cbVLCFullScreen_Action() {
    const bool on = cbVLCFullScreen->Value();
    Dreambox::state().StreamToVlcFullscreen = on;
    // The other two modes are cleared only when this one goes on. If clearing a box runs its own
    // handler, that handler finds its box off and clears nothing in turn, so the three cannot
    // chase each other. All three may be off at once.
    if (on) {
        cbCustomSize->setValue(false);
        cbVlcHalfSize->setValue(false);
    }
}

void StreamingPrefsPage::cbCustomSize_Action() {
    const bool on = cbCustomSize->Value();
    // The width and height fields can be used only while custom size is on, so this runs for both
    // states, before the early modes are cleared.
    cCustomSize->setEnabled(on);
    if (on) {
        cbVLCFullScreen->setValue(false);
        cbVlcHalfSize->setValue(false);
    }
}

// Half size has no state copy to update and no fields to enable, so switching it off does nothing
// here.
void StreamingPrefsPage::cbVlcHalfSize_Action() {
    if (cbVlcHalfSize->Value()) {
        cbCustomSize->setValue(false);
        cbVLCFullScreen->setValue(false);
    }
}

// Keeps the shared state in step with the box and lets a mode be picked only while deinterlacing
// is on. The chosen mode stays selected in the disabled menu.
void StreamingPrefsPage::cbStreamDeinterlacedToVLC_Action() {
    const bool on = cbStreamDeinterlacedToVLC->Value();
    Globals::state().StreamDeinterlacedToVLC = on;
    pmDeinterlaceMode->setEnabled(on);
}

void StreamingPrefsPage::cbVlcVideoTitleShow_Action() {
    cVlcTitleShow->setEnabled(cbVlcVideoTitleShow->Value());
}

void StreamingPrefsPage::cbKeepVeltranoinFocus_Action() {
    const bool on = cbKeepVeltranoinFocus->Value();
    // Stored at once as well as copied to the shared state, rather than waiting for the page to
    // store its controls.
    QuarnPrefs::SetPref("KeepVeltranoinFocus", on);
    Globals::state().KeepVeltranoinFocus = on;
}

void StreamingPrefsPage::cbStreamToolOptimize_Action() {
    // Jobs off the GUI thread read the receiver state, not the page.
    Dreambox::state().StreamToolOptimize = cbStreamToolOptimize->Value();
}

// Adds the rows before selecting one, since an index means nothing in an empty menu. Nothing here
// clears the menu first, so a second run would list the modes twice.
void StreamingPrefsPage::pmDeinterlaceMode_Open() {
    for (const char* mode : kDeinterlaceModes)
        pmDeinterlaceMode->AddRow(QString::fromLatin1(mode));
    const int stored = QuarnPrefs::GetPref("pmDeinterlaceMode", 1);
    // A stored number outside 0 to 9 falls back to 1, "blend", which is also the default when
    // nothing is stored: 12 selects "blend", 9 selects "ivtc".
    pmDeinterlaceMode->setListIndex(stored >= 0 && stored < 10 ? stored : 1);
}

void StreamingPrefsPage::pmDeinterlaceMode_Close() {
    QuarnPrefs::SetPref("pmDeinterlaceMode", pmDeinterlaceMode->ListIndex());
}

// ---- the Disk tab ---------------------------------------------------------------------------

void StreamingPrefsPage::rbStreamAudioTracks_Open(int index) {
    if (index == 1)
        rbStreamAudioTracks(1)->setCaption(LanguageConstants::kAllAudioTracks());
    // Each button compares its own index with the one stored number and only ever switches itself
    // on. With nothing stored, button 1 is chosen.
    if (QuarnPrefs::GetPref("StreamAudioTracksToDisk", 1) == index)
        rbStreamAudioTracks(index)->setValue(true);
}

// Called per button, but only the selected one writes, so the order of the calls does not matter
// and an unselected button cannot overwrite the choice.
void StreamingPrefsPage::rbStreamAudioTracks_Close(int index) {
    if (rbStreamAudioTracks(index)->Value())
        QuarnPrefs::SetPref("StreamAudioTracksToDisk", index);
}

void StreamingPrefsPage::cbRevealStreamToDiskFile_Open() {
    cbRevealStreamToDiskFile->setValue(QuarnPrefs::GetPref("RevealToDiskFile", true));
}

void StreamingPrefsPage::cbRevealStreamToDiskFile_Close() {
    QuarnPrefs::SetPref("RevealToDiskFile", cbRevealStreamToDiskFile->Value());
}

// ---- what the stream buttons act on ------------------------------------------------------------

void StreamingPrefsPage::rbPrefStreamChannelTo_Open(int index) {
    // One boolean serves the whole pair: true selects button 0, false the other. Without a stored
    // value button 0 is therefore off.
    const bool selected = QuarnPrefs::GetPref("rbPrefStreamChannelTo", false);
    rbPrefStreamChannelTo(index)->setValue(index == 0 ? selected : !selected);
}

// Button 0 alone stores the boolean; the other button's state is its opposite and needs no entry.
void StreamingPrefsPage::rbPrefStreamChannelTo_Close(int index) {
    if (index == 0)
        QuarnPrefs::SetPref("rbPrefStreamChannelTo", rbPrefStreamChannelTo(0)->Value());
}

void StreamingPrefsPage::rbPrefStreamChannelTo_Action(int) {
    // The underline needs both button 0 and an Enigma2 receiver, so m_enigma2 must be set before
    // this result can be true.
    const bool underline = rbPrefStreamChannelTo(0)->Value() && m_enigma2;
    // Calling an empty std::function throws, hence the test for a hook that was not set.
    if (hooks().underlineStreamButtons)
        hooks().underlineStreamButtons(underline);
}

// ---- sizes ------------------------------------------------------------------------------------

bool StreamingPrefsPage::sizeFieldMenu(NumbersLettersOnlyEditField* target,
                                       NumbersLettersOnlyEditField* other, bool forWidth) {
    // The new size is worked out from the other field, so with that one blank there is nothing to
    // calculate and no menu appears.
    if (!contextualClick() || other->Text().trimmed().isEmpty())
        return false;
    const QString chosen = chooseMenu({QStringLiteral("16:9"), QStringLiteral("4:3")});
    const double v = Globals::Val(other->Text());
    double result = 0;
    // For 16:9 a height of 405 gives a width of 405 * 16 / 9 = 720, and a width of 640 gives a
    // height of 640 / 16 * 9 = 360.
    if (chosen == QLatin1String("16:9"))
        result = forWidth ? v * 16 / 9 : v / 16 * 9;
    else if (chosen == QLatin1String("4:3"))
        result = forWidth ? v * 4 / 3 : v / 4 * 3;
    else
        return false;
    // The cast drops the fraction instead of rounding: a height of 200 at 16:9 gives 355.56 and is
    // entered as 355. A dismissed menu has already returned, leaving the field as it was.
    target->setText(QString::number(qint64(result)));
    return false;
}

bool StreamingPrefsPage::tfVLCWidth_MouseDown(int, int) {
    return sizeFieldMenu(tfVLCWidth, tfVLCHeight, true);
}

bool StreamingPrefsPage::tfVLCHeight_MouseDown(int, int) {
    return sizeFieldMenu(tfVLCHeight, tfVLCWidth, false);
}

bool StreamingPrefsPage::bbVlcCustomSize_MouseDown(int, int) {
    // The button is held on while the menu is open; the matching call after it runs whether or not
    // a size was chosen.
    Globals::ValueAndRefresh(bbVlcCustomSize, true);
    const QString chosen =
        chooseMenu({QStringLiteral("360 x 202 (16:9)"), QStringLiteral("640 x 360 (16:9)"),
                    QStringLiteral("720 x 405 (16:9)"), QString(), QStringLiteral("360 x 270 (4:3)"),
                    QStringLiteral("640 x 480 (4:3)"), QStringLiteral("720 x 540 (4:3)")});
    if (!chosen.isEmpty()) {
        // The fields are cut out of the item's text, so new items must keep the form "width x
        // height (ratio)". "640 x 360 (16:9)" becomes "640 x 360 ", then "640" and "360" once
        // split at the x and trimmed.
        const QString size = chosen.section(QLatin1Char('('), 0, 0);
        tfVLCWidth->setText(size.section(QLatin1Char('x'), 0, 0).trimmed());
        tfVLCHeight->setText(size.section(QLatin1Char('x'), 1).trimmed());
    }
    Globals::ValueAndRefresh(bbVlcCustomSize, false);
    return false;
}

// Return ends the entry by moving the focus to the main window; without one the field keeps it.
bool StreamingPrefsPage::tfVlcTitleShowDuration_ReturnKeyAction() {
    if (QWidget* w = mainWindow())
        w->setFocus(Qt::OtherFocusReason);
    return false;
}

// ---- VLC itself --------------------------------------------------------------------------------

void StreamingPrefsPage::bbVLCPath_Action() {
    // With Option held the remembered path is emptied before the check, so the check cannot start
    // from it. A plain click asks the user for the path.
    if (optionKey()) {
        QuarnPrefs::SetPref("LastKnowingVlcPath", QString());
        Globals::CheckVlcExists();
    } else {
        Globals::getVLCPathFromUser();
    }
}

void StreamingPrefsPage::bbVLCPath_MouseEnter() {
    // One button height above the button. A tip taller than that ends at the button's top: over
    // the button it would take the pointer from it, and the leave would hide it again.
    const QRect button(bbVLCPath->mapToGlobal(QPoint(0, 0)), bbVLCPath->size());
    FreeToolTip::show(button.topLeft() - QPoint(0, button.height()), Globals::state().VlcPath, bbVLCPath, button);
}

void StreamingPrefsPage::bbVLCPath_MouseExit() {
    FreeToolTip::hide();
}

void StreamingPrefsPage::bbResetVLC_Action() {
    if (!ask(LanguageConstants::kReallyResetVLC()))
        return;
    Globals::ShowInfo(LanguageConstants::kResetVLC() + QStringLiteral("..."), false);
    // VLC resets its preferences as it starts; two seconds later the run is ended, by a timer
    // rather than a wait, so the program goes on meanwhile.
    m_resetRun = VLCShell::create();
    // The timer's lambda holds its own reference, so this run stays alive until its two seconds
    // are up even if another reset replaces m_resetRun.
    const std::shared_ptr<VLCShell> run = m_resetRun;
    run->Execute(VLCShell::program(), {QStringLiteral("--reset-config")});
    QTimer::singleShot(2000, this, [this, run] {
        // VLC may have ended by itself in the meantime, in which case there is nothing to kill.
        if (run->IsRunning())
            run->KillStream();
        Globals::CloseInfoWindow();
        // Dropped only if it is still this run: a second reset started within the two seconds has
        // put its own run here, and that one must stay until its own timer fires.
        if (m_resetRun == run)
            m_resetRun.reset();
    });
}
