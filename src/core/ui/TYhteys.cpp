/*
 * Channel-bound dialog with two views swapped in place. One is the list of script names from the
 * ScriptLibrary, with a right-click menu. The other is a plain text editor with Save and Back
 * buttons. `showList` and `showEditor` only toggle widget visibility, and editor visibility is
 * what `isEditing` reports. Every way out, whether OK, Cancel, Esc or the title bar, goes through
 * `report`, so `chosen` is emitted exactly once. A dialog opened through `editMissingScript`
 * closes itself after Save or Back.
 */
#include "core/ui/TYhteys.h"

#include "core/CoreTexts.h"
#include "foundation/CodePage.h"
#include "foundation/Prompter.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krx {

TYhteys::TYhteys(int channel, const ScriptLibrary &scripts, Prompter &prompter, Language language,
                 bool configured, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint),
      channel_(channel), scripts_(scripts), prompter_(prompter), language_(language),
      configured_(configured) {
    setObjectName(QStringLiteral("Yhteys"));
    // The dialog is deleted once closed, so `finish` is the last thing any handler does with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(coretexts::chooserCaption.in(language).arg(channel));
    buildViews();
    // Needs the widgets from `buildViews`; it also sets the starting view to the list with the
    // first script selected.
    showList();
}

void TYhteys::buildViews() {
    qlista_ = new QListWidget;
    qlista_->setObjectName(QStringLiteral("qlista"));
    qlista_->setContextMenuPolicy(Qt::CustomContextMenu);
    Memo1_ = new QPlainTextEdit;
    Memo1_->setObjectName(QStringLiteral("Memo1"));
    Memo1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    OKBtn_ = new QPushButton(coretexts::okButton.in(language_));
    OKBtn_->setObjectName(QStringLiteral("OKBtn"));
    OKBtn_->setDefault(true);
    CancelBtn_ = new QPushButton(coretexts::cancelButton.in(language_));
    CancelBtn_->setObjectName(QStringLiteral("CancelBtn"));
    talleta_ = new QPushButton(coretexts::saveButton.in(language_));
    talleta_->setObjectName(QStringLiteral("talleta"));
    takas_ = new QPushButton(coretexts::cancelButton.in(language_));
    takas_->setObjectName(QStringLiteral("takas"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {OKBtn_, CancelBtn_, talleta_, takas_})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(qlista_);
    layout->addWidget(Memo1_);
    layout->addLayout(buttons);

    popup_ = new QMenu(this);
    popup_->setObjectName(language_ == Language::English ? QStringLiteral("PopupMenu2")
                                                         : QStringLiteral("PopupMenu1"));
    popup_->addAction(coretexts::connectItem.in(language_), this, &TYhteys::OKBtnClick);
    popup_->addAction(coretexts::modifyItem.in(language_), this, &TYhteys::Muokkaa1Click);
    popup_->addAction(coretexts::newItem.in(language_), this, &TYhteys::Uusi1Click);
    popup_->addAction(coretexts::deleteItem.in(language_), this, &TYhteys::Poista1Click);

    connect(OKBtn_, &QPushButton::clicked, this, &TYhteys::OKBtnClick);
    connect(CancelBtn_, &QPushButton::clicked, this, &TYhteys::CancelBtnClick);
    connect(talleta_, &QPushButton::clicked, this, &TYhteys::talletaClick);
    connect(takas_, &QPushButton::clicked, this, &TYhteys::takasClick);
    connect(qlista_, &QListWidget::itemDoubleClicked, this, &TYhteys::OKBtnClick);
    // Connected with a lambda so a right click also moves the selection before the menu opens.
    connect(qlista_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // A right press selects the file under the pointer.
        if (QListWidgetItem *item = qlista_->itemAt(at))
            qlista_->setCurrentItem(item);
        // The menu opens even over empty space; its actions then work on the current item, or on
        // an empty name if there is none.
        popup_->popup(qlista_->viewport()->mapToGlobal(at));
    });
}

bool TYhteys::isEditing() const {
    return !Memo1_->isHidden();
}

void TYhteys::showList() {
    qlista_->clear();
    // The first script is selected so that OK or Enter without a click picks it.
    qlista_->addItems(scripts_.names());
    if (qlista_->count() > 0)
        qlista_->setCurrentRow(0);
    Memo1_->hide();
    qlista_->show();
    talleta_->hide();
    takas_->hide();
    OKBtn_->show();
    CancelBtn_->show();
    // The title is restored only if `showEditor` saved one; `exchange` empties it, so a later
    // `showList` leaves the title alone.
    if (!captionBeforeEditing_.isEmpty())
        setWindowTitle(std::exchange(captionBeforeEditing_, {}));
    qlista_->setFocus();
}

void TYhteys::showEditor() {
    qlista_->hide();
    OKBtn_->hide();
    CancelBtn_->hide();
    Memo1_->show();
    talleta_->show();
    takas_->show();
    // Saved before the editing caption replaces it, so that `showList` can put it back.
    captionBeforeEditing_ = windowTitle();
    setWindowTitle(coretexts::editingCaption.in(language_));
    Memo1_->setFocus();
}

QString TYhteys::selectedName() const {
    const QListWidgetItem *item = qlista_->currentItem();
    // An empty name means nothing is selected; `OKBtnClick` turns it into no choice.
    return item ? item->text() : QString();
}

