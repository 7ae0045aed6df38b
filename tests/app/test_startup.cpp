// The program as main() builds it, starting on a folder with a damaged list file: the box
// that tells of it waits for nobody, so the TNC is in host mode while it is open.

#include "ProgramRun.h"

#include <QFile>
#include <QtTest>

using krx::test::ProgramRun;

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void aDamagedListDoesNotKeepTheProgramFromHostMode() {
        ProgramRun run(QStringLiteral("offscreen"), [](const QString &home) {
            QFile list(home + "/data/ALL.lst");
            // the mark, then a record and a torn one
            QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(list.write(QByteArray("\0\0\1", 3) + QByteArray(216 + 100, 'x')) > 0);
        });
        QVERIFY(run.ready);
        QVERIFY(run.polling()); // nobody answers the box meanwhile
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "test_startup.moc"
