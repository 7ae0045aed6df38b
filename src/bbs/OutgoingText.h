#pragma once

#include <QByteArray>

namespace krx {

class OemConversion;

inline constexpr int outgoingWrapWidth = 80;

// A written message as it goes to the BBS: a text with sections (7plus, info, text) exactly as
// stored, any other converted to OEM when the conversion is on and wrapped at 80 when `wrap`.
QByteArray outgoingText(const QByteArray &stored, const OemConversion &oem, bool wrap);

} // namespace krx