// Once, however the chooser closes.
void TYhteys::report(const std::optional<QString> &scriptPath) {
    // `exchange` sets `finished_` and returns its old value, so only the first call emits.
    if (!std::exchange(finished_, true))
        emit chosen(channel_, scriptPath);
}

void TYhteys::finish(const std::optional<QString> &scriptPath) {
    // Reporting before `close` means the `closeEvent` that follows finds `finished_` set and
    // cannot replace the choice with nothing.
    report(scriptPath);
    close();
}

// QDialog's own would reject(), which closes by way of Cancel and so cancels this close.
void TYhteys::closeEvent(QCloseEvent *event) {
    // Reports nothing chosen, unless a choice was already reported, and lets the close go ahead.
    report(std::nullopt);
    event->accept();
}

void TYhteys::reject() {
    // Esc in the editor returns to the list instead of closing the dialog.
    if (isEditing())
        takasClick();
    else
        CancelBtnClick();
}

void TYhteys::OKBtnClick() {
    // When not configured, the dialog signals that and closes with nothing chosen, whatever is
    // selected.
    if (!configured_) {
        emit notConfigured();
        finish(std::nullopt);
        return;
    }
    const QString name = selectedName();
    // A selected name is turned into a path by `ScriptLibrary::pathOf`; no selection gives
    // nothing.
    finish(name.isEmpty() ? std::nullopt : std::optional(ScriptLibrary::pathOf(name)));
}

void TYhteys::CancelBtnClick() {
    finish(std::nullopt);
}

void TYhteys::Muokkaa1Click() {
    // Editing an existing file: Save later writes back under the selected name.
    newFile_ = false;
    Memo1_->clear();
    // If the file cannot be read, the editor opens empty.
    if (const std::optional<QByteArray> text = scripts_.read(selectedName()))
        Memo1_->setPlainText(ansiToString(*text));
    showEditor();
}

std::optional<QString> TYhteys::askFileName() {
    const std::optional<QString> name =
        prompter_.input(coretexts::fileNameCaption.in(language_),
                        coretexts::fileNamePrompt.in(language_), QString());
    // Cancel or a blank answer gives nothing; surrounding spaces are trimmed before the name goes
    // to `withTextExtension`.
    if (!name || name->trimmed().isEmpty())
        return std::nullopt;
    return ScriptLibrary::withTextExtension(name->trimmed());
}

void TYhteys::Uusi1Click() {
    newFile_ = true;
    Memo1_->clear();
    const std::optional<QString> name = askFileName();
    // On cancel the list stays as it is and the editor is not shown.
    if (!name)
        return;
    editedName_ = *name;
    showEditor();
}

void TYhteys::editMissingScript(const QString &name) {
    newFile_ = true;
    missingScript_ = true;
    // The editor is opened at once with no name prompt; Save uses this name.
    editedName_ = ScriptLibrary::withTextExtension(name);
    Memo1_->clear();
    showEditor();
}

bool TYhteys::save(const QString &name) {
    // A name that `isPlainName` refuses is reported and the editor stays open, so nothing is lost.
    if (!ScriptLibrary::isPlainName(name)) {
        prompter_.message(QString(), coretexts::scriptNameRefused.in(language_).arg(name),
                          MessageIcon::Warning, MessageButtons::Ok);
        return false;
    }
    QByteArray text = stringToAnsi(Memo1_->toPlainText());
    // The editor separates lines with "\n" and the file gets "\r\n", so "a\nb" is written as
    // "a\r\nb".
    text.replace('\n', "\r\n");
    // `write` returns an error text on failure; the editor stays open with the text still in it.
    if (const std::optional<QString> error = scripts_.write(name, text)) {
        prompter_.message(QString(), coretexts::scriptNotSaved.in(language_).arg(*error),
                          MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    return true;
}

void TYhteys::talletaClick() {
    // A new file takes the name given when it was created; an edited one takes the list's
    // selection.
    QString name = newFile_ ? editedName_ : selectedName();
    // If the selected name cannot be read, for example because nothing is selected, a name is
    // asked for. Cancelling that keeps the editor open.
    if (!newFile_ && !scripts_.read(name)) {
        const std::optional<QString> asked = askFileName();
        if (!asked)
            return;
        name = *asked;
    }
    if (!save(name))
        return;
    // Reloading the list makes a new file show up in it.
    showList();
    // In the missing-script case the waiting command is told it may run again, and the dialog
    // closes with nothing chosen.
    if (std::exchange(missingScript_, false)) {
        emit missingScriptSaved();
        finish(std::nullopt);
    }
}

void TYhteys::takasClick() {
    showList();
    // Back from the missing-script editor also closes the dialog, without a choice.
    if (std::exchange(missingScript_, false))
        finish(std::nullopt);
}

void TYhteys::Poista1Click() {
    const QString name = selectedName();
    // With an empty list or no selection there is nothing to delete.
    if (qlista_->count() == 0 || name.isEmpty())
        return;
    const MessageAnswer answer =
        prompter_.message(QString(), coretexts::deleteQuestion.in(language_).arg(name),
                          MessageIcon::Warning, MessageButtons::YesNo);
    // Only an explicit No stops the delete; any other answer goes on.
    if (answer == MessageAnswer::No)
        return;
    scripts_.remove(name);
    // The item is removed from the list directly, without reloading the names.
    delete qlista_->currentItem();
}

} // namespace krx
