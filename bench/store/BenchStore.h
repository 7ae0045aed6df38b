#pragma once

// The data of the store benchmarks: a throw-away program directory with 10 lists holding
// 100,000 headers (the biggest, ALL, 50,000), and the store on it.

#include "FakeSeams.h"
#include "foundation/IniFile.h"
#include "foundation/OemConversion.h"
#include "foundation/SystemClock.h"
#include "store/MessageStore.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>

namespace krx::bench {

inline constexpr int listCount = 10;
inline constexpr int biggestList = 50000;
inline constexpr int allHeaders = 100000;

long peakMemoryKb();
// Prints a figure with the peak memory so far.
void report(const QByteArray &what, qint64 nanoseconds);

// The program directory with its lists and the store on it, not yet started.
class BenchStore {
public:
    BenchStore();

    QString path() const { return home_.path(); }
    MessageStore &store() { return *store_; }
    // Records the boxes instead of showing them.
    test::ScriptedPrompter &prompter() { return prompter_; }
    const StoreSettings &settings() const { return settings_; }

private:
    QTemporaryDir home_;
    SystemClock clock_;
    test::ScriptedPrompter prompter_;
    OemConversion oem_;
    std::unique_ptr<IniFile> mainSettings_;
    StoreSettings settings_;
    std::unique_ptr<MessageStore> store_;
};

} // namespace krx::bench
