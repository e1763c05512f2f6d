// An input method composing in a read-only control: a read-only control never changes by a key, and
// an input method's commit is a key to it. The input method (ibus, say) sends its preedit and its
// commit to the focused control whether it is read-only or not, and Qt's own line edit and text
// edit take the commit in regardless, so the controls themselves must refuse it. Without that a
// read-only text area (the log window, an EPG or movie info text) takes the commit into its text,
// over its whole text when Ctrl+A had selected it, and Save As then writes that out.
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "support/InputMethod.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Named: a unity build compiles this folder's files together.
namespace read_only_input_method {

struct Control {
    const char* name;
    std::function<std::unique_ptr<QWidget>(const QString& text)> make;
    std::function<QString(QWidget*)> text;
};

std::unique_ptr<QWidget> readOnlyArea(const QString& text) {
    auto area = std::make_unique<TextArea>();
    area->setText(text);
    area->setReadOnly(true);
    return area;
}

std::unique_ptr<QWidget> readOnlyField(const QString& text) {
    auto field = std::make_unique<TextField>();
    field->setText(text);
    field->setReadOnly(true);
    return field;
}

QString areaText(QWidget* w) {
    auto* area = static_cast<TextArea*>(w);
    // Both: the area's own copy, and what the document shows (and Copy copies).
    return area->Text() + QStringLiteral("|") + area->toPlainText();
}

QString fieldText(QWidget* w) {
    return static_cast<TextField*>(w)->Text();
}

const Control kControls[] = {
    {"read-only field", readOnlyField, fieldText},
    {"read-only text area", readOnlyArea, areaText},
};

using InputMethod::compose;

TEST(ReadOnlyInputMethod, ACommitLeavesAReadOnlyControlAsItWas) {
    const QString log = QStringLiteral("Tagesschau\nNachrichten");
    for (const Control& c : kControls) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w = c.make(log);
        w->show();
        w->setFocus();
        const QString before = c.text(w.get());

        // At the end of the text, and over a selection (the whole text selected by Ctrl+A).
        compose(w.get(), QString::fromUtf8("明"), QString::fromUtf8("明"));
        EXPECT_EQ(c.text(w.get()), before) << "a commit at the caret";
        if (auto* area = qobject_cast<TextArea*>(w.get()))
            area->selectAll();
        else
            static_cast<TextField*>(w.get())->selectAll();
        compose(w.get(), QString::fromUtf8("日"), QString::fromUtf8("日"));
        EXPECT_EQ(c.text(w.get()), before) << "a commit over the selection";
    }
}

} // namespace read_only_input_method
