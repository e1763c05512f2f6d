// A read-only control and the input method: refusing the input method's events is not enough. While
// such a control has the focus the input method still composes for it (ibus shows its candidates
// there), and the keys typed there stay pending in the input method: a click into an editable field
// beside it, and the next key typed there goes on from them (cangjie: "ab" typed in the movie info
// text, then "a" + Space in Find Movie gives "暝", the candidate of "aba", not "日"). A read-only
// control tells the input method it takes no text, as Qt asks it with Qt::ImEnabled, so that no
// composition starts in it.
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"

#include <QApplication>
#include <QInputMethodQueryEvent>

#include <gtest/gtest.h>
#include <memory>

// Named: a unity build compiles this folder's files together.
namespace read_only_im_enabled {

// What the input method learns of the focused control: Qt sends it this query on every focus change.
bool takesInputMethod(QWidget* w) {
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(w, &query);
    return query.value(Qt::ImEnabled).toBool();
}

enum class Made { ReadOnly, Editable, EditableAgain };

std::unique_ptr<QWidget> area(Made made) {
    auto a = std::make_unique<TextArea>();
    a->setText(QStringLiteral("Tagesschau\nNachrichten"));
    a->setReadOnly(made != Made::Editable);
    if (made == Made::EditableAgain)
        a->setReadOnly(false);
    return a;
}

std::unique_ptr<QWidget> field(Made made) {
    auto f = std::make_unique<TextField>();
    f->setText(QStringLiteral("Tagesschau"));
    f->setReadOnly(made != Made::Editable);
    if (made == Made::EditableAgain)
        f->setReadOnly(false);
    return f;
}

TEST(ReadOnlyImEnabled, OnlyAnEditableControlTakesTheInputMethod) {
    const struct {
        const char* name;
        std::unique_ptr<QWidget> (*make)(Made);
        Made made;
        bool takes;
    } cases[] = {
        {"read-only text area", area, Made::ReadOnly, false},
        {"read-only text field", field, Made::ReadOnly, false},
        {"text area", area, Made::Editable, true},
        {"text field", field, Made::Editable, true},
        {"text area made editable again", area, Made::EditableAgain, true},
        {"text field made editable again", field, Made::EditableAgain, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> w = c.make(c.made);
        EXPECT_EQ(takesInputMethod(w.get()), c.takes);
    }
}

} // namespace read_only_im_enabled
