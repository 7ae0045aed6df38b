// The files an HTML message may show: only regular files inside its own folder, under the
// size limit, read without waiting.

#include "messages/PageFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace krx;

namespace {

// QVERIFY and QCOMPARE return from this helper only, so a failed write is recorded but
// initTestCase goes on.
void write(const QString &path, const QByteArray &content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

} // namespace

// The folder layout is built once in initTestCase and shared by every data row.
class TestPageFiles : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // mail/ALL inside the temporary home; readPageFile gets it as the folder that relative names
    // resolve against.
    QString folder_;

    QString inHome(const char *name) const { return dir_.filePath(QString::fromLatin1(name)); }

private slots:
    // Sets up files inside and outside the folder, one a byte over pageFileLimit and one exactly
    // at it, symbolic links pointing inside, outside and to the parent folder, and a FIFO.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        folder_ = inHome("mail/ALL");
        QVERIFY(QDir().mkpath(folder_ + QStringLiteral("/pictures")));
        write(folder_ + QStringLiteral("/pic.png"), "local picture");
        write(folder_ + QStringLiteral("/pictures/deep.png"), "deeper picture");
        write(inHome("mail/secret.png"), "outside picture");
        write(folder_ + QStringLiteral("/big.png"), QByteArray(pageFileLimit + 1, 'x'));
        write(folder_ + QStringLiteral("/limit.png"), QByteArray(pageFileLimit, 'y'));
        QVERIFY(QFile::link(inHome("mail/secret.png"), folder_ + QStringLiteral("/link.png")));
        QVERIFY(QFile::link(folder_ + QStringLiteral("/pic.png"),
                            folder_ + QStringLiteral("/inner-link.png")));
        QVERIFY(QFile::link(inHome("mail"), folder_ + QStringLiteral("/up")));
        // mkfifo is POSIX, so this setup needs a POSIX system.
        QCOMPARE(
            ::mkfifo(QFile::encodeName(folder_ + QStringLiteral("/fifo.png")).constData(), 0600),
            0);
    }

    void readsOnlyRegularFilesOfTheFolder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("absolute"); // a file URL of the path inside the home folder
        QTest::addColumn<QByteArray>("expected");
        // Default-constructed, so isNull() is true and marks a refused read. A found but empty
        // file would compare as non-null.
        const QByteArray none;
        QTest::newRow("in the folder") << "pic.png" << false << QByteArray("local picture");
        QTest::newRow("in a subfolder")
            << "pictures/deep.png" << false << QByteArray("deeper picture");
        QTest::newRow("up and back in")
            << "pictures/../pic.png" << false << QByteArray("local picture");
        // With absolute set, the name is taken from the temporary home and turned into a file URL.
        QTest::newRow("file URL inside")
            << "mail/ALL/pic.png" << true << QByteArray("local picture");
        QTest::newRow("link inside the folder")
            << "inner-link.png" << false << QByteArray("local picture");
        QTest::newRow("at the size limit")
            << "limit.png" << false << QByteArray(pageFileLimit, 'y');
        QTest::newRow("up and out") << "../secret.png" << false << none;
        QTest::newRow("file URL outside") << "mail/secret.png" << true << none;
        QTest::newRow("link out of the folder") << "link.png" << false << none;
        QTest::newRow("through a linked folder") << "up/secret.png" << false << none;
        QTest::newRow("FIFO") << "fifo.png" << false << none;
        QTest::newRow("over the size limit") << "big.png" << false << none;
        // A directory under the folder is refused like a missing file.
        QTest::newRow("a folder") << "pictures" << false << none;
        QTest::newRow("missing") << "gone.png" << false << none;
        QTest::newRow("device") << "/dev/zero" << false << none;
        // Devices, paths outside the folder, other schemes and file URLs with a host are all
        // refused.
        QTest::newRow("device as file URL") << "file:///dev/zero" << false << none;
        QTest::newRow("absolute path") << "/etc/passwd" << false << none;
        QTest::newRow("web") << "http://127.0.0.1:9/spy.png" << false << none;
        QTest::newRow("other host") << "file://elsewhere/etc/passwd" << false << none;
        QTest::newRow("data") << "data:image/png;base64,AAAA" << false << none;
    }
    void readsOnlyRegularFilesOfTheFolder() {
        QFETCH(QString, name);
        QFETCH(bool, absolute);
        QFETCH(QByteArray, expected);
        // Relative names go in as relative URLs; readPageFile resolves them against folder_.
        const QUrl url = absolute ? QUrl::fromLocalFile(dir_.filePath(name)) : QUrl(name);
        const std::optional<QByteArray> read = readPageFile(folder_, url);
        // Presence is compared first, and contents only when something was read.
        QCOMPARE(read.has_value(), !expected.isNull());
        if (read)
            QCOMPARE(*read, expected);
    }
};

QTEST_APPLESS_MAIN(TestPageFiles)
#include "test_pagefiles.moc"
