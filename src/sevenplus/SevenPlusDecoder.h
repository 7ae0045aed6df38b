#pragma once

#include "sevenplus/SevenPlusExitCodes.h"
#include "sevenplus/SevenPlusSeries.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace krx {

struct DecodeOptions {
    bool killObsolete = false; // -k: delete the parts (and reports, corrections) no longer needed
    bool force = false;        // -f: use correction files without or with a wrong CRC/timestamp
    bool sysop = false;        // -sysop: decode even when part files are missing
};

struct DecodeResult {
    int exitCode = sevenplusexit::ok;
    QString producedFile; // the decoded file, or the error report on exit code 11 or 16
    QStringList writtenFiles;
};

// The 7plus decoder. Given the first part (NAME.p01 or NAME.7pl), a correction file
// (NAME.cor / NAME.cNN), an index (NAME.7ix) or just NAME, it joins the parts, repairs what
// the format allows, and writes the decoded file into the working folder; an incomplete series
// leaves NAME.7mf, NAME.7ix and the error report NAME.err behind, which later correction
// files or re-sent parts complete. It never changes the process's current directory.
class SevenPlusDecoder {
public:
    explicit SevenPlusDecoder(QString workFolder);

    DecodeResult decode(const QString &fileName, const DecodeOptions &options = {}) const;

private:
    enum class Sources { partsAndCorrections, corrections };

    DecodeResult decodeSeries(const QString &firstPart, const QString &stem,
                              const DecodeOptions &options) const;
    DecodeResult correct(const QString &stem, Sources sources, const DecodeOptions &options) const;
    DecodeResult recreateReport(const QString &stem) const;
    // The metafile and index of a series begun earlier; nullopt with exitCode set if unusable.
    std::optional<SevenPlusSeries> loadSeries(const QString &stem, int &exitCode) const;
    DecodeResult finish(const SevenPlusSeries &series, const QString &stem,
                        const DecodeOptions &options, bool correcting, int incompleteCode) const;
    int applyCorrectionFile(SevenPlusSeries &series, const QString &name,
                            const DecodeOptions &options) const;
    int applyPart(SevenPlusSeries &series, int part, const QString &name) const;
    QString partName(const QString &stem, int part, int parts) const;
    void removeNumbered(const QString &stem, const QString &first, QChar letter) const;

    QString workFolder_;
};

} // namespace krx
