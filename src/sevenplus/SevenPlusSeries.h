#pragma once

#include <QByteArray>
#include <QList>
#include <optional>
#include <vector>

namespace krx {

// What the receiver knows of one series: the partly decoded file (the metafile's contents)
// and which of its lines are still missing (the index).
class SevenPlusSeries {
public:
    SevenPlusSeries(QByteArray name83, QByteArray longName, qint64 size, int blockLines);

    const QByteArray &name83() const { return name83_; } // upper case, as in the header
    const QByteArray &longName() const { return longName_; }
    qint64 size() const { return data_.size(); }
    int blockLines() const { return blockLines_; }
    int parts() const;
    quint32 timestamp() const { return timestamp_; }
    void setTimestamp(quint32 timestamp) { timestamp_ = timestamp; }
    const QByteArray &data() const { return data_; }

    qint64 lineCount() const { return qint64(missing_.size()); }
    bool isMissing(qint64 line) const { return missing_[std::size_t(line)]; }
    int missingCount() const;
    // Stores a line's 62 bytes (fewer for the file's last line) and marks it present.
    void fill(qint64 line, const QByteArray &bytes);

    // The index file: see indexBytes; parsed back together with the metafile's bytes.
    QByteArray indexBytes() const;
    static std::optional<SevenPlusSeries> fromIndex(const QByteArray &index,
                                                    const QByteArray &metafile);

    // The error report listing the missing lines, lines ending in CR LF.
    QByteArray errorReport() const;

private:
    QByteArray name83_;
    QByteArray longName_;
    int blockLines_ = 0;
    quint32 timestamp_ = 0;
    QByteArray data_;
    std::vector<bool> missing_;
};

// The checksum of an error report or correction file over the lines from the first one
// beginning "7P" through the line endMarker (blanks around it aside); nullopt when the "CRC xxxx"
// line after it is absent, otherwise whether it matches.
struct ReportCheck {
    bool crcLineFound = false;
    bool crcMatches = false;
};
ReportCheck checkReportCrc(const QList<QByteArrayView> &lines, QByteArrayView endMarker);

// crc over report lines as the reference reads them: in pieces of at most 80 bytes, each
// fed without its last byte and followed by LF.
quint16 reportCrc(const QList<QByteArrayView> &lines);

} // namespace krx
