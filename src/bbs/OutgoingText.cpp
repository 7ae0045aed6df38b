#include "bbs/OutgoingText.h"

#include "foundation/LineWrap.h"
#include "foundation/OemConversion.h"
#include "store/ReceivedMessage.h"

namespace krx {

QByteArray outgoingText(const QByteArray &stored, const OemConversion &oem, bool wrap) {
    if (HasSectionMarks(stored))
        return stored; // 7plus and the like go byte for byte
    const QByteArray text = oem.outgoingToOem(stored);
    return wrap ? wrapLines(text, outgoingWrapWidth) : text;
}

} // namespace krx
