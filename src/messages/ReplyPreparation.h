#pragma once

#include "store/HeaderRecord.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace krx {

class AddressBook;
class ProgramDirectory;

// The text of the answered message, in list `listName` under its number: the .html file, else
// the .txt file; nothing when neither exists.
std::optional<QString> findQuoteFile(const ProgramDirectory &directory, const QByteArray &listName,
                                     qint32 number);

// The answered text made ready for the reply, and what its first sender line tells.
struct ReplyQuote {
    QByteArray text;      // wrapped at 79, every line begun with ">", CR LF line ends
    QByteArray senderBbs; // after the "@" of the first "From:" / "Message from:" line
    QByteArray area;      // after the "@" of the line that follows it
};
ReplyQuote quoteMessage(const QByteArray &message);

// Where the reply goes.
struct ReplyAddress {
    QByteArray to;
    QByteArray via;
    bool isPrivate = true;
    bool toSender = true;
};
// Whether the user is asked to answer a bulletin as a bulletin.
bool asksBulletinReply(const HeaderRecord &answered);
// A bulletin answered as one goes to its addressee in its area; any other reply to the
// sender at the sender's BBS, privately.
ReplyAddress replyAddress(const HeaderRecord &answered, const ReplyQuote &quote, bool asBulletin);
// "Re: " before the title, unless it begins with "re:" or "re :" in any case.
QByteArray replyTitle(const QByteArray &title);
// A reply to a sender whose call the address book does not know offers to add it.
bool offersAddressBookEntry(const ReplyAddress &address, const AddressBook &book);
// The address book line of a station: call TAB note TAB via.
QByteArray addressBookLine(const QByteArray &call, const QByteArray &note, const QByteArray &via);

} // namespace krx
