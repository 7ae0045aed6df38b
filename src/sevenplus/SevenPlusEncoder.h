#pragma once

#include "sevenplus/SevenPlusExitCodes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace krx {

// How the encoder cuts a file into parts (the coder's -sb, -sp and -s options).
enum class SplitMode {
    standard,  // about 10 KB parts (138 lines)
    partBytes, // -sb n: parts of about n bytes
    partCount, // -sp n: about n equal parts
    partLines, // -s n: n lines per part
};

struct SplitOptions {
    SplitMode mode = SplitMode::standard;
    int value = 0;
};

struct EncodeResult {
    int exitCode = sevenplusexit::ok;
    QStringList writtenFiles; // names inside the working folder, in part order
};

// The 7plus encoder. It writes its parts into the working folder given at construction and
// never touches the process's current directory. Lines end in CR LF as the DOS/Windows coder
// writes them; existing parts are overwritten (the program always passes -Y).
class SevenPlusEncoder {
public:
    explicit SevenPlusEncoder(QString workFolder);

    // inputPath is taken relative to the working folder unless it is absolute.
    EncodeResult encode(const QString &inputPath, const SplitOptions &split = {}) const;

    // The 8.3 base name ("stem") and header name of an original file name (no directory).
    static QByteArray stemOf(const QByteArray &fileName);
    static QByteArray headerNameOf(const QByteArray &fileName);

private:
    QString workFolder_;
};

// The MS-DOS packed local time of a file's modification, 0 when it cannot be packed.
quint32 dosTime(const QDateTime &modified);

// The coder's 16-bit CRC (polynomial 0x1021, bytes shifted into the low end).
quint16 sevenPlusCrc(QByteArrayView bytes);

} // namespace krx
