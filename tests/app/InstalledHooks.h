#pragma once
// The program-wide hooks the main window's first opening puts in place (the real info window, the
// panes' messages and progress, the web pages' login): a test that opens the main window puts
// back what was there before, so a later test in the same process meets its own fixture's hooks.
#include "core/GlobalsHooks.h"
#include "receiver/DreamboxHooks.h"
#include "receiver/VLCShell.h"
#include "streaming/StreamingPrefsPage.h"
#include "streaming/wStream.h"
#include "streaming/wStreamToDiskManager.h"
#include "webif/WebIfMobileModule.h"
#include "webif/WebIfModule.h"

class InstalledHooks {
public:
    InstalledHooks()
        : globals(Globals::hooks()), dreambox(Dreambox::hooks()), stream(wStream::hooks()),
          vlcShell(VLCShell::hooks()), web(WebIfModule::hooks()), mobile(WebIfMobileModule::hooks()),
          toDisk(wStreamToDiskManager::hooks()), streamingPrefs(StreamingPrefsPage::hooks()) {}

    void restore() const {
        // The timers' stop is chained once per process, whatever window comes after.
        auto stopAllTimers = Globals::hooks().stopAllTimers;
        Globals::hooks() = globals;
        Globals::hooks().stopAllTimers = stopAllTimers;
        Dreambox::hooks() = dreambox;
        wStream::hooks() = stream;
        VLCShell::hooks() = vlcShell;
        WebIfModule::hooks() = web;
        WebIfMobileModule::hooks() = mobile;
        wStreamToDiskManager::hooks() = toDisk;
        StreamingPrefsPage::hooks() = streamingPrefs;
    }

private:
    Globals::Hooks globals;
    Dreambox::Hooks dreambox;
    wStream::Hooks stream;
    VLCShell::Hooks vlcShell;
    WebIfModule::Hooks web;
    WebIfMobileModule::Hooks mobile;
    wStreamToDiskManager::Hooks toDisk;
    StreamingPrefsPage::Hooks streamingPrefs;
};
