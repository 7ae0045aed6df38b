#pragma once

#include "tncsim/LineBuffer.h"

#include <QByteArray>
#include <QByteArrayList>
#include <functional>
#include <map>
#include <optional>

namespace krx::tncsim {

class Connection;

// A mailbox's files, moved on the air with autobin as FBB's BGET and BPUT move them.
//
// "BGET NAME" announces the file as "#BIN#" + size + "#|" + checksum + "#" + NAME (the
// extended header; "#BIN#" + size alone when it is switched off), waits for the station's
// "#OK#", then sends the file and, with the extended header, its checksum line
// "BIN-TX OK #" + checksum right after the last byte; it then waits for the station's "#OK#"
// (without the extended header it sends the checksum line only then) and prompts.
// "BPUT NAME" waits for "#BIN#" + size, answers "#OK#", takes exactly that many bytes, and
// after the station's "#OK#" answers "BIN-RX OK #" + the checksum of what came and prompts.
// A missing file, a name already taken, a missing name and a station's "#ABORT#" are answered
// with FBB's words. The checksum is autobin's CRC-16 (polynomial 0x1021, each byte shifted in
// below the register), worked out here bit by bit.
class MailboxFiles {
public:
    // `prompt` is the mailbox's prompt, sent after every answer that ends a command.
    explicit MailboxFiles(std::function<QByteArray()> prompt) : prompt_(std::move(prompt)) {}

    static quint16 checksum(const QByteArray &bytes);

    void setExtendedHeader(bool on) { extended_ = on; }
    void add(const QByteArray &name, const QByteArray &content);
    std::optional<QByteArray> file(const QByteArray &name) const;

    // A command line of a station: true when it was BGET or BPUT.
    bool command(Connection &connection, const QByteArrayList &words);
    bool isTransferring(const Connection &connection) const;
    // The station's bytes while its transfer runs.
    void received(Connection &connection, const QByteArray &data);
    void disconnected(Connection &connection);

private:
    enum class Step { AnnouncedFile, SentFile, AwaitingAnnouncement, TakingFile, TookFile };

    struct Transfer {
        Step step;
        QByteArray name;
        QByteArray content;
        qint64 size = 0;
        LineBuffer lines;
    };

    void line(Connection &connection, Transfer &transfer, const QByteArray &text);
    void end(Connection &connection, const QByteArray &answer);

    std::function<QByteArray()> prompt_;
    std::map<QByteArray, QByteArray> files_; // by the name in upper case
    std::map<const Connection *, Transfer> transfers_;
    bool extended_ = true;
};

} // namespace krx::tncsim
