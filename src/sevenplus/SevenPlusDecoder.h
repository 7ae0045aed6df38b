#pragma once

#include "sevenplus/SevenPlusExitCodes.h"
#include "sevenplus/SevenPlusSeries.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace krx {

class FolderNames;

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
// files or re-sent parts complete. A part 1 of another file than the incomplete series of the
// same name moves that series' state aside (NAME$1.7mf ...) and starts afresh. It never changes
// the process's current directory.
class SevenPlusDecoder {
public:
    explicit SevenPlusDecoder(QString workFolder);
    // Finds and records files through `names`, which the caller keeps over many runs in its
    // folder so that a run costs no listing of it.
    explicit SevenPlusDecoder(FolderNames &names);
    ~SevenPlusDecoder();

    DecodeResult decode(const QString &fileName, const DecodeOptions &options = {}) const;

private:
    enum class Sources { partsAndCorrections, corrections };

    // A part file is a few tens of kilobytes; mail around it may add some. Anything beyond
    // this is not read, so a hostile file cannot exhaust memory.
    static constexpr qint64 maxReadBytes = 16 * 1024 * 1024;

    DecodeResult decodeOrCorrect(const QString &firstPart, const QString &stem,
                                 const DecodeOptions &options) const;
    bool startsAnotherFile(const QString &firstPart, const QString &stem) const;
    void setAside(const QString &stem) const;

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
    QByteArray read(const QString &name, qint64 limit = maxReadBytes) const;
    bool write(const QString &name, const QByteArray &bytes) const;
    void remove(const QString &name) const;

    std::unique_ptr<FolderNames> ownNames_;
    FolderNames &names_;
    QString workFolder_;
};

} // namespace krx
