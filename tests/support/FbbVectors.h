#pragma once

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

namespace krx::test {

// The FBB reference vectors shared beside the project (the tests get KRX_SHARED_DIR).
inline QString fbbVectorPath(const QString &name) {
    return qEnvironmentVariable("KRX_SHARED_DIR") + "/fbb/vectors/" + name;
}

// A vector's bytes; empty when it is missing.
inline QByteArray fbbVector(const QString &name) {
    QFile file(fbbVectorPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The same bytes for the same seed on every run.
inline QByteArray randomBytes(qsizetype size, quint32 seed) {
    QRandomGenerator gen(seed);
    QByteArray out(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        out[i] = static_cast<char>(gen.bounded(256));
    return out;
}

// A message text that does not compress, the same for the same seed: any byte but NUL, which
// the store turns into a blank. (With bytes from 129 to 158 in it the store converts the text
// from OEM unless that conversion is off.)
inline QByteArray incompressibleText(qsizetype size, quint32 seed = 1) {
    QRandomGenerator gen(seed);
    QByteArray out(size, '\0');
    for (char &byte : out)
        byte = static_cast<char>(1 + gen.bounded(255));
    return out;
}

} // namespace krx::test
