/*
 * Applies the user's OEM switch to text received from the air and text sent to it, leaving the
 * byte mapping to the code page functions.
 */
#include "foundation/OemConversion.h"

#include <algorithm>

namespace krx {

namespace {

bool looksLikeOem(const QByteArray &text) {
    return std::any_of(text.cbegin(), text.cend(), [](char byte) {
        const auto value = static_cast<unsigned char>(byte);
        // One such byte is enough: a text holding a single 0x81 counts as OEM as a whole.
        return value >= 129 && value <= 158;
    });
}

} // namespace

QByteArray OemConversion::receivedToAnsi(const QByteArray &text) const {
    return enabled_ && looksLikeOem(text) ? oemToAnsi(text, page_) : text;
}

QByteArray OemConversion::outgoingToOem(const QByteArray &text) const {
    return enabled_ ? ansiToOem(text, page_) : text;
}

} // namespace krx
