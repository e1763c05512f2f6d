// The General page: language, start-up checks, tooltips, quit warning, timeshift path,
// telnet options, picon source and plug-in marks.
#include "tools/wPreferences.h"

#include "core/AppTexts.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "core/LanguageSelectorClass.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TextField.h"
#include "ui/CheckBoxAutoPrefs.h"
#include "platform/ui/FileDialogs.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

namespace {
// Stands for "no folder chosen": it names no folder, so the label shows "? ? ?".
const char* const kNoPiconFolder = "fxdfxdfx";
// Display text only: it goes into the label, never into ExternalPiconFolder, so it cannot reach
// the store.
const char* const kUnknownFolder = "? ? ?";
} // namespace

// Creates the controls and connects their handlers; stored values arrive later through the _Open
// methods. Boxes made with makeBox have their own _Open method here, such as cbShowTooltips and
// cbTelnetColored. Most connections come last, because a handler may touch a control made after
// its own: cbShowBoxSelection_Action uses cbCheckBoxIsAvailable.
void wPreferences::createGeneralControls() {
    namespace L = LanguageConstants;
    placeHolder(cGeneralPref);
    // The caption is a placeholder until gbGeneralVeltrano_Open puts in the program's name.
    gbGeneralVeltrano = makeGroup(cGeneralPref, "gbGeneralVeltrano", QStringLiteral("Veltrano:"), 20, 38, 368, 174);

    auto* language = makeLabel(gbGeneralVeltrano, L::kLanguage(), 28, 62, 100, 20);
    language->setTextAlign(Label::AlignRight);
    m_staticText4[31] = language;
    bbLanguage = new LanguageSelectorClass(gbGeneralVeltrano);
    bbLanguage->setObjectName("bbLanguage");
    put(bbLanguage, 134, 60, 155, 22);
    connect(bbLanguage, &LanguageSelectorClass::UserChangedLanguage, this,
            &wPreferences::bbLanguage_UserChangedLanguage);
    // The program's name is known only once the start has settled the edition.
    connect(gbGeneralVeltrano, &GroupBox::Open, this, &wPreferences::gbGeneralVeltrano_Open);

    cbCheckVersion = makeAutoBox(gbGeneralVeltrano, "cbCheckVersion", L::kCheckfornewversionatprogramstart(), true,
                                 32, 90, 350, 20);
    cbShowBoxSelection =
        makeAutoBox(gbGeneralVeltrano, "cbShowBoxSelection", L::kShowBoxSelection(), false, 32, 112, 350, 20);
    cbWarnBeforeQuit =
        makeAutoBox(gbGeneralVeltrano, "cbWarnBeforeQuit", L::kWarnBeforeQuit(), true, 32, 178, 350, 20);
    cbShowTooltips = makeBox(gbGeneralVeltrano, "cbShowTooltips", AppTexts::kShowTooltips(), 32, 156, 350, 20);
    // Set in 20 further than the other boxes because it depends on the box selection above it;
    // cbShowBoxSelection_Action enables and disables it.
    cbCheckBoxIsAvailable =
        makeAutoBox(gbGeneralVeltrano, "cbCheckBoxIsAvailable", L::kCheckBoxIsAvailable(), true, 52, 134, 330, 20);
    QFont small = cbCheckBoxIsAvailable->font();
    small.setPointSizeF(12);
    cbCheckBoxIsAvailable->setFont(small);

    gbTimeshift = makeGroup(cGeneralPref, "gbTimeshift", L::kTimeshift(), 397, 38, 219, 57);
    stTimeshiftPath = makeLabel(gbTimeshift, QStringLiteral("Path:"), 405, 62, 40, 20);
    EditField1 = new TextField(gbTimeshift);
    EditField1->setObjectName("EditField1");
    // The same path is the default in EditField1_Open; change both together.
    EditField1->setText(QStringLiteral("/media/hdd/"));
    put(EditField1, 448, 61, 160, 22);

    GroupBox8 = makeGroup(cGeneralPref, "GroupBox8", QStringLiteral("Telnet:"), 20, 220, 368, 65);
    cbAutoTelnet = makeAutoBox(GroupBox8, "cbAutoTelnet", L::kStartTelnetAuto(), true, 32, 240, 350, 20);
    cbTelnetColored = makeBox(GroupBox8, "cbTelnetColored", L::kColoredTelnetOutput(), 32, 262, 350, 20);

    gbPicons = makeGroup(cGeneralPref, "gbPicons", QStringLiteral("Stream Picons:"), 20, 294, 368, 162);
    // Created in index order; shown 0, 3, 1, 2 from the top.
    const QString captions[] = {L::kDontUsePicons(), L::kUseInternalPicons(), L::kUseOtherPicons(),
                                L::kUseBoxPicons()};
    const int tops[] = {314, 358, 380, 336};
    for (int i = 0; i < 4; ++i) {
        m_rbPicons[i] = makeRadio(gbPicons, QStringLiteral("rbPicons%1").arg(i), captions[i], 32, tops[i], 350, 20);
        // Connected while the folder button and path label may not exist yet, and rbPicons_Action
        // uses both without a check. No picon button may therefore be switched on before this loop
        // has ended.
        connect(m_rbPicons[i], &RadioButton::Action, this, [this, i] { rbPicons_Action(i); });
        // Index 2 is the choice that uses a folder of the user's own, so the folder button and
        // path belong to it.
        if (i == 2) {
            bbChoosePiconFolder = new BevelButton(L::kChoose(), gbPicons);
            bbChoosePiconFolder->setObjectName("bbChoosePiconFolder");
            put(bbChoosePiconFolder, 52, 404, 65, 19);
            bbChoosePiconFolder->setTextSize(12);
            stExternalPiconPath = makeLabel(gbPicons, QStringLiteral("Picon Path"), 124, 405, 258, 18, 10, true);
            stExternalPiconPath->setObjectName("stExternalPiconPath");
            stExternalPiconPath->setTextColor(QColor(0x78, 0x78, 0x78));
            stPiconIfo = makeLabel(gbPicons, L::kPiconInfo(), 28, 430, 352, 18, 10);
            stPiconIfo->setTextAlign(Label::AlignCenter);
            stPiconIfo->setTextColor(QColor(0x78, 0x78, 0x78));
        }
    }

    gbPlugins = makeGroup(cGeneralPref, "gbPlugins", QStringLiteral("Plugins:"), 397, 101, 219, 66);
    cbMarkInstalledFeedPlugins =
        makeAutoBox(gbPlugins, "cbMarkInstalledFeedPlugins", L::kMarkInstalledPlugins(), true, 405, 121, 205, 40);

    // Only the plug-in records read it; the user never sees it.
    cbOrganizePluginTypes = new CheckBoxAutoPrefs(QStringLiteral("OrganizePluginTypes"), this);
    cbOrganizePluginTypes->setObjectName("cbOrganizePluginTypes");
    cbOrganizePluginTypes->hide();
    cbOrganizePluginTypes->setEnabled(false);

    connect(cbShowBoxSelection, &CheckBox::Action, this, &wPreferences::cbShowBoxSelection_Action);
    connect(cbShowTooltips, &CheckBox::Action, this, &wPreferences::cbShowTooltips_Action);
    connect(EditField1, &TextField::TextChange, this, &wPreferences::EditField1_TextChange);
    connect(cbTelnetColored, &CheckBox::Action, this, &wPreferences::cbTelnetColored_Action);
    connect(bbChoosePiconFolder, &BevelButton::Action, this, &wPreferences::bbChoosePiconFolder_Action);
    // A callback rather than a signal, because the label needs the returned bool to know whether
    // the click was handled.
    stExternalPiconPath->onMouseDown = [this](int x, int y) { return stExternalPiconPath_MouseDown(x, y); };
    stTimeshiftPath->setText(L::kPath() + QLatin1Char(':'));
}

