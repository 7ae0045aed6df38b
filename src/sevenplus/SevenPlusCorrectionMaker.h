#pragma once

#include <QString>
#include <QStringList>

namespace krx {

struct MakeCorrectionResult {
    int exitCode = 0; // 0, 2 (report or original not found), 7 (bad report), 15 (size differs)
    QStringList writtenFiles;
};

// The sender's side of a repair: reads an error report (NAME.err) and writes the missing lines,
// re-encoded from the original, into NAME.cor and, past sizeLimit bytes, NAME.c01, NAME.c02 ...
// The original is looked for by the report's long name (else its 8.3 name) in `original` when
// that is a folder, or is `original` itself when that is a file; by default in the working
// folder. A name from the report never leads out of that folder.
class SevenPlusCorrectionMaker {
public:
    static constexpr int standardSizeLimit = 9940;

    explicit SevenPlusCorrectionMaker(QString workFolder);

    MakeCorrectionResult make(const QString &reportName, const QString &original = {},
                              int sizeLimit = standardSizeLimit) const;

private:
    QString workFolder_;
};

} // namespace krx
