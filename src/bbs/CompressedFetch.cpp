#include "bbs/CompressedFetch.h"

#include "bbs/BbsTexts.h"
#include "bbs/BufferedLines.h"
#include "bbs/FetchedMessage.h"
#include "bbs/MailboxRefusal.h"
#include "foundation/Settings.h"
#include "hostmode/SendOperations.h"
#include "sevenplus/FbbBlock.h"
#include "store/MessageStore.h"
#include "terminal/QsoChannel.h"
#include "transport/HostResponse.h"

namespace krx {

namespace {

// FBB's answer to "F<" for a message it does not have: CAN, a length and that many bytes.
constexpr char cancel = 0x18;
constexpr qsizetype cancelHeader = 2;
// A mailbox's line is shorter than this. More text without a line end before the block answers
// no request: it is taken as a block that starts wrong.
constexpr qsizetype longestLine = 1024;

// The text of a refused block by its status; null for a status that is not a refusal.
const BiText *refusal(int status) {
    switch (status) {
    case fbb::blockstatus::badSoh:
        return &bbstexts::badSoh;
    case fbb::blockstatus::badFirstStx:
        return &bbstexts::badFirstStx;
    case fbb::blockstatus::badSecondStx:
        return &bbstexts::badSecondStx;
    case fbb::blockstatus::badEot:
        return &bbstexts::badEot;
    case fbb::blockstatus::checksumError:
        return &bbstexts::checksumError;
    default:
        return nullptr;
    }
}

bool startsBlock(char c) {
    return c == fbb::soh || c == cancel;
}

// The block expected for a message of `size` bytes: generous for short messages, about 1 %
// over the size for long ones.
qint64 expectedBlock(qint64 size) {
    if (size < 500)
        return 3 * size + 500;
    if (size <= 1500)
        return 2 * size + 500;
    return size + 2 * (size / 256) + 200;
}

} // namespace

CompressedFetch::CompressedFetch(QsoChannel &channel, MessageStore &store, const Settings &settings)
    : channel_(channel), store_(store), settings_(settings), notices_(channel) {}

int CompressedFetch::bufferSize(qint32 size) {
    return int(std::min<qint64>(expectedBlock(std::max(size, 0)), maxBlockBytes));
}

void CompressedFetch::handleResponse(const HostResponse &response) {
    ProcedureState &state = channel_.procedureState();
    if (response.code != textcodes::receivedText || state.scriptActive)
        return;
    if (state.Procedure == procedures::compressedFetchData) {
        restartTauko();
        receive(response.text.left(response.length));
        return;
    }
    state.lineBuffer += response.text.left(response.length);
    handleLines();
}

void CompressedFetch::handleLines() {
    ProcedureState &state = channel_.procedureState();
    while (const std::optional<QByteArray> line = takeLine(state.lineBuffer)) {
        if (state.Procedure == procedures::compressedFetch && channel_.IsPrompt(*line)) {
            channel_.send().SendText(channel_.channel(), QByteArray(identifier) + '\r');
            state.Procedure = procedures::compressedFetchIdentified;
        } else if (state.Procedure == procedures::compressedFetchIdentified) {
            if (isErrorLine(*line)) {
                identifierRefused(*line);
                return;
            }
            if (line->contains('>')) {
                // From here on the bytes are the block's, not lines.
                state.lineBuffer.clear();
                requestNext();
                return;
            }
        }
    }
}

void CompressedFetch::receive(const QByteArray &data) {
    if (buffer_.size() + data.size() > maxBlockBytes) {
        fail(bbstexts::blockTooBig.in(channel_.context().run.language())
                 .arg(QString::fromLatin1(store_.fetchNumber()))
                 .arg(maxBlockBytes));
        return;
    }
    buffer_ += data;
    channel_.meter().StepMeter(int(buffer_.size()));
    checkBlock();
}

void CompressedFetch::checkBlock() {
    if (!blockBegun_ && !readTextBeforeBlock())
        return;
    if (buffer_.startsWith(cancel)) {
        // The BBS does not have the message.
        if (buffer_.size() < cancelHeader || buffer_.size() < cancelHeader + quint8(buffer_.at(1)))
            return;
        store_.FetchFailed();
        blockEnded(cancelHeader + quint8(buffer_.at(1)));
        return;
    }
    if (!scanner_.settled(buffer_))
        return;
    const ValmisResult result = valmis(buffer_, store_.fetchMessagePath(), lzhuf::Variant::v0);
    switch (result.status) {
    case fbb::blockstatus::complete:
        messageComplete(result.title, scanner_.end());
        return;
    case fbb::blockstatus::inHeader:
    case fbb::blockstatus::inData:
    case fbb::blockstatus::atEnd:
        return;
    case fbb::blockstatus::writeFailed:
        notices_.fileError(store_.fetchMessagePath(), {});
        fail({});
        return;
    default:
        break;
    }
    if (const BiText *text = refusal(result.status)) {
        fail(text->in(channel_.context().run.language()));
        return;
    }
    // No such result comes from the block reader; were one to, the user sees its number.
    notices_.notify(bbstexts::otherResult.in(channel_.context().run.language()) +
                    QString::number(result.status));
}

bool CompressedFetch::readTextBeforeBlock() {
    const qsizetype start =
        std::find_if(buffer_.begin(), buffer_.end(), startsBlock) - buffer_.begin();
    QByteArray text = buffer_.left(start);
    while (const std::optional<QByteArray> line = takeLine(text)) {
        if (isRefusal(channel_, *line)) {
            refused(*line);
            return false;
        }
    }
    if (start == buffer_.size()) {
        buffer_ = text; // a line not yet ended waits for the rest
        if (buffer_.size() > longestLine)
            fail(bbstexts::badSoh.in(channel_.context().run.language()));
        return false;
    }
    buffer_.remove(0, start);
    blockBegun_ = true;
    return true;
}

void CompressedFetch::messageComplete(const QByteArray &title, qsizetype blockEnd) {
    notices_.showDone(store_.fetchNumber(), bbstexts::receivedNotice);
    fileFetchedMessage(store_, store_.fetchMessagePath(), title);
    blockEnded(blockEnd);
}

void CompressedFetch::blockEnded(qsizetype blockEnd) {
    ProcedureState &state = channel_.procedureState();
    state.lineBuffer = buffer_.mid(blockEnd);
    buffer_.clear();
    // Headers marked while this round ran are fetched on the same connection.
    if (store_.hakulista().isEmpty() && !store_.BuildFetchQueue(true)) {
        end();
        return;
    }
    // The BBS gives its prompt after the block; the next request waits for it.
    state.Procedure = procedures::compressedFetchIdentified;
    handleLines();
}

void CompressedFetch::refused(const QByteArray &line) {
    notices_.notify(bbstexts::compressedFetchRefused.in(channel_.context().run.language())
                        .arg(QString::fromLatin1(store_.fetchNumber()), notices_.quote(line)));
    store_.FetchFailed();
    end();
}

void CompressedFetch::identifierRefused(const QByteArray &line) {
    if (takeNextHeader())
        refused(line);
    else
        end();
}

bool CompressedFetch::takeNextHeader() {
    while (!store_.hakulista().isEmpty())
        if (store_.NextFetch())
            return true; // a header that could not be read has been reported by the store
    return false;
}

void CompressedFetch::requestNext() {
    if (!takeNextHeader()) {
        end();
        return;
    }
    const int expected = bufferSize(store_.fetchSize());
    buffer_.clear();
    buffer_.reserve(expected);
    scanner_.reset();
    blockBegun_ = false;
    channel_.procedureState().Procedure = procedures::compressedFetchData;
    const QByteArray number = store_.fetchBbsNumber();
    channel_.send().SendText(channel_.channel(), "F<" + number + '\r');
    notices_.openMeter(number, bbstexts::receptionCaptionEnd, expected);
    restartTauko();
}

void CompressedFetch::fail(const QString &text) {
    if (!text.isEmpty())
        notices_.notify(text);
    store_.FetchFailed();
    end();
}

void CompressedFetch::restartTauko() {
    if (settings_.receptionWatchdogMs > 0)
        channel_.tauko().start(settings_.receptionWatchdogMs);
}

void CompressedFetch::end() {
    channel_.send().SendCommand(channel_.channel(), "d", ReplyKind::Command);
    finish();
}

void CompressedFetch::finish() {
    buffer_.clear();
    buffer_.squeeze();
    channel_.tauko().stop();
    channel_.meter().CloseMeter();
    store_.FetchRoundEnded();
    channel_.EndAutomation();
}

void CompressedFetch::linkLost() {
    finish();
}

} // namespace krx
