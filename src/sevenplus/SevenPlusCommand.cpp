/*
 * Parses a coder command line into its options and a single file name, plus the place of the
 * original when that file is an error report. The file's name then picks one of three actions: an
 * error report goes to the correction maker, a coder file or a bare name of no existing file goes
 * to the decoder, and anything else is encoded. The chosen action's outcome becomes a SevenPlusRun
 * holding its exit code, produced file, written files and the text for that code. A bad option or
 * a surplus argument returns the usage code with a message before any action starts.
 */
#include "sevenplus/SevenPlusCommand.h"

#include "sevenplus/SevenPlusCorrectionMaker.h"
#include "sevenplus/SevenPlusDecoder.h"
#include "sevenplus/SevenPlusEncoder.h"
#include "sevenplus/SevenPlusTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace krx {

namespace {

// Names the coder decodes or corrects rather than encodes.
bool isCoderFile(const QString &name) {
    // The pattern is anchored at the end and matched in any case, so "TST.P0A" counts as a coder
    // file but "tst.p01.txt" does not; p, e and c with two hex digits cover numbered parts,
    // reports and corrections.
    static const QRegularExpression coded(QStringLiteral("\\.(p[0-9a-f]{2}|7pl|err|e[0-9a-f]{2}|"
                                                         "cor|c[0-9a-f]{2}|7ix|7mf)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return coded.match(name).hasMatch();
}

// A bare name of no existing file asks for the series of that name.
bool isSeriesName(const QString &name, const QString &workFolder) {
    // A name holding a dot, or one that already exists in the working folder (file or folder), is
    // taken as a file to encode; "tst" with no such file asks for the series tst.
    const QFileInfo info(QDir(workFolder), name);
    return !info.exists() && !info.fileName().contains(QLatin1Char('.'));
}

// Tested before isCoderFile in runSevenPlus, since both patterns match .err and a report must
// reach the correction maker rather than the decoder.
bool isErrorReport(const QString &name) {
    static const QRegularExpression report(QStringLiteral("\\.(err|e[0-9a-f]{2})$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return report.match(name).hasMatch();
}

// Correction files are cut like parts: -s n gives n lines' worth, -sb n about n bytes.
int correctionSizeLimit(const SplitOptions &split) {
    // A 69-character 7plus line plus CR LF.
    constexpr int bytesPerSizeLine = 71;
    switch (split.mode) {
    case SplitMode::partLines:
        // -s 100 gives 100 lines' worth, 7100 bytes.
        return split.value * bytesPerSizeLine;
    case SplitMode::partBytes:
        // Whole lines that fit in the byte count, less two: -sb 10000 gives 10000 / 71 = 140,
        // minus 2 is 138, so 9798 bytes. Values under 142 give a limit of zero or less, and the
        // writer then puts one line in each file.
        return (split.value / bytesPerSizeLine - 2) * bytesPerSizeLine;
    default:
        return SevenPlusCorrectionMaker::standardSizeLimit;
    }
}

// emptyFile has its own translated text; other codes index the untranslated results table, and 0
// or any code outside that table gives no text, so a success carries an empty error.
QString resultText(int exitCode, Language language) {
    if (exitCode == sevenplusexit::emptyFile)
        return sevenplustexts::emptyFile.in(language);
    if (exitCode <= 0 || exitCode >= int(sevenplustexts::results.size()))
        return {};
    return QString::fromLatin1(sevenplustexts::results[std::size_t(exitCode)]);
}

// No file is produced or written on a usage error.
SevenPlusRun usageError(const QString &text) {
    return {sevenPlusUsageError, {}, {}, text};
}

} // namespace

SevenPlusRun runSevenPlus(const QStringList &arguments, const QString &workFolder,
                          Language language) {
    SplitOptions split;
    DecodeOptions decoding;
    QString file;
    QString original; // where an error report's original is
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // Only the option is lowered; the file name is taken from arguments[i] and keeps its case.
        const QString option = arguments[i].toLower();
        if (option == QLatin1String("-q") || option == QLatin1String("-y"))
            continue; // no screen to keep quiet and no question to answer
        if (option == QLatin1String("-k") || option == QLatin1String("-ka")) {
            decoding.killObsolete = true;
            continue;
        }
        if (option == QLatin1String("-f")) {
            decoding.force = true;
            continue;
        }
        if (option == QLatin1String("-sysop")) {
            decoding.sysop = true;
            continue;
        }
        // A size option consumes the next argument as its number; a later size option replaces an
        // earlier one.
        SplitMode mode = SplitMode::standard;
        if (option == QLatin1String("-sb"))
            mode = SplitMode::partBytes;
        else if (option == QLatin1String("-sp"))
            mode = SplitMode::partCount;
        else if (option == QLatin1String("-s"))
            mode = SplitMode::partLines;
        if (mode != SplitMode::standard) {
            bool number = false;
            const int value = i + 1 < arguments.size() ? arguments[i + 1].toInt(&number) : 0;
            // A missing, non-numeric or negative number fails, quoting the option as given.
            if (!number || value < 0)
                return usageError(sevenplustexts::badNumber.in(language) + arguments[i]);
            split = {mode, value};
            ++i;
        } else if (option.startsWith(QLatin1Char('-'))) {
            return usageError(sevenplustexts::unknownOption.in(language) + arguments[i]);
        } else if (!file.isEmpty() && isErrorReport(file) && original.isEmpty()) {
            original = arguments[i];
        } else if (!file.isEmpty()) {
            return usageError(sevenplustexts::usage.in(language));
        } else {
            file = arguments[i];
        }
    }
    if (file.isEmpty())
        return usageError(sevenplustexts::usage.in(language));

    // An error report is checked first because isCoderFile also matches .err.
    if (isErrorReport(file)) {
        const MakeCorrectionResult made =
            SevenPlusCorrectionMaker(workFolder).make(file, original, correctionSizeLimit(split));
        return {made.exitCode, made.writtenFiles.value(0), made.writtenFiles,
                resultText(made.exitCode, language)};
    }
    if (isCoderFile(file) || isSeriesName(file, workFolder)) {
        const DecodeResult decoded = SevenPlusDecoder(workFolder).decode(file, decoding);
        return {decoded.exitCode, decoded.producedFile, decoded.writtenFiles,
                resultText(decoded.exitCode, language)};
    }
    // value(0) yields an empty name when the encoder wrote nothing.
    const EncodeResult encoded = SevenPlusEncoder(workFolder).encode(file, split);
    return {encoded.exitCode, encoded.writtenFiles.value(0), encoded.writtenFiles,
            resultText(encoded.exitCode, language)};
}

} // namespace krx
