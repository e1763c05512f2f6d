#pragma once
// The program-wide hooks the main window's first opening puts in place (the real info window,
// the panes' messages and progress): a test that opens the main window puts back what was there
// before, so a later test in the same process meets the hooks its own fixture chose.
#include "core/GlobalsHooks.h"
#include "receiver/DreamboxHooks.h"
#include "receiver/VLCShell.h"
#include "streaming/wStream.h"

class InstalledHooks {
public:
    InstalledHooks()
        : globals(Globals::hooks()), dreambox(Dreambox::hooks()), stream(wStream::hooks()),
          vlcShell(VLCShell::hooks()) {}

    void restore() const {
        // The timers' stop is chained once per process, whatever window comes after.
        auto stopAllTimers = Globals::hooks().stopAllTimers;
        Globals::hooks() = globals;
        Globals::hooks().stopAllTimers = stopAllTimers;
        Dreambox::hooks() = dreambox;
        wStream::hooks() = stream;
        VLCShell::hooks() = vlcShell;
    }

private:
    Globals::Hooks globals;
    Dreambox::Hooks dreambox;
    wStream::Hooks stream;
    VLCShell::Hooks vlcShell;
};
