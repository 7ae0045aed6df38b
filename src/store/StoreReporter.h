#pragma once

#include "foundation/Language.h"
#include "store/StoreError.h"
#include "store/StoreTexts.h"

#include <QString>

namespace krx {

class Prompter;

// A notice about a file: start + path + end.
struct PathWording {
    const BiText &start;
    const BiText &end;
};

// Shows the store's notices and file errors through the Prompter, in the chosen language.
class StoreReporter {
public:
    // While one lives, every notice of the reporter is shown after the handler has returned,
    // waiting for nobody (Prompter::notify): for what the store does while a response is
    // routed, and at start, where a box must not hold up the TNC.
    class AfterHandler {
    public:
        explicit AfterHandler(const StoreReporter &reporter) : reporter_(reporter) {
            ++reporter_.deferred_;
        }
        ~AfterHandler() { --reporter_.deferred_; }
        AfterHandler(const AfterHandler &) = delete;
        AfterHandler &operator=(const AfterHandler &) = delete;

    private:
        const StoreReporter &reporter_;
    };

    StoreReporter(Prompter &prompter, Language language)
        : prompter_(prompter), language_(language) {}

    Language language() const { return language_; }

    void show(const QString &text) const;
    void show(const BiText &text) const { show(text.in(language_)); }
    // A notice raised on the wire path: shown after the handler has returned, waiting for
    // nobody.
    void notify(const QString &text) const;
    void inform(const BiText &text) const;
    void showPath(const PathWording &wording, const QString &path) const;
    // A missing file in the given wording (when there is one), a corrupt list as corrupted, and
    // any other error under `heading` with the path and the system's reason.
    void report(const FileError &error, const PathWording *missing,
                const BiText &heading = storetexts::fileOperationFailed) const;
    void report(const FileError &error,
                const BiText &heading = storetexts::fileOperationFailed) const;

private:
    Prompter &prompter_;
    Language language_;
    mutable int deferred_ = 0; // AfterHandler scopes alive
};

} // namespace krx
