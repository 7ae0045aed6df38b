#pragma once

#include "foundation/Language.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace krx {

class Prompter;

// The About box: the program's name and version, the platform it runs on and what it works
// with. A double click on the version shows the platform's version number.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(Language language, Prompter &prompter, QWidget *parent = nullptr);

    QLabel *productName() const { return ProductName_; }
    QLabel *version() const { return Version_; }
    QLabel *comments() const { return Comments_; }
    QPushButton *okButton() const { return OKButton_; }

    // The platform by its product name and version ("Debian GNU/Linux 12 (bookworm)").
    static QString platformText(Language language);
    // The platform's kernel version as 8 hexadecimal digits: major, minor, two of patch.
    static QString platformVersionNumber();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Prompter &prompter_;
    QLabel *ProductName_ = nullptr;
    QLabel *Version_ = nullptr;
    QLabel *Comments_ = nullptr;
    QPushButton *OKButton_ = nullptr;
};

} // namespace krx
