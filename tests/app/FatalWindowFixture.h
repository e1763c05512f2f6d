#pragma once
// The fatal-error window without a support address, asking no receiver, with PATH and the window
// put back after each test.
#include "AppFixture.h"

#include "core/QuarnPrefs.h"
#include "ui/wFatalError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>

class FatalWindowFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        savedPath = qgetenv("PATH");
        Dreambox::state().OFFLINE = true; // the system information asks no receiver
        QuarnPrefs::SetPref("FeedbackMailAddress", QString());
    }
    void TearDown() override {
        if (window)
            window->close();
        qputenv("PATH", savedPath);
        AppFixture::TearDown();
    }
    // The fatal-error window shown with a report, the clipboard holding "before"; closed by TearDown.
    wFatalError* showWindow() {
        QGuiApplication::clipboard()->setText("before");
        window = wFatalError::instance();
        window->init("std::runtime_error: wMain Open\n");
        window->show();
        return window;
    }

    QByteArray savedPath;
    // Stand-ins for programs on PATH, where a test makes them.
    std::unique_ptr<QTemporaryDir> bin;
    QPointer<wFatalError> window;
};
