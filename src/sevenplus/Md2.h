#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace krx {

// The MD2 message digest (RFC 1319): 16 bytes. Older FBB BBSes hash their login challenge
// with it; no library at hand offers it.
QByteArray md2(QByteArrayView data);

} // namespace krx
