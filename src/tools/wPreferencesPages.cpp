// What the settings pages share: their control makers, the order in which their controls
// restore and store their values, and the answers to Globals::hooks().prefsControl.
#include "tools/wPreferences.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/RadioButton.h"
#include "ui/CheckBoxAutoPrefs.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/PrefsControls.h"

#include <QPointer>
#include <QTimer>

// One Links object serves the whole program. It is created on the first call and handed out by
// reference, so a function set in it applies from then on to callers such as message().
wPreferences::Links& wPreferences::links() {
    static Links l;
    return l;
}

// The object name given here is what pageWidget() searches for, so renaming a control changes the
// name under which control() answers for it.
GroupBox* wPreferences::makeGroup(QWidget* parent, const char* name, const QString& caption, int l, int t, int w,
                                  int h) {
    auto* g = new GroupBox(caption, parent);
    g->setObjectName(QLatin1String(name));
    put(g, l, t, w, h);
    PrefsControls::setGroupLook(g);
    return g;
}

// Name and default are set here because openPages() calls open() on these boxes later and relies
// on both being in place by then.
CheckBoxAutoPrefs* wPreferences::makeAutoBox(QWidget* parent, const char* name, const QString& caption,
                                             bool defaultValue, int l, int t, int w, int h) {
    auto* c = new CheckBoxAutoPrefs(caption, parent);
    c->setObjectName(QLatin1String(name));
    c->DefaultValue = defaultValue;
    put(c, l, t, w, h);
    return c;
}

CheckBox* wPreferences::makeBox(QWidget* parent, const char* name, const QString& caption, int l, int t, int w,
                                int h) {
    auto* c = new CheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    put(c, l, t, w, h);
    return c;
}

RadioButton* wPreferences::makeRadio(QWidget* parent, const QString& name, const QString& caption, int l, int t,
                                     int w, int h) {
    auto* r = new RadioButton(caption, parent);
    r->setObjectName(name);
    put(r, l, t, w, h);
    return r;
}

// A size of 0 leaves the label's own text size untouched; the web page's two link labels use that.
Label* wPreferences::makeLabel(QWidget* parent, const QString& text, int l, int t, int w, int h, double size,
                               bool bold) {
    auto* lab = new Label(text, parent);
    put(lab, l, t, w, h);
    if (size > 0)
        lab->setTextSize(size);
    lab->setBold(bold);
    return lab;
}

NumbersLettersOnlyEditField* wPreferences::makeField(QWidget* parent, const char* name, int l, int t, int w,
                                                     int h) {
    auto* f = new NumbersLettersOnlyEditField(parent);
    f->setObjectName(QLatin1String(name));
    put(f, l, t, w, h);
    return f;
}

void wPreferences::placeHolder(Canvas* holder) {
    put(holder, 10, 36, 612, 440);
}

// A message function set in links() takes the text at once and no dialog appears. Otherwise the
// dialog is put off to the next turn of the event loop.
void wPreferences::message(const QString& text, const QString& explanation) {
    if (links().message) {
        links().message(text, explanation);
        return;
    }
    // Once the handler that refused is done: a refusal at start-up waits for the window.
    QPointer<wPreferences> self(this);
    QTimer::singleShot(0, this, [self, text, explanation] {
        if (self)
            Globals::ShowInfo(text, self->mainWindow(), explanation);
    });
}

// findChild() searches the whole tree below a page, so controls nested in group boxes are found
// too. Pages are tried in the listed order, and if two of them held the same name the first would
// win.
QWidget* wPreferences::pageWidget(const QString& name) const {
    for (QWidget* page : {static_cast<QWidget*>(cGeneralPref), static_cast<QWidget*>(cBouquetPref),
                          static_cast<QWidget*>(cEPGTimerPref), static_cast<QWidget*>(cMoviesPref),
                          static_cast<QWidget*>(cFTPPref), static_cast<QWidget*>(cWebinterfacePref)}) {
        if (QWidget* w = page->findChild<QWidget*>(name))
            return w;
    }
    // This box is asked for apart from the six pages and may be null, hence the test before its
    // name is read.
    if (cbOrganizePluginTypes && name == cbOrganizePluginTypes->objectName())
        return cbOrganizePluginTypes;
    return nullptr;
}

namespace {
// Gives the key of the radio button that is set, or -1 if none is. QMap runs through its keys in
// ascending order, so with 1 set among 0, 1 and 2 the answer is 1.
int chosenOf(const QMap<int, RadioButton*>& group) {
    for (auto it = group.begin(); it != group.end(); ++it)
        if (it.value()->Value())
            return it.key();
    return -1;
}
} // namespace

