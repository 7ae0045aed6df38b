#include "bbs/CompressedFetch.h"

#include "bbs/BbsTexts.h"
#include "bbs/BufferedLines.h"
#include "bbs/FetchedMessage.h"
#include "foundation/Settings.h"
#include "hostmode/SendOperations.h"
#include "sevenplus/FbbBlock.h"
#include "sevenplus/FbbFrames.h"
#include "store/MessageStore.h"
#include "terminal/QsoChannel.h"
#include "transport/HostResponse.h"

namespace krx {

namespace {

// FBB's answer to "F<" for a message it does not have: CAN, a length and that many bytes.
constexpr char cancel = 0x18;
constexpr qsizetype cancelHeader = 2;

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

} // namespace

CompressedFetch::CompressedFetch(QsoChannel &channel, MessageStore &store, const Settings &settings)
    : channel_(channel), store_(store), settings_(settings), notices_(channel) {}

int CompressedFetch::bufferSize(qint32 size) {
    const int s = std::max(size, 0);
    if (s < 500)
        return 3 * s + 500;
    if (s <= 1500)
        return 2 * s + 500;
    return s + 2 * (s / 256) + 200;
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
        } else if (state.Procedure == procedures::compressedFetchIdentified &&
                   line->contains('>')) {
            // From here on the bytes are the block's, not lines.
            state.lineBuffer.clear();
            requestNext();
            return;
        }
    }
}

void CompressedFetch::receive(const QByteArray &data) {
    // What would go past the buffer is dropped: a block never needs that much.
    buffer_ += data.left(capacity_ - buffer_.size());
    channel_.meter().StepMeter(int(buffer_.size()));
    checkBlock();
}

void CompressedFetch::checkBlock() {
    if (firstResult_ && !skipTextBeforeBlock())
        return;
    if (buffer_.startsWith(cancel)) {
        if (!refusedByMailbox())
            return;
        store_.FetchFailed();
        requestNext();
        return;
    }
    const ValmisResult result =
        buffer_.isEmpty() ? ValmisResult{fbb::blockstatus::atEnd, {}}
                          : valmis(buffer_, store_.fetchMessagePath(), lzhuf::Variant::v0);
    firstResult_ = false;
    switch (result.status) {
    case fbb::blockstatus::complete:
        messageComplete(result.title);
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

bool CompressedFetch::skipTextBeforeBlock() {
    const qsizetype start =
        std::find_if(buffer_.begin(), buffer_.end(), startsBlock) - buffer_.begin();
    buffer_.remove(0, start);
    return !buffer_.isEmpty();
}

bool CompressedFetch::refusedByMailbox() {
    firstResult_ = false;
    if (buffer_.size() < cancelHeader)
        return false;
    return buffer_.size() >= cancelHeader + quint8(buffer_.at(1));
}

void CompressedFetch::messageComplete(const QByteArray &title) {
    notices_.showDone(store_.fetchNumber(), bbstexts::receivedNotice);
    fileFetchedMessage(store_, store_.fetchMessagePath(), title);
    // Headers marked while this round ran are fetched on the same connection.
    if (store_.hakulista().isEmpty())
        store_.BuildFetchQueue(true);
    requestNext();
}

void CompressedFetch::requestNext() {
    while (!store_.hakulista().isEmpty()) {
        if (!store_.NextFetch())
            continue; // its header could not be read; the store has said so
        buffer_.clear();
        capacity_ = bufferSize(store_.fetchSize());
        firstResult_ = true;
        channel_.procedureState().Procedure = procedures::compressedFetchData;
        const QByteArray number = store_.fetchBbsNumber();
        channel_.send().SendText(channel_.channel(), "F<" + number + '\r');
        notices_.openMeter(number, bbstexts::receptionCaptionEnd, capacity_);
        restartTauko();
        return;
    }
    end();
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
    channel_.tauko().stop();
    channel_.meter().CloseMeter();
    store_.FetchRoundEnded();
    channel_.EndAutomation();
}

void CompressedFetch::linkLost() {
    finish();
}

} // namespace krx