void wPreferences::gbGeneralVeltrano_Open() {
    gbGeneralVeltrano->setCaption(Globals::state().App_Name + QLatin1Char(':'));
}

// Both parameters are unused: the handler only asks whether to quit now. Cancel leaves the program
// running in the old language.
void wPreferences::bbLanguage_UserChangedLanguage(const QString&, bool) {
    // The choice is stored already; it takes effect at the next start.
    const bool quit =
        hooks.askLanguageQuit
            ? hooks.askLanguageQuit(LanguageConstants::kLanguageChange())
            : Globals::AskUser(LanguageConstants::kLanguageChange(), QString(), mainWindow(),
                               LanguageConstants::kQuit(), LanguageConstants::kCancel(), QString()) == 0;
    if (!quit)
        return;
    // The program's own quit request goes first; the plain Qt quit is used only when none is set.
    if (Globals::hooks().requestQuit)
        Globals::hooks().requestQuit();
    else
        QCoreApplication::quit();
}

void wPreferences::cbShowBoxSelection_Action() {
    // Changes only whether the box can be clicked. Its value stays, so switching the selection off
    // and on again brings the earlier choice back.
    cbCheckBoxIsAvailable->setEnabled(cbShowBoxSelection->Value());
}

void wPreferences::cbShowTooltips_Open() {
    cbShowTooltips->setValue(QuarnPrefs::GetPref(QStringLiteral("ShowToolTips"), true));
}

