/*
 * Keeps files by upper-cased name and runs BGET and BPUT binary transfers, one per connection,
 * keyed by the connection's address. command opens a transfer. received then feeds its bytes
 * either through the transfer's line buffer or, while a file is coming, straight into the content
 * by count, and line moves the transfer through its steps. end removes the transfer and sends the
 * answer with the prompt. With extended_ the announcement also carries the checksum and name, and
 * the sender puts the BIN-TX OK line right after the data.
 */
#include "tncsim/MailboxFiles.h"

#include "tncsim/Station.h"

namespace krx::tncsim {

namespace {

QByteArray checksumText(const QByteArray &bytes) {
    return QByteArray::number(MailboxFiles::checksum(bytes));
}

} // namespace

// Shifts each byte's bits into a 16-bit register, highest bit first, XORing the constant whenever
// a set bit falls off the top. No zero bits follow the data, and empty input gives 0.
quint16 MailboxFiles::checksum(const QByteArray &bytes) {
    quint16 crc = 0;
    for (const char byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool carry = crc & 0x8000;
            crc = quint16((crc << 1) | ((quint8(byte) >> bit) & 1));
            if (carry)
                crc ^= 0x1021;
        }
    }
    return crc;
}

// Case is dropped, so a name that differs only in case replaces the earlier file.
void MailboxFiles::add(const QByteArray &name, const QByteArray &content) {
    files_[name.toUpper()] = content;
}

std::optional<QByteArray> MailboxFiles::file(const QByteArray &name) const {
    const auto found = files_.find(name.toUpper());
    if (found == files_.end())
        return std::nullopt;
    return found->second;
}

// Returning false leaves other verbs to the caller. BGET announces the size at once. BPUT is
// refused for a name that exists; otherwise it sends nothing and waits for the station's
// announcement.
bool MailboxFiles::command(Connection &connection, const QByteArrayList &words) {
    const QByteArray verb = words.value(0).toUpper();
    if (verb != "BGET" && verb != "BPUT")
        return false;
    const QByteArray name = words.value(1);
    if (name.isEmpty()) {
        connection.send("*** Error : The filename is missing.\r" + prompt_());
        return true;
    }
    const std::optional<QByteArray> content = file(name);
    if (verb == "BGET") {
        if (!content) {
            connection.send("*** Error : Not found !\r" + prompt_());
            return true;
        }
        const QByteArray size = QByteArray::number(content->size());
        transfers_[&connection] = {Step::AnnouncedFile, name, *content, content->size(), {}};
        connection.send("#BIN#" + size +
                        (extended_ ? "#|" + checksumText(*content) + "#" + name : QByteArray()) +
                        "\r");
        return true;
    }
    if (content) {
        connection.send("*** Error : It is impossible to create the file " + name + ".\r" +
                        prompt_());
        return true;
    }
    transfers_[&connection] = {Step::AwaitingAnnouncement, name, {}, 0, {}};
    return true;
}

bool MailboxFiles::isTransferring(const Connection &connection) const {
    return transfers_.contains(&connection);
}

// One chunk can end an announcement line and start the file data, hence the loop. While a file is
// coming only the missing bytes are taken: with size 10, 4 bytes held and a 20-byte chunk, 6 are
// taken and 14 are passed on as lines.
void MailboxFiles::received(Connection &connection, const QByteArray &data) {
    QByteArray rest = data;
    while (!rest.isEmpty()) {
        const auto found = transfers_.find(&connection);
        if (found == transfers_.end())
            return;
        Transfer &transfer = found->second;
        if (transfer.step == Step::TakingFile) {
            const qsizetype wanted = qsizetype(transfer.size - transfer.content.size());
            transfer.content += rest.left(wanted);
            rest = rest.mid(wanted);
            if (transfer.content.size() == transfer.size)
                transfer.step = Step::TookFile;
            continue;
        }
        const QByteArrayList lines = transfer.lines.add(rest);
        rest.clear();
        for (qsizetype index = 0; index < lines.size(); ++index) {
            line(connection, transfer, lines.at(index).trimmed());
            const auto still = transfers_.find(&connection);
            if (still == transfers_.end())
                return;
            // The data that follows an announcement is not a line.
            if (still->second.step == Step::TakingFile) {
                // Lines already cut after the announcement, and the buffered remainder, are raw
                // data and go back into rest with their CRs.
                for (qsizetype after = index + 1; after < lines.size(); ++after)
                    rest += lines.at(after);
                rest += still->second.lines.takeRest();
                break;
            }
        }
    }
}

// An abort during a download gets a notice, while any other abort gets the prompt alone. #OK# is
// matched anywhere in the line, in any case.
void MailboxFiles::line(Connection &connection, Transfer &transfer, const QByteArray &text) {
    if (text == "#ABORT#") {
        end(connection, transfer.step == Step::AnnouncedFile || transfer.step == Step::SentFile
                            ? "Download of " + transfer.name + " was aborted.\r"
                            : QByteArray());
        return;
    }
    const bool ok = text.toUpper().contains("#OK#");
    switch (transfer.step) {
    // Other lines are ignored until the station's OK.
    case Step::AnnouncedFile:
        if (!ok)
            return;
        transfer.step = Step::SentFile;
        connection.send(
            transfer.content +
            (extended_ ? "BIN-TX OK #" + checksumText(transfer.content) + "\r" : QByteArray()));
        return;
    // Without extended_, BIN-TX OK waits for the station's OK after the data; with it, that line
    // went out with the data and the OK only ends the transfer.
    case Step::SentFile:
        if (ok)
            end(connection,
                extended_ ? QByteArray() : "BIN-TX OK #" + checksumText(transfer.content) + "\r");
        return;
    case Step::AwaitingAnnouncement: {
        const qsizetype mark = text.indexOf("#BIN#");
        if (mark < 0)
            return;
        // The size runs to the next '#', so "#BIN#120#" followed by more fields gives 120.
        QByteArray size = text.mid(mark + 5);
        if (const qsizetype further = size.indexOf('#'); further >= 0)
            size.truncate(further);
        bool number = false;
        transfer.size = size.toLongLong(&number);
        if (!number || transfer.size < 0) {
            end(connection,
                "*** Error : It is impossible to create the file " + transfer.name + ".\r");
            return;
        }
        transfer.step = Step::TakingFile;
        connection.send("#OK#\r");
        // An empty file needs no data, only the station's closing OK.
        if (transfer.size == 0)
            transfer.step = Step::TookFile;
        return;
    }
    case Step::TakingFile:
        return;
    case Step::TookFile:
        // The file is stored only on the closing OK, with the checksum of the bytes kept.
        if (ok) {
            add(transfer.name, transfer.content);
            end(connection, "BIN-RX OK #" + checksumText(transfer.content) + "\r");
        }
        return;
    }
}

// Erasing first makes any Transfer reference invalid after this call, which is why line returns
// right after calling end.
void MailboxFiles::end(Connection &connection, const QByteArray &answer) {
    transfers_.erase(&connection);
    connection.send(answer + prompt_());
}

// A partial upload is dropped, never stored.
void MailboxFiles::disconnected(Connection &connection) {
    transfers_.erase(&connection);
}

} // namespace krx::tncsim
