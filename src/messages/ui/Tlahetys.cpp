/*
 * Composer window for one outgoing message: address fields, a title line, a ComposerTextEdit body
 * and two status buttons. It opens empty, as a reply (PrepareReply) or on a stored message
 * (LoadMessage), which replaces message_ with one bound to the stored index. Menu and popup
 * commands fill the body from files, the clipboard or a signature. The buttons set unfinished_ and
 * statusChosen_ and ask to close. closeEvent asks mayClose once, which compares against the
 * opening state through changed() and saves. keepAsUnfinished saves without asking, and settled_
 * and closeDecided_ stop a second question or save.
 */
#include "messages/ui/Tlahetys.h"

#include "foundation/CodePage.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/Prompter.h"
#include "messages/ReplyPreparation.h"
#include "messages/ui/ComposerMenus.h"
#include "messages/ui/ComposerTextEdit.h"
#include "messages/ui/ComposerTexts.h"
#include "sevenplus/SectionExtractor.h"
#include "store/MessageStore.h"
#include "store/WholeFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace krx {

namespace {

namespace t = composertexts;

// Maximum number of characters in the title line edit.
constexpr int titleLength = 80;

// A name from the 7plus list stays inside decode\: it must be a name the collection itself
// would give a file there, with no folder and no way up.
bool isPlainFileName(const QString &name) {
    // An empty name is refused first; any name that the ANSI conversion or sectionFileName changes
    // is refused too.
    return !name.isEmpty() && SectionExtractor::sectionFileName(stringToAnsi(name)) == name;
}

} // namespace

Tlahetys::Tlahetys(ComposerContext context, int number, QWidget *parent)
    : MdiChildWindow(parent), context_(std::move(context)), number_(number),
      menus_(std::make_unique<ComposerMenus>(context_.language, this)) {
    // Without an index this is a new message, so storedNumber gives nullopt until LoadMessage
    // replaces it.
    message_.emplace(
        OutgoingServices{context_.store, context_.clock, context_.prompter, context_.language},
        OwnStation{context_.ownCall, context_.homeBbs});
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(t::caption.in(context_.language));
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menus_->menuBar());
    // buildFields must come before buildButtons, so the buttons end up below the text, and before
    // the focus proxy and privat() lines, which need address_.
    buildFields();
    buildButtons();
    connectCommands();
    setFocusProxy(address_->kenelle());
    // The box state as opened is what changed() compares against, so only the user's changes
    // count.
    openedPrivate_ = privat()->isChecked();
}

std::optional<qint32> Tlahetys::storedNumber() const {
    return message_->isNew() ? std::nullopt : message_->number();
}

Tlahetys::~Tlahetys() = default;

void Tlahetys::buildFields() {
    const Language language = context_.language;
    auto *header = new QGroupBox(t::headerBox.in(language));
    auto *grid = new QGridLayout(header);
    address_ = new AddressFields(context_, this);
    // These filters send Enter and Esc from the fields to eventFilter.
    address_->kenelle()->installEventFilter(this);
    address_->kautta()->installEventFilter(this);
    msg_aihe_ = new QLineEdit;
    msg_aihe_->setMaxLength(titleLength);
    msg_aihe_->setObjectName(QStringLiteral("msg_aihe"));
    msg_aihe_->installEventFilter(this);
    address_->addTo(grid, 0);
    grid->addWidget(new QLabel(t::titleLabel.in(language)), 1, 0);
    grid->addWidget(msg_aihe_, 1, 1, 1, 5);

    memo_ = new ComposerTextEdit;
    memo_->setObjectName(QStringLiteral("memo"));
    memo_->installEventFilter(this);
    // The custom policy replaces QTextEdit's own context menu with the composer's popup.
    memo_->setContextMenuPolicy(Qt::CustomContextMenu);

    layout()->addWidget(header);
    layout()->addWidget(memo_);
    connect(memo_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { menus_->popup()->popup(memo_->mapToGlobal(at)); });
    connect(memo_, &ComposerTextEdit::fileDropped, this, &Tlahetys::fileDropped);
    connect(memo_, &ComposerTextEdit::sevenPlusNameDropped, this, &Tlahetys::sevenPlusNameDropped);
}

