#pragma once

#include "foundation/Language.h"
#include "store/StoreTexts.h"

#include <QString>
#include <optional>
#include <utility>

namespace krx {

// Why a file operation of the store did not happen.
struct FileError {
    enum class Kind {
        Missing, // the file is not there
        Corrupt, // its length is not a whole number of records
        Failed,  // the system refused (no room, no rights, ...): see reason
    };

    Kind kind = Kind::Failed;
    QString path;
    QString reason;                    // the system's words, as it gave them
    const BiText *ownReason = nullptr; // or the program's own, in both languages
    QString detail;                    // fills %1 of the program's own reason

    // The reason as the user reads it: the program's own words in the chosen language.
    QString reasonIn(Language language) const {
        if (!ownReason)
            return reason;
        const QString text = ownReason->in(language);
        return detail.isEmpty() ? text : text.arg(detail);
    }
};

struct Done {};

// The value of a file operation, or the error that stopped it.
template <typename T> class FileResult {
public:
    FileResult(T value) : value_(std::move(value)) {}
    FileResult(FileError error) : error_(std::move(error)) {}

    bool ok() const { return value_.has_value(); }
    const T &value() const { return *value_; }
    T &value() { return *value_; }
    const FileError &error() const { return error_; }

private:
    std::optional<T> value_;
    FileError error_;
};

// The result of a file operation that gives nothing back.
using FileStatus = FileResult<Done>;

inline FileError missingFile(const QString &path) {
    return {FileError::Kind::Missing, path, {}, &storetexts::noSuchFile, {}};
}

inline FileError corruptFile(const QString &path) {
    return {FileError::Kind::Corrupt, path, {}, &storetexts::notWholeRecords, {}};
}

// The system refused; `reason` is its own text.
inline FileError failedFile(const QString &path, const QString &reason) {
    return {FileError::Kind::Failed, path, reason, nullptr, {}};
}

// The program found the fault itself; `detail` fills %1 of the reason.
inline FileError faultyFile(const QString &path, const BiText &reason, const QString &detail = {}) {
    return {FileError::Kind::Failed, path, {}, &reason, detail};
}

} // namespace krx
