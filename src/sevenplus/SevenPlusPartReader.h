#pragma once

#include "sevenplus/SevenPlusLine.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace krx {

// The fields of a part's header line that must agree across a series.
struct PartHeader {
    int part = 0;
    int parts = 0;
    QByteArray name83; // as in the header, upper case
    qint64 size = 0;
    int blockLines = 0;
    bool longNameFollows = false;

    qint64 totalLines() const {
        return (size + sevenplusline::bytesPerLine - 1) / sevenplusline::bytesPerLine;
    }
    // Code lines the encoder put into part `number` (1-based).
    int linesInPart(int number) const;
    bool sameSeries(const PartHeader &other) const;
};

struct ReadPart {
    int exitCode = 0; // 0, or 3 (no header), 4 (other part), 5 (header corrupt), 9 (bit 8 lost)
    PartHeader header;
    std::optional<QByteArray> longName;   // from a trustworthy long-name line
    QList<sevenplusline::CodeLine> lines; // accepted lines, ascending numbers
    std::optional<quint32> timestamp;     // from the first trustworthy stop line
};

// One part file's bytes (any of CR, LF, CR LF line ends). expectedPart is 1-based; `first`
// is the header of part 1 when this is a later part, so that it must agree with it.
ReadPart readPart(const QByteArray &bytes, int expectedPart, const PartHeader *first);

// The lines of a text one after the other, split at CR, LF or CR LF, without a list of them.
class TextLines {
public:
    explicit TextLines(QByteArrayView text) : text_(text) {}
    // The next line without its break; nullopt after the last one.
    std::optional<QByteArrayView> next();

private:
    QByteArrayView text_;
    qsizetype position_ = 0;
};

// The bytes split at CR, LF or CR LF.
QList<QByteArrayView> partTextLines(const QByteArray &bytes);

// Index of the first line beginning with `start`; lines.size() when there is none.
qsizetype firstLineStartingWith(const QList<QByteArrayView> &lines, QByteArrayView start);

// The value inside "[...]" in a stop or report line; wider values from broken 64-bit coders
// keep their low 32 bits.
std::optional<quint32> bracketedTimestamp(QByteArrayView text);

} // namespace krx
