/*
 * Turns what the user composed into a message file and a header in the personal list. A save takes
 * a local number once for a new message, or rereads and checks the stored header. It then writes
 * the file, fills the header, writes it and adjusts the list counters, and finally remembers the
 * index. The free helpers convert between the text field's '\n' lines and the stored file of CR LF
 * lines in the ANSI code page.
 */
#include "messages/OutgoingMessage.h"

#include "foundation/CodePage.h"
#include "foundation/ProgramVersion.h"
#include "foundation/Prompter.h"
#include "messages/MessageTexts.h"
#include "store/DateConversion.h"
#include "store/MessageFiles.h"
#include "store/MessageStore.h"
#include "store/StoreReporter.h"
#include "store/WholeFile.h"

namespace krx {

namespace {

// The closing line is 49 blanks, then "KRX " and the version.
constexpr int closingIndent = 49;
constexpr char programName[] = "KRX ";

} // namespace

// For example, " @@ BBS1 " becomes "BBS1", while "@" alone leaves nothing and gives the home BBS.
QByteArray storedVia(const QString &via, const QByteArray &homeBbs) {
    QByteArray route = stringToAnsi(via).trimmed();
    qsizetype at = 0;
    while (at < route.size() && route[at] == '@')
        ++at;
    route = route.mid(at).trimmed();
    return route.isEmpty() ? homeBbs : route;
}

QByteArray outgoingFileContent(const QString &text, bool closingBlock) {
    QStringList lines = text.split(QLatin1Char('\n'));
    // A text ending in a line break has no line after it.
    if (lines.constLast().isEmpty())
        lines.removeLast();
    if (closingBlock)
        lines << QString()
              << QString(closingIndent, QLatin1Char(' ')) + QLatin1String(programName) +
                     QLatin1String(programVersion)
              << QString();
    QByteArray content;
    for (const QString &line : lines)
        content += stringToAnsi(line) + "\r\n";
    return content;
}

QString textOfMessageFile(const QByteArray &content) {
    QByteArray text = content;
    // CR LF must become '\n' before lone CRs do; in the other order each CR LF would turn into two
    // line breaks.
    text.replace("\r\n", "\n").replace('\r', '\n');
    return ansiToString(text);
}

OutgoingMessage::OutgoingMessage(OutgoingServices services, OwnStation own)
    : services_(services), own_(std::move(own)) {}

OutgoingMessage::OutgoingMessage(OutgoingServices services, OwnStation own, int index,
                                 qint32 number)
    : services_(services), own_(std::move(own)), index_(index), number_(number) {}

QString OutgoingMessage::filePath(qint32 number) const {
    return MessageFolder(services_.store.catalog().messageFolderPath(MessageStore::personalList))
        .textPath(number);
}

std::optional<QString> OutgoingMessage::loadText() const {
    // A new message that was never saved has no file, so its text is empty.
    if (!number_)
        return QString();
    const FileResult<QByteArray> read = readWholeFile(filePath(*number_));
    if (!read.ok()) {
        StoreReporter(services_.prompter, services_.language).report(read.error());
        return std::nullopt;
    }
    return textOfMessageFile(read.value());
}

// The header of an edited message, read again: the list may have been written anew since the
// composer opened, and a header of another message must never be overwritten.
std::optional<HeaderRecord> OutgoingMessage::storedHeader() {
    std::optional<HeaderRecord> record =
        services_.store.ReadHeader(MessageStore::personalList, *index_);
    // A missing header passes through unchanged, and saveContent gives up on it either way.
    if (record && record->number != *number_) {
        services_.prompter.message(QString(), messagetexts::headerMoved.in(services_.language),
                                   MessageIcon::Error, MessageButtons::Ok);
        return std::nullopt;
    }
    return record;
}

bool OutgoingMessage::writeFile(qint32 number, const QByteArray &content) const {
    const FileStatus written = writeWholeFile(filePath(number), content);
    if (!written.ok())
        StoreReporter(services_.prompter, services_.language)
            .report(written.error(), messagetexts::messageNotSaved);
    return written.ok();
}

void OutgoingMessage::fill(HeaderRecord &record, const ComposedMessage &message,
                           qsizetype size) const {
    // A private message is kind 'P' and a bulletin is 'B'. The header's message number doubles as
    // its BBS number, and the forward BBS is cleared.
    record.kind = message.isPrivate ? 'P' : 'B';
    record.status = message.unfinished ? status::unfinished : status::notSent;
    record.size = qint32(size);
    record.to = stringToAnsi(message.to.trimmed().toUpper());
    record.from = own_.call;
    record.via = storedVia(message.via, own_.homeBbs);
    record.title = stringToAnsi(message.title);
    const double now = toRecordDate(services_.clock.now());
    record.bbs_time = now;
    record.stored_time = now;
    record.forward_bbs = QByteArray();
    record.bbs_number = record.number;
}

std::optional<HeaderRecord> OutgoingMessage::save(const ComposedMessage &message) {
    return saveContent(message, outgoingFileContent(message.text, isNew()));
}

std::optional<HeaderRecord> OutgoingMessage::saveContent(const ComposedMessage &message,
                                                         const QByteArray &content) {
    HeaderRecord record;
    char oldStatus = status::unfinished;
    if (isNew()) {
        // A number taken by a save that failed is used again by the next attempt.
        if (!number_)
            number_ = services_.store.TakeLocalNumber();
        record.number = *number_;
        record.bid = own_.call + QByteArray::number(*number_);
    } else {
        // A stored message keeps its number and the rest of its old header; only the fields set by
        // fill change.
        const std::optional<HeaderRecord> stored = storedHeader();
        if (!stored)
            return std::nullopt;
        record = *stored;
        oldStatus = stored->status;
    }
    // If this write fails for a stored message, its old header is left as it was.
    if (!writeFile(record.number, content))
        return std::nullopt;
    fill(record, message, content.size());
    const std::optional<int> written =
        services_.store.WriteHeader(MessageStore::personalList, record, index_.value_or(-1));
    if (!written)
        return std::nullopt;
    // This call must come before index_ is set, because countSaved tells a new message by its
    // missing index.
    countSaved(record, oldStatus);
    // Saved once, the message is a stored one: saving again rewrites the same header.
    index_ = *written;
    return record;
}

void OutgoingMessage::countSaved(const HeaderRecord &record, char oldStatus) const {
    MessageStore &store = services_.store;
    constexpr int personal = MessageStore::personalList;
    // A first save adds the message to the Total and New counters.
    if (!index_) {
        store.AdjustListCounter(personal, CounterColumn::Total, 1);
        store.AdjustListCounter(personal, CounterColumn::New, 1);
    }
    // A new message counts as having been unfinished before. Saving it as not-sent moves NotSent
    // by +1, and a not-sent message saved again as unfinished moves it by -1.
    const bool wasNotSent = oldStatus == status::notSent;
    const bool isNotSent = record.status == status::notSent;
    if (wasNotSent != isNotSent)
        store.AdjustListCounter(personal, CounterColumn::NotSent, isNotSent ? 1 : -1);
}

} // namespace krx
