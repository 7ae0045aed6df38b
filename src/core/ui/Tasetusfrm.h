#pragma once

#include "core/setup/SetupRun.h"
#include "core/setup/SetupValues.h"
#include "foundation/Language.h"

#include <QDialog>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace krx {

class Prompter;

// The setup wizard of a first run: takes the settings of an older T4 installation from its
// folder, or starts from the settings template alone, lets the user check them on six pages,
// and with "Kaikki valmista" writes the settings and the folders (SetupRun). The program then
// ends, so that the next start runs with the new settings.
class Tasetusfrm : public QDialog {
    Q_OBJECT
public:
    Tasetusfrm(const ProgramDirectory &directory, const QString &programName, Prompter &prompter,
               Language language, QWidget *parent = nullptr);

    enum Page { T4Page, TncPage, ProgramPage, ListPage, BbsPage, AutoconPage };

    QTabWidget *pages() const { return sivut_; }
    SetupValues values() const;
    void showValues(const SetupValues &values);
    Language language() const { return language_; }
    bool attemptStarted() const { return attemptStarted_; }
    QString progressText() const;

    // "Kaikki valmista".
    void valmisClick();

signals:
    // The settings are written: the main window ends the program (CM_SETUP_DONE).
    void setupDone();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Binding {
        std::function<void(SetupValues &)> show; // the value into the field
        std::function<void(SetupValues &)> take; // the field into the value
    };

    void buildPages();
    QWidget *buildT4Page();
    QWidget *buildTncPage();
    QWidget *buildProgramPage();
    QWidget *buildListPage();
    QWidget *buildBbsPage();
    QWidget *buildAutoconPage();
    QLabel *label(const BiText &text, QWidget *buddy = nullptr);
    QGroupBox *group(const BiText &title);
    QSpinBox *spin(const char *name, const SetupValues::Limits &limits,
                   std::function<int &(SetupValues &)> field);
    QLineEdit *line(const char *name, std::function<QByteArray &(SetupValues &)> field);
    QCheckBox *check(const char *name, const BiText &text,
                     std::function<bool &(SetupValues &)> field);
    void translate(std::function<void(Language)> apply);

    void setLanguage(Language language);
    void pageChanged(int index);
    // Leaving the first page reads the T4 folder; false when its files are not there.
    bool leaveFirstPage();
    // Back to the first page and the folder field (the wizard's message 1278).
    void backToPath();
    void focusPage(int index);
    void showTransportFields();
    void updateButtons();
    void refuse(const SetupRefusal &refusal);

    SetupRun run_;
    Prompter &prompter_;
    Language language_;
    std::vector<Binding> bindings_;
    std::vector<std::function<void(Language)>> translations_;
    std::vector<QWidget *> firstFields_;
    QTabWidget *sivut_ = nullptr;
    QComboBox *kieli_ = nullptr;
    QLineEdit *polku_ = nullptr;
    QComboBox *emu_ = nullptr;
    QGroupBox *serialGroup_ = nullptr;
    QGroupBox *agwGroup_ = nullptr;
    QLabel *socketNote_ = nullptr;
    QButtonGroup *speeds_ = nullptr;
    QPlainTextEdit *tnc_ = nullptr;
    QLineEdit *kutsu_ = nullptr;
    QLineEdit *boksi_ = nullptr;
    QLineEdit *agwAddress_ = nullptr;
    QListWidget *ac_ = nullptr;
    QCheckBox *eidx_ = nullptr;
    QPushButton *edellinen_ = nullptr;
    QPushButton *seuraava_ = nullptr;
    QPushButton *valmis_ = nullptr;
    QLabel *tila_ = nullptr;
    int shownPage_ = T4Page;
    QString readFolder_; // the folder text last read, empty for none
    QString t4Folder_;   // the T4 folder the values come from, empty for none
    bool attemptStarted_ = false;
};

} // namespace krx
