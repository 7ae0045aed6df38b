#pragma once

#include "messages/SevenPlusSeriesMaker.h"
#include "messages/ui/ComposerContext.h"
#include "widgets/MdiChildWindow.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace krx {

class AddressFields;

// The 7plus sending window: a file chosen from pub is cut into a 7plus series, each part an
// outgoing message to be sent, after an info message when one is written. A failure of the
// coder, or no file chosen, leaves the window open for another try; the window frees itself
// when it has closed.
class Tplus7 : public MdiChildWindow {
    Q_OBJECT
public:
    explicit Tplus7(ComposerContext context, QWidget *parent = nullptr);
    ~Tplus7() override;

    QLineEdit *kenelle() const;
    QLineEdit *kautta() const;
    QCheckBox *privat() const;
    QToolButton *avaa_oskirja() const;
    QLineEdit *tiedosto() const { return tiedosto_; }
    QPushButton *selaa() const { return selaa_; }
    QButtonGroup *RadioGroup1() const { return RadioGroup1_; }
    QLabel *parametriLabel() const { return parametriLabel_; }
    QSpinBox *parametri() const { return parametri_; }
    QPlainTextEdit *Memo1() const { return Memo1_; }
    QToolButton *Lahetabtn() const { return Lahetabtn_; }
    QToolButton *keskenbtn() const { return keskenbtn_; }
    QToolButton *Vaihda_fontbtn() const { return Vaihda_fontbtn_; }

    // The user ends the program: a window holding typed text asks whether it may be lost.
    // False keeps the program running.
    bool mayEndProgram();

signals:
    // Asked to make a series while the program is not configured: the first-run warning is due.
    void notConfigured();
    // The user toggled the font (stored as `toggle on plus`).
    void toggleChanged(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void fontInUseChanged() override;

private:
    void buildToolButtons();
    void buildHeader();
    void buildPlusBox();
    void chooseSplit(int choice);
    void browse();
    void makeSeries();
    void flipFont();
    void requestClose();
    using KeyHandler = void (Tplus7::*)();
    KeyHandler keyHandler(const QKeyEvent &event) const;

    ComposerContext context_;
    AddressFields *address_ = nullptr;
    QLineEdit *tiedosto_ = nullptr;
    QPushButton *selaa_ = nullptr;
    QButtonGroup *RadioGroup1_ = nullptr;
    QLabel *parametriLabel_ = nullptr;
    QSpinBox *parametri_ = nullptr;
    QPlainTextEdit *Memo1_ = nullptr;
    QToolButton *Lahetabtn_ = nullptr;
    QToolButton *keskenbtn_ = nullptr;
    QToolButton *Vaihda_fontbtn_ = nullptr;
    QString chosenFile_; // the open dialog's current file name
};

} // namespace krx
