#pragma once

#include <QByteArray>
#include <optional>

namespace krx {

// Takes the next complete line off the front of a channel's line buffer: the text up to the
// first CR; the CR and one LF right after it go with it. Nothing while no CR has come.
std::optional<QByteArray> takeLine(QByteArray &buffer);

} // namespace krx
