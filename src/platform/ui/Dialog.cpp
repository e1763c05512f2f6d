/*
 * Sends reject() of a visible dialog through close(); a flag set during the close event lets the
 * reject() that comes back from there hide it.
 */
#include "platform/ui/Dialog.h"

#include <QEvent>

Dialog::Dialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

bool Dialog::asksNothing(const QWidget* window) {
    const auto* dialog = qobject_cast<const Dialog*>(window);
    return dialog && dialog->m_asksNothing;
}

void Dialog::reject() {
    // Inside the close handling (QDialog::closeEvent rejects), or already hidden: hide as Qt does.
    if (m_inClose || !isVisible()) {
        QDialog::reject();
        return;
    }
    close();
}

bool Dialog::event(QEvent* e) {
    if (e->type() != QEvent::Close)
        return QDialog::event(e);
    const bool outer = m_inClose;
    m_inClose = true;
    const bool handled = QDialog::event(e);
    // Restored, not cleared: a close nested in another leaves the outer one marked.
    m_inClose = outer;
    return handled;
}
