#pragma once

#include "widgets/MdiChildWindow.h"

#include <QIcon>
#include <QList>
#include <functional>

class QLabel;
class QPushButton;
class QSpinBox;

namespace krx {

class Engine;

// The hidden maintenance window (Shift+Ctrl+right click on a toolbar): tunes the host-mode
// polling while the program runs, repairs the list selected in the lists window, shows the
// read and purge rules there, and previews images.
class Tdebug_frm : public MdiChildWindow {
    Q_OBJECT
public:
    // What the window asks of the other windows.
    struct Hooks {
        std::function<void()> repairSelectedList;
        // Shows the lists window's rule lists when hidden, hides them when shown.
        std::function<void()> toggleRules;
        std::function<bool()> rulesShown;
        std::function<QList<QIcon>()> toolbarImages;
    };

    Tdebug_frm(Engine &engine, Hooks hooks, QWidget *parent = nullptr);

    QSpinBox *pollInterval() const { return p_vali_; }
    QSpinBox *fastReadStart() const { return alku_ehto_; }
    QSpinBox *pollBurst() const { return maara_; }
    QPushButton *okButton() const { return Ok_; }
    QPushButton *cancelButton() const { return Button1_; }
    QPushButton *repairButton() const { return korjaaL_; }
    QPushButton *rulesButton() const { return Button2_; }
    QSpinBox *ownImageSelector() const { return UpDown4_; }
    QSpinBox *toolbarImageSelector() const { return UpDown5_; }
    QLabel *ownImage() const { return Image1_; }
    QLabel *toolbarImage() const { return Image2_; }

    // Fills the fields from the running program (done whenever the window is activated).
    void showCurrent();
    void OkClick();
    void Button2Click();

private:
    void showRulesCaption();

    Engine &engine_;
    Hooks hooks_;
    QList<QIcon> n_kuvat_;
    QSpinBox *p_vali_ = nullptr;
    QSpinBox *alku_ehto_ = nullptr;
    QSpinBox *maara_ = nullptr;
    QPushButton *Ok_ = nullptr;
    QPushButton *Button1_ = nullptr;
    QPushButton *korjaaL_ = nullptr;
    QPushButton *Button2_ = nullptr;
    QSpinBox *UpDown4_ = nullptr;
    QSpinBox *UpDown5_ = nullptr;
    QLabel *Image1_ = nullptr;
    QLabel *Image2_ = nullptr;
};

} // namespace krx
