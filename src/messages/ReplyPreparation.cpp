/*
 * Builds the parts of a reply to a received message. It finds the stored text to quote and turns
 * it into a quoted block, taking the sender's BBS and area from its first sender line. From the
 * quote it derives the address, the title and whether to offer an address book entry, and
 * replyAddress chooses between the quote's area and its sender BBS.
 */
#include "messages/ReplyPreparation.h"

#include "foundation/LineWrap.h"
#include "foundation/ProgramDirectory.h"
#include "messages/AddressBook.h"

#include <QList>

namespace krx {

namespace {

constexpr int quoteWidth = 79;

// Received texts end their lines in every way; the quote ends them with CR LF.
QByteArray withCrLf(const QByteArray &text) {
    QByteArray lines = text;
    // The order matters: CR LF first becomes LF so its CR is not doubled, then lone CRs become LF,
    // then every LF becomes CR LF, so "a\rb\r\nc" ends as "a\r\nb\r\nc".
    lines.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    return lines;
}

QByteArray afterAt(const QByteArray &line) {
    const qsizetype at = line.indexOf('@');
    return at < 0 ? QByteArray() : line.mid(at + 1).trimmed();
}

bool isSenderLine(const QByteArray &line) {
    return (line.startsWith("From:") || line.startsWith("Message from:")) && line.contains('@');
}

} // namespace

std::optional<QString> findQuoteFile(const ProgramDirectory &directory, const QByteArray &listName,
                                     qint32 number) {
    const QString base = QStringLiteral("mail\\") + QString::fromLatin1(listName.trimmed()) +
                         QLatin1Char('\\') + QString::number(number);
    for (const QString &extension : {QStringLiteral(".html"), QStringLiteral(".txt")})
        if (directory.exists(base + extension))
            return directory.resolve(base + extension);
    return std::nullopt;
}

ReplyQuote quoteMessage(const QByteArray &message) {
    ReplyQuote quote;
    const QByteArray text = withCrLf(message);
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Splitting on LF leaves the CR at the end of each line, and it is dropped before the
        // sender test.
        const QByteArray line = lines[i].chopped(lines[i].endsWith('\r') ? 1 : 0);
        if (!isSenderLine(line))
            continue;
        const QByteArray bbs = afterAt(line);
        // Only the part up to the first space is kept: "From: X @ BBS1 rest" gives "BBS1".
        quote.senderBbs = bbs.left(bbs.indexOf(' ') < 0 ? bbs.size() : bbs.indexOf(' '));
        if (i + 1 < lines.size())
            quote.area = afterAt(lines[i + 1]);
        break;
    }
    // The marker goes after every CR LF of the wrapped text, and the leading one covers the first
    // line.
    quote.text = ">" + wrapLines(text, quoteWidth).replace("\r\n", "\r\n>");
    return quote;
}

bool asksBulletinReply(const HeaderRecord &answered) {
    return answered.kind == 'B';
}

ReplyAddress replyAddress(const HeaderRecord &answered, const ReplyQuote &quote, bool asBulletin) {
    if (asBulletin && asksBulletinReply(answered))
        return {answered.to.text(), quote.area, false, false};
    return {answered.from.text(), quote.senderBbs, true, true};
}

QByteArray replyTitle(const QByteArray &title) {
    const QByteArray start = title.left(4).toLower();
    // Only the first four bytes, lowered, are checked, so "RE: x" and "Re : x" pass unchanged.
    if (start.startsWith("re:") || start.startsWith("re :"))
        return title;
    return "Re: " + title;
}

bool offersAddressBookEntry(const ReplyAddress &address, const AddressBook &book) {
    return address.toSender && !address.to.trimmed().isEmpty() && !book.isKnown(address.to);
}

QByteArray addressBookLine(const QByteArray &call, const QByteArray &note, const QByteArray &via) {
    return call + '\t' + note + '\t' + via;
}

} // namespace krx
