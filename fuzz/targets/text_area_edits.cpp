// The user's keys and the program's calls on both text layers, against a plain model of what the
// user sees (tests/support/TextEditModel.h): the first byte picks the layer (its lowest bit) and
// whether an input method composes among the steps (the next bit), every further byte a choice of
// the next step.
#include "../FuzzTarget.h"

#include "../../tests/support/TextEditModel.h"

#include <QWidget>

#include "ui/UndoEditField.h"

namespace {

// Each layer alone in a shown window with the focus, made once.
TextArea* layer(bool undoing) {
    static QWidget* windows[2] = {};
    static TextArea* areas[2] = {};
    const int i = undoing ? 1 : 0;
    if (!areas[i]) {
        windows[i] = new QWidget;
        windows[i]->resize(400, 300);
        areas[i] = undoing ? new UndoEditField(windows[i]) : new TextArea(windows[i]);
        areas[i]->resize(400, 300);
        windows[i]->show();
        windows[i]->activateWindow();
        areas[i]->setFocus(Qt::OtherFocusReason);
    }
    return areas[i];
}

} // namespace

FUZZ_TARGET(text_area_edits) {
    if (size == 0)
        return 0;
    const bool undoing = data[0] & 1;
    const bool composing = data[0] & 2;
    TextArea* area = layer(undoing);
    area->setFocus(Qt::OtherFocusReason);
    TextEditModel::BytesChooser chooser(data + 1, size - 1);
    TextEditModel::Run run(area, chooser, undoing, composing);
    const bool ok = run.run(int(size));
    FUZZ_CHECK(ok, run.error());
    return 0;
}
