#pragma once
// The receiver file editor on its own, its transfer messages kept: a get or a put run to its end.
#include "BouquetsTestSupport.h"

#include "bouquets/wEditFile.h"
#include "ui/wBoxTransfer.h"

class EditFileTest : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        editor = new wEditFile(nullptr);
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        wBoxTransfer::hooks().showMessage = [this](QWidget*, const QString& t) { sheets << t; };
    }
    void TearDown() override {
        delete editor;
        wBoxTransfer::hooks() = {};
        PaneTest::TearDown();
    }
    bool get() { return run(&wEditFile::bbGet_Action, &wEditFile::getEnded, false); }
    BoxTransfer::Outcome put() {
        return run(&wEditFile::bbPut_Action, &wEditFile::putEnded, BoxTransfer::Outcome::Cancelled);
    }
    wEditFile* editor = nullptr;

private:
    // Runs the action and gives what its end signal carries (fallback where it ends without one).
    template <typename Signal, typename Result>
    Result run(void (wEditFile::*action)(), Signal signal, Result fallback) {
        bool ended = false;
        Result result = fallback;
        auto c = QObject::connect(editor, signal, [&](Result r) {
            ended = true;
            result = r;
        });
        (editor->*action)();
        waitFor([&] { return ended; });
        QObject::disconnect(c);
        return result;
    }
};
