#pragma once
#include <memory>

#include "ui/ResizeableSheetWindow.h"

class CloseButtonClass;
class EditFieldQNL;
class PushButton;
class VLCShell;

// What one VLC run has written: "PID: " and its process id, then its collected output (the
// receiver's login is masked in it by the run). A snapshot; Refresh takes a new one.
class wStreaminfo : public ResizeableSheetWindow {
    Q_OBJECT
public:
    // Opens the sheet on the run, or, without one, on the output of the last run that ended
    // (no Refresh then). Does not wait for the sheet.
    static wStreaminfo* showFor(const std::shared_ptr<VLCShell>& shell, QWidget* parent);
    // The open sheet, if any.
    static wStreaminfo* openInstance();

    explicit wStreaminfo(QWidget* parent = nullptr);
    ~wStreaminfo() override;

    std::shared_ptr<VLCShell> myVLCStreamShell;
    CloseButtonClass* PushButton1 = nullptr;
    EditFieldQNL* DebugField = nullptr;
    PushButton* pbUpdate = nullptr;

    void Init(const std::shared_ptr<VLCShell>& shell);
    void ReadText();
};
