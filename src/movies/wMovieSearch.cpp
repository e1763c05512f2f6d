// The live search, the description's menu, the splitters, the download group and the
// pane's own Open and Close.
#include "movies/wMovie.h"
#include "movies/tools/Live3DModul.h"

#include "core/QuarnPrefs.h"
#include "core/BundleResourcesTexts.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Popup.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/PictureButtons.h"
#include "ui/SlideRectControl.h"
#include "ui/ccLiveSearch.h"

#include <QMenu>

QStringList wMovie::searchTypes() {
    namespace L = LanguageConstants;
    // The positions are the values of m_searchType and must match the cases in matchingMovies: 0
    // title, 1 type, 2 description, 3 tags.
    return {L::kTitle(), L::kType(), L::kDescription(), QStringLiteral("Tags")};
}

// ---- live search -----------------------------------------------------------------------------

void wMovie::gbFindMovie_Open() {
    gbFindMovie->setCaption(LanguageConstants::kFindMovie());
}

void wMovie::bbSearchType_Open() {
    m_searchType = 0;
    bbSearchType->setCaption(LanguageConstants::kTitle());
}

void wMovie::bbSearchType_Action(int index) {
    // Held to 0 to 3, so that the caption lookup and the switch in matchingMovies have an entry:
    // -1 becomes 0 and 7 becomes 3.
    m_searchType = qBound(0, index, 3);
    bbSearchType->setCaption(searchTypes().value(m_searchType));
    // The list is filtered again by the new type.
    const QString text = ccLiveSearchMovies->Text();
    // Setting the text the field already holds need not count as a change, so it is emptied first
    // and the second call brings a real one.
    ccLiveSearchMovies->setText(QString());
    ccLiveSearchMovies->setText(text);
}

void wMovie::ccLiveSearchMovies_Open() {
    ccLiveSearchMovies->myListBox = lbMovies;
    ccLiveSearchMovies->myName = QStringLiteral("ccLiveSearchMovies");
}

MovieList wMovie::matchingMovies() const {
    MovieList shown;
    // The search runs over the complete list, not over the rows on show, so a shortened text
    // brings recordings back. The order of myMovies is kept.
    for (const auto& m : myMovies) {
        const QString* field = &m->Title;
        switch (m_searchType) {
        case 1:
            // The names are shifted here: the type is searched in Description, and the description
            // in DescriptionExtended.
            field = &m->Description;
            break;
        case 2:
            field = &m->DescriptionExtended;
            break;
        case 3:
            field = &m->Tags;
            break;
        default:
            break;
        }
        if (ccLiveSearchMovies->StringFound(*field))
            shown << m;
    }
    return shown;
}

void wMovie::ccLiveSearchMovies_TextChange() {
    fillRows(matchingMovies());
}

void wMovie::ccLiveSearchMovies_ReturnAction() {
    // Return goes to the first hit; with no hits only the focus moves.
    if (lbMovies->ListCount() > 0)
        lbMovies->setListIndex(0);
    lbMovies->setFocus();
}

bool wMovie::MenuFindAction() {
    ccLiveSearchMovies->SetFocusToTextField();
    return true;
}

// ---- description -----------------------------------------------------------------------------

bool wMovie::efDescription_ContextClick() {
    QMenu menu;
    QAction* edit = menu.addAction(LanguageConstants::kEditMovieDescription() + "...");
    // The entry is shown but greyed out when the receiver is not an Enigma2 one or no description
    // is on display.
    edit->setEnabled(m_enigma2 && !efDescription->toPlainText().isEmpty());
    // A menu closed without a choice does not equal the entry, so nothing opens.
    if (Popup::execAtMouse(&menu) == edit)
        doEditMovieDescription(movieAt(lbMovies->ListIndex()));
    return true;
}

// ---- splitters and buttons -------------------------------------------------------------------

void wMovie::SlideRectControlMovie_Open() {
    SlideRectControlMovie->RectControl1 = {efDescription};
    // The location list, its own splitter and the recordings form one side together, so they are
    // resized as one against the description.
    SlideRectControlMovie->RectControl2 = {lbMovieLocations, SlideRectControlMovieHorizontal, lbMovies};
}

void wMovie::SlideRectControlMovieHorizontal_Open() {
    SlideRectControlMovieHorizontal->RectControl1 = {lbMovieLocations};
    SlideRectControlMovieHorizontal->RectControl2 = {lbMovies};
}

bool wMovie::SlideRectControlMovieHorizontal_DragEnter() {
    // A drag over the hidden location list opens it, so the user can drop on a location.
    if (SlideRectControlMovieHorizontal->Collapsed()) {
        // Only the drag that finds the list collapsed gets false; once it is open, the next one
        // gets true.
        SlideRectControlMovieHorizontal->Expand();
        return false;
    }
    return true;
}

void wMovie::SlideRectControlMovieHorizontal_Double_Click() {
    SlideRectControlMovieHorizontal->TogglePosition();
}

void wMovie::SlideRectControlMovieHorizontal_EdgeAction(bool visible) {
    // Keeps the button in step however the list was opened or closed: by Tab, a double click, a
    // drag or the button itself.
    bbToggleLocations->setValue(visible);
}

void wMovie::SlideRectControlMovieHorizontal_SizeAction() {
    const SlideRectControl* bar = SlideRectControlMovieHorizontal;
    // The refresh button follows the splitter at a gap of 17 pixels and keeps its height: a bar at
    // x = 200 that is 8 wide puts it at 225.
    bbRefreshMovielist->move(bar->x() + bar->width() + 17, bbRefreshMovielist->y());
}

void wMovie::bbToggleLocations_Action() {
    // Goes straight to the splitter, without the receiver check and the option key of
    // ToggleSlider.
    SlideRectControlMovieHorizontal->TogglePosition();
}

void wMovie::bbRefreshMovielist_Action() {
    lbMovies->setFocus();
    refreshMovieList();
}

void wMovie::gbDownload_Open() {
    gbDownload->setCaption(LanguageConstants::kDownload() + ":");
}

void wMovie::bbDownload_Open() {
    bbDownload->setCaption(LanguageConstants::kDownload());
}

void wMovie::bbDownload_Action() {
    doDownload();
}

void wMovie::bbMovieDownloadManager_Action() {
    doOpenDownloadManager();
}

// ---- the pane's Open and Close ---------------------------------------------------------------

void wMovie::Event_Open() {
    // The second argument applies until Event_Close has stored a value under the same key.
    Live3DModul::state().InputLine3D = QuarnPrefs::GetPref(QStringLiteral("InputLine3D"), QStringLiteral("sbsl"));
    Live3DModul::state().OutputLine3D = QuarnPrefs::GetPref(QStringLiteral("OutputLine3D"), QStringLiteral("arcd"));
    QString presets = QuarnPrefs::GetPref(QStringLiteral("DefaultConversionPresets_3"), QString());
    // An empty stored text is treated like a missing one, so the built-in presets come back.
    if (presets.isEmpty())
        presets = DefaultConversionPresets_vltc();
    ConversionPresets::setConvertContainersFromPresetString(myConverContainers, presets, false);
}

void wMovie::Event_Close() {
    // The keys must be the same as in Event_Open, or the setting would not be found at the next
    // opening.
    QuarnPrefs::SetPref(QStringLiteral("InputLine3D"), Live3DModul::state().InputLine3D);
    QuarnPrefs::SetPref(QStringLiteral("OutputLine3D"), Live3DModul::state().OutputLine3D);
    QuarnPrefs::SetPref(QStringLiteral("DefaultConversionPresets_3"),
                        ConversionPresets::GetConvertPresetString(myConverContainers));
}
