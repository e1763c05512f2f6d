// The Streaming page's Network tab: transcoding values kept in named presets, the viewers'
// login, the public address and the port of the network stream.
#include "streaming/StreamingPrefsPage.h"

#include "core/QuarnPrefs.h"
#include "core/GlobalsHooks.h"
#include "receiver/GlobalsPrograms.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/RadioButton.h"
#include "streaming/NetworkStreamPresets.h"
#include "streaming/StreamAddress.h"
#include "ui/NumbersLettersOnlyEditField.h"

#include <QRegularExpression>

namespace {
const QString kGenerate = QStringLiteral("Generieren...");

// A bit rate or width as a preset may carry it (the fields' lone blank included).
bool usableNumberText(const QString& text) {
    // Accepts an empty text, " ", "512" and " 512", but not "-5" or "5a". The pattern is anchored
    // because an unanchored one would match the empty string at the start of any text.
    static const QRegularExpression number(QRegularExpression::anchoredPattern(QStringLiteral(" ?[0-9]*")));
    return number.match(text).hasMatch();
}
} // namespace

// ---- presets --------------------------------------------------------------------------------

bool StreamingPrefsPage::presetRowSelected() const {
    // With three presets the pop-up's rows are 0 to 2 for the presets, 3 for the separator and 4
    // for the editor, and -1 stands for no selection; rows 0 to 2 pass.
    const int k = pmNetworkStreamPreset->ListIndex();
    return k >= 0 && k < NetworkStreamPresets.size();
}

// Runs when a network value changes and puts the controls' present state into the selected record.
// The change stays in memory until pmNetworkStreamPreset_Close stores the list.
void StreamingPrefsPage::GenerateNetworkStreamPresets() {
    // Only a preset row has a record to rewrite (not the separator, not "Edit...", not
    // while the pop-up is rebuilt).
    if (m_rebuildingPopup || !presetRowSelected())
        return;
    const int k = pmNetworkStreamPreset->ListIndex();
    // In front of :: the name means the scope declared in NetworkStreamPresets.h; elsewhere in
    // this class it is the page's list of records.
    NetworkStreamPresets::Values v;
    v.videoBitRate = efNetWorkVideoBitRate->Text();
    v.width = efNetworkVideoWidth->Text();
    v.audioBitRate = efNetworkAudioBitrate->Text();
    v.allAudioTracks = cbNetworkAllAudioTracks->Value();
    v.mono = rbAudioMono->Value();
    v.deinterlace = cbNetworkDeinterlaced->Value();
    NetworkStreamPresets[k] = NetworkStreamPresets::compose(v, pmNetworkStreamPreset->List(k));
}

void StreamingPrefsPage::GeneratePresetPopup() {
    // Emptying and refilling the pop-up can send Change. While the flag is set, the change handler
    // and the rewriting of records both return at once, so no row of a half-built list is taken
    // for a choice.
    m_rebuildingPopup = true;
    pmNetworkStreamPreset->DeleteAllRows();
    for (const QString& record : std::as_const(NetworkStreamPresets))
        pmNetworkStreamPreset->AddRow(NetworkStreamPresets::name(record));
    pmNetworkStreamPreset->AddSeparator();
    pmNetworkStreamPreset->AddRow(LanguageConstants::kEditShort() + QStringLiteral("..."));
    pmNetworkStreamPreset->setListIndex(-1);
    m_rebuildingPopup = false;
}

// When both arguments are true mono wins; when both are false neither button stays on, which a
// fifth record field other than m or s leads to.
void StreamingPrefsPage::setAudioChannels(bool mono, bool stereo) {
    // Radio buttons of one group cannot both be off by themselves.
    rbAudioMono->setAutoExclusive(false);
    rbAudioStereo->setAutoExclusive(false);
    rbAudioMono->setValue(mono);
    rbAudioStereo->setValue(stereo && !mono);
    rbAudioMono->setAutoExclusive(true);
    rbAudioStereo->setAutoExclusive(true);
}

