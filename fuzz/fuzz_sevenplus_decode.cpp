#include "sevenplus/SevenPlusLine.h"
#include "sevenplus/SevenPlusPartReader.h"
#include "sevenplus/SevenPlusSeries.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any bytes, read as a first part, a later part, an index and single code lines: reading must
// end without a fault, and whatever it accepts must keep to the header's limits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const krx::ReadPart first = krx::readPart(input, 1, nullptr);
    if (first.exitCode == 0) {
        int previous = -1;
        for (const krx::sevenplusline::CodeLine &line : first.lines) {
            if (line.number <= previous || line.number >= first.header.linesInPart(1) ||
                line.data.size() != krx::sevenplusline::bytesPerLine)
                std::abort();
            previous = line.number;
        }
        const krx::ReadPart second = krx::readPart(input, 2, &first.header);
        if (second.exitCode == 0 && second.header.part != 2)
            std::abort();
    }
    const auto series = krx::SevenPlusSeries::fromIndex(input, QByteArray(1000, '\0'));
    if (series && (series->missingCount() > series->lineCount() || series->size() != 1000))
        std::abort();
    for (QByteArrayView line : krx::partTextLines(input)) {
        const auto decoded = krx::sevenplusline::decodeCodeLine(line);
        if (decoded && decoded->data.size() != krx::sevenplusline::bytesPerLine)
            std::abort();
    }
    return 0;
}
