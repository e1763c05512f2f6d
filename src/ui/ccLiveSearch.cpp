/*
 * Filters an owner's rows by the typed text and the condition button, which StringFound combines
 * into one yes or no. Typing and a new condition both lead to efSearch_TextChange, which raises
 * TextChange unless the global DontAct is set; the owner then asks StringFound about its rows. The
 * condition is read from the preferences on open(), right after the Open signal, and written back
 * on close or by the destructor.
 */
#include "ui/ccLiveSearch.h"

#include "core/QuarnPrefs.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ControlLifecycle.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Label.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TextField.h"
#include "ui/SearchClearCanvas.h"
#include "ui/SearchConditionButton.h"

using namespace Placement;

ccLiveSearch::ccLiveSearch(QWidget* parent) : QWidget(parent) {
    resize(230, 22);
    setDesignSize(this, QSize(230, 22));
    setFocusPolicy(Qt::NoFocus);

    cFrame = new Canvas(this);
    cFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    place(cFrame, 0, 0, 209, 22, LockLeft | LockRight);
    cClearSearchField = new SearchClearCanvas(this);
    place(cClearSearchField, 0, 0, 23, 22, LockLeft);
    efSearch = new TextField(this);
    efSearch->setFrame(false);
    {
        QPalette p = efSearch->palette();
        p.setColor(QPalette::Base, QColor(0xEE, 0xEE, 0xEE));
        p.setColor(QPalette::Text, Qt::black);
        efSearch->setPalette(p);
    }
    place(efSearch, 21, 1, 186, 20, LockLeft | LockRight);
    // The cue is a child of the field and lets the mouse through, so a click on it lands in the
    // field.
    stSearch = new Label(efSearch);
    stSearch->setTextColor(QColor(0x71, 0x71, 0x71));
    stSearch->setBold(true);
    stSearch->setAttribute(Qt::WA_TransparentForMouseEvents);
    place(stSearch, 11, 1, 107, 20);
    bbSearchType = new SearchConditionButton(this);
    bbSearchType->setObjectName("bbSearchType");
    place(bbSearchType, 208, 0, 22, 22, LockRight);
    cFrame->lower();

    stSearch->setText(LanguageConstants::kSearch() + "...");
    efSearch->onKeyDown = [this](const QString& k) { return efSearch_KeyDown(k); };
    connect(efSearch, &TextField::TextChange, this, &ccLiveSearch::efSearch_TextChange);
    connect(efSearch, &TextField::GotFocus, this, [this] {
        HasFocus = true;
        stSearch->hide();
        cFrame->update();
    });
    // The cue returns only over an empty field; otherwise it would cover the typed text.
    connect(efSearch, &TextField::LostFocus, this, [this] {
        HasFocus = false;
        if (efSearch->Text().isEmpty())
            stSearch->show();
        cFrame->update();
    });
    // While the field has the focus the cue stays hidden, as the GotFocus handler left it.
    connect(cClearSearchField, &SearchClearCanvas::Action, this, [this] {
        efSearch->setText(QString());
        if (!HasFocus)
            stSearch->show();
    });
    connect(bbSearchType, &BevelButton::Action, this, &ccLiveSearch::bbSearchType_Action);
    // Only the left, top and bottom sides are drawn; the right end stays open towards the
    // condition button. At a height of 22 the bottom line lies at y 21.
    connect(cFrame, &Canvas::Paint, this, [this](Graphics& g) {
        g.ForeColor = HasFocus ? QColor(0x60, 0x60, 0x60) : QColor(0xA0, 0xA0, 0xA0);
        g.DrawLine(0, 0, g.Width(), 0);
        g.DrawLine(0, 0, 0, g.Height());
        g.DrawLine(0, g.Height() - 1, g.Width(), g.Height() - 1);
    });

    m_life = new ControlLifecycle(
        this,
        [this] {
            // Raised first so that the owner's handler can fill myListBox and myName; the checks
            // and the preference lookup below read them.
            emit Open();
            if (!myListBox)
                Globals::ShowInfo("No ListBox assigned to... ", nullptr, QString());
            if (myName.isEmpty())
                Globals::ShowInfo("myName not set!", nullptr, QString());
            cClearSearchField->BackColor = efSearch->palette().color(QPalette::Base);
            bbSearchType->IgnorePrefs = true;
            bbSearchType->SetCondition(QuarnPrefs::GetPref(myName, 0));
        },
        [this] { QuarnPrefs::SetPref(myName, bbSearchType->Condition); });
}

