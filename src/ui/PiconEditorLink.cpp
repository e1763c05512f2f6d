/*
 * Keeps a plain pointer to the current picon editor, without owning it.
 */
#include "ui/PiconEditorLink.h"

namespace {
PiconEditorLink* g_current = nullptr;
}

void PiconEditorLink::setCurrent(PiconEditorLink* editor) {
    g_current = editor;
}

PiconEditorLink* PiconEditorLink::current() {
    return g_current;
}
