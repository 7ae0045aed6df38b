// The remote commands of a connected station and the public folder they reach.

#include "TransferFixture.h"
#include "foundation/CodePage.h"
#include "terminal/PublicFolder.h"
#include "terminal/RemoteCommands.h"

#include <QtTest>
#include <sys/stat.h>

using namespace krx;
using test::TransferFixture;

namespace {

// Splits each sent text at CR, drops empty pieces and sorts them, so neither the listing order nor
// how lines were packed into texts affects the comparison.
QByteArrayList sortedLines(const QByteArrayList &texts) {
    QByteArrayList lines;
    for (const QByteArray &text : texts)
        for (const QByteArray &line : text.split('\r'))
            if (!line.isEmpty())
                lines << line;
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

class RemoteCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // A command counts only at the very start of a record. It may be given in any case, and BGET
    // also works with one slash. "// bell" with a blank is not a command. //bell plays haloo.wav,
    // //bye sends the "d" command, and //key reports the time since the last key press. A record
    // lacking its final CR is still handled.
    void commands_data() {
        QTest::addColumn<QByteArray>("heard");
        QTest::addColumn<QByteArrayList>("texts");
        QTest::addColumn<QByteArrayList>("commands");
        QTest::addColumn<QStringList>("sounds");
        QTest::newRow("//bell") << QByteArray("//bell\r") << QByteArrayList{} << QByteArrayList{}
                                << QStringList{"haloo.wav"};
        QTest::newRow("//BELL in capitals") << QByteArray("//BELL\r") << QByteArrayList{}
                                            << QByteArrayList{} << QStringList{"haloo.wav"};
        QTest::newRow("//bye") << QByteArray("//bye\r") << QByteArrayList{} << QByteArrayList{"d"}
                               << QStringList{};
        QTest::newRow("//key") << QByteArray("//key\r")
                               << QByteArrayList{"Keypressed action 01:02:03 ago\r"}
                               << QByteArrayList{} << QStringList{};
        QTest::newRow("//dir of an empty folder")
            << QByteArray("//dir\r") << QByteArrayList{"..\\PUB does not contain any file."}
            << QByteArrayList{} << QStringList{};
        QTest::newRow("a command without its line end")
            << QByteArray("//BGET none.txt")
            << QByteArrayList{"*** Error: File none.txt does not exists\r"} << QByteArrayList{}
            << QStringList{};
        QTest::newRow("//BGET of a missing file")
            << QByteArray("//BGET none.txt\r")
            << QByteArrayList{"*** Error: File none.txt does not exists\r"} << QByteArrayList{}
            << QStringList{};
        QTest::newRow("/bget of a missing file, any case")
            << QByteArray("/bget none.txt\r")
            << QByteArrayList{"*** Error: File none.txt does not exists\r"} << QByteArrayList{}
            << QStringList{};
        QTest::newRow("not a command")
            << QByteArray("// bell\r") << QByteArrayList{} << QByteArrayList{} << QStringList{};
        QTest::newRow("a command later in the record")
            << QByteArray("hi\r//bye\r") << QByteArrayList{} << QByteArrayList{} << QStringList{};
    }
    void commands() {
        QFETCH(QByteArray, heard);
        QFETCH(QByteArrayList, texts);
        QFETCH(QByteArrayList, commands);
        QFETCH(QStringList, sounds);
        TransferFixture f;
        f.home.write("haloo.wav", "RIFF");
        // 3723 s before now is 1 h 2 min 3 s, which //key reports as 01:02:03.
        f.lastActivity = f.clock.now().addSecs(-3723);
        f.hear(heard);
        QCOMPARE(f.send.texts, texts);
        QCOMPARE(f.send.commands, commands);
        QStringList played;
        for (const QString &path : f.sound.audible)
            played << QFileInfo(path).fileName();
        QCOMPARE(played, sounds);
    }

    // With no haloo.wav in home, bell.wav is played instead.
    void theBellFallsBackToTheSecondSound() {
        TransferFixture f;
        f.home.write("bell.wav", "RIFF");
        f.hear("//bell\r");
        QCOMPARE(f.sound.audible.size(), 1);
        QVERIFY(f.sound.audible.front().endsWith("/bell.wav"));
    }

    // Only text heard from the station is looked at; the same //bye as a code 1 or code 9 response
    // sends no "d".
    void onlyWhatTheStationSentIsACommand() {
        TransferFixture f;
        f.response(1, "//bye\r"); // a command answer of the TNC
        f.response(9, "//bye\r");
        QVERIFY(f.send.commands.isEmpty());
    }

    // Hours are not wrapped at 24: 2 days and 5 s show as 48:00:05.
    void theOperatorAwayForDaysIsToldSo() {
        TransferFixture f;
        f.lastActivity = f.clock.now().addSecs(-(2 * 86400 + 5));
        f.hear("//key\r");
        QCOMPARE(f.send.texts, QByteArrayList{"Keypressed action 48:00:05 ago\r"});
    }

    // With remote off, each double-slash command gets the same error text and none of them runs.
    // /BGET with one slash still starts the transfer, with the #BIN# header giving size 10 and
    // procedure 33.
    void remoteOffRefusesDoubleSlashCommandsOnly() {
        TransferFixture f;
        f.remoteOff = true;
        f.home.write("pub/a.txt", "0123456789");
        for (const QByteArray &heard : {QByteArray("//dir\r"), QByteArray("//bye\r"),
                                        QByteArray("//BGET a.txt\r"), QByteArray("//anything\r")})
            f.hear(heard);
        QCOMPARE(f.send.texts, QByteArrayList(4, "*** Error: Remote command are temperary off\r"));
        QVERIFY(f.send.commands.isEmpty());
        f.send.clear();
        f.hear("/BGET a.txt\r");
        QCOMPARE(f.send.texts, QByteArrayList{"#BIN#10\r"});
        QCOMPARE(f.engine->procedureState().Procedure, 33);
    }

    // The Finnish text is expected as stringToAnsi bytes, not as UTF-8.
    void remoteOffInFinnish() {
        TransferFixture f([](Settings &s) { s.language = Language::Finnish; });
        f.remoteOff = true;
        f.hear("//dir\r");
        QCOMPARE(f.send.texts,
                 QByteArrayList{stringToAnsi(
                     u"*** Virhe: Kauko-ohjauskomennot väliaikaisesti pois päältä\r")});
    }

    // Names of up to 12 characters are padded so the size starts at column 15. "A.TXT" is followed
    // by 9 blanks, then 10, and "ABCDEFGH.TXT" by 2 blanks. A longer name gets exactly one blank.
    void listingLayout_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("short name: the size in column 15")
            << QByteArray("A.TXT") << qint64(10) << QByteArray("A.TXT         10");
        QTest::newRow("twelve characters")
            << QByteArray("ABCDEFGH.TXT") << qint64(1) << QByteArray("ABCDEFGH.TXT  1");
        QTest::newRow("longer: one blank") << QByteArray("VERYLONGNAME.TEXT") << qint64(2048)
                                           << QByteArray("VERYLONGNAME.TEXT 2048");
    }
    void listingLayout() {
        QFETCH(QByteArray, name);
        QFETCH(qint64, size);
        QFETCH(QByteArray, line);
        QCOMPARE(RemoteCommands::directoryLine(name, size), line);
    }

