// The Boxes page's handlers: editing the selected receiver, checking it, searching for others.
#include "tools/wPreferences.h"

#include "core/AppTexts.h"
#include "core/QuarnPrefs.h"
#include "core/GlobalsDialogs.h"
#include "receiver/GlobalsPicons.h"
#include "receiver/GlobalsRemote.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/DisclosureTriangle.h"
#include "platform/ui/Label.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TabPanel.h"
#include "receiver/BoxCheck.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverCertificates.h"
#include "tools/wBoxInfo.h"
#include "tools/wSearchBoxes.h"
#include "ui/NumbersLettersOnlyEditField.h"

#include <QMenu>

// Handles the Boxes page: edits go from the fields and buttons into the selected row of
// BoxesTable, and setBoxValues() follows so that the rest of the program works with the new
// values. Handlers that write a cell first check that a row is selected, and several return at
// once while m_filling is set, which keeps values loaded by code from being written back as edits.
// Before a search or a connection check, focus is taken from the fields so that a half-finished
// entry is completed first. The page also restores the last open tab, offers to forget a
// receiver's certificate and shows a hint while the table still holds its untouched default.
void wPreferences::tpPrefs_Open() {
    const QString captions[] = {AppTexts::kBoxMenu(),
                                LanguageConstants::kGeneral(),
                                LanguageConstants::kBouquets(),
                                LanguageConstants::kStreaming(),
                                LanguageConstants::kEpgTimer(),
                                LanguageConstants::kMovies(),
                                LanguageConstants::kFTP(),
                                LanguageConstants::kWebInterface()};
    // The index is the page number, so the captions must stay in the panel's page order. A new
    // page needs a new caption and a larger limit both here and in the range check below.
    for (int i = 0; i < 8; ++i)
        tpPrefs->setCaption(i, captions[i]);
    const int page = QuarnPrefs::GetPref(QStringLiteral("tpPrefs"), 0);
    // A stored page outside 0-7, such as 8 or -1, opens the first page.
    tpPrefs->setValue(page >= 0 && page < 8 ? page : 0);
}

void wPreferences::tpPrefs_Close() {
    QuarnPrefs::SetPref(QStringLiteral("tpPrefs"), tpPrefs->Value());
}

void wPreferences::efBoxData_TextChange(int index) {
    if (m_filling)
        return;
    NumbersLettersOnlyEditField* f = efBoxData(index);
    // The field's index is passed on as the number of the box field, so the two numberings must
    // stay the same.
    BoxesTable::instance().setBoxField(index, f->Text());
    // Field 2 is the port inside the home network. The label and the tooltip of field 8 name it as
    // the target of the forwarding, so both follow it.
    stHttpPort->setText(QStringLiteral("fwd > ") + efBoxData(2)->Text());
    if (index == 2)
        efBoxData(8)->setToolTip(LanguageConstants::kPortForwardedToPort() + efBoxData(2)->Text());
    setBoxValues();
}

// Corrects all the fields whichever one lost focus, which is why the index is unused.
void wPreferences::efBoxData_LostFocus(int) {
    if (efBoxData(3)->Text().trimmed().isEmpty())
        efBoxData(3)->setText(QStringLiteral("root"));
    // Runs before the port check, so a port of 0 turns into 80 without a message. With 0 in field
    // 2 and 70000 in field 9, the message names only 70000.
    if (Dreambox::leadingInt(efBoxData(2)->Text()) == 0)
        efBoxData(2)->setText(QStringLiteral("80"));
    // A port the network cannot have is refused, not stored; one message names them all.
    QStringList refused;
    for (int i : {2, 8, 9, 10}) {
        const QString text = efBoxData(i)->Text();
        // An empty port is accepted here and stays empty.
        if (text.isEmpty() || BoxesPrefs::IsValidPort(text))
            continue;
        refused << text;
        // Field 2 must hold a port and falls back to 80; the other three may be empty and are
        // cleared.
        efBoxData(i)->setText(i == 2 ? QStringLiteral("80") : QString());
    }
    Globals::CheckBoxPiconPath();
    if (!refused.isEmpty())
        Globals::ShowInfo(LanguageConstants::kPortOutOfRange(), mainWindow(),
                          refused.join(QStringLiteral(", ")));
}