// Stores the condition when the owner deletes the field without close(). The button can still be
// read here, because QWidget deletes its children after this body.
ccLiveSearch::~ccLiveSearch() {
    if (m_life->isOpen())
        QuarnPrefs::SetPref(myName, bbSearchType->Condition);
}

void ccLiveSearch::open() {
    m_life->open();
}
void ccLiveSearch::close() {
    m_life->close();
}

// An empty field accepts every row. Condition 2 compares whole texts without regard to case: with
// "sport" typed, "SPORT" passes and "Sport 1" does not. A condition other than 0, 1 or 2 rejects
// the row.
bool ccLiveSearch::StringFound(const QString& candidate) const {
    const QString s = efSearch->Text();
    if (s.isEmpty())
        return true;
    switch (bbSearchType->Condition) {
    case 0:
        return Globals::Contains(candidate, s);
    case 1:
        return Globals::BeginWith(candidate, s);
    case 2:
        return candidate.compare(s, Qt::CaseInsensitive) == 0;
    default:
        return false;
    }
}

void ccLiveSearch::ClearText() {
    efSearch->setText(QString());
}
QString ccLiveSearch::Text() const {
    return efSearch->Text();
}
void ccLiveSearch::setText(const QString& text) {
    efSearch->setText(text);
}
void ccLiveSearch::SetFocusToTextField() {
    efSearch->setFocus(Qt::OtherFocusReason);
}
void ccLiveSearch::HideContains() {
    bbSearchType->HideContains = true;
}
void ccLiveSearch::HideBeginWith() {
    bbSearchType->HideBeginWith = true;
}
void ccLiveSearch::HideEquals() {
    bbSearchType->HideEquals = true;
}

// DontAct covers just the clearing, so owners hear nothing of it. The cue is shown explicitly
// because efSearch_TextChange can only hide it.
void ccLiveSearch::Reset() {
    Globals::state().DontAct = true;
    ClearText();
    Globals::state().DontAct = false;
    stSearch->show();
}

// Answers true for Escape alone; Return and Enter do their work and still answer false, like other
// keys. An empty key becomes a null character, which matches none of the cases.
bool ccLiveSearch::efSearch_KeyDown(const QString& key) {
    const QChar c = key.isEmpty() ? QChar() : key.at(0);
    if (c == QChar(KeyText::Escape)) {
        efSearch->setText(QString());
        emit escKeyPressed();
        return true;
    }
    if (c == QChar(KeyText::Return) || c == QChar(KeyText::Enter)) {
        if (myListBox)
            myListBox->setFocus(Qt::OtherFocusReason);
        emit ReturnAction();
    }
    return false;
}

// The repaint and the hiding of the cue also happen under DontAct, so the display stays right when
// owners are not told.
void ccLiveSearch::efSearch_TextChange() {
    if (!Globals::state().DontAct)
        emit TextChange();
    cFrame->update();
    if (!efSearch->Text().isEmpty())
        stSearch->hide();
}

void ccLiveSearch::bbSearchType_Action() {
    const QString text = efSearch->Text();
    // Read before setText, which may move the caret, and put back at the end. A selection is
    // reduced to its start.
    const int caret = efSearch->SelStart();
    // The same text again: one text change, so the owner filters under the new condition.
    {
        QSignalBlocker block(efSearch);
        efSearch->setText(text);
    }
    efSearch_TextChange();
    if (!text.isEmpty())
        stSearch->hide();
    efSearch->setCursorPosition(caret);
}
