#pragma once

// The 7plus test vectors (found through KRX_SHARED_DIR) and their MANIFEST, for the coder tests.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace krx::test {

// Every input of the vectors had this modification time; with TZ=UTC it packs to 582F645C.
extern const QDateTime vectorTime;

QString vectorsDir();

// Sets the time zone the vectors were made in (their timestamps are local times); false when
// the vectors are not there.
bool prepareVectors();

struct VectorStep {
    QString name;          // "21-err-cor/step2-decode-damaged"
    QStringList arguments; // without the program name
    int exitCode = -1;
    QStringList before;
    QStringList created;
    QStringList deleted;
    QString roundTrip; // the file that equals the input of the same name, if any
};

QList<VectorStep> manifestSteps();

// The vectors come from a Unix build (LF); the coder writes CR LF like the DOS/Windows one.
QByteArray withCrLf(QByteArray bytes);
QByteArray contents(const QString &path);
QStringList filesIn(const QString &folder);
QByteArray writeFile(const QString &path, const QByteArray &bytes);
// Copies inputs/<name> into folder with the vectors' modification time.
bool copyInput(const QString &name, const QString &folder);
// Copies a step's file with the vectors' modification time; a file the step lists as present
// before but does not store comes from the latest earlier step of the same case.
bool copyStepFile(const VectorStep &step, const QString &name, const QString &folder);

} // namespace krx::test
