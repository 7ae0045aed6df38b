#pragma once

#include "sevenplus/SectionExtractor.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

namespace krx {

// Collects the 7plus sections of fetched messages in the decode folder and, once a fetch run
// has ended, decodes the series that are complete into the 7plus_in folder. Series still
// missing parts stay in the decode folder for a later run.
class SevenPlusCollection : public QObject {
    Q_OBJECT
public:
    SevenPlusCollection(QString decodeFolder, QString decodedFolder, QObject *parent = nullptr);

    const QString &decodeFolder() const { return decodeFolder_; }
    const QString &decodedFolder() const { return decodedFolder_; }

    // Cuts a message's sections into the decode folder and remembers its part names.
    bool ExtractSections(const QByteArray &text);
    // The part names cut out since the last decode run, sorted without regard to case.
    const QStringList &partNames() const { return pala_lista_; }
    // The files decoded during this run of the program, in order.
    const QStringList &decodedFiles() const { return decodedFiles_; }

    // Decodes every remembered series from its first part (or its .7pl or .cor file).
    void DecodeRun();
    // Deletes 7plus leftovers in the decode folder last written more than `days` days
    // before `now`; nothing when days is 0 or less.
    void CleanDecodeDir(int days, const QDateTime &now) const;

signals:
    // A decoded file now lies in the decoded folder under this name.
    void fileDecoded(const QString &name);

private:
    void addPartName(const QString &name);
    void decodeSeries(const QString &partName);

    QString decodeFolder_;
    QString decodedFolder_;
    SectionExtractor extractor_;
    QStringList pala_lista_;
    QStringList decodedFiles_;
};

// One item per series: the parts of a series reduce to their first name; correction and
// single-part files only lose later copies of themselves.
QStringList reducedPartList(const QStringList &names);

} // namespace krx
