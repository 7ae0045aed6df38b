#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace krx {

struct ExtractedSections {
    bool ok = true;          // false when a go mark had no stop mark after it
    QStringList partNames;   // the 7plus part files written, in the order of the text
    QStringList corrections; // the correction files written (NAME.cor, NAME.cNN)
    QStringList otherFiles;  // the other info and text files written
};

// Cuts the 7plus parts, info files and text files of a received message into files of the
// decode folder, in time linear in the message.
//
// Names come from the wire: each becomes one plain file name of that folder (see
// sectionFileName), and a section whose name is unusable is skipped. A part is named by its
// stop line, and only as a part (NAME.7pl or NAME.pNN); one whose stop mark is damaged ends at
// the next go mark and is named from its header, so that the next part is not spoilt. Info and
// text files never take the name of the coder's parts or state: names ending in .7pl, .pNN,
// .7mf or .7ix are skipped, an error report NAME.err becomes the next free NAME.eNN, and a
// correction file that would replace another takes the next free number (NAME.c01 ...).
class SectionExtractor {
public:
    // A message yields at most this many sections; the rest of it stays in the message only.
    static constexpr int maxSectionsPerMessage = 1000;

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
    // A free name for an error report that arrives: tst.err becomes tst.e01, tst.e02 ...
    // Empty when even .eFF is taken.
    static QString freeReportName(const QString &folder, const QString &name);

private:
    QString decodeFolder_;
};

} // namespace krx
