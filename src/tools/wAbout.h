#pragma once
#include <functional>

#include "ui/MainPane.h"

class Canvas;
class GroupBox;
class Label;
class OkButtonClass;

// The about pane, the main window's first page: the program's icon and version, the receiver
// web interfaces it works with, the VLC note with a link to the VLC project's page, the
// rights notice and a translator's credit for other languages. OK goes to the working panes.
class wAbout : public MainPane {
    Q_OBJECT
public:
    // leave: what OK does after clearing the start-up greeting (the main window turns to its
    // working panes).
    explicit wAbout(QWidget* parent = nullptr, std::function<void()> leave = {});

    OkButtonClass* pbOk;
    GroupBox* GroupBox1;
    GroupBox* gbVeltrano;
    Label* StaticText1(int index) const { return index == 0 ? m_version : index == 1 ? m_rights : nullptr; }
    Label* StaticText2;
    Label* stRequiredE1WebIF;
    Label* stRequiredE2WebIF;
    Label* StaticText5;
    Label* StaticText6;
    Canvas* Canvas1;
    GroupBox* GroupBox3;
    Label* StaticText10;
    Label* StaticText11;
    Label* stTranslationInfo;
    Label* StaticText7;
    Label* stRequiredE2WebIF1;

    void pbOk_Action();
    void StaticText11_MouseEnter();
    void StaticText11_MouseExit();
    bool StaticText11_MouseDown();
    // Centres the OK button, the icon frame and the VLC note in the pane's width.
    void PlaceControls();
    // The address of the VLC project's page (a setting).
    static QString vlcHomePage();
    // The translator's line is shown only for languages other than English and German.
    static bool showsTranslationInfo(const QString& activeLanguage);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    Label* m_version;
    Label* m_rights;
    std::function<void()> m_leave;
};
