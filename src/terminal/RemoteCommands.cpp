/*
 * Answers the commands a remote station sends as received text. CheckRemoteCommand runs the member
 * of each table entry whose word begins the text, ignoring case, and passes the text after the
 * first blank as its argument. The file commands check the name with the public folder and start
 * an autobin receive or send; the others reply, ring or disconnect. A folder listing is packed
 * into texts held in listing_, and every response that paces the sender drains them as far as the
 * TNC has room.
 */
#include "terminal/RemoteCommands.h"

#include "foundation/Clock.h"
#include "foundation/CodePage.h"
#include "hostmode/SendOperations.h"
#include "terminal/AutobinReceive.h"
#include "terminal/AutobinSend.h"
#include "terminal/ChunkedSender.h"
#include "terminal/FileFailure.h"
#include "terminal/PublicFolder.h"
#include "terminal/QsoChannel.h"
#include "terminal/TerminalTexts.h"
#include "transport/HostResponse.h"

namespace krx {

namespace {

namespace t = terminaltexts;

constexpr qsizetype sizeColumn = 14; // 0-based: the size starts in column 15
constexpr qsizetype longName = 12;

// The command argument: the text after the first blank up to the first CR.
QByteArray argumentOf(const QByteArray &text) {
    // For example, "//BGET log.txt\r" gives "log.txt", and a text without a blank gives an empty
    // argument.
    const qsizetype space = text.indexOf(' ');
    if (space < 0)
        return {};
    const QByteArray rest = text.mid(space + 1);
    const qsizetype end = rest.indexOf('\r');
    return end < 0 ? rest : rest.left(end);
}

// Formats the span as HH:MM:SS, so 3725 seconds gives 01:02:05; a start after now counts as zero.
QString elapsed(const QDateTime &since, const QDateTime &now) {
    const qint64 seconds = std::max<qint64>(since.secsTo(now), 0);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

RemoteCommands::RemoteCommands(QsoChannel &channel, const PublicFolder &folder,
                               AutobinReceive &receive, AutobinSend &send, Hooks hooks)
    : channel_(channel), folder_(folder), receive_(receive), send_(send), hooks_(std::move(hooks)) {
}

void RemoteCommands::CheckRemoteCommand(const HostResponse &response) {
    // A pacing response only lets more of a pending listing go out and is not examined as a
    // command.
    if (ChunkedSender::paces(response)) {
        sendListing();
        return;
    }
    if (response.code != textcodes::receivedText)
        return;
    const QByteArray text = response.text.left(response.length);
    // While the off hook reports true, a text starting with // gets the refusal instead of
    // running; without the hook, commands always run.
    if (text.startsWith("//") && hooks_.off && hooks_.off()) {
        reply(t::remoteOff.in(channel_.context().run.language()));
        return;
    }
    static constexpr Command commands[] = {
        {"//bell", &RemoteCommands::bell, AutobinVariant::None},
        {"//bye", &RemoteCommands::bye, AutobinVariant::None},
        {"//key", &RemoteCommands::key, AutobinVariant::None},
        {"//BPUT", &RemoteCommands::put, AutobinVariant::KrxRemote},
        {"//BGET", &RemoteCommands::get, AutobinVariant::KrxRemote},
        {"/BPUT", &RemoteCommands::put, AutobinVariant::T4Remote},
        {"/BGET", &RemoteCommands::get, AutobinVariant::T4Remote},
        {"//dir", &RemoteCommands::dir, AutobinVariant::None},
    };
    const QByteArray upper = text.toUpper();
    for (const Command &command : commands) {
        // Word and text are compared in upper case, so "//Dir" runs dir. A longer word such as
        // "//director" also matches, and the loop goes on after a match.
        if (!upper.startsWith(QByteArray(command.word).toUpper()))
            continue;
        listing_.clear(); // a new command ends a listing still going out
        (this->*command.action)(argumentOf(text), command.variant);
    }
}

void RemoteCommands::bell(const QByteArray &, AutobinVariant) {
    channel_.sounds().playFirstOf(QStringLiteral("haloo.wav"), QStringLiteral("bell.wav"));
}

void RemoteCommands::bye(const QByteArray &, AutobinVariant) {
    channel_.send().SendCommand(channel_.channel(), "d", ReplyKind::Command);
}

void RemoteCommands::key(const QByteArray &, AutobinVariant) {
    const QDateTime now = channel_.context().run.services.clock.now();
    // Without a lastActivity hook the span is zero and the reply shows 00:00:00.
    const QDateTime since = hooks_.lastActivity ? hooks_.lastActivity() : now;
    reply(t::keyPressed.in(channel_.context().run.language()).arg(elapsed(since, now)));
}

// A name the folder refuses from the wire is answered here, so callers only return on an empty
// result.
std::optional<QString> RemoteCommands::fileName(const QByteArray &argument) {
    const std::optional<QString> name = PublicFolder::nameFromWire(argument);
    if (!name)
        reply(t::nameRefused.in(channel_.context().run.language()));
    return name;
}

void RemoteCommands::put(const QByteArray &argument, AutobinVariant variant) {
    const std::optional<QString> name = fileName(argument);
    if (!name)
        return;
    PublicFolder::Target target = folder_.createForPut(*name);
    // Only an existing file is named to the station as such; every other refusal goes through
    // fileFailed, which also tells the operator the system's reason.
    switch (target.refusal) {
    case PublicFolder::Refusal::None:
        receive_.startPut(variant, std::move(target.file), *name, PublicFolder::maxPutBytes);
        return;
    case PublicFolder::Refusal::Exists:
        reply(t::putExists.in(channel_.context().run.language()).arg(*name));
        return;
    case PublicFolder::Refusal::Missing:
    case PublicFolder::Refusal::NotAFile:
    case PublicFolder::Refusal::Failed:
        fileFailed(*name, target.error);
        return;
    }
}

void RemoteCommands::get(const QByteArray &argument, AutobinVariant variant) {
    const Language language = channel_.context().run.language();
    const std::optional<QString> name = fileName(argument);
    if (!name)
        return;
    PublicFolder::Source source = folder_.openForGet(*name);
    // A file over autobin::maxFileSize is turned into a failure: the operator sees the too-large
    // text, and the station gets the general failure reply.
    if (source.refusal == PublicFolder::Refusal::None && source.size > autobin::maxFileSize) {
        source.refusal = PublicFolder::Refusal::Failed;
        source.error = t::tooLarge.in(language).arg(*name);
    }
    switch (source.refusal) {
    case PublicFolder::Refusal::None:
        send_.startGet(variant, std::move(source.file), source.size, *name);
        return;
    case PublicFolder::Refusal::Missing:
    case PublicFolder::Refusal::NotAFile:
        reply(t::getMissing.in(language).arg(*name));
        return;
    case PublicFolder::Refusal::Exists:
    case PublicFolder::Refusal::Failed:
        fileFailed(*name, source.error);
        return;
    }
}

// The operator sees the system's reason; the station hears that the file cannot be used.
void RemoteCommands::fileFailed(const QString &name, const QString &error) {
    notifyFileFailure(channel_.context().run, folder_.path() + QLatin1Char('/') + name, error);
    reply(t::remoteFileFailed.in(channel_.context().run.language()).arg(name));
}

void RemoteCommands::dir(const QByteArray &, AutobinVariant) {
    const PublicFolder::Listing listing = folder_.list();
    // Only when nothing was listed and nothing left out does the empty-folder text go out at once,
    // with no listing queued.
    if (listing.files.isEmpty() && listing.leftOut == 0) {
        channel_.send().SendText(channel_.channel(), stringToAnsi(t::emptyPublicFolder.in(
                                                         channel_.context().run.language())));
        return;
    }
    QByteArrayList lines;
    for (const PublicFolder::Entry &file : listing.files)
        lines << directoryLine(stringToAnsi(file.name), file.size);
    if (listing.leftOut > 0)
        lines << stringToAnsi(
            t::moreFiles.in(channel_.context().run.language()).arg(listing.leftOut));
    // The new listing replaces listing_, which CheckRemoteCommand has already cleared, and its
    // first texts go out now as far as there is room.
    listing_ = packLines(lines, channel_.paclen());
    sendListing();
}

QByteArray RemoteCommands::directoryLine(const QByteArray &name, qint64 size) {
    // A name of up to 12 characters is padded to 14, so "notes.txt" has its size from column 15; a
    // longer name gets one blank before the size.
    const QByteArray start = name.size() <= longName ? name.leftJustified(sizeColumn) : name + ' ';
    return start + QByteArray::number(size);
}

// Lines, each with its CR, are joined until the next one would make the text reach paclen. With
// paclen 40, lines of 20 and 19 bytes give 21 + 19 = 40, so the second line starts a new text. A
// line longer than paclen still goes alone as one text.
QByteArrayList RemoteCommands::packLines(const QByteArrayList &lines, int paclen) {
    QByteArrayList texts;
    QByteArray current;
    for (const QByteArray &line : lines) {
        if (!current.isEmpty() && current.size() + line.size() >= paclen)
            texts << std::exchange(current, {});
        current += line + '\r';
    }
    if (!current.isEmpty())
        texts << current;
    return texts;
}

// As many texts as the room allows, the rest on the next empty answers to polls: a long
// listing never holds up the polling of the other channels.
void RemoteCommands::sendListing() {
    if (listing_.isEmpty())
        return;
    // If the TNC's room and the unsent frames leave no room, the listing waits for the next pacing
    // response.
    const int room = channel_.send().transmitRoom(channel_.channel());
    if (!ChunkedSender::hasRoom(room, channel_.statusNumbers().unsentFrames))
        return;
    // At least one text goes; stopsAfter then decides from the room and the count sent whether the
    // rest waits.
    for (int texts = 1; !listing_.isEmpty(); ++texts) {
        channel_.send().SendText(channel_.channel(), listing_.takeFirst());
        if (ChunkedSender::stopsAfter(room, texts))
            break;
    }
}

void RemoteCommands::reply(const QString &text) {
    channel_.send().SendText(channel_.channel(), stringToAnsi(text) + '\r');
}

} // namespace krx
