/*
 * Reads the stored value before the base class opens and writes it back before the base class
 * closes; the destructor does that write for a box destroyed while still open.
 */
#include "ui/CheckBoxAutoPrefs.h"

#include "core/QuarnPrefs.h"

CheckBoxAutoPrefs::CheckBoxAutoPrefs(QWidget* parent) : CheckBox(parent) {}

CheckBoxAutoPrefs::CheckBoxAutoPrefs(const QString& caption, QWidget* parent) : CheckBox(caption, parent) {}

CheckBoxAutoPrefs::~CheckBoxAutoPrefs() {
    if (isOpen())
        QuarnPrefs::SetPref(objectName(), Value());
}

void CheckBoxAutoPrefs::Event_Open() {
    setValue(QuarnPrefs::GetPref(objectName(), DefaultValue));
    CheckBox::Event_Open();
}

void CheckBoxAutoPrefs::Event_Close() {
    QuarnPrefs::SetPref(objectName(), Value());
    CheckBox::Event_Close();
}