// A radio group has no single widget to ask, so its name is answered with the key of the chosen
// button. The editor menu answers with the tag of its current row, not with a row number. Other
// names go through pageWidget(), and an unknown name gives an invalid QVariant.
QVariant wPreferences::control(const QString& name) const {
    if (name == QLatin1String("rbPicons"))
        return chosenOf(m_rbPicons);
    if (name == QLatin1String("rbEpgDoubleClick"))
        return chosenOf(m_rbEpgDoubleClick);
    if (name == QLatin1String("MovieDownloadFinishedAction") ||
        name == QLatin1String("rbMovieDownloadFinishedAction"))
        return chosenOf(m_rbMovieDownloadFinishedAction);
    if (name == QLatin1String("pmFtpTextEditor"))
        return pmFtpTextEditor->RowTag(pmFtpTextEditor->ListIndex()).toString();
    const QWidget* w = pageWidget(name);
    return w ? PrefsControls::valueOf(w) : QVariant();
}

// Answers come from the live controls through control(), so a reader sees a change before
// storePages() has written it.
void wPreferences::installPrefsControl() {
    PrefsControls::installReader(this, [this](const QString& name) { return control(name); });
}

void wPreferences::openPages() {
    // The order matters where one control's handler reads another: the port and password
    // are in their fields before Active is restored, which may start the server.
    cbCheckVersion->open();
    cbShowBoxSelection->open();
    cbWarnBeforeQuit->open();
    cbShowTooltips_Open();
    cbCheckBoxIsAvailable->open();
    cbShowBoxSelection_Action(); // also when the restored value equals the layout's
    EditField1_Open();
    cbAutoTelnet->open();
    cbTelnetColored_Open();
    // The radios open before the folder label, which then shows the full path.
    rbPicons_Open(0);
    stExternalPiconPath_Open();
    cbMarkInstalledFeedPlugins->open();
    cbOrganizePluginTypes->open();

    rbBouquetStart_Open();
    cbDeleteBouquetsBeforeUpload->open();
    cbSatellitesXML->open();

    efTimerOffsets_Open();
    cbShowshortdescriptioninEPGlist_Open();
    efTimeOffset_Open();
    rbEpgDoubleClick_Open();

    rbAllowVlcScrub_Open();
    efMovieDownloadFinishedAction_Open();
    rbMovieDownloadFinishedAction_Open();
    cbGetMovieListAuto->open();

    cbAskBeforeMovingFiles->open();
    pmFtpTextEditor_Open();

    efWebIfFields_Open();
    // Restoring the port has already composed the links, but with the toggle's earlier state, so
    // this step composes them again with the restored scheme.
    cbWebIfIsSecure_Open();
    cbWebInterfaceDoLogging->open();
    // Called directly so that the log button's enabled state matches the restored box even if
    // restoring raised no Action.
    cbWebInterfaceDoLogging_Action();
    cbPreventStandby->open();
    cbStartWebIf->open();
    // Brings locked fields, links and hint in line with the box, also when it was restored as
    // clear and its handler never ran.
    updateWebIfState();
}

// Stores the values once per object: a second call does nothing, so changes made after the first
// call are not written.
void wPreferences::storePages() {
    if (m_pagesStored)
        return;
    // Set before the first value is stored, so a call that comes in during the storing returns at
    // once.
    m_pagesStored = true;
    // These are the same fourteen boxes that openPages() restores with open(). A new box of this
    // kind belongs in both places, or its value is read but not kept.
    for (CheckBoxAutoPrefs* c :
         {cbCheckVersion, cbShowBoxSelection, cbWarnBeforeQuit, cbCheckBoxIsAvailable, cbAutoTelnet,
          cbMarkInstalledFeedPlugins, cbOrganizePluginTypes, cbDeleteBouquetsBeforeUpload, cbSatellitesXML,
          cbGetMovieListAuto, cbAskBeforeMovingFiles, cbStartWebIf, cbWebInterfaceDoLogging, cbPreventStandby})
        c->close();
    EditField1_Close();
    cbTelnetColored_Close();
    rbPicons_Close(0);
    stExternalPiconPath_Close();
    rbBouquetStart_Close();
    efTimerOffsets_Close();
    cbShowshortdescriptioninEPGlist_Close();
    efTimeOffset_Close();
    rbEpgDoubleClick_Close();
    rbAllowVlcScrub_Close();
    rbMovieDownloadFinishedAction_Close();
    efMovieDownloadFinishedAction_Close();
    pmFtpTextEditor_Close();
    cbWebIfIsSecure_Close();
    efWebIfFields_Close();
}