    // Only visible regular files directly in pub are listed: the hidden file, the subfolder, the
    // link pointing outside and the FIFO are left out. Both lines fit in one text, which ends with
    // CR.
    void listsThePublicFolder() {
        TransferFixture f;
        f.home.write("pub/A.TXT", QByteArray(10, 'a'));
        f.home.write("pub/VERYLONGNAME.TEXT", QByteArray(2048, 'v'));
        f.home.write("pub/.hidden", "x");
        f.home.write("pub/sub/inner.txt", "x");
        f.home.write("outside.txt", "x");
        QVERIFY(QFile::link(f.homePath("outside.txt"), f.pubPath("link.txt")));
        QCOMPARE(::mkfifo(QFile::encodeName(f.pubPath("fifo")).constData(), 0600), 0);
        f.hear("//dir\r");
        QCOMPARE(f.send.texts.size(), 1);
        QVERIFY(f.send.texts.front().endsWith('\r'));
        QCOMPARE(sortedLines(f.send.texts),
                 (QByteArrayList{"A.TXT         10", "VERYLONGNAME.TEXT 2048"}));
    }

    // packLines puts whole CR-ended lines into a text while it stays within paclen. "12345\r" (6)
    // plus "123456789\r" (10) makes 16. Adding "1234\r" would reach 21, over 20, so it starts a
    // new text. "1234\r" plus the 16-byte last line would also be 21.
    void linesArePackedIntoPaclenTexts() {
        const QByteArrayList lines{"12345", "123456789", "1234", "123456789012345"};
        QCOMPARE(RemoteCommands::packLines(lines, 20),
                 (QByteArrayList{"12345\r123456789\r", "1234\r", "123456789012345\r"}));
        // A line longer than PACLEN goes alone; no empty text is made.
        QCOMPARE(RemoteCommands::packLines({"a-very-long-line", "b"}, 5),
                 (QByteArrayList{"a-very-long-line\r", "b\r"}));
    }

