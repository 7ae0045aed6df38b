#pragma once

#include <QByteArray>

namespace krx::tncsim {

// A fault put into a compressed FBB block on purpose, one for each way a reader refuses one.
enum class BlockFault {
    none,
    badSoh,       // the header's length is too short for a title and an offset
    badFirstStx,  // the first data block does not start with STX
    badSecondStx, // nor the second (the block needs more than one data block)
    badEot,       // EOT right after the first data block: the stream is cut short
    checksum,     // the checksum byte is off by one
};

// `block` with `fault` in it; the block unchanged when it has no place for the fault.
QByteArray withFault(QByteArray block, BlockFault fault);

} // namespace krx::tncsim
