#pragma once
// The text areas that check spelling and may hold one long line, each set up as its window sets it
// up, in that window: the settings file editor's (wrapped) and the receiver file editor's (not
// wrapped), the text window the IPTV import opens editable (not wrapped), the log window's, the
// export's code field and the IPTV editor's reference field (each wrapped, at its own width). The
// tests and the spelling benchmark share them; no test framework in here.
#include <QApplication>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "bouquets/wEditFile.h"
#include "ftp/wFtpEdit.h"
#include "iptv/wIptvEdit.h"
#include "platform/ui/TextArea.h"
#include "ui/DropFileShellpath.h"
#include "ui/EditFieldQNL.h"
#include "ui/UndoEditField.h"
#include "ui/wEditFieldOnly.h"

namespace SpellingAreas {

// A window with one of the areas, before any file is in it.
struct Opened {
    std::unique_ptr<QWidget> window;
    TextArea* area = nullptr;
    // Puts the file (its path and its text) in, as the window itself does; false where the window
    // did not open it.
    std::function<bool(const QString& file, const QString& text)> load;
};

// The area of a window of the area's class alone, at the size and font its window gives it,
// checking spelling as there.
template <class Area> Opened bare(QSize size, const QFont& font, bool tabChangesFocus = true) {
    Opened o;
    o.window = std::make_unique<QWidget>();
    o.window->setFont(font);
    o.window->resize(size);
    auto* area = new Area(o.window.get());
    area->setGeometry(QRect(QPoint(0, 0), size));
    area->setTabChangesFocus(tabChangesFocus);
    area->setAutomaticallyCheckSpelling(true);
    o.area = area;
    o.load = [area](const QString&, const QString& text) {
        area->setText(text);
        return true;
    };
    return o;
}

inline Opened settingsFileEditor() {
    auto* editor = new wEditFile(nullptr);
    editor->init("satellites.xml", "/etc/tuxbox/");
    Opened o;
    o.window.reset(editor);
    o.area = editor->efEdit;
    o.load = [editor](const QString& file, const QString&) {
        editor->dropFile(file);
        return true;
    };
    return o;
}

// The receiver file editor as the FTP pane opens it.
inline Opened receiverFileEditor() {
    auto* editor = new wFtpEdit(nullptr, nullptr);
    Opened o;
    o.window.reset(editor);
    o.area = editor->efEditText;
    o.load = [editor](const QString& file, const QString&) {
        return editor->init(file, QStringLiteral("/etc/tuxbox/satellites.xml"));
    };
    return o;
}

// The IPTV import's text window, made editable (the area's own font).
inline Opened textWindow() {
    auto* window = new wEditFieldOnly;
    window->EditField1->setReadOnly(false);
    Opened o;
    o.window.reset(window);
    o.area = window->EditField1;
    o.load = [window](const QString&, const QString& text) {
        window->AddText(text, "IPTV");
        return true;
    };
    return o;
}

// The log window's area, 541 by 205, monospace: a log's text comes appended.
inline Opened logArea() {
    Opened o = bare<TextArea>(QSize(541, 205), QApplication::font(), false);
    o.area->setTextFont(QStringLiteral("Monospace"));
    o.load = [area = o.area](const QString&, const QString& text) {
        area->AppendText(text);
        return true;
    };
    return o;
}

// The export's code field, 330 by 111 in the export window.
inline Opened exportCode() {
    return bare<DropFileShellpathTextArea>(QSize(330, 111), QApplication::font());
}

// The IPTV editor's reference field, 510 by 39 in a group of bold 10-point text.
inline Opened iptvReference() {
    QFont f = QApplication::font();
    f.setBold(true);
    f.setPointSizeF(10);
    return bare<IptvLineField>(QSize(510, 39), f);
}

} // namespace SpellingAreas
