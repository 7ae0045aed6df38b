#include "sevenplus/Lzhuf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any bytes, read as both stream variants: expand must end without a fault, keep to the
// header's length, and a clean result must compress back to a stream that expands the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (auto variant : {krx::lzhuf::Variant::v0, krx::lzhuf::Variant::v1}) {
        const krx::lzhuf::ExpandResult result = krx::lzhuf::expand(input, variant, 1 << 20);
        if (result.data.size() > static_cast<qsizetype>(size) * krx::lzhuf::maxRatio)
            std::abort();
        if (result.ok()) {
            const QByteArray again = krx::lzhuf::compress(result.data, variant);
            if (krx::lzhuf::expand(again, variant, 1 << 20).data != result.data)
                std::abort();
        }
    }
    return 0;
}
