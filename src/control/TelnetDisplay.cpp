/*
 * Styles the console's output area and lays out the controls around it. Both ways of setting
 * colours, new ones through setColours and the saved ones through applyStoredColours, change the
 * palette first and call followBackground afterwards, because the pointer is chosen from the
 * palette's background. No state is kept here apart from the two colour preferences; the widgets
 * come in as arguments.
 */
#include "control/TelnetDisplay.h"

#include "core/BundleResourcesCursors.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/Label.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/Popup.h"
#include "receiver/GlobalsTelnet.h"
#include "ui/EditFieldQNL.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QTextCursor>

namespace TelnetDisplay {

void setColours(EditFieldQNL* out, const QColor& back, const QColor& text) {
    QPalette p = out->palette();
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Text, text);
    out->setPalette(p);
    followBackground(out);
    QuarnPrefs::SetPref(kBackKey(), back);
    QuarnPrefs::SetPref(kTextKey(), text);
}

// Only exact black counts: a background of (1, 1, 1) still gets the system's pointer. The cursor
// goes on the viewport, the child widget that lies under the mouse.
void followBackground(EditFieldQNL* out) {
    // The system's I-beam is black: on an inverted output it would not be seen.
    const bool black = out->palette().color(QPalette::Base) == QColor(0, 0, 0);
    out->viewport()->setCursor(black ? iBeamCursorWhite() : QCursor(Qt::IBeamCursor));
}

void applyStoredColours(EditFieldQNL* out) {
    QPalette p = out->palette();
    p.setColor(QPalette::Base, QuarnPrefs::GetPref(kBackKey(), defaultBack()));
    p.setColor(QPalette::Text, QuarnPrefs::GetPref(kTextKey(), defaultText()));
    out->setPalette(p);
    followBackground(out);
}

// Off returns to the defaults, not to the colours shown before Invert, and ignores green.
void invert(EditFieldQNL* out, bool on, bool green) {
    if (on)
        setColours(out, QColor(0, 0, 0), green ? QColor(0, 0xFF, 0) : QColor(0xFF, 0xFF, 0xFF));
    else
        setColours(out, defaultBack(), defaultText());
}

void setLegendLabel(Label* label, int index, EditFieldQNL* out, const QColor& fileColour) {
    namespace LC = LanguageConstants;
    switch (index) {
    case 0:
        label->setText(LC::kFile());
        label->setTextColor(fileColour);
        break;
    case 1:
        label->setText(LC::kFolder());
        label->setTextColor(Globals::getShellTextColor(QStringLiteral(";34m"), out));
        break;
    case 2:
        label->setText(LC::kSymLink());
        label->setTextColor(Globals::getShellTextColor(QStringLiteral(";36m"), out));
        break;
    case 3:
        label->setText(LC::kExecutable());
        label->setTextColor(Globals::getShellTextColor(QStringLiteral(";32m"), out));
        break;
    default:
        break;
    }
}

void copyMenu(EditFieldQNL* out) {
    QMenu menu;
    QAction* copy = menu.addAction(LanguageConstants::kCopy());
    copy->setEnabled(!out->Text().isEmpty());
    if (Popup::execAtMouse(&menu) != copy)
        return;
    const QTextCursor selection = out->textCursor();
    // Qt separates the paragraphs of a selection with U+2029, which other programs may not show as
    // a line break, so each becomes a newline.
    QApplication::clipboard()->setText(selection.hasSelection() ? selection.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
                                                                 : out->Text());
}

void centreHorizontally(QWidget* control, int parentWidth) {
    control->move(parentWidth / 2 - control->width() / 2, control->y());
}

bool writeSessionFile(const QString& text, const QString& path) {
    // A session's log may show what the receiver keeps (logins, keys): a new file is the owner's
    // alone.
    return PathBytes::writeFile(path, text.toUtf8(), nullptr, PathBytes::Access::PrivateIfNew);
}

// Only ever widens, so a second call with the same heading changes nothing. With a heading of 150,
// a frame of 1 and a scroll bar of 16, need is 168; a list 140 wide grows by 28, and a control at
// x 160, 200 wide, goes to x 188, 172 wide, keeping its right edge.
void fitQuickCommandHeading(Listbox* list, QWidget* bar, const QList<QWidget*>& right) {
    const int need = list->header()->sectionSizeHint(0) + 2 * list->frameWidth() +
                     list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const int grow = need - list->width();
    if (grow <= 0)
        return;
    list->resize(list->width() + grow, list->height());
    bar->move(bar->x() + grow, bar->y());
    for (QWidget* w : right)
        w->setGeometry(w->x() + grow, w->y(), w->width() - grow, w->height());
}

} // namespace TelnetDisplay