void Tlahetys::buildButtons() {
    Lahetabtn_ = new QPushButton(t::toBeSent.in(context_.language));
    Lahetabtn_->setObjectName(QStringLiteral("Lahetabtn"));
    keskenbtn_ = new QPushButton(t::unfinished.in(context_.language));
    keskenbtn_->setObjectName(QStringLiteral("keskenbtn"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(keskenbtn_);
    row->addWidget(Lahetabtn_);
    // layout() is the QVBoxLayout made in the constructor; the cast depends on that.
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    connect(Lahetabtn_, &QPushButton::clicked, this, [this] {
        unfinished_ = false;
        // statusChosen_ lets changed() compare the chosen status with a stored message's status.
        statusChosen_ = true;
        requestClose();
    });
    connect(keskenbtn_, &QPushButton::clicked, this, [this] {
        unfinished_ = true;
        statusChosen_ = true;
        requestClose();
    });
}

void Tlahetys::onCommand(ComposerCommand command, void (Tlahetys::*handler)()) {
    QAction *popupAction = menus_->popupAction(command);
    connect(popupAction, &QAction::triggered, this, handler);
    // Close and ToggleFont are wired only from the popup; their menu bar actions are not connected
    // here.
    if (command != ComposerCommand::Close && command != ComposerCommand::ToggleFont)
        connect(menus_->action(command), &QAction::triggered, this, handler);
}

void Tlahetys::connectCommands() {
    using C = ComposerCommand;
    onCommand(C::Cut, &Tlahetys::Leikkaa1Click);
    onCommand(C::Copy, &Tlahetys::Kopioi1Click);
    onCommand(C::Paste, &Tlahetys::Liita1Click);
    onCommand(C::SelectAll, &Tlahetys::Valitsekaikki1Click);
    onCommand(C::Signature, &Tlahetys::Allekirjoitus1Click);
    onCommand(C::InsertFile, &Tlahetys::Liitatiedosto1Click);
    onCommand(C::LoadBaseFile, &Tlahetys::Haepohjaksi1Click);
    onCommand(C::Close, &Tlahetys::requestClose);
    onCommand(C::ToggleFont, &Tlahetys::Vaihdafont1Click);
}

// ---- opening --------------------------------------------------------------------------------

void Tlahetys::PrepareReply(int listIndex, const HeaderRecord &answered) {
    const MessageStore &store = context_.store;
    // An unknown list index or a missing quote file opens nothing, with no notice.
    if (!store.catalog().contains(listIndex))
        return;
    const std::optional<QString> path =
        findQuoteFile(context_.directory, store.catalog().name(listIndex), answered.number);
    if (!path)
        return;
    const FileResult<QByteArray> text = readWholeFile(*path);
    if (!text.ok()) {
        context_.prompter.message(QString(), t::fileOpeningFailed.in(context_.language),
                                  MessageIcon::Error, MessageButtons::Ok);
        return;
    }
    const ReplyQuote quote = quoteMessage(text.value());
    // showQuote turns reply mode on, so all the user adds is black against the grey quote.
    memo_->showQuote(ansiToString(quote.text));
    bool asBulletin = false;
    // The question is asked only when asksBulletinReply allows it; otherwise the reply is not a
    // bulletin.
    if (asksBulletinReply(answered))
        asBulletin = context_.prompter.message(t::question.in(context_.language),
                                               t::replyAsBulletin.in(context_.language),
                                               MessageIcon::Question,
                                               MessageButtons::YesNo) == MessageAnswer::Yes;
    const ReplyAddress address = replyAddress(answered, quote, asBulletin);
    kenelle()->setText(ansiToString(address.to));
    kautta()->setText(ansiToString(address.via));
    privat()->setChecked(address.isPrivate);
    msg_aihe_->setText(ansiToString(replyTitle(answered.title.text())));
    // QLineEdit::setText clears the modified flag, and the box state is taken again here, so the
    // reply's own filling is not seen as a change.
    openedPrivate_ = privat()->isChecked();
    // The reply is written in the text.
    setFocusProxy(memo_);
    memo_->setFocus(Qt::OtherFocusReason);
    // The address book question comes last, after the fields are filled and the focus is in the
    // text.
    if (offersAddressBookEntry(address, context_.addressBook))
        offerAddressBookEntry(address.to, address.via);
}

void Tlahetys::offerAddressBookEntry(const QByteArray &call, const QByteArray &via) {
    const Language language = context_.language;
    const QString station = QString::fromLatin1(call);
    if (context_.prompter.message(
            t::question.in(language),
            t::addToBookStart.in(language) + station + t::addToBookEnd.in(language),
            MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    const std::optional<QString> note = context_.prompter.input(
        t::noteCaptionStart.in(language) + station + t::noteCaptionEnd.in(language),
        t::notePrompt.in(language), QString());
    // A cancelled note adds nothing; an empty note is still added.
    if (!note)
        return;
    if (!context_.addressBook.addLine(addressBookLine(call, stringToAnsi(*note), via)).ok())
        context_.prompter.message(QString(), t::addressBookNotSaved.in(language),
                                  MessageIcon::Error, MessageButtons::Ok);
}

void Tlahetys::LoadMessage(int index, const HeaderRecord &record) {
    // Re-created with the list index and the stored number, so a later save writes back to the
    // stored message.
    message_.emplace(
        OutgoingServices{context_.store, context_.clock, context_.prompter, context_.language},
        OwnStation{context_.ownCall, context_.homeBbs}, index, record.number);
    kenelle()->setText(ansiToString(record.to.text()));
    kautta()->setText(ansiToString(record.via.text()));
    msg_aihe_->setText(ansiToString(record.title.text()));
    // Kind 'P' marks a private message.
    privat()->setChecked(record.kind == 'P');
    openedPrivate_ = privat()->isChecked();
    storedStatus_ = record.status;
    // Clearing the modified flag after loading keeps the loaded text from counting as a change,
    // even when loadText gave nothing.
    if (const std::optional<QString> text = message_->loadText())
        memo_->setPlainText(*text);
    memo_->document()->setModified(false);
}

// ---- keys and fields ------------------------------------------------------------------------

bool Tlahetys::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Esc in any filtered field asks to close the window rather than clearing the field.
        if (key == Qt::Key_Escape) {
            requestClose();
            return true;
        }
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && (watched == kenelle() || watched == kautta())) {
            // Where the window is not active the focus moves without a focus-out event.
            if (watched == kenelle())
                address_->fillVia();
            // Enter steps kenelle or kautta to the title, and the title to the text, instead of
            // pressing a default button.
            msg_aihe_->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (enter && watched == msg_aihe_) {
            memo_->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return MdiChildWindow::eventFilter(watched, event);
}

// ---- text commands --------------------------------------------------------------------------

void Tlahetys::Leikkaa1Click() {
    // Cut acts only on a focused line edit or a focused text; copy below falls back to the text in
    // any case.
    if (auto *line = qobject_cast<QLineEdit *>(focusWidget()))
        line->cut();
    else if (memo_->hasFocus())
        memo_->cut();
}

void Tlahetys::Kopioi1Click() {
    if (auto *line = qobject_cast<QLineEdit *>(focusWidget()))
        line->copy();
    else
        memo_->copy();
}

void Tlahetys::Liita1Click() {
    // Pasting happens only when the clipboard holds text.
    if (!QApplication::clipboard()->mimeData() || !QApplication::clipboard()->mimeData()->hasText())
        return;
    if (auto *line = qobject_cast<QLineEdit *>(focusWidget()))
        line->paste();
    else
        memo_->paste();
}

void Tlahetys::Valitsekaikki1Click() {
    // The text gets the focus first, so Select All always selects the body even when a line edit
    // had the focus.
    memo_->setFocus();
    memo_->selectAll();
}

void Tlahetys::Allekirjoitus1Click() {
    // sign.txt is read from the program directory and appended as its own line.
    const QString path = context_.directory.resolve(QStringLiteral("sign.txt"));
    const FileResult<QByteArray> signature = readWholeFile(path);
    if (!signature.ok()) {
        context_.prompter.show(t::signatureMissing.in(context_.language));
        return;
    }
    memo_->appendLine(ansiToString(signature.value()));
}

std::optional<QString> Tlahetys::readFile(const QString &path) {
    const FileResult<QByteArray> content = readWholeFile(path);
    if (!content.ok()) {
        context_.prompter.message(QString(), t::fileOpeningFailed.in(context_.language),
                                  MessageIcon::Error, MessageButtons::Ok);
        return std::nullopt;
    }
    // textOfMessageFile turns the raw bytes into the text shown.
    return textOfMessageFile(content.value());
}

std::optional<QString> Tlahetys::readChosenFile() {
    const std::optional<QString> path = context_.prompter.openFileName(
        QString(), context_.directory.root(), t::fileFilter.in(context_.language));
    if (!path)
        return std::nullopt;
    return readFile(*path);
}

void Tlahetys::Liitatiedosto1Click() {
    if (const std::optional<QString> text = readChosenFile())
        memo_->insertAtCaret(*text);
}

void Tlahetys::Haepohjaksi1Click() {
    if (const std::optional<QString> text = readChosenFile())
        memo_->replaceText(*text);
}

void Tlahetys::Vaihdafont1Click() {
    toggleFont();
    // The new toggle state is sent on so other windows can follow it.
    emit toggleChanged(isToggled());
}

void Tlahetys::fontInUseChanged() {
    // Nothing happens while menus_ is null.
    if (menus_)
        menus_->popupAction(ComposerCommand::ToggleFont)->setChecked(isToggled());
}

void Tlahetys::fileDropped(const QString &path) {
    if (const std::optional<QString> text = readFile(path))
        memo_->appendText(*text);
}

void Tlahetys::sevenPlusNameDropped(const QString &name) {
    const QString trimmed = name.trimmed();
    const std::optional<QString> text = readFile(
        isPlainFileName(trimmed) ? context_.directory.resolve(QStringLiteral("decode\\") + trimmed)
                                 : QString());
    if (text)
        memo_->replaceText(*text);
}

// ---- closing --------------------------------------------------------------------------------

void Tlahetys::requestClose() {
    // Inside the MDI area the frame closes, and asks this window first.
    if (QMdiSubWindow *frame = subWindow())
        frame->close();
    else
        close();
}

// Besides what was typed: the private box, and on a stored message a status button that
// changes its status ("To be sent" on an unfinished one sends it).
bool Tlahetys::changed() const {
    // For example, a stored unfinished message with To be sent pressed gives notSent, which
    // differs from the stored status, so the message counts as changed even with nothing typed.
    const char chosen = unfinished_ ? status::unfinished : status::notSent;
    return memo_->document()->isModified() || kenelle()->isModified() || kautta()->isModified() ||
           msg_aihe_->isModified() || privat()->isChecked() != openedPrivate_ ||
           (statusChosen_ && storedStatus_ && *storedStatus_ != chosen);
}

bool Tlahetys::mayClose() {
    if (!changed())
        return true;
    const Language language = context_.language;
    // The question follows unfinished_, which is set by whichever status button was pressed.
    const MessageAnswer answer = context_.prompter.message(
        t::question.in(language), (unfinished_ ? t::saveUnfinished : t::saveToBeSent).in(language),
        MessageIcon::Warning, MessageButtons::YesNoCancel);
    // settled_ is checked after the modal question returns, since keepAsUnfinished may have saved
    // meanwhile.
    if (settled_)
        return true; // the program ended while the question was open, and kept the message
    if (answer == MessageAnswer::Cancel)
        return false;
    // No closes without saving; Yes closes only if save succeeds, so a refused save keeps the
    // window open.
    return answer == MessageAnswer::No || save();
}

void Tlahetys::keepAsUnfinished() {
    // Nothing is done when it has already been settled, when closing is already decided, or when
    // nothing changed.
    if (settled_ || closeDecided_ || !changed())
        return;
    settled_ = true;
    // Forcing unfinished_ lets the save go through even without a title.
    unfinished_ = true;
    save();
}

bool Tlahetys::save() {
    // A BBS cancels a message without a title; one to be sent must have it.
    if (!unfinished_ && msg_aihe_->text().trimmed().isEmpty()) {
        context_.prompter.message(QString(), t::titleMissing.in(context_.language),
                                  MessageIcon::Warning, MessageButtons::Ok);
        msg_aihe_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    ComposedMessage message;
    message.to = kenelle()->text();
    message.via = kautta()->text();
    message.title = msg_aihe_->text();
    message.text = memo_->messageText();
    message.isPrivate = privat()->isChecked();
    message.unfinished = unfinished_;
    const std::optional<HeaderRecord> saved = message_->save(message);
    // The via field shows the value the saved header holds, which can differ from what was typed.
    if (saved)
        kautta()->setText(ansiToString(saved->via.text()));
    return saved.has_value();
}

void Tlahetys::closeEvent(QCloseEvent *event) {
    // The question is asked, and closed(number_) emitted, only on the first close that gets this
    // far.
    if (!closeDecided_) {
        // An ignored event keeps the window open; closeDecided_ stays false, so the next close
        // asks again.
        if (!settled_ && !mayClose()) {
            event->ignore();
            return;
        }
        closeDecided_ = true;
        emit closed(number_);
    }
    // Closing is allowed only once it is decided, and only then does the event go to the base
    // class.
    setClosingAllowed(true);
    MdiChildWindow::closeEvent(event);
}

} // namespace krx
