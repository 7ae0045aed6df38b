/*
 * Turns a chosen file into a 7plus series of outgoing messages. make checks the file, then has
 * encode run the coder into the working folder and readParts read every part it wrote. It then
 * stores the optional info message and one message per part through store, which appends each
 * saved header to the result. Each failure stops at the first problem and leaves the outcome it
 * set, and the working folder is removed only after every message is stored.
 */
#include "messages/SevenPlusSeriesMaker.h"

#include "foundation/Prompter.h"
#include "messages/MessageTexts.h"
#include "sevenplus/SevenPlusCommand.h"
#include "store/StoreReporter.h"
#include "store/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace krx {

namespace {

// Part numbers and the part count are written with three digits.
QString threeDigits(qsizetype value) {
    // The number is zero-padded to a width of three, so 7 gives "007"; a value above 999 keeps all
    // its digits.
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

} // namespace

SplitParameter splitParameter(SplitChoice choice) {
    switch (choice) {
    case SplitChoice::PieceCount:
        return {"-sp", 255, 4};
    case SplitChoice::LineCount:
        return {"-s", 512, 200};
    case SplitChoice::MaxSize:
        break;
    }
    // MaxSize, and any value outside the enum, ends here and gets the byte-size option.
    return {"-sb", 36000, 15000};
}

SevenPlusSeriesMaker::SevenPlusSeriesMaker(OutgoingServices services, OwnStation own,
                                           QString workFolder)
    : services_(services), own_(std::move(own)), workFolder_(std::move(workFolder)) {}

SeriesResult SevenPlusSeriesMaker::make(const SeriesRequest &request) {
    SeriesResult result;
    if (request.file.isEmpty() || !QFileInfo(request.file).isFile()) {
        services_.prompter.show(messagetexts::noFileSelected.in(services_.language));
        result.outcome = SeriesResult::Outcome::NoFile;
        return result;
    }
    QStringList partNames;
    if (!encode(request, partNames)) {
        result.outcome = SeriesResult::Outcome::CoderFailed;
        return result;
    }
    // Every part is read before anything is stored: a series is never stored in half for a
    // part that cannot be read.
    const std::optional<QList<QByteArray>> parts = readParts(partNames);
    if (!parts) {
        result.outcome = SeriesResult::Outcome::CoderFailed;
        return result;
    }
    const QString name = QFileInfo(request.file).fileName();
    // The outcome is set before storing, so any failed store returns NotSaved along with the
    // messages saved so far.
    result.outcome = SeriesResult::Outcome::NotSaved;
    if (!request.infoText.isEmpty() && !store(request, QStringLiteral("7+ info ") + name,
                                              outgoingFileContent(request.infoText, false), result))
        return result;
    const QString count = threeDigits(parts->size());
    for (qsizetype i = 0; i < parts->size(); ++i) {
        // Parts are numbered from one against the total, so the second of 12 parts of a.zip is
        // titled "7+ a.zip 002/012".
        const QString title = QStringLiteral("7+ %1 %2/%3").arg(name, threeDigits(i + 1), count);
        if (!store(request, title, parts->at(i), result))
            return result;
    }
    // This is reached only when every message is stored; after a failure the folder with its parts
    // is left in place.
    QDir(workFolder_).removeRecursively();
    result.outcome = SeriesResult::Outcome::Made;
    return result;
}

bool SevenPlusSeriesMaker::encode(const SeriesRequest &request, QStringList &parts) {
    if (!QDir().mkpath(workFolder_)) {
        services_.prompter.show(messagetexts::workFolderFailed.in(services_.language));
        return false;
    }
    const SplitParameter parameter = splitParameter(request.split);
    // An out-of-range value is pulled into 1..maximum, so 0 lines per part becomes 1 and 100000
    // bytes becomes 36000.
    const int value = std::clamp(request.splitValue, splitMinimum, parameter.maximum);
    const SevenPlusRun run =
        runSevenPlus({QLatin1String(parameter.option), QString::number(value), QStringLiteral("-Q"),
                      QStringLiteral("-Y"), QFileInfo(request.file).absoluteFilePath()},
                     workFolder_, services_.language);
    // Any failure stops here, also those beyond the coder's listed results (an empty file).
    if (run.exitCode != 0) {
        // Shows the coder's error text, or its exit code when it gave none.
        services_.prompter.show(run.error.isEmpty() ? QString::number(run.exitCode) : run.error);
        return false;
    }
    parts = run.writtenFiles;
    return true;
}

std::optional<QList<QByteArray>> SevenPlusSeriesMaker::readParts(const QStringList &parts) {
    QList<QByteArray> contents;
    const QDir folder(workFolder_);
    for (const QString &part : parts) {
        // The first unreadable part is reported and ends the read, and the parts read before it
        // are discarded.
        const FileResult<QByteArray> read = readWholeFile(folder.filePath(part));
        if (!read.ok()) {
            StoreReporter(services_.prompter, services_.language).report(read.error());
            return std::nullopt;
        }
        contents << read.value();
    }
    return contents;
}

bool SevenPlusSeriesMaker::store(const SeriesRequest &request, const QString &title,
                                 const QByteArray &content, SeriesResult &result) {
    ComposedMessage message;
    message.to = request.to;
    message.via = request.via;
    message.title = title;
    message.isPrivate = request.isPrivate;
    // Only saved headers are appended, so result.saved lists the stored messages in the order they
    // were written.
    const std::optional<HeaderRecord> saved =
        OutgoingMessage(services_, own_).saveContent(message, content);
    if (saved)
        result.saved << *saved;
    return saved.has_value();
}

} // namespace krx
