/*
 * Answers a bracketed login challenge with the hex digest of the text between the brackets
 * followed by the password.
 */
#include "sevenplus/LoginChallenge.h"

#include "sevenplus/Md2.h"

#include <QCryptographicHash>

namespace krx {

namespace {

constexpr qsizetype challengeLength = 10;

} // namespace

QByteArray salasana(const QByteArray &challenge, const QByteArray &password, bool md5) {
    const qsizetype open = challenge.indexOf('[');
    // For "x [0123456789]", open is 2 and the "]" must be at 2 + 10 + 1 = 13; the >= test first
    // makes sure that index lies inside the line.
    if (open < 0 || open + challengeLength + 1 >= challenge.size() ||
        challenge.at(open + challengeLength + 1) != ']')
        return {};
    const QByteArray hashed = challenge.mid(open + 1, challengeLength) + password;
    const QByteArray digest =
        md5 ? QCryptographicHash::hash(hashed, QCryptographicHash::Md5) : md2(hashed);
    return digest.toHex();
}

} // namespace krx