void StreamingPrefsPage::setNetworkStreamValues() {
    if (!presetRowSelected())
        return;
    // A copy: every control set below rewrites the selected record from all the controls.
    const QString record = NetworkStreamPresets.at(pmNetworkStreamPreset->ListIndex());
    const auto number = [](NumbersLettersOnlyEditField* f, const QString& text) {
        // A value the field could not hold leaves it as it is; the next rewrite mends the record.
        if (usableNumberText(text))
            f->setText(text);
    };
    // Fields are read by position, counted from 1; the sixth is passed over, and a record with
    // fewer fields leaves the remaining controls as they are. A record beginning 1200,1024,128,0,s
    // gives the rates 1200 and 128, the width 1024, all tracks off and stereo on.
    const qsizetype fields = Globals::CountFields(record, QStringLiteral(","));
    for (qsizetype i = 1; i <= fields; ++i) {
        const QString f = Globals::NthField(record, QStringLiteral(","), i);
        switch (i) {
        case 1:
            number(efNetWorkVideoBitRate, f);
            break;
        case 2:
            number(efNetworkVideoWidth, f);
            break;
        case 3:
            number(efNetworkAudioBitrate, f);
            break;
        case 4:
            cbNetworkAllAudioTracks->setValue(f == QLatin1String("1"));
            break;
        case 5:
            setAudioChannels(f.compare(QLatin1String("m"), Qt::CaseInsensitive) == 0,
                             f.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0);
            break;
        case 7:
            cbNetworkDeinterlaced->setValue(f == QLatin1String("1"));
            break;
        default:
            break;
        }
    }
}

void StreamingPrefsPage::pmNetworkStreamPreset_Open() {
    const QStringList defaults = NetworkStreamPresets::defaults();
    NetworkStreamPresets = QuarnPrefs::GetPref("NetworkStreamPresets1", defaults);
    if (NetworkStreamPresets.isEmpty())
        NetworkStreamPresets = defaults;
    GeneratePresetPopup();
    const int row = QuarnPrefs::GetPref("LastSelectedNetworkPreset", 0);
    // The stored row can be out of range, for instance -1 or the editor's row; it then becomes 0.
    // Selecting the row applies its values through pmNetworkStreamPreset_Change.
    pmNetworkStreamPreset->setListIndex(row >= 0 && row < NetworkStreamPresets.size() ? row : 0);
}

void StreamingPrefsPage::pmNetworkStreamPreset_Change() {
    if (m_rebuildingPopup)
        return;
    const int row = pmNetworkStreamPreset->ListIndex();
    if (presetRowSelected()) {
        setNetworkStreamValues();
        return;
    }
    // The editor's row is the last one and lies beyond the separator. With three presets ListCount
    // is 5, so row 4 goes on, while the separator's row 3 and -1 end here.
    if (row != pmNetworkStreamPreset->ListCount() - 1 || row <= NetworkStreamPresets.size())
        return;
    // The dialog works on a copy: Cancel, or an edit that removes every preset, leaves the present
    // list as it was.
    QStringList edited = NetworkStreamPresets;
    if (editPresets(edited) && !edited.isEmpty()) {
        NetworkStreamPresets = edited;
        GeneratePresetPopup();
    }
    // OK or Cancel: the first preset is chosen and applied.
    pmNetworkStreamPreset->setListIndex(0);
    setNetworkStreamValues();
}

void StreamingPrefsPage::pmNetworkStreamPreset_Close() {
    QuarnPrefs::SetPref("NetworkStreamPresets1", NetworkStreamPresets);
    QuarnPrefs::SetPref("LastSelectedNetworkPreset", pmNetworkStreamPreset->ListIndex());
}

void StreamingPrefsPage::cbNetworkDeinterlaced_Open() {
    // pmNetworkStreamPreset opens after this box, so a seventh field in the selected record
    // overrides the value loaded here; without that field it stands.
    cbNetworkDeinterlaced->setValue(QuarnPrefs::GetPref("cbNetworkDeinterlaced", false));
}

void StreamingPrefsPage::cbNetworkDeinterlaced_Close() {
    QuarnPrefs::SetPref("cbNetworkDeinterlaced", cbNetworkDeinterlaced->Value());
}

