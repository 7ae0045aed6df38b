#pragma once

#include "bbs/AnswerReader.h"
#include "foundation/Prompter.h"
#include "terminal/ProcedureTable.h"

#include <QByteArray>

namespace krx {

class MessageStore;
class QsoChannel;
struct Settings;

// The header listing fetch on one channel (procedures 2, 36 and 3): at the BBS's first prompt
// it asks for the headers above the newest number it knows, or, knowing none, probes the
// newest message with "ll 1" and asks the user how far back to list; each listing line goes
// to the store, which files it by the list rules; at the prompt after the listing the link is
// closed. A question never stops the line: the phase waits for its answer. The listing ends at
// the BBS's prompt after which nothing more comes (see AnswerReader): a subject that looks
// like the prompt is a listing line.
class HeaderListingFetch final : public ProcedureHandler {
public:
    static constexpr int defaultCount = 200;

    HeaderListingFetch(QsoChannel &channel, MessageStore &store, const Settings &settings);

    void handleResponse(const HostResponse &response) override;
    void linkLost() override;

private:
    bool handleLine(const QByteArray &line);
    void atPrompt();
    void askHowMany(qint32 newest);
    void answered(qint32 newest, const std::optional<QString> &text);
    void requestListing(qint32 from);
    void end();

    QsoChannel &channel_;
    MessageStore &store_;
    const Settings &settings_;
    PendingQuestion question_;
    AnswerReader answer_;
};

} // namespace krx
