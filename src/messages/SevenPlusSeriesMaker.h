#pragma once

#include "messages/OutgoingMessage.h"

#include <QList>
#include <QString>

namespace krx {

// How the coder cuts the file: the largest part, the number of parts or the lines per part.
enum class SplitChoice { MaxSize, PieceCount, LineCount };

struct SplitParameter {
    const char *option; // the coder's option
    int maximum;
    int initial; // the value given when the choice is made
};
inline constexpr int splitMinimum = 1;
SplitParameter splitParameter(SplitChoice choice);

// What the 7plus window asks for.
struct SeriesRequest {
    QString to;
    QString via;
    bool isPrivate = true;
    QString file; // full path of the file to send
    SplitChoice split = SplitChoice::MaxSize;
    int splitValue = 0;
    QString infoText; // lines separated by '\n'; empty: no info message
};

struct SeriesResult {
    enum class Outcome {
        Made,        // every message is in the personal list
        NoFile,      // no file to send (shown)
        CoderFailed, // the coder's failure was shown; nothing was written
        NotSaved,    // a message could not be stored (shown); those before it stay
    };
    Outcome outcome = Outcome::Made;
    QList<HeaderRecord> saved; // in the order written
};

// Turns a file into a 7plus series to send: the coder cuts it into parts in its own working
// folder, and each part becomes one outgoing message with status N, after the info message
// when there is an info text.
class SevenPlusSeriesMaker {
public:
    SevenPlusSeriesMaker(OutgoingServices services, OwnStation own, QString workFolder);

    SeriesResult make(const SeriesRequest &request);

private:
    bool encode(const SeriesRequest &request, QStringList &parts);
    std::optional<QList<QByteArray>> readParts(const QStringList &parts);
    bool store(const SeriesRequest &request, const QString &title, const QByteArray &content,
               SeriesResult &result);

    OutgoingServices services_;
    OwnStation own_;
    QString workFolder_;
};

} // namespace krx