// An Option-click on field 4 switches between hidden and readable password text and counts as
// handled. Other clicks return false and keep their normal effect.
bool wPreferences::efBoxData_MouseDown(int index, int, int) {
    if (index != 4 || !Keyboard::optionKey())
        return false;
    efBoxData(4)->setPassword(!efBoxData(4)->Password());
    return true;
}

void wPreferences::bbAddBox_Action() {
    doNewBox();
}

void wPreferences::bbRemoveBox_Action() {
    RemoveBox();
}

bool wPreferences::lbBoxes_MouseDown(int x, int y) {
    if (!Mouse::IsContextualClick())
        return false;
    const int row = lbBoxes->RowFromXY(x, y);
    const BoxesTable& t = BoxesTable::instance();
    // A click below the last row or on an empty list has no receiver to act on.
    if (row < 0 || row >= t.ListCount())
        return false;
    // The row under the pointer, as it connects now; the selection stays.
    Dreambox::State box;
    BoxesTable::copyRowToState(t.Row(row), box);
    const QString profile = ReceiverCertificates::profileOf(box);
    const std::optional<QByteArray> pin = ReceiverCertificates::pin(profile);
    QMenu menu(lbBoxes);
    QAction* forget = menu.addAction(LanguageConstants::kForgetReceiverCertificate());
    // A pin can be present yet empty; that counts as nothing to forget, just like no pin at all.
    forget->setEnabled(pin && !pin->isEmpty());
    // Closing the menu without a choice gives null, which never equals the action.
    if (Popup::execAtMouse(&menu) == forget)
        ReceiverCertificates::askToForget(profile, LanguageConstants::kReallyForgetReceiverCertificate());
    return true;
}

void wPreferences::rbNetworkType_Open() {
    rbNetworkType(0)->setCaption(LanguageConstants::kLocal());
    rbNetworkType(1)->setCaption(LanguageConstants::kInternet());
    // With no row selected, nothing else sets the type, so Local is chosen. With a selected row,
    // the buttons are left as they are.
    if (BoxesTable::instance().ListIndex() < 0)
        rbNetworkType(0)->setValue(true);
}

void wPreferences::updateNetworkType() {
    const bool local = rbNetworkType(0)->Value();
    cvInternetPorts->setVisible(!local);
    Labels(1)->setText(local ? LanguageConstants::kBoxIP() : LanguageConstants::kServer());
    stBoxNetworkTypeInfo1->setVisible(local);
    stBoxNetworkTypeInfo2->setVisible(local);
}

