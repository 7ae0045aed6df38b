#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace krx {

struct ExtractedSections {
    bool ok = true;         // false when a go mark had no stop mark after it
    QStringList partNames;  // the 7plus part files written, in the order of the text
    QStringList otherFiles; // the info and text files written
};

// Cuts the 7plus parts, info files and text files of a received message into files of the
// decode folder. Names come from the wire: each becomes one plain file name of that folder
// (see sectionFileName) and a section whose name is unusable is skipped.
class SectionExtractor {
public:
    explicit SectionExtractor(QString decodeFolder);

    // A go mark without a stop mark after it ends the work as a failure; the files written
    // before it stay.
    ExtractedSections ExtractSections(const QByteArray &text) const;

    // 7plus lines are 69 characters and CR LF: over-long lines are split, empty lines dropped.
    // Any line ending (CR, LF or CR LF) is accepted. Empty when the block is not made of such
    // lines up to its stop line.
    static QByteArray normalisedPart(const QByteArray &block);

    // The last path component of a name from the wire, trimmed; empty when that is nothing,
    // "." or "..", or holds a control character.
    static QString sectionFileName(const QByteArray &raw);

    // A free name in the folder for a further correction file: tst.cor, tst.c01, tst.c02 ...
    // Empty when even .cFF is taken.
    static QString freeCorrectionName(const QString &folder, const QString &name);

private:
    QString decodeFolder_;
};

} // namespace krx