    // A long listing never holds up the polling of the other channels: it goes out as the
    // room allows, the rest on the next empty answers to polls.
    void aLongListingIsPacedAndBounded() {
        TransferFixture f([](Settings &s) { s.paclen = 60; });
        // Five files past the limit, so the listing stops at maxListedFiles and adds one summary
        // line.
        const int files = PublicFolder::maxListedFiles + 5;
        for (int i = 0; i < files; ++i)
            f.home.write(QString("pub/file%1.txt").arg(i, 3, 10, QChar('0')), "0123");
        f.hear("//dir\r");
        // Only the first text goes on the answer to the command; the rest wait for polls.
        QCOMPARE(f.send.texts.size(), 1); // room 0: one text per poll answer
        // Polls until 100 texts or at most 200 polls, so the loop ends even when the listing stops
        // early.
        for (int poll = 0; poll < 200 && f.send.texts.size() < 100; ++poll)
            f.polls(1);
        QByteArrayList lines;
        for (const QByteArray &text : f.send.texts) {
            QVERIFY(text.size() <= 60);
            lines << text.split('\r');
        }
        lines.removeAll(QByteArray());
        QCOMPARE(lines.size(), PublicFolder::maxListedFiles + 1);
        QCOMPARE(lines.last(), QByteArray("(and 5 more files)"));
        // Each listed file holds 4 bytes. "fileNNN.txt" is 11 characters, padded to column 15, so
        // every line ends in three blanks and 4.
        for (const QByteArray &line : lines.first(PublicFolder::maxListedFiles))
            QVERIFY2(line.startsWith("file") && line.endsWith("   4"), line.constData());
    }

    // A new command drops the rest of the listing: later polls send nothing, and the last text is
    // the //key answer.
    void aNewCommandEndsAListingStillGoingOut() {
        TransferFixture f([](Settings &s) { s.paclen = 40; });
        for (int i = 0; i < 20; ++i)
            f.home.write(QString("pub/file%1.txt").arg(i), "x");
        f.hear("//dir\r");
        f.hear("//key\r");
        const qsizetype sent = f.send.texts.size();
        f.polls(5);
        QCOMPARE(f.send.texts.size(), sent);
        QVERIFY(f.send.texts.last().startsWith("Keypressed action"));
    }

    // With room -4, five texts go out on a single answer instead of one for room 0.
    void aListingGoesFasterWhenTheTncHasRoom() {
        TransferFixture f([](Settings &s) { s.paclen = 40; });
        f.send.room = -4; // a host-mode TNC with four channels
        for (int i = 0; i < 20; ++i)
            f.home.write(QString("pub/file%1.txt").arg(i), "x");
        f.hear("//dir\r");
        QCOMPARE(f.send.texts.size(), 5); // the stop test lets five go on one answer
    }

