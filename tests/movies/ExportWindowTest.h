#pragma once
// The export dialog alone, shown, with the preferences and the dialogs' last answer as new.
#include "MoviesTestUtil.h"

#include "core/QuarnPrefs.h"
#include "movies/wExportMovie.h"
#include "receiver/InputModule.h"

class ExportWindowTest : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        QuarnPrefs::reset();
        InputModule::reset();
        w = new wExportMovie;
        w->show();
    }
    void TearDown() override {
        delete w;
        QuarnPrefs::reset();
        MoviesTest::TearDown();
    }
    // The control and the groups it stands in enabled, as a probed source leaves them.
    void enableAsProbed(QWidget* control) const {
        for (QWidget* p = control; p && p != w; p = p->parentWidget())
            p->setEnabled(true);
    }
    wExportMovie* w = nullptr;
};
