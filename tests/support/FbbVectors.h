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

} // namespace krx::test
