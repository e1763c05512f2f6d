/*
 * Carries typed text from a one-line bar into the text field it was opened for. init seeds the bar
 * from the field's last SearchText, each edit recounts the hits, and DoSearch writes the text and
 * start position back into the field before starting the field's own search. The field is held
 * weakly, so a bar whose field is gone counts nothing and just closes. The check box state
 * outlives the bar in the preferences.
 */
#include "ui/wFindText.h"

#include <QCloseEvent>
#include <QPainter>

#include "core/GlobalsHooks.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TextField.h"
#include "ui/CaptionButtons.h"
#include "ui/GraphicsModul.h"
#include "ui/UndoEditField.h"

using namespace Placement;

wFindText::wFindText(QWidget* parent) : Dialog(parent, Qt::Sheet) {
    // Closing deletes the bar through the event loop, so a pointer to it must not be kept after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("wFindText");
    resize(777, 29);
    // Narrower, the search field would run into the check box.
    setMinimumSize(550, 29);
    setMaximumHeight(29);
    setDesignSize(this, QSize(777, 29));
    pbCancel = new CancelButtonClass(this);
    place(pbCancel, 655, 4, 102, 20, LockTop | LockRight);
    pbCancel->setCancel(true);
    cbSearchFromStart = new CheckBox(LanguageConstants::kSearchFromBeginning(), this);
    cbSearchFromStart->setObjectName("cbSearchFromStart");
    place(cbSearchFromStart, 6, 4, 168, 20);
    lHits = new Label(this);
    lHits->setTextAlign(Label::AlignRight);
    lHits->setTextSize(12);
    lHits->hide();
    place(lHits, 257, 6, 142, 20, LockTop | LockRight);
    efSearchText = new TextField(this);
    efSearchText->setFont(QFont("Monaco"));
    // It looks for text in a text of lines: lines copied there and pasted here are found.
    efSearchText->setLineBreaks(TextField::LineBreaks::Kept);
    place(efSearchText, 411, 5, 234, 22, LockTop | LockRight);
    setTabOrder(pbCancel, cbSearchFromStart);
    setTabOrder(cbSearchFromStart, efSearchText);

    cbSearchFromStart->setValue(QuarnPrefs::GetPref(QString("cbSearchFromStart"), false));
    connect(pbCancel, &PushButton::Action, this, [this] { close(); });
    efSearchText->onKeyDown = [this](const QString& k) { return efSearchText_KeyDown(k); };
    connect(efSearchText, &TextField::TextChange, this, &wFindText::efSearchText_TextChange);
    MenuCommands::bind(this, "FileClose", [this] { return _FileClose_Action(); });
}

wFindText::~wFindText() {
    // Reached without a close event when, for example, the parent is destroyed. The check box is a
    // child and is deleted only after this body, so its value can still be read.
    if (!m_stored)
        QuarnPrefs::SetPref(QString("cbSearchFromStart"), cbSearchFromStart->Value());
}

void wFindText::init(UndoEditField* field, QWidget* owner) {
    m_field = field;
    const QString last = field ? field->SearchText : QString();
    efSearchText->setText(last);
    efSearchText->selectAll();
    if (!owner)
        owner = Globals::mainWindowIfAny();
    if (owner)
        resize(owner->width(), height());
    show();
    efSearchText->setFocus();
}

qint32 wFindText::SearchStart() const {
    // 0, the start of the text, also stands in when the field no longer exists.
    return m_field ? m_field->SearchStart : 0;
}

void wFindText::setSearchStart(qint32 v) {
    if (m_field)
        m_field->SearchStart = v;
}

int wFindText::countHits(const QString& fieldText, const QString& text) {
    // An empty text is found at every position and would move the search on by 0, so the loop
    // below would never end.
    if (text.isEmpty())
        return 0;
    int n = 0;
    // Each search resumes behind the last hit: "aa" in "aaaa" is found at 0 and 2, which makes 2
    // hits, not 3.
    for (qsizetype i = fieldText.indexOf(text, 0, Qt::CaseInsensitive); i >= 0;
         i = fieldText.indexOf(text, i + text.size(), Qt::CaseInsensitive))
        ++n;
    return n;
}

QString wFindText::searchText() const {
    // The areas hold their lines with line feeds: lines pasted from another program with CR LF
    // or CR ends are looked for as the areas hold them.
    return Globals::ShownLines(efSearchText->Text());
}

void wFindText::efSearchText_TextChange() {
    // Counts over the whole field, even when the search itself will start at the caret.
    const int n = m_field ? countHits(m_field->Text(), searchText()) : 0;
    lHits->setText(LanguageConstants::kHits() + " " + QString::number(n));
    lHits->setVisible(n > 0);
}

void wFindText::DoSearch() {
    if (m_field) {
        // doSearch takes no arguments, so the text and the start must both be in the field before
        // the call.
        m_field->SearchText = searchText();
        setSearchStart(cbSearchFromStart->Value() ? 0 : m_field->SelStart());
        m_field->doSearch();
    }
    close();
}

bool wFindText::efSearchText_KeyDown(const QString& key) {
    if (key == KeyText::chr(KeyText::Return) || key == KeyText::chr(KeyText::Enter))
        DoSearch();
    return false;
}

bool wFindText::_FileClose_Action() {
    close();
    return true;
}

void wFindText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Graphics g(p, width(), height());
    GraphicsModul::DrawVerticalGradient(g, QColor(0xEE, 0xEE, 0xEE), QColor(0xBB, 0xBB, 0xBB));
}

void wFindText::closeEvent(QCloseEvent* e) {
    QuarnPrefs::SetPref(QString("cbSearchFromStart"), cbSearchFromStart->Value());
    // Keeps the destructor from writing again: it runs later, and could overwrite a value that a
    // newer bar has stored meanwhile.
    m_stored = true;
    QDialog::closeEvent(e);
}
