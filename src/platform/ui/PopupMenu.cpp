#include "platform/ui/PopupMenu.h"

#include <QLineEdit>
#include <QMouseEvent>

#include "platform/ui/ControlLifecycle.h"
#include "platform/ui/TextField.h"

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent) {
    setFocusPolicy(Qt::NoFocus);
    // The pointer moving over the menu is an event of the menu (a help text follows it).
    setMouseTracking(true);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Event_Change(); });
    connect(this, &QComboBox::editTextChanged, this, [this] { emit TextChange(); });
    m_life = new ControlLifecycle(
        this, [this] { Event_Open(); }, [this] { Event_Close(); });
}

void PopupMenu::mouseMoveEvent(QMouseEvent* e) {
    QComboBox::mouseMoveEvent(e);
    // A move with no button held is the menu's own; the control under it does not get it.
    if (e->buttons() == Qt::NoButton)
        e->accept();
}

void PopupMenu::open() {
    m_life->open();
}
void PopupMenu::close() {
    m_life->close();
}

void PopupMenu::AddRow(const QString& text) {
    addItem(text);
}
void PopupMenu::AddRows(const QStringList& texts) {
    addItems(texts);
}
void PopupMenu::AddSeparator() {
    insertSeparator(count());
}
void PopupMenu::InsertRow(int row, const QString& text) {
    insertItem(row, text);
}
void PopupMenu::RemoveRow(int row) {
    removeItem(row);
}
void PopupMenu::DeleteAllRows() {
    clear();
}

void PopupMenu::setText(const QString& text) {
    if (isEditable()) {
        setEditText(text);
        return;
    }
    const int i = findText(text, Qt::MatchFixedString);
    if (i >= 0)
        setCurrentIndex(i);
}

ComboBox::ComboBox(QWidget* parent) : PopupMenu(parent) {
    // Its text is one line (a codec, a bitrate): what the user puts in comes without line breaks.
    setEditable(true);
    setLineEdit(new TextField(this));
    setInsertPolicy(QComboBox::NoInsert);
    setFocusPolicy(Qt::StrongFocus);
}

bool PopupMenu::isOpen() const {
    return m_life->isOpen();
}