void wPreferences::cbShowTooltips_Action() {
    // The application stores the key at quit.
    if (links().showTooltips)
        links().showTooltips(cbShowTooltips->Value());
}

void wPreferences::EditField1_Open() {
    // The key starts with a space. EditField1_Close writes the same key, and dropping the space in
    // either place would separate the two and lose the stored path.
    EditField1->setText(QuarnPrefs::GetPref(QStringLiteral(" TimeshiftPath"), QStringLiteral("/media/hdd/")));
    EditField1_TextChange(); // also when the stored text equals the layout's
}

void wPreferences::EditField1_Close() {
    QuarnPrefs::SetPref(QStringLiteral(" TimeshiftPath"), EditField1->Text());
}

void wPreferences::EditField1_TextChange() {
    // Follows every change of the text, so a half-typed path is in the state too; the path is not
    // checked here.
    Globals::state().TimeshiftPath = EditField1->Text();
}

// Passes the stored value on without making it look like a user's change. While
// m_telnetColoredOpening is true, the second argument of the link is false, both for the direct
// call and for an Action raised by setValue. The flag must be cleared last, otherwise later clicks
// would count as restored values too.
void wPreferences::cbTelnetColored_Open() {
    Globals::DontActScope quiet;
    m_telnetColoredOpening = true;
    cbTelnetColored->setValue(QuarnPrefs::GetPref(QStringLiteral("cbTelnetColored"), true));
    cbTelnetColored_Action();
    m_telnetColoredOpening = false;
}

void wPreferences::cbTelnetColored_Action() {
    // The second argument is true only for a change made by the user, not for one made while
    // opening or while DontAct is set.
    if (links().telnetColored)
        links().telnetColored(cbTelnetColored->Value(), !Globals::state().DontAct && !m_telnetColoredOpening);
}

void wPreferences::cbTelnetColored_Close() {
    QuarnPrefs::SetPref(QStringLiteral("cbTelnetColored"), cbTelnetColored->Value());
}

// Selects the stored source, or 1 when the key is missing, and then runs the handler directly so
// that the folder controls and the picon display match even if setValue raises no Action.
void wPreferences::rbPicons_Open(int) {
    // A stored index outside 0-3 selects nothing, and then nothing is stored at quit.
    const int stored = QuarnPrefs::GetPref(QStringLiteral("rbPicons"), 1);
    if (RadioButton* r = rbPicons(stored)) {
        r->setValue(true);
        rbPicons_Action(stored);
    }
}

void wPreferences::rbPicons_Action(int index) {
    // Ignores the button being switched off. Going from 2 to 1, an Action from button 2 would
    // otherwise enable the folder controls again.
    if (!rbPicons(index)->Value())
        return;
    const bool other = index == 2;
    bbChoosePiconFolder->setEnabled(other);
    stExternalPiconPath->setEnabled(other);
    showPiconFolderShort();
    // Only 0 means no picons; 1, 2 and 3 are different sources, and all of them show picons.
    if (links().showPicons)
        links().showPicons(index != 0);
}

