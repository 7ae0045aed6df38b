#pragma once

#include "sevenplus/SectionExtractor.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace krx {

class FolderNames;

// Collects the 7plus sections of fetched messages in the decode folder and, once a fetch run
// has ended, decodes the series that are complete into the 7plus_in folder. Series still
// missing parts stay in the decode folder for a later run, and correction files that arrive by
// mail are applied to them. A decoded file never replaces one already in 7plus_in: it takes
// the next free name NAME$1.EXT, NAME$2.EXT ...
class SevenPlusCollection : public QObject {
    Q_OBJECT
public:
    SevenPlusCollection(QString decodeFolder, QString decodedFolder, QObject *parent = nullptr);

    const QString &decodeFolder() const { return decodeFolder_; }
    const QString &decodedFolder() const { return decodedFolder_; }

    // Cuts a message's sections into the decode folder and remembers its part and correction
    // file names.
    bool ExtractSections(const QByteArray &text);
    // The names cut out since the last decode run, sorted without regard to case.
    QStringList partNames() const;
    // The files decoded during this run of the program (and the error reports written for
    // incomplete series), in order.
    const QStringList &decodedFiles() const { return decodedFiles_; }

    // Decodes every remembered series from its first part (or its .7pl file), then applies
    // the remembered correction files.
    void DecodeRun();
    // Deletes 7plus leftovers in the decode folder last written more than `days` days
    // before `now`; nothing when days is 0 or less.
    void CleanDecodeDir(int days, const QDateTime &now) const;

signals:
    // A decoded file (or an error report) now lies in the decoded folder under this name.
    void fileDecoded(const QString &name);

private:
    void decodeSeries(const QString &name, FolderNames &names);
    void keepDecoded(const QString &produced, FolderNames &names);
    void keepReport(const QString &produced);
    void list(const QString &name);

    QString decodeFolder_;
    QString decodedFolder_;
    SectionExtractor extractor_;
    QStringList pala_lista_; // in the order cut out; partNames() sorts it
    QStringList decodedFiles_;
    QSet<QString> listedReports_;
};

// One item per series: the parts of a series reduce to their first name; correction and
// single-part files only lose later copies of themselves. Linear in the number of names.
QStringList reducedPartList(const QStringList &names);

} // namespace krx
