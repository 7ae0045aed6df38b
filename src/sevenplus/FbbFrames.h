#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The binary frames of FBB compressed forwarding: an SOH header with the title and the resume
// offset, STX blocks carrying the compressed stream, and an EOT with the checksum of the data.
namespace krx::fbb {

// What the bytes received so far of one block amount to. The transfer procedures act on these
// numbers: 0 done, 1 to 3 wait for more, anything else ends the transfer.
namespace blockstatus {
inline constexpr int complete = 0;
inline constexpr int inHeader = 1; // the SOH header is not all there yet
inline constexpr int inData = 2;   // inside or between the STX blocks
inline constexpr int atEnd = 3;    // EOT came, its checksum byte not yet
inline constexpr int badSoh = 4;
inline constexpr int badFirstStx = 5;
inline constexpr int badSecondStx = 6;
inline constexpr int badEot = 7; // the data ended before it made a whole stream
inline constexpr int checksumError = 8;
inline constexpr int writeFailed = 9; // whole and sound, but the message file was not written
} // namespace blockstatus

inline constexpr char soh = 0x01;
inline constexpr char stx = 0x02;
inline constexpr char eot = 0x04;

// FBB and JNOS send 250 data bytes per STX block; a reader takes up to 256.
inline constexpr qsizetype dataPerBlock = 250;
// Longer titles are cut: FBB keeps at most 80 characters of a title.
inline constexpr qsizetype maxTitle = 80;

struct Frames {
    int status = blockstatus::inHeader;
    QByteArray title;        // once the header is whole
    qint64 offset = -1;      // the header's resume offset, once the header is whole
    QByteArray data;         // the STX data in order, when complete
    qsizetype frameSize = 0; // bytes up to and including the EOT checksum, when complete
};

// Reads one block from the start of `received`. Bytes after the EOT checksum (the mailbox's
// text that follows) are left alone. Never reads outside `received`.
Frames readFrames(QByteArrayView received);

// Follows one block as its bytes arrive, stepping over each whole frame once, so that a long
// block that comes in many small pieces costs time in proportion to its length. It tells when
// the bytes so far are worth reading whole with readFrames: the block has ended (its EOT and
// checksum are there) or cannot be a block any more.
class FrameScanner {
public:
    // `received` is every byte since the block began: the same bytes as at the last call, with
    // more at the end.
    bool settled(QByteArrayView received);
    // Where the block ends, after its checksum byte, once it has settled whole.
    qsizetype end() const { return next_ + 2; }
    void reset() { next_ = dataStart_ = 0; }

private:
    qsizetype next_ = 0; // where the next frame begins; 0 while the header is not whole
    qsizetype dataStart_ = 0;
};

// The block for `data` (never empty: a stream has its length header) with resume offset 0,
// written as FBB writes it ("     0"), in STX blocks of dataPerBlock bytes.
QByteArray writeFrames(const QByteArray &title, const QByteArray &data);

} // namespace krx::fbb
