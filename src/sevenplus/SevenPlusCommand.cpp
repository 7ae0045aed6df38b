#include "sevenplus/SevenPlusCommand.h"

#include "sevenplus/SevenPlusEncoder.h"
#include "sevenplus/SevenPlusTexts.h"

#include <QRegularExpression>

namespace krx {

namespace {

// Names the reference coder would decode or correct rather than encode.
bool isCoderFile(const QString &name) {
    static const QRegularExpression coded(QStringLiteral("\\.(p[0-9a-f]{2}|7pl|err|e[0-9a-f]{2}|"
                                                         "cor|c[0-9a-f]{2}|7ix|7mf)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return coded.match(name).hasMatch();
}

QString encodeError(int exitCode, Language language) {
    switch (exitCode) {
    case sevenplusexit::writeError:
        return sevenplustexts::writeError.in(language);
    case sevenplusexit::fileNotFound:
        return sevenplustexts::fileNotFound.in(language);
    case sevenplusexit::tooManyParts:
        return sevenplustexts::tooManyParts.in(language);
    case sevenplusexit::emptyFile:
        return sevenplustexts::emptyFile.in(language);
    default:
        return {};
    }
}

SevenPlusRun usageError(const QString &text) {
    return {sevenPlusUsageError, {}, text};
}

} // namespace

SevenPlusRun runSevenPlus(const QStringList &arguments, const QString &workFolder,
                          Language language) {
    SplitOptions split;
    QString file;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString option = arguments[i].toLower();
        if (option == QLatin1String("-q") || option == QLatin1String("-y"))
            continue; // no screen to keep quiet and no question to answer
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
            if (!number || value < 0)
                return usageError(sevenplustexts::badNumber.in(language) + arguments[i]);
            split = {mode, value};
            ++i;
        } else if (option.startsWith(QLatin1Char('-'))) {
            return usageError(sevenplustexts::unknownOption.in(language) + arguments[i]);
        } else if (!file.isEmpty()) {
            return usageError(sevenplustexts::usage.in(language));
        } else {
            file = arguments[i];
        }
    }
    if (file.isEmpty())
        return usageError(sevenplustexts::usage.in(language));
    if (isCoderFile(file))
        return usageError(file + QLatin1String(": ") +
                          sevenplustexts::decodingUnavailable.in(language));

    const EncodeResult encoded = SevenPlusEncoder(workFolder).encode(file, split);
    return {encoded.exitCode, encoded.writtenFiles, encodeError(encoded.exitCode, language)};
}

} // namespace krx
