#pragma once

#include "foundation/Language.h"
#include "messages/AddressBook.h"

#include <QByteArray>

namespace krx {

class Clock;
class MessageStore;
class ProgramDirectory;
class Prompter;

// What a window writing outgoing messages works with; the referenced objects outlive it.
struct ComposerContext {
    MessageStore &store;
    AddressBook &addressBook;
    AddressPicker pickAddress; // the address book's modal pick
    Prompter &prompter;
    Clock &clock;
    const ProgramDirectory &directory;
    Language language = Language::Finnish;
    QByteArray ownCall;
    QByteArray homeBbs;
    bool notConfigured = false;
};

} // namespace krx
