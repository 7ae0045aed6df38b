/*
 * Turns the store's notices and file errors into Prompter calls in the reporter's language. While
 * any AfterHandler is alive (deferred_ above zero), show and inform go through Prompter::notify,
 * which waits for nobody; otherwise they open a box. report picks the wording by the error's kind.
 */
#include "store/StoreReporter.h"

#include "foundation/Prompter.h"

#include <QDir>

namespace krx {

void StoreReporter::show(const QString &text) const {
    if (deferred_ > 0)
        prompter_.notify(QString(), text);
    else
        prompter_.show(text);
}

// Always notifies, whatever the count of live handlers.
void StoreReporter::notify(const QString &text) const {
    prompter_.notify(QString(), text);
}

void StoreReporter::inform(const BiText &text) const {
    if (deferred_ > 0)
        prompter_.notify(QString(), text.in(language_), MessageIcon::Information);
    else
        prompter_.message(QString(), text.in(language_), MessageIcon::Information,
                          MessageButtons::Ok);
}

void StoreReporter::showPath(const PathWording &wording, const QString &path) const {
    show(wording.start.in(language_) + QDir::toNativeSeparators(path) + wording.end.in(language_));
}

// The missing-file wording is used only for errors of kind Missing. With a null wording, or any
// other kind, the error goes to the general report.
void StoreReporter::report(const FileError &error, const PathWording *missing,
                           const BiText &heading) const {
    if (missing && error.kind == FileError::Kind::Missing)
        showPath(*missing, error.path);
    else
        report(error, heading);
}

// A corrupt list gets its own notice with the repair hint and no heading. Every other error shows
// the heading, then the path and the reason in the chosen language.
void StoreReporter::report(const FileError &error, const BiText &heading) const {
    if (error.kind == FileError::Kind::Corrupt) {
        show(storetexts::listCorrupted.in(language_) + QDir::toNativeSeparators(error.path) +
             storetexts::listCorruptedEnd.in(language_) + QLatin1Char('\n') +
             storetexts::listCorruptedRepair.in(language_));
        return;
    }
    show(heading.in(language_) + QLatin1Char('\n') +
         storetexts::fileErrorDetail.in(language_).arg(QDir::toNativeSeparators(error.path),
                                                       error.reasonIn(language_)));
}

} // namespace krx
