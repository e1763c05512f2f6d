#pragma once
// Tests that cannot use a part of this machine (VLC as another user, the browser driver, ...)
// skip saying why. Under scripts/test each skip's reason is written to the file named by
// VELTRANO_SKIP_LOG, and the script reports the skips once at the end, counted by reason.
#include <QString>

#include <gtest/gtest.h>

namespace MachineSkips {

// Adds the listener that writes the reasons (test main).
void recordSkipsOfThisRun();

// Why the web-page tests cannot drive the browser here (playwright-core from npm in
// tests/browser, Debian's chromium); empty when they can.
QString browserDriverMissing();

// Whether this is a CI run (CI=true): there a missing part that the scripts install is a
// failure, not a skip.
bool onCi();

} // namespace MachineSkips

// Skips the test when a part the scripts install is missing (the text says which and why), and
// fails it on CI.
#define SKIP_WITHOUT_INSTALLED_PART(missing)                                                                 \
    do {                                                                                                     \
        const QString missing_ = (missing);                                                                  \
        if (!missing_.isEmpty()) {                                                                           \
            if (MachineSkips::onCi())                                                                        \
                FAIL() << qPrintable(missing_) << " (a CI run must have it)";                                \
            GTEST_SKIP() << qPrintable(missing_);                                                            \
        }                                                                                                    \
    } while (false)
