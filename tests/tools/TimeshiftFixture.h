#pragma once
// The timeshift sheet at the emulator: the emulator aimed at, the timeshift folder set and the
// sheet's messages collected; for saves in turn, the buffer brought back before each.
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include "support/FakeBox.h"
#include "support/RestoreOnExit.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"

#include "core/GlobalsState.h"
#include "platform/ui/PopupMenu.h"
#include "tools/wTimeshift.h"

struct TimeshiftRun {
    FakeBox box;
    RestoreOnExit<std::function<void(const QString&)>> restore{wTimeshift::showMessage()};
    QStringList messages;
    explicit TimeshiftRun(const FakeBox::Options& options = FakeBox::Options()) : box(options) {
        aimAtFakeBox(box, QStringLiteral("Emulated"), QStringLiteral("enigma2"));
        Globals::state().TimeshiftPath = QStringLiteral("/media/hdd/");
        wTimeshift::showMessage() = [this](const QString& text) { messages.append(text); };
    }
    // The emulator with a timeshift buffer in /media/hdd.
    static FakeBox::Options withBuffer() {
        FakeBox::Options o;
        o.extraArgs = QStringList{QStringLiteral("--timeshift")};
        return o;
    }
};

// Each save moves the buffer away; a copy kept off the receiver brings it back for the next.
struct TimeshiftSaves : TimeshiftRun {
    TimeshiftSaves() : TimeshiftRun(withBuffer()) {}

    // The emulator runs and the buffer is kept aside.
    void keepBuffer() {
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        ASSERT_TRUE(keep.isValid());
        ASSERT_TRUE(QFile::copy(buffer, copy));
    }
    // The sheet ready for another save: no messages yet, the buffer in place, the sheet Ready
    // with its first location chosen.
    void openReady(QPointer<wTimeshift>& w) {
        messages.clear();
        ASSERT_TRUE(QFile::exists(buffer) || QFile::copy(copy, buffer));
        w = wTimeshift::instance();
        ASSERT_TRUE(waitUntil([&] { return w->stage() == wTimeshift::Stage::Ready; }));
        w->pmMovieLocations->setListIndex(0);
    }

    static inline const QString kBuffer = QStringLiteral("timeshift.Xk2R9a");
    const QString buffer = box.rootPath(QStringLiteral("/media/hdd/") + kBuffer);
    QTemporaryDir keep;
    const QString copy = keep.filePath(kBuffer);
};
