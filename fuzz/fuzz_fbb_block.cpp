#include "sevenplus/FbbBlock.h"
#include "sevenplus/FbbFrames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace krx;

namespace {

bool incomplete(int status) {
    return status >= fbb::blockstatus::inHeader && status <= fbb::blockstatus::atEnd;
}

} // namespace

// Any bytes, read as a received block of both versions: the check must end without a fault,
// give one of its numbers and no more text than the input can hold. A whole block must pack
// back into one that reads the same, and that block cut short must read as not yet complete.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArrayView input(data, static_cast<qsizetype>(size));
    for (auto variant : {lzhuf::Variant::v0, lzhuf::Variant::v1}) {
        const fbb::Unpacked unpacked = fbb::unpack(input, variant);
        if (unpacked.status < fbb::blockstatus::complete ||
            unpacked.status > fbb::blockstatus::checksumError)
            std::abort();
        if (unpacked.text.size() > input.size() * lzhuf::maxRatio)
            std::abort();
        if (unpacked.status != fbb::blockstatus::complete)
            continue;
        const QByteArray again = fbb::pack(unpacked.text, unpacked.title, variant);
        const fbb::Unpacked back = fbb::unpack(again, variant);
        if (back.status != fbb::blockstatus::complete || back.text != unpacked.text ||
            back.title != unpacked.title.left(fbb::maxTitle))
            std::abort();
        for (qsizetype cut : {qsizetype(1), again.size() / 2, again.size() - 2, again.size() - 1})
            if (!incomplete(fbb::unpack(QByteArrayView(again).first(cut), variant).status))
                std::abort();
    }
    return 0;
}
