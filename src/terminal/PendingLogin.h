#pragma once

#include <QByteArray>

namespace krx {

// The login the channel answers next: the password for a login challenge, the text that
// starts a challenge line and the challenge mode.
struct PendingLogin {
    QByteArray password; // empty: no login pending
    QByteArray passwordPrompt;
    bool challengeMode = false; // the bracketed challenge is hashed with MD5, else MD2
};

} // namespace krx