void wPreferences::rbNetworkType_Action(int index) {
    // The button being switched off must not write: its index would put the old type back into the
    // cell.
    if (m_filling || !rbNetworkType(index)->Value())
        return;
    BoxesTable& t = BoxesTable::instance();
    // The cell is changed before setBoxValues() and the repaint, so both run with the new type in
    // the table. With no row selected, only the display changes.
    if (t.ListIndex() >= 0)
        t.setCell(t.ListIndex(), BoxesPrefs::Internet,
                  index == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    updateNetworkType();
    setBoxValues();
    if (QWidget* w = mainWindow())
        w->update();
}

void wPreferences::bbHttps_Action() {
    BoxesTable& t = BoxesTable::instance();
    if (t.ListIndex() >= 0)
        t.setCell(t.ListIndex(), BoxesPrefs::Https,
                  bbHttps->Value() ? QStringLiteral("1") : QStringLiteral("0"));
    setBoxValues();
    if (QWidget* w = mainWindow())
        w->update();
}

void wPreferences::cbCableBox_Action() {
    if (m_filling)
        return;
    BoxesTable& t = BoxesTable::instance();
    const QString v = cbCableBox->Value() ? QStringLiteral("1") : QStringLiteral("0");
    if (t.ListIndex() >= 0)
        t.setCell(t.ListIndex(), BoxesPrefs::CableBox, v);
    // The state is set even with no row selected, unlike the table cell.
    Dreambox::state().CableBoxChecked = cbCableBox->Value();
    setBoxValues();
    if (QWidget* w = mainWindow())
        w->update();
}

bool wPreferences::bbRemoteControlType_MouseDown(int, int) {
    // Keeps the button pressed while SetRemoteControlType runs and releases it afterwards.
    Globals::ValueAndRefresh(bbRemoteControlType, true);
    Globals::SetRemoteControlType();
    Globals::ValueAndRefresh(bbRemoteControlType, false);
    return false;
}

void wPreferences::bbFindBox_Action() {
    // Takes focus from a field still being edited, so its LostFocus corrections come before the
    // search.
    setFocus(Qt::OtherFocusReason);
    if (Dreambox::state().BoxIsInternet) {
        Globals::ShowInfo(LanguageConstants::kSearchBoxesOnlyInLocalNetwork(), mainWindow(), QString());
        return;
    }
    // A set hook replaces the search window entirely.
    if (hooks.showSearch) {
        hooks.showSearch();
        return;
    }
    wSearchBoxes::instance(mainWindow())->showModalWithin(mainWindow());
}

void wPreferences::dtBoxInfo_Open() {
    dtBoxInfo->setValue(QuarnPrefs::GetPref(QStringLiteral("dtBoxInfo"), false));
    // Called directly because a stored false may equal the current value and raise no Action; the
    // panel and the hint still have to be set.
    dtBoxInfo_Action();
}

void wPreferences::dtBoxInfo_Action() {
    cBoxInfo->setVisible(dtBoxInfo->Value());
    updateNoReceiverYet();
}

void wPreferences::showNoReceiverYet() {
    m_noReceiverYet = true;
    updateNoReceiverYet();
}

// The flag only goes from true to false here. Once the table differs from the untouched default,
// the hint stays away, even if the rows later return to it, until showNoReceiverYet() sets the
// flag again. The rows are compared only while the flag is set.
void wPreferences::updateNoReceiverYet() {
    if (m_noReceiverYet) {
        const BoxesTable& t = BoxesTable::instance();
        QList<QStringList> rows;
        for (int r = 0; r < t.ListCount(); ++r)
            rows << t.Row(r);
        m_noReceiverYet = BoxesPrefs::IsUntouchedDefault(BoxesPrefs::Build(rows));
    }
    // The hint gives way to the box information while the triangle is open.
    stNoReceiverYet->setVisible(m_noReceiverYet && !dtBoxInfo->Value());
}

void wPreferences::dtBoxInfo_Close() {
    QuarnPrefs::SetPref(QStringLiteral("dtBoxInfo"), dtBoxInfo->Value());
}

void wPreferences::CheckBox2_Action() {
    // The box is never shown; nothing reads its state.
}

void wPreferences::CheckBox2_Close() {
    QuarnPrefs::SetPref(QStringLiteral("AllwaysCheckBoxConnection"), CheckBox2->Value());
}

void wPreferences::bbCheckBox_Action() {
    setFocus(Qt::OtherFocusReason);
    // Brings the values up to date with the fields before the check starts.
    setBoxValues();
    // What is shown comes from the result, not from the selected row, so it describes the receiver
    // that was checked.
    BoxCheck::start(this, [this](const BoxCheck::Result& r) {
        if (!r.found) {
            Globals::ShowInfo(r.errorText, true);
            return;
        }
        const QString tuners = BoxCheck::TunerText(r);
        if (hooks.showBoxInfo) {
            hooks.showBoxInfo(r.model, r.webInterface, r.firmware, r.image, r.frontProcessor, tuners);
            return;
        }
        wBoxInfo* sheet = wBoxInfo::instance(mainWindow());
        sheet->setValues(r.model, r.webInterface, r.firmware, r.image, r.frontProcessor, tuners);
        sheet->show();
    });
}
