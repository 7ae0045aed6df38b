#pragma once

#include "terminal/AutobinTransfer.h"

#include <QByteArrayList>
#include <QDateTime>
#include <functional>
#include <optional>

namespace krx {

class AutobinReceive;
class AutobinSend;
class PublicFolder;
class QsoChannel;
struct HostResponse;

// The commands a station connected on the channel may send while no procedure runs: "//bell"
// rings, "//bye" disconnects it, "//key" tells how long the operator has been away, "//dir"
// lists the public folder, "//BPUT" and "//BGET" (this program's way) and "/BPUT" and "/BGET"
// (the T4 family's way) put and get its files by autobin. "Remote off" refuses every command
// that begins with "//". Only what the station sent is read (received data, code 7), each
// record on its own, the command word at its start in any case.
class RemoteCommands {
public:
    struct Hooks {
        std::function<bool()> off;               // the main menu's "Remote off" is checked
        std::function<QDateTime()> lastActivity; // the operator's last key press or click
    };

    RemoteCommands(QsoChannel &channel, const PublicFolder &folder, AutobinReceive &receive,
                   AutobinSend &send, Hooks hooks);

    // Called for every response of the channel while `Procedure` is 0. The empty answers to
    // polls pace a listing that is still going out.
    void CheckRemoteCommand(const HostResponse &response);

    // The lines of "//dir": the name, and the size starting in column 15 after a name of at
    // most 12 characters, one blank after a longer one.
    static QByteArray directoryLine(const QByteArray &name, qint64 size);
    // Lines packed into texts shorter than `paclen`, each line followed by CR; a longer line
    // goes alone.
    static QByteArrayList packLines(const QByteArrayList &lines, int paclen);

private:
    using Action = void (RemoteCommands::*)(const QByteArray &argument, AutobinVariant variant);
    struct Command {
        const char *word;
        Action action;
        AutobinVariant variant;
    };

    void bell(const QByteArray &, AutobinVariant);
    void bye(const QByteArray &, AutobinVariant);
    void key(const QByteArray &, AutobinVariant);
    void put(const QByteArray &argument, AutobinVariant variant);
    void get(const QByteArray &argument, AutobinVariant variant);
    void dir(const QByteArray &, AutobinVariant);
    void reply(const QString &text);
    // The file a put or get names, or nothing after the refusal went out.
    std::optional<QString> fileName(const QByteArray &argument);
    void fileFailed(const QString &name, const QString &error);
    // Sends the listing's texts the room allows.
    void sendListing();

    QsoChannel &channel_;
    const PublicFolder &folder_;
    AutobinReceive &receive_;
    AutobinSend &send_;
    Hooks hooks_;
    QByteArrayList listing_; // texts of a listing not yet sent
};

} // namespace krx