    // The public folder is a jail: nothing a station names reaches outside it.
    void theJail_data() {
        // The station's name is reduced to its last path part, so ..\, ../ and drive-with-path
        // forms all reach pub/secret.txt, and names match in any case. "/etc/passwd" becomes
        // "passwd", which pub lacks.
        QTest::addColumn<QByteArray>("heard");
        QTest::addColumn<QByteArrayList>("texts");
        QTest::addColumn<QString>("created"); // what a put makes in pub once the file came
        // Refused outright are a drive letter with no path, ".", "..", an empty name, hidden
        // names, NUL or control bytes, device names with or without an extension, wildcards, a
        // trailing dot, and names over 64 characters.
        const QByteArray refused = "*** Error: The file name is not allowed\r";
        const auto missing = [](const char *name) {
            return QByteArrayList{"*** Error: File " + QByteArray(name) + " does not exists\r"};
        };
        const auto exists = [](const char *name) {
            return QByteArrayList{"*** Error: File " + QByteArray(name) + " already exixts\r"};
        };
        const QByteArrayList servesInside{"#BIN#6\r"}; // pub/secret.txt holds "inside"
        QTest::newRow("get ..\\secret.txt: the file in pub")
            << QByteArray("//BGET ..\\secret.txt\r") << servesInside << "";
        QTest::newRow("get ../secret.txt")
            << QByteArray("//BGET ../secret.txt\r") << servesInside << "";
        QTest::newRow("get a drive and a path")
            << QByteArray("//BGET C:\\KRX\\..\\secret.txt\r") << servesInside << "";
        QTest::newRow("get an absolute path")
            << QByteArray("/BGET /etc/passwd\r") << missing("passwd") << "";
        QTest::newRow("get any case") << QByteArray("//BGET SECRET.TXT\r") << servesInside << "";
        QTest::newRow("get a drive letter")
            << QByteArray("//BGET C:secret.txt\r") << QByteArrayList{refused} << "";
        QTest::newRow("get ..") << QByteArray("//BGET ..\r") << QByteArrayList{refused} << "";
        QTest::newRow("get pub\\..")
            << QByteArray("//BGET pub\\..\r") << QByteArrayList{refused} << "";
        QTest::newRow("get .") << QByteArray("//BGET .\r") << QByteArrayList{refused} << "";
        QTest::newRow("get nothing") << QByteArray("//BGET\r") << QByteArrayList{refused} << "";
        QTest::newRow("get a hidden file")
            << QByteArray("//BGET .hidden\r") << QByteArrayList{refused} << "";
        // The explicit length keeps the NUL inside the QByteArray; without it the string would
        // stop at the NUL.
        QTest::newRow("get a NUL byte")
            << QByteArray("//BGET secret.txt\0.exe\r", 23) << QByteArrayList{refused} << "";
        QTest::newRow("get a control character")
            << QByteArray("//BGET a\x1b.txt\r") << QByteArrayList{refused} << "";
        QTest::newRow("get a device name")
            << QByteArray("//BGET CON\r") << QByteArrayList{refused} << "";
        QTest::newRow("get a device name with an extension")
            << QByteArray("//BGET lpt1.txt\r") << QByteArrayList{refused} << "";
        QTest::newRow("get aux") << QByteArray("/BGET aux\r") << QByteArrayList{refused} << "";
        QTest::newRow("get a wildcard")
            << QByteArray("//BGET *.txt\r") << QByteArrayList{refused} << "";
        QTest::newRow("get a trailing dot")
            << QByteArray("//BGET secret.txt.\r") << QByteArrayList{refused} << "";
        QTest::newRow("get a name of 65 characters")
            << "//BGET " + QByteArray(65, 'n') + "\r" << QByteArrayList{refused} << "";
        // 64 characters is the longest name accepted, so this one passes the name check and is
        // reported missing.
        QTest::newRow("get a name of 64 characters")
            << "//BGET " + QByteArray(64, 'n') + "\r"
            << QByteArrayList{"*** Error: File " + QByteArray(64, 'n') + " does not exists\r"}
            << "";
        // A link, a folder or a FIFO in pub is not served and is reported as a missing file.
        QTest::newRow("get a link out of pub")
            << QByteArray("//BGET link.txt\r") << missing("link.txt") << "";
        QTest::newRow("get a folder") << QByteArray("//BGET sub\r") << missing("sub") << "";
        QTest::newRow("get a FIFO") << QByteArray("//BGET fifo\r") << missing("fifo") << "";
        // A put also keeps only the last path part and always writes into pub. A name already
        // taken in any case is refused, even by a dangling link or a folder.
        QTest::newRow("put ..\\evil.txt: into pub")
            << QByteArray("//BPUT ..\\evil.txt\r") << QByteArrayList{} << "evil.txt";
        QTest::newRow("put an absolute path")
            << QByteArray("/BPUT /tmp/evil.txt\r") << QByteArrayList{} << "evil.txt";
        QTest::newRow("put over a file")
            << QByteArray("//BPUT secret.txt\r") << exists("secret.txt") << "";
        QTest::newRow("put over a file in another case")
            << QByteArray("//BPUT Secret.TXT\r") << exists("Secret.TXT") << "";
        QTest::newRow("put over a link")
            << QByteArray("//BPUT link.txt\r") << exists("link.txt") << "";
        QTest::newRow("put over a dangling link")
            << QByteArray("//BPUT dangling\r") << exists("dangling") << "";
        QTest::newRow("put over a folder") << QByteArray("//BPUT sub\r") << exists("sub") << "";
        QTest::newRow("put a device name")
            << QByteArray("//BPUT nul\r") << QByteArrayList{refused} << "";
        QTest::newRow("put ..") << QByteArray("//BPUT ..\r") << QByteArrayList{refused} << "";
        // Length 11 keeps the embedded NUL in the name.
        QTest::newRow("put a NUL byte")
            << QByteArray("//BPUT x\0y\r", 11) << QByteArrayList{refused} << "";
    }
    void theJail() {
        QFETCH(QByteArray, heard);
        QFETCH(QByteArrayList, texts);
        QFETCH(QString, created);
        TransferFixture f;
        f.home.write("secret.txt", "outside");
        f.home.write("pub/secret.txt", "inside");
        f.home.write("pub/sub/inner.txt", "x");
        f.home.write("pub/.hidden", "x");
        QVERIFY(QFile::link(f.homePath("secret.txt"), f.pubPath("link.txt")));
        QVERIFY(QFile::link(f.homePath("nowhere"), f.pubPath("dangling")));
        QCOMPARE(::mkfifo(QFile::encodeName(f.pubPath("fifo")).constData(), 0600), 0);
        // Snapshots taken before the command: home must stay unchanged, and pub may only gain the
        // created file.
        const QStringList home = TransferFixture::entries(f.home.path());
        const QStringList pub = TransferFixture::entries(f.pubPath({}));

        f.hear(heard);
        QCOMPARE(f.send.texts, texts);
        if (!created.isEmpty()) {
            // A put completes when the station sends the #BIN# header with the size, then the
            // data, then #OK#.
            f.hear("#BIN#4\r");
            f.hear("evil");
            f.hear("#OK#\r");
            QCOMPARE(TransferFixture::contentOf(f.pubPath(created)), QByteArray("evil"));
        }
        // Procedure 33 remains only when the reply was a #BIN# header. Every refusal, and a
        // finished put, leaves 0.
        QCOMPARE(f.engine->procedureState().Procedure,
                 !texts.isEmpty() && texts.front().startsWith("#BIN#") ? 33 : 0);
        QCOMPARE(TransferFixture::entries(f.home.path()), home);
        QStringList expectedPub = pub;
        if (!created.isEmpty())
            expectedPub << created;
        expectedPub.sort();
        QCOMPARE(TransferFixture::entries(f.pubPath({})), expectedPub);
        QCOMPARE(TransferFixture::contentOf(f.homePath("secret.txt")), QByteArray("outside"));
        QCOMPARE(TransferFixture::contentOf(f.pubPath("secret.txt")), QByteArray("inside"));
        QCOMPARE(f.boxTexts(), QStringList{});
    }

