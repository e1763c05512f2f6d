#pragma once
// Spell checking in tests: a private folder for Enchant's personal word list, the dictionary loaded
// anew (English, or none at all), the marks an area shows and its context menu.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDirIterator>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>
#include <memory>
#include <utility>

#include "core/LanguageConstants.h"
#include "platform/ui/SpellDictionary.h"
#include "platform/ui/SpellMarks.h"
#include "platform/ui/TextArea.h"
#include "support/Wait.h"

namespace Spelling {

using Ranges = QList<std::pair<int, int>>;

// The misspelt words' ranges (character positions in the text) that the area shows.
inline Ranges marks(const TextArea* area) {
    return area->spellMarks() ? area->spellMarks()->marks() : Ranges{};
}

// True once every line of the area is checked.
inline bool allChecked(const TextArea* area) {
    return waitUntil([area] { return !area->spellMarks() || area->spellMarks()->done(); });
}

// An editable area of the size given that checks spelling, its lines wrapped at its width unless
// told otherwise, shown with text and checked whole.
inline std::unique_ptr<TextArea> shownArea(const QString& text, int width = 500, int height = 300,
                                           QPlainTextEdit::LineWrapMode wrap = QPlainTextEdit::WidgetWidth) {
    auto area = std::make_unique<TextArea>();
    area->resize(width, height);
    area->setLineWrapMode(wrap);
    area->setAutomaticallyCheckSpelling(true);
    area->setText(text);
    area->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(area.get()));
    EXPECT_TRUE(allChecked(area.get()));
    return area;
}

enum class Dictionary { English, None };

// Enchant's configuration folder of the test's own (the personal word list goes there, and
// nowhere else), the program speaking English, and the dictionary chosen; all put back after.
class PrivateHome {
public:
    explicit PrivateHome(Dictionary d = Dictionary::English)
        : m_had(qEnvironmentVariableIsSet("ENCHANT_CONFIG_DIR")), m_old(qgetenv("ENCHANT_CONFIG_DIR")) {
        qputenv("ENCHANT_CONFIG_DIR", QFile::encodeName(folder()));
        LanguageConstants::setRunningLanguage("en");
        use(d);
    }
    ~PrivateHome() {
        if (m_had)
            qputenv("ENCHANT_CONFIG_DIR", m_old);
        else
            qunsetenv("ENCHANT_CONFIG_DIR");
        SpellDictionary::reset();
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    // The next area shown loads the dictionary anew; None: as on a machine without Enchant.
    static void use(Dictionary d) {
        SpellDictionary::reset(d == Dictionary::None ? QStringLiteral("libenchant-2-absent-for-tests.so.2")
                                                     : QString());
    }
    QString folder() const { return m_dir.filePath("enchant"); }
    // Every file under the folder, with its text.
    QMap<QString, QByteArray> files() const {
        QMap<QString, QByteArray> out;
        QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            f.open(QIODevice::ReadOnly);
            out.insert(QDir(m_dir.path()).relativeFilePath(f.fileName()), f.readAll());
        }
        return out;
    }

private:
    QTemporaryDir m_dir;
    bool m_had;
    QByteArray m_old;
};

// Opens the area's context menu with the pointer over the character at position; the menu shown.
inline QMenu* contextMenuAt(TextArea* area, int position) {
    QTextCursor c(area->document());
    c.setPosition(position);
    const QPoint at = area->cursorRect(c).center() + QPoint(2, 0);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, area->viewport()->mapToGlobal(at));
    QApplication::sendEvent(area->viewport(), &e);
    QMenu* menu = nullptr;
    waitUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    });
    return menu;
}

inline QStringList itemTexts(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Chooses the item of that text and closes the menu.
inline bool choose(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) {
            a->trigger();
            menu->close();
            return true;
        }
    menu->close();
    return false;
}

} // namespace Spelling
