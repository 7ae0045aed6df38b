/*
 * Builds the status-change dialog from a fixed table of status letters, one radio button each, in
 * table order. Each button is enabled only when the header meets what its letter needs, judged
 * once from the store when the window opens. The button whose letter matches the header's current
 * status starts checked and focused. chosenStatus reads the checked button back from choices_, and
 * accept writes that letter through the store to wherever the header now sits before closing.
 */
#include "store/ui/Tstatus_vaihto.h"

#include "store/MessageStore.h"
#include "store/ui/ListsWindowTexts.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace krx {

namespace {

namespace t = listswindowtexts;

// What a status letter needs before it can be chosen. A message written here is never marked
// to be fetched: the fetch would replace its file with the BBS's message of its number.
enum class Needs { Nothing, MessageFile, MessageFileInPersonalList, NotOwnMessage };

// name becomes the button's object name, text its label in the chosen language, status the letter
// written on OK, and needs decides whether the button is enabled.
struct Choice {
    const char *name;
    const BiText &text;
    char status;
    Needs needs;
};

// The order here is the order of the buttons. A header whose status is none of these letters opens
// with no button checked, so chosenStatus gives nothing until the user picks one.
const Choice choices[] = {
    {"ei_mitaan", t::noMarking, status::fresh, Needs::Nothing},
    {"luettava", t::toBeFetched, status::toFetch, Needs::NotOwnMessage},
    {"lukematon", t::notReadYet, status::unread, Needs::MessageFile},
    {"plus_7", t::sevenPlus, status::sevenPlus, Needs::Nothing},
    {"luettu", t::readStatus, status::read, Needs::MessageFile},
    {"poistettava", t::toBeKilled, status::toKill, Needs::Nothing},
    {"lahettamaton", t::notSentYet, status::notSent, Needs::MessageFileInPersonalList},
    {"kesken", t::unfinished, status::unfinished, Needs::MessageFileInPersonalList},
};

} // namespace

Tstatus_vaihto::Tstatus_vaihto(MessageStore &store, int listIndex, int index,
                               const HeaderRecord &record, Language language, QWidget *parent)
    : QDialog(parent), store_(store), listIndex_(listIndex), index_(index), record_(record) {
    setObjectName(QStringLiteral("status_vaihto"));
    setWindowTitle(t::statusCaption.in(language));
    // Qt deletes the dialog once it closes, so no caller may keep using its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        setFont(parent->font());

    // Worked out once: the enabled buttons do not follow later changes to the store while the
    // window is open.
    const bool hasMessage = store.hasMessageFile(listIndex, record.number);
    const bool personal = listIndex == MessageStore::personalList;
    const bool own = store.isOwnMessage(listIndex, record);
    const auto offered = [&](Needs needs) {
        switch (needs) {
        case Needs::Nothing:
            return true;
        case Needs::MessageFile:
            return hasMessage;
        case Needs::MessageFileInPersonalList:
            return hasMessage && personal;
        case Needs::NotOwnMessage:
            return !own;
        }
        // Reached only by a value outside the enum, which is then not offered.
        return false;
    };
    auto *layout = new QVBoxLayout(this);
    QRadioButton *current = nullptr;
    for (const Choice &choice : choices) {
        auto *button = new QRadioButton(choice.text.in(language));
        button->setObjectName(QString::fromLatin1(choice.name));
        button->setEnabled(offered(choice.needs));
        // At most one letter matches, so at most one button starts checked; with no match, nothing
        // is checked or focused.
        if (choice.status == record.status) {
            button->setChecked(true);
            current = button;
        }
        layout->addWidget(button);
        // choices_ pairs each button with its letter; the layout parents the buttons to the
        // dialog, which deletes them.
        choices_.emplace_back(button, choice.status);
    }

    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK"));
    QPushButton *cancel = buttons->addButton(t::cancel.in(language), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Peruuta"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    if (current)
        current->setFocus();
}

// Radio buttons under one parent are auto-exclusive in Qt, so the first checked button found is
// the only one.
std::optional<char> Tstatus_vaihto::chosenStatus() const {
    for (const auto &[button, status] : choices_)
        if (button->isChecked())
            return status;
    return std::nullopt;
}

// The header is written where the list holds it now: a repair or purge since the window
// opened may have moved it, and another header must never get its status.
void Tstatus_vaihto::accept() {
    const std::optional<char> status = chosenStatus();
    // Nothing is written when the letter is unchanged, when the header cannot be found, or when
    // the found header already carries the letter: choosing the current letter and pressing OK
    // only closes.
    if (status && *status != record_.status)
        if (const auto located = store_.locateHeader(listIndex_, index_, record_);
            located && located->record.status != *status)
            store_.ChangeStatus(listIndex_, located->index, *status);
    // The window closes even when nothing was written.
    QDialog::accept();
}

} // namespace krx
