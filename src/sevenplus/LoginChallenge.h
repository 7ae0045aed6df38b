#pragma once

#include <QByteArray>

namespace krx {

// The answer to a bracketed login challenge ("LA1B-5>  12 53 45 28 92 [0852415395]"): the
// 32 lower-case hex digits of MD5, or of MD2 for older BBSes, over the ten characters between
// the brackets followed by the password. Empty when the line holds no "[" with its "]" ten
// characters later: such a challenge cannot be answered.
QByteArray salasana(const QByteArray &challenge, const QByteArray &password, bool md5);

} // namespace krx