// The map's key is the index that gets stored, so renumbering the buttons would change the meaning
// of values already in the store.
void wPreferences::rbPicons_Close(int) {
    for (auto it = m_rbPicons.begin(); it != m_rbPicons.end(); ++it)
        if (it.value()->Value())
            QuarnPrefs::SetPref(QStringLiteral("rbPicons"), it.key());
}

// Shortens the folder to its last two parts so that it fits the label: /media/hdd/picon becomes
// hdd/picon. A folder directly under the root, such as /picon, has an empty parent name and shows
// as /picon.
void wPreferences::showPiconFolderShort() {
    const QString folder = Globals::state().ExternalPiconFolder;
    // With no folder set, the label keeps its present text.
    if (folder.isEmpty())
        return;
    const QFileInfo info(folder);
    // Also true for a folder that is missing for now, such as one on a drive that is not mounted.
    // Only the label changes; the path stays in the state and is stored again at close.
    if (!info.isDir()) {
        stExternalPiconPath->setText(QLatin1String(kUnknownFolder));
        return;
    }
    // The root folder has no parent to name.
    const QString parent = info.dir().dirName();
    stExternalPiconPath->setText(info.absoluteFilePath() == QLatin1String("/")
                                     ? QStringLiteral("/")
                                     : (parent.isEmpty() ? QString() : parent) + QLatin1Char('/') + info.fileName());
}

void wPreferences::bbChoosePiconFolder_Action() {
    const QString chosen =
        hooks.choosePiconFolder
            ? hooks.choosePiconFolder()
            : FileDialogs::getExistingDirectory(mainWindow(), LanguageConstants::kChoosePiconFolder());
    // A cancelled dialog gives an empty string and leaves the earlier folder in place.
    if (chosen.isEmpty())
        return;
    // Made absolute so that the folder does not depend on the current directory. It reaches the
    // store only in stExternalPiconPath_Close.
    Globals::state().ExternalPiconFolder = QFileInfo(chosen).absoluteFilePath();
    showPiconFolderShort();
}

// The state takes the stored text even if no such folder exists now. The label shows the full path
// here; showPiconFolderShort() replaces it with the short form when a picon source is chosen or
// the label is clicked.
void wPreferences::stExternalPiconPath_Open() {
    const QString stored = QuarnPrefs::GetPref(QStringLiteral("ExternalPiconFolder"), QString::fromLatin1(kNoPiconFolder));
    Globals::state().ExternalPiconFolder = stored;
    const QFileInfo info(stored);
    stExternalPiconPath->setText(info.isDir() ? info.absoluteFilePath() : QString::fromLatin1(kUnknownFolder));
}

void wPreferences::stExternalPiconPath_Close() {
    // A reference, so replacing an empty folder changes the state as well as the stored value.
    QString& folder = Globals::state().ExternalPiconFolder;
    if (folder.isEmpty())
        folder = QString::fromLatin1(kNoPiconFolder);
    QuarnPrefs::SetPref(QStringLiteral("ExternalPiconFolder"), folder);
}

// A plain click shows the short form; a contextual click offers to show the folder in the file
// manager. Both count as handled.
bool wPreferences::stExternalPiconPath_MouseDown(int, int) {
    if (!Mouse::IsContextualClick()) {
        showPiconFolderShort();
        return true;
    }
    const QString folder = Globals::state().ExternalPiconFolder;
    QMenu menu;
    QAction* show = menu.addAction(LanguageConstants::kShowPiconFolder());
    // The folder is tested each time the menu opens, so the entry is disabled if the folder has
    // disappeared since it was chosen.
    show->setEnabled(!folder.isEmpty() && QFileInfo(folder).isDir());
    // A menu closed without a choice gives null, and nothing is opened.
    if (menu.exec(QCursor::pos()) == show)
        Globals::RevealFile(folder);
    return true;
}
