// The read-only text views that are no TextArea or TextField: an input method's commit (sent to
// the focused control whether it is read-only or not) must leave each as it was, as it leaves the
// program's own read-only text controls.
#include "app/wUpdateInfo.h"
#include "movies/tools/wLive3DPrefs.h"
#include "platform/ui/Label.h"
#include "support/InputMethod.h"

#include <QPlainTextEdit>
#include <QTextBrowser>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Named: a unity build compiles this folder's files together.
namespace read_only_qt_views {

using InputMethod::compose;

struct View {
    const char* name;
    // The window, and in *view its read-only text view.
    std::function<std::unique_ptr<QWidget>(QWidget** view)> make;
    std::function<QString(QWidget*)> text;
};

QString plainText(QWidget* w) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(w))
        return rich->toPlainText();
    return static_cast<QLabel*>(w)->text();
}

const View kViews[] = {
    {"the 3D keys help",
     [](QWidget** view) {
         auto w = std::make_unique<wLive3DHelp>();
         *view = w->findChild<QPlainTextEdit*>();
         return std::unique_ptr<QWidget>(std::move(w));
     },
     plainText},
    {"the update's history",
     [](QWidget** view) {
         auto w = std::make_unique<wUpdateInfo>();
         w->HTMLViewer1->setHtml(QStringLiteral("<p>Version 2</p><p>Fixes</p>"));
         *view = w->HTMLViewer1;
         return std::unique_ptr<QWidget>(std::move(w));
     },
     plainText},
    {"a label whose text can be selected",
     [](QWidget** view) {
         auto w = std::make_unique<QWidget>();
         auto* label = new Label(QStringLiteral("1:0:19:283D:3FB:1:C00000:0:0:0:"), w.get());
         label->setTextInteractionFlags(Qt::TextSelectableByMouse);
         *view = label;
         return w;
     },
     plainText},
};

TEST(ReadOnlyQtViews, ACommitLeavesAReadOnlyViewAsItWas) {
    for (const View& v : kViews) {
        SCOPED_TRACE(v.name);
        QWidget* view = nullptr;
        std::unique_ptr<QWidget> w = v.make(&view);
        ASSERT_NE(view, nullptr);
        w->show();
        view->setFocus();
        const QString before = v.text(view);
        ASSERT_FALSE(before.isEmpty());

        compose(view, QString::fromUtf8("明"), QString::fromUtf8("明"));
        EXPECT_EQ(v.text(view), before) << "a commit at the caret";
        if (auto* plain = qobject_cast<QPlainTextEdit*>(view))
            plain->selectAll();
        else if (auto* rich = qobject_cast<QTextEdit*>(view))
            rich->selectAll();
        compose(view, QString::fromUtf8("日"), QString::fromUtf8("日"));
        EXPECT_EQ(v.text(view), before) << "a commit over the selection";
    }
}

} // namespace read_only_qt_views