    // A link placed under the name while the file comes is not followed: the put fails and
    // what the link points at stays as it was.
    void aPutNeverFollowsALinkMadeMeanwhile() {
        // The link appears after the data and before #OK#, so the file is written only at #OK#.
        // The put must refuse to follow the link, leave victim.txt intact, keep only the link in
        // pub, and tell both the station and the operator.
        TransferFixture f;
        f.home.write("victim.txt", "keep me");
        f.hear("//BPUT new.txt\r");
        f.hear("#BIN#4\r");
        f.hear("evil");
        QVERIFY(QFile::link(f.homePath("victim.txt"), f.pubPath("new.txt")));
        f.send.clear();
        f.hear("#OK#\r");
        QCOMPARE(f.send.texts, QByteArrayList{"*** Error: File new.txt cannot be used\r"});
        QCOMPARE(TransferFixture::contentOf(f.homePath("victim.txt")), QByteArray("keep me"));
        QCOMPARE(TransferFixture::entries(f.pubPath({})), QStringList{"new.txt"});
        QCOMPARE(f.boxTexts().size(), 1);
    }

    void aPutIsLimitedInSize() {
        TransferFixture f;
        f.hear("//BPUT big.bin\r");
        f.send.clear();
        // One byte over maxPutBytes is refused at the header, before any data. The text states the
        // limit, the procedure returns to 0 and nothing is created.
        f.hear("#BIN#" + QByteArray::number(PublicFolder::maxPutBytes + 1) + "\r");
        QCOMPARE(f.send.texts,
                 QByteArrayList{"*** Error: The file is too large (at most 10485760 bytes)\r"});
        QCOMPARE(f.engine->procedureState().Procedure, 0);
        QCOMPARE(TransferFixture::entries(f.pubPath({})), QStringList{});
    }

    void aPutWhereNoFileCanBeMadeTellsBothSides() {
        TransferFixture f;
        // A plain file where the pub folder should be makes creating any file fail. The station
        // gets the error text and the operator one box.
        QVERIFY(QDir(f.pubPath({})).removeRecursively());
        f.home.write("pub", "a file where the folder should be");
        f.hear("//BPUT new.txt\r");
        QCOMPARE(f.send.texts, QByteArrayList{"*** Error: File new.txt cannot be used\r"});
        QCOMPARE(f.engine->procedureState().Procedure, 0);
        const QStringList boxes = f.boxTexts();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.front().startsWith("The file cannot be used: "), qPrintable(boxes.front()));
    }
};

QTEST_GUILESS_MAIN(RemoteCommandsTest)
#include "test_remotecommands.moc"
