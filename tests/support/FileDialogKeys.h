#pragma once
// A user at the program's file dialogs: the dialog the code under test brings up is met as it
// comes up, a name is typed into it, rows of its list are clicked, its buttons pressed.
#include "support/Focus.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace FileDialogKeys {

// Runs act on the file dialog that comes up modally next; a dialog act leaves up is cancelled,
// so that a test whose dialog did not take the answer fails instead of waiting.
inline void whenUp(std::function<void(QFileDialog*)> act) {
    QTimer::singleShot(0, qApp, [act = std::move(act)]() mutable {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            whenUp(std::move(act)); // not up yet
            return;
        }
        act(dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still up";
            dialog->reject();
        }
    });
}

inline QLineEdit* nameField(const QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Save in a save dialog, else Open (whatever its caption says).
inline QPushButton* acceptButton(const QFileDialog* dialog) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    if (!box)
        return nullptr;
    return box->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                       : QDialogButtonBox::Open);
}

// The name field's text replaced by keys, the field focused as by a click (all selected, then
// typed over; nothing typed clears it). A completion list the typing brought up is closed, as
// the user would before pressing Return.
inline void typeName(const QFileDialog* dialog, const QString& text) {
    QLineEdit* edit = nameField(dialog);
    ASSERT_TRUE(edit);
    if (!edit->hasFocus()) {
        ASSERT_TRUE(focusAsByClick(edit));
    }
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
    if (edit->completer() && edit->completer()->popup() && edit->completer()->popup()->isVisible())
        edit->completer()->popup()->hide();
}

inline void pressReturn(const QFileDialog* dialog) {
    QTest::keyClick(nameField(dialog), Qt::Key_Return);
}

inline void click(QWidget* button) {
    ASSERT_TRUE(button);
    WindowMouse::click(button);
}

// Clicks (or double-clicks) the row of path in the dialog's list of files (as a list or with
// details, whichever it shows), once the list shows it.
inline void clickRow(const QFileDialog* dialog, const QString& path, bool twice = false) {
    QAbstractItemView* view = nullptr;
    for (const char* name : {"listView", "treeView"})
        if (auto* v = dialog->findChild<QAbstractItemView*>(QString::fromLatin1(name)); v && v->isVisible())
            view = v;
    ASSERT_TRUE(view);
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    ASSERT_TRUE(model);
    QModelIndex row;
    ASSERT_TRUE(waitUntil([&] {
        row = model->index(path);
        return row.isValid() && row.parent() == view->rootIndex() && view->visualRect(row).isValid();
    })) << path.toStdString();
    const QPoint at = view->visualRect(row).center();
    if (twice)
        WindowMouse::doubleClick(view->viewport(), at);
    else
        WindowMouse::click(view->viewport(), at);
}

// The user at the questions a save asks (a QMessageBox among the top-level windows, over the dialog
// or over the window): while this lives, each that comes up is noted and answered as answer says,
// which a test may change between steps.
class Questions {
public:
    using Answer = std::function<void(QMessageBox*)>;
    // A click on the button.
    static Answer click(QMessageBox::StandardButton button) {
        return [button](QMessageBox* box) {
            ASSERT_TRUE(box->button(button));
            WindowMouse::click(box->button(button));
        };
    }
    // Return, which takes the box's default button.
    static Answer pressReturn() {
        return [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); };
    }

    explicit Questions(Answer first) : answer(std::move(first)) {
        m_poll.setInterval(0);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || box == m_answering)
                    continue;
                asked << box->text();
                defaults << box->standardButton(box->defaultButton());
                m_answering = box;
                answer(box);
                m_answering = nullptr;
                // An answer the box did not take is no answer: the test fails instead of waiting.
                if (box->isVisible()) {
                    ADD_FAILURE() << "the question did not take the answer: " << box->text().toStdString();
                    box->reject();
                }
                return;
            }
        });
        m_poll.start();
    }

    Answer answer;
    QStringList asked;
    // The default button of each box asked.
    QList<QMessageBox::StandardButton> defaults;

private:
    QTimer m_poll;
    QMessageBox* m_answering = nullptr;
};

// The one question asked was whether to replace what stands under name, No its default.
inline void expectAskedToReplace(const Questions& questions, const QString& name) {
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_TRUE(questions.asked[0].contains(name + " already exists")) << questions.asked[0].toStdString();
    EXPECT_EQ(questions.defaults[0], QMessageBox::No);
}

// How what is chosen in the dialog is taken: its Save button, or Return where the focus is.
enum class Then { Save, Return };
inline void saveOrReturn(QFileDialog* dialog, Then then) {
    if (then == Then::Return) {
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
        click(acceptButton(dialog));
    }
}

// The dialog is still up, stepped into folder, and its name field still holds name.
inline void expectSteppedInto(const QFileDialog* dialog, const QString& folder, const QString& name) {
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(QFileInfo(dialog->directory().absolutePath()).canonicalFilePath(),
              QFileInfo(folder).canonicalFilePath());
    EXPECT_EQ(nameField(dialog)->text(), name) << "the name stays to be saved in it";
}

// One question, No its default: whether to replace the folder that name, a link, leads to (target).
inline void expectAskedToReplaceLinked(const Questions& questions, const QString& name,
                                       const QString& target) {
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0], QString("\"%1\" is a link to \"%2\". Do you want to replace that folder?")
                                      .arg(name, QFileInfo(target).canonicalFilePath()));
    EXPECT_EQ(questions.defaults[0], QMessageBox::No);
}

} // namespace FileDialogKeys
