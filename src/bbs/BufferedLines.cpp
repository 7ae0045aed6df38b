/*
 * Splits buffered channel text into lines at each CR, so a CR-LF pair and a bare CR both end one
 * line.
 */
#include "bbs/BufferedLines.h"

namespace krx {

std::optional<QByteArray> takeLine(QByteArray &buffer) {
    const qsizetype cr = buffer.indexOf('\r');
    if (cr < 0)
        return std::nullopt;
    QByteArray line = buffer.left(cr);
    buffer.remove(0, cr + 1);
    if (buffer.startsWith('\n'))
        buffer.remove(0, 1);
    return line;
}

} // namespace krx
