#include "sevenplus/FbbBlock.h"

#include "sevenplus/FbbFrames.h"

#include <QFile>
#include <QSaveFile>

namespace krx {

namespace fbb {

namespace {

// A stream that does not decode to its own length ended too early: its EOT came before the
// data was whole. A failed CRC means the data itself was damaged.
int statusOf(lzhuf::Error error) {
    switch (error) {
    case lzhuf::Error::none:
        return blockstatus::complete;
    case lzhuf::Error::crcMismatch:
        return blockstatus::checksumError;
    case lzhuf::Error::shortHeader:
    case lzhuf::Error::absurdLength:
    case lzhuf::Error::truncated:
        break;
    }
    return blockstatus::badEot;
}

} // namespace

Unpacked unpack(QByteArrayView received, lzhuf::Variant variant) {
    const Frames frames = readFrames(received);
    Unpacked result{frames.status, frames.title, {}};
    if (frames.offset > 0) {
        result.status = blockstatus::badSoh;
        return result;
    }
    if (frames.status != blockstatus::complete)
        return result;
    lzhuf::ExpandResult expanded = lzhuf::expand(frames.data, variant);
    result.status = statusOf(expanded.error);
    if (expanded.ok())
        result.text = std::move(expanded.data);
    return result;
}

QByteArray pack(const QByteArray &text, const QByteArray &title, lzhuf::Variant variant) {
    return writeFrames(title, lzhuf::compress(text, variant));
}

} // namespace fbb

ValmisResult valmis(QByteArrayView received, const QString &path, lzhuf::Variant variant) {
    const fbb::Unpacked unpacked = fbb::unpack(received, variant);
    ValmisResult result{unpacked.status, unpacked.title};
    if (unpacked.status != fbb::blockstatus::complete)
        return result;
    QSaveFile file(path);
    // Unbuffered: a buffered write that fails only when the file is closed would go unseen by
    // the save file, which would then put the cut file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(unpacked.text) != unpacked.text.size() || !file.commit())
        result.status = fbb::blockstatus::writeFailed;
    return result;
}

PuskuriinResult puskuriin(const QString &path, const QByteArray &title, lzhuf::Variant variant) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, file.errorString()};
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, file.errorString()};
    return {fbb::pack(text, title, variant), {}};
}

} // namespace krx
