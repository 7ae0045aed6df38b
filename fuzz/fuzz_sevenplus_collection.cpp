#include "sevenplus/SectionExtractor.h"
#include "sevenplus/SevenPlusCorrectionMaker.h"
#include "sevenplus/SevenPlusDecoder.h"
#include "sevenplus/SevenPlusSeries.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace krx;

namespace {

const QString decodeName = QStringLiteral("decode");

// One scratch folder for the whole run; each input starts with an empty decode folder in it.
QString freshDecodeFolder() {
    static QTemporaryDir root;
    if (!root.isValid())
        std::abort();
    QDir folder(root.filePath(decodeName));
    if ((folder.exists() && !folder.removeRecursively()) || !QDir(root.path()).mkdir(decodeName))
        std::abort();
    return folder.path();
}

void write(const QString &folder, const QString &name, const QByteArray &bytes) {
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

void require(bool condition) {
    if (!condition)
        std::abort();
}

// The message is cut into the decode folder only: at most the cap of files, every part under
// a part name, and no info or text file under the name of the coder's state.
void cutMessage(const QByteArray &input) {
    static const QRegularExpression partName(QStringLiteral("\\.(7pl|p[0-9a-f]{2})$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression stateName(QStringLiteral("\\.(7mf|7ix|err)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString decode = freshDecodeFolder();
    const ExtractedSections cut = SectionExtractor(decode).ExtractSections(input);
    const QStringList written = QDir(decode).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                       QDir::Hidden | QDir::System);
    require(written.size() <= SectionExtractor::maxSectionsPerMessage);
    require(QDir(decode + QStringLiteral("/.."))
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) ==
            QStringList{decodeName});
    for (const QString &name : cut.partNames)
        require(partName.match(name).hasMatch() && written.contains(name));
    for (const QString &name : written)
        require(!stateName.match(name).hasMatch() &&
                (!partName.match(name).hasMatch() || cut.partNames.contains(name)));
}

// The bytes as an error report whose original lies beside it.
void readReport(const QByteArray &input) {
    const QString decode = freshDecodeFolder();
    write(decode, QStringLiteral("x.err"), input);
    write(decode, QStringLiteral("x.bin"), QByteArray(5000, 'x'));
    const MakeCorrectionResult made =
        SevenPlusCorrectionMaker(decode).make(QStringLiteral("x.err"));
    require(made.exitCode >= 0 && made.exitCode <= 21);
}

// The bytes as a correction file for a series of which every line is missing.
void readCorrection(const QByteArray &input) {
    const QString decode = freshDecodeFolder();
    const SevenPlusSeries series("X.BIN", "x.bin", 5000, 27);
    write(decode, QStringLiteral("x.7mf"), series.data());
    write(decode, QStringLiteral("x.7ix"), series.indexBytes());
    write(decode, QStringLiteral("x.cor"), input);
    const DecodeResult result = SevenPlusDecoder(decode).decode(QStringLiteral("x.cor"));
    require(result.exitCode >= 0 && result.exitCode <= 21);
    if (result.exitCode == 0)
        require(QFile(QDir(decode).filePath(result.producedFile)).size() == 5000);
}

} // namespace

// Any bytes, read by the collection's own readers: as a received message cut into sections, as
// an error report and as a correction file. Each must end without a fault and within bounds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    cutMessage(input);
    readReport(input);
    readCorrection(input);
    return 0;
}
