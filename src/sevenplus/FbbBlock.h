#pragma once

#include "sevenplus/Lzhuf.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// One message as a compressed FBB block: the text compressed with LZHUF and framed, and back.
namespace krx {

namespace fbb {

struct Unpacked {
    int status = 0;   // a blockstatus number
    QByteArray title; // once the header is whole
    QByteArray text;  // the message, when complete
};

// Checks the bytes received so far of one block and, once it is whole, expands its stream.
// Only offset 0 is taken: nothing here holds the earlier part a resumed block would continue.
Unpacked unpack(QByteArrayView received, lzhuf::Variant variant);

// The block that carries `text` under `title`.
QByteArray pack(const QByteArray &text, const QByteArray &title, lzhuf::Variant variant);

} // namespace fbb

struct ValmisResult {
    int status = 0; // a fbb::blockstatus number
    QByteArray title;
};

// Checks a received block (every byte since the message was asked for) and, when it is whole
// and sound, writes the message text to `path`. The file is replaced in one step, so it is
// never half written; on any other outcome it is not touched.
ValmisResult valmis(QByteArrayView received, const QString &path, lzhuf::Variant variant);

struct PuskuriinResult {
    QByteArray block; // the bytes to send
    QString error;    // why the message file could not be read; empty on success
    bool ok() const { return error.isEmpty(); }
};

// The block to send for the message text in the file `path` under `title`.
PuskuriinResult puskuriin(const QString &path, const QByteArray &title, lzhuf::Variant variant);

} // namespace krx