void StreamingPrefsPage::UpdateUpstreamInfo() {
    // The rates are added as 64-bit numbers. 1200 and 128 give 1328 kb/s and 1328 / 8 = 166 KB/s;
    // the division drops any remainder.
    const qint64 total = qint64(Globals::Val(efNetWorkVideoBitRate->Text())) +
                         qint64(Globals::Val(efNetworkAudioBitrate->Text()));
    stUpstreamInfo->setText(LanguageConstants::kRequiredUpstreamRate() + QString::number(total) +
                            QStringLiteral(" kb/s (") + QString::number(total / 8) +
                            QStringLiteral(" KB/s)"));
}

// ---- access ---------------------------------------------------------------------------------

bool StreamingPrefsPage::generateMenu(NumbersLettersOnlyEditField* field) {
    // The result tells the caller whether the click was used up: true after the menu, even when it
    // was closed without a choice, false for an ordinary click.
    if (!contextualClick())
        return false;
    if (chooseMenu({kGenerate}) == kGenerate)
        field->setText(Globals::GeneratePassword(16));
    return true;
}

bool StreamingPrefsPage::efNetworkStreamUsername_MouseDown(int, int) {
    return generateMenu(efNetworkStreamUsername);
}

bool StreamingPrefsPage::efNetworkStreamPassword_MouseDown(int, int) {
    // Tested before the menu, so an Option-click switches between hidden and readable text even
    // when it is also a contextual click.
    if (optionKey()) {
        efNetworkStreamPassword->setPassword(!efNetworkStreamPassword->Password());
        return true;
    }
    return generateMenu(efNetworkStreamPassword);
}

void StreamingPrefsPage::efNetworkStreamDynDNS_TextChange() {
    Globals::state().dynDNSadress = efNetworkStreamDynDNS->Text().trimmed();
}

void StreamingPrefsPage::bbNetworkStreamGetCurrentIP_Action() {
    // Read now, since the answer arrives later, when the key may have been released.
    const bool showOnly = optionKey();
    bbNetworkStreamGetCurrentIP->setEnabled(false);
    StreamAddress::fetchPublicAddress(this, [this, showOnly](const QString& address) {
        // Comes first in the callback, so that the button is usable again after a failed lookup
        // too.
        bbNetworkStreamGetCurrentIP->setEnabled(true);
        emit currentIPLookedUp();
        if (address.isEmpty()) {
            Beep::beep();
            message(QStringLiteral("Could not get the current internet IP..."),
                    StreamAddress::serviceUrl().isEmpty() ? LanguageConstants::kNoPublicAddressService()
                                                          : QString());
        } else if (showOnly) {
            message(QStringLiteral("Current IP: ") + address, QString());
        } else {
            efNetworkStreamDynDNS->setText(address);
        }
    });
}

void StreamingPrefsPage::efNetworkStreamPort_LostFocus() {
    const QString port = efNetworkStreamPort->Text().trimmed();
    if (port.isEmpty())
        return;
    const QString wrong = Globals::CheckNetworkStreamValue(QStringLiteral("efNetworkStreamPort"), port);
    if (!wrong.isEmpty()) {
        message(wrong, QString());
        efNetworkStreamPort->setText(QString());
        return;
    }
    QString webPort;
    // hooks() is this class's own set, Globals::hooks() the program-wide one. The port comes from
    // this hook if it is set, else from the live control efWebIfPort, else from its stored value.
    if (hooks().webInterfacePort) {
        webPort = hooks().webInterfacePort();
    } else {
        const QVariant v = Globals::hooks().prefsControl
                               ? Globals::hooks().prefsControl(QStringLiteral("efWebIfPort"))
                               : QVariant();
        webPort = v.isValid() ? v.toString() : QuarnPrefs::GetPref("efWebIfPort", QString());
    }
    // As numbers: "08181" is the same port as "8181".
    bool ok = false;
    // A web port that is empty or no number sets ok to false, and the comparison is skipped.
    const int web = webPort.trimmed().toInt(&ok);
    if (ok && web == port.toInt()) {
        message(QStringLiteral("Port: ") + port + QStringLiteral(" is already in use by the webinterface!"),
                QStringLiteral("Please choose another port number!"));
        efNetworkStreamPort->setText(QString());
    }
}
