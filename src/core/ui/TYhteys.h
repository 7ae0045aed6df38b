#pragma once

#include "core/ScriptLibrary.h"
#include "foundation/Language.h"

#include <QDialog>
#include <optional>

class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace krx {

class Prompter;

// The connect-script chooser of one channel: the scripts of autocon, one of which the user
// starts on the channel, and a plain editor to change, write or delete them. Opened for a
// missing script it goes straight into the editor and asks for the command to run again once
// the script is saved.
class TYhteys : public QDialog {
    Q_OBJECT
public:
    TYhteys(int channel, const ScriptLibrary &scripts, Prompter &prompter, Language language,
            bool configured, QWidget *parent = nullptr);

    int channel() const { return channel_; }
    QListWidget *fileList() const { return qlista_; }
    QPlainTextEdit *editor() const { return Memo1_; }
    bool isEditing() const;

    // The editor for a missing script, empty, which becomes that script when saved.
    void editMissingScript(const QString &name);

    // Handlers of the buttons and of the list's pop-up menu.
    void OKBtnClick();
    void CancelBtnClick();
    void Muokkaa1Click();
    void Uusi1Click();
    void Poista1Click();
    void talletaClick();
    void takasClick();
    // Esc: Cancel of the view shown.
    void reject() override;

signals:
    // The chooser closed, whichever way: the chosen script's program-directory path, or
    // nothing.
    void chosen(int channel, const std::optional<QString> &scriptPath);
    // A missing script has been written: the command that wanted it may run again.
    void missingScriptSaved();
    // OK while the program is not configured: the main window shows its first-run warning.
    void notConfigured();

protected:
    // The window's close button: nothing is chosen.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildViews();
    void showList();
    void showEditor();
    std::optional<QString> askFileName();
    bool save(const QString &name);
    QString selectedName() const;
    void report(const std::optional<QString> &scriptPath);
    void finish(const std::optional<QString> &scriptPath);

    int channel_;
    const ScriptLibrary &scripts_;
    Prompter &prompter_;
    Language language_;
    bool configured_;
    QListWidget *qlista_ = nullptr;
    QPlainTextEdit *Memo1_ = nullptr;
    QPushButton *OKBtn_ = nullptr;
    QPushButton *CancelBtn_ = nullptr;
    QPushButton *talleta_ = nullptr;
    QPushButton *takas_ = nullptr;
    QMenu *popup_ = nullptr;
    bool newFile_ = false;
    bool missingScript_ = false;
    QString editedName_;
    QString captionBeforeEditing_;
    bool finished_ = false;
};

} // namespace krx
