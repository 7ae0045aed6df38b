/*
 * Tests IniFile against real files in a temporary directory. Each case writes raw bytes with
 * writeAll, opens an IniFile on the path, then checks readString, readInteger or keys, or compares
 * the exact bytes left on disk after writeString and writeInteger. The write cases require several
 * things. A write changes one key line or adds one line. Comments, blank lines, unknown keys and
 * the file's line-end style stay as they were. The disk is read again before each write, and
 * missing folders are created. A failure comes back as a returned optional message, not an
 * exception.
 */
#include "FileSizeLimit.h"
#include "foundation/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using krx::IniFile;

namespace {

// Opens without QIODevice::Text, so CR LF pairs come back untranslated and can be compared byte
// for byte.
QByteArray readAll(const QString &path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Also opened without QIODevice::Text, so the bytes reach disk unchanged. A failed QVERIFY here
// returns only from this helper, so the calling test keeps running after the failure is recorded.
void writeAll(const QString &path, const QByteArray &content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class IniFileTest : public QObject {
    Q_OBJECT

private slots:
    // Each row names a section and key to look up in the fixed file below. "<missing>" is also the
    // default passed to readString, so it means the key was not found. Rows cover section and key
    // names in any case, and blanks trimmed around names and values. One pair of surrounding
    // quotes is stripped while the blanks inside them stay, and inner quotes are kept. Other rows
    // cover a byte above 127, a key hidden behind ';', and a key looked up in the wrong or an
    // absent section.
    void readsWithPrivateProfileRules_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("exact") << QByteArray("krx asetus") << QByteArray("kieli")
                               << QByteArray("1");
        QTest::newRow("section case")
            << QByteArray("KRX ASETUS") << QByteArray("kieli") << QByteArray("1");
        QTest::newRow("key case") << QByteArray("krx asetus") << QByteArray("OMA KUTSU")
                                  << QByteArray("qq1zzz-3");
        QTest::newRow("trimmed") << QByteArray("krx asetus") << QByteArray("messu aika")
                                 << QByteArray("10");
        QTest::newRow("quotes removed")
            << QByteArray("krx asetus") << QByteArray("tervehdys") << QByteArray(" Hei ");
        QTest::newRow("inner quotes kept")
            << QByteArray("otsakelista") << QByteArray("ajan esitys muoto")
            << QByteArray("dd/mm\" \"hh:nn");
        QTest::newRow("8-bit value")
            << QByteArray("laatikko") << QByteArray("bbs prompt") << QByteArray("\xe4\xe4\xe4");
        QTest::newRow("commented key")
            << QByteArray("krx asetus") << QByteArray("PACLEN") << QByteArray("<missing>");
        QTest::newRow("other section")
            << QByteArray("laatikko") << QByteArray("kieli") << QByteArray("<missing>");
        QTest::newRow("missing section")
            << QByteArray("nope") << QByteArray("kieli") << QByteArray("<missing>");
    }
    void readsWithPrivateProfileRules() {
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("krx.ini");
        // The header is spelled "Krx Asetus" while lookups use lower or upper case. "Oma Kutsu"
        // has blanks around both name and value, and "messu aika" has a blank before its CR LF.
        writeAll(path, "; top comment\r\n[Krx Asetus]\r\nkieli=1\r\n  Oma Kutsu =  qq1zzz-3  \r\n"
                       ";PACLEN=99\r\nmessu aika=10 \r\ntervehdys=\" Hei \"\r\n"
                       "[otsakelista]\r\najan esitys muoto=dd/mm\" \"hh:nn\r\n"
                       "[laatikko]\r\nbbs prompt=\xe4\xe4\xe4\r\n");
        const IniFile ini(path);
        QCOMPARE(ini.readString(section, key, "<missing>"), expected);
    }

    // 77 is the default, so a row expecting 77 shows a rejected value: a word, digits followed by
    // text, or an empty string. Blanks around the digits alone do not reject a number.
    void readsIntegers_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << QByteArray("230") << 230;
        QTest::newRow("negative") << QByteArray("-1") << -1;
        QTest::newRow("blank padded") << QByteArray("  10 ") << 10;
        QTest::newRow("not a number") << QByteArray("ten") << 77;
        QTest::newRow("trailing text") << QByteArray("10 min") << 77;
        QTest::newRow("empty") << QByteArray("") << 77;
    }
    void readsIntegers() {
        QFETCH(QByteArray, stored);
        QFETCH(int, expected);
        QTemporaryDir dir;
        writeAll(dir.filePath("a.ini"), "[s]\nn=" + stored + "\n");
        // The second check shows that a key absent from a present section also gives the default.
        QCOMPARE(IniFile(dir.filePath("a.ini")).readInteger("s", "n", 77), expected);
        QCOMPARE(IniFile(dir.filePath("a.ini")).readInteger("s", "absent", 77), 77);
    }

    void writeKeepsEveryOtherLine() {
        QTemporaryDir dir;
        const QString path = dir.filePath("krx.ini");
        writeAll(path, ";\r\n; legend\r\n\r\n[krx asetus]\r\n; the language\r\nKieli=0\r\n"
                       "unknown key=keep me\r\n\r\n[lista]\r\nlst_type=0\r\n");
        IniFile ini(path);
        // Each write returns an empty optional on success, hence the negations. The first write
        // changes a key stored as "Kieli" under a differently cased section name. The next two add
        // keys to existing sections, and the last names a section the file lacks.
        QVERIFY(!ini.writeInteger("KRX ASETUS", "kieli", 1));
        QVERIFY(!ini.writeString("krx asetus", "RX pakattu siirto", "0"));
        QVERIFY(!ini.writeString("lista", "lst_to", "19"));
        QVERIFY(!ini.writeString("Ikkunoiden paikkat", "muista paikat", "1"));
        // Kieli keeps its stored spelling and only its value changes. Each new key lands right
        // after the last key of its section, before the blank line leading to the next section.
        // The new section is appended at the end, spelled as given.
        QCOMPARE(
            readAll(path),
            QByteArray(";\r\n; legend\r\n\r\n[krx asetus]\r\n; the language\r\nKieli=1\r\n"
                       "unknown key=keep me\r\nRX pakattu siirto=0\r\n\r\n[lista]\r\nlst_type=0\r\n"
                       "lst_to=19\r\n[Ikkunoiden paikkat]\r\nmuista paikat=1\r\n"));
        QCOMPARE(IniFile(path).readInteger("krx asetus", "kieli", 0), 1);
    }

    // Comment lines after a section's last key introduce the next section: a new key goes
    // before them, with the keys of its own section.
    void aNewKeyGoesAfterTheLastKeyOfItsSection() {
        QTemporaryDir dir;
        const QString path = dir.filePath("krx.ini");
        writeAll(path, "[krx asetus]\r\n; the greeting\r\ntervehdys=hei\r\n\r\n"
                       "; ***** the columns of the listing\r\n[lista]\r\n"
                       "[tyhj\xe4]\r\n; only a comment\r\n");
        IniFile ini(path);
        // The new key goes after tervehdys, ahead of the blank line and the comment that lead into
        // [lista].
        QVERIFY(!ini.writeString("krx asetus", "OTSIKOITA KERRALLA", "500"));
        // In a section with no keys, the new key goes straight after the header, so its comment
        // stays below it.
        QVERIFY(!ini.writeString("tyhj\xe4", "a", "1"));
        QCOMPARE(readAll(path), QByteArray("[krx asetus]\r\n; the greeting\r\ntervehdys=hei\r\n"
                                           "OTSIKOITA KERRALLA=500\r\n\r\n"
                                           "; ***** the columns of the listing\r\n[lista]\r\n"
                                           "[tyhj\xe4]\r\na=1\r\n; only a comment\r\n"));
    }

    // The file is changed on disk between two writes, and the second write must keep that line. So
    // a write starts from what is on disk now, not from what the object saw earlier.
    void writeKeepsAnEditMadeMeanwhileOnDisk() {
        QTemporaryDir dir;
        const QString path = dir.filePath("krx.ini");
        writeAll(path, "[krx asetus]\r\nkieli=0\r\n");
        IniFile ini(path);
        QVERIFY(!ini.writeInteger("krx asetus", "kieli", 1));
        writeAll(path, readAll(path) + "oma kutsu=QQ1ZZZ\r\n"); // the user's editor, meanwhile
        QVERIFY(!ini.writeString("krx asetus", "RX pakattu siirto", "1"));
        QCOMPARE(readAll(path), QByteArray("[krx asetus]\r\nkieli=1\r\noma kutsu=QQ1ZZZ\r\n"
                                           "RX pakattu siirto=1\r\n"));
    }

    // Reading a file that does not exist gives the default and creates nothing. The first write
    // creates the data folder and the file, using CR LF when there is no file to take a style
    // from.
    void firstWriteCreatesFileAndFolders() {
        QTemporaryDir dir;
        const QString path = dir.filePath("data/misc.ini");
        IniFile ini(path);
        QCOMPARE(ini.readInteger("font toggle", "auto oem", 1), 1);
        QVERIFY(!QFile::exists(path));
        QVERIFY(!ini.writeInteger("font toggle", "auto oem", 0));
        QCOMPARE(readAll(path), QByteArray("[font toggle]\r\nauto oem=0\r\n"));
    }

    // An existing file with bare LF line ends keeps them, and the added key also ends in a bare
    // LF.
    void keepsUnixLineEndsOfAnExistingFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        writeAll(path, "[s]\na=1\n");
        IniFile ini(path);
        QVERIFY(!ini.writeString("s", "b", "2"));
        QCOMPARE(readAll(path), QByteArray("[s]\na=1\nb=2\n"));
    }

    // keys lists one section's names in file order and skips the ';'-commented x9. A ';' after a
    // value is not a comment, so x0 reads back with it.
    void listsKeysInFileOrder() {
        QTemporaryDir dir;
        writeAll(dir.filePath("a.ini"),
                 "[TNC INIT]\nx1=MUISC\n;x9=no\nx0=T 5 ; comment\n[next]\ny=1\n");
        const IniFile ini(dir.filePath("a.ini"));
        QCOMPARE(ini.keys("tnc init"), (std::vector<QByteArray>{"x1", "x0"}));
        QCOMPARE(ini.readString("tnc init", "x0", ""), QByteArray("T 5 ; comment"));
    }

    void fullDiskLeavesTheFileAsItWas() {
        QTemporaryDir dir;
        const QString path = dir.filePath("krx.ini");
        const QByteArray original = "; settings\r\n[krx asetus]\r\nkieli=1\r\n";
        writeAll(path, original);
        IniFile ini(path);
        std::optional<QString> error;
        {
            // The limit object exists only in this block, and its bound is the original size plus
            // 16 bytes, far below what a 4096-byte value needs. The check after the block shows
            // that the failed write left the original bytes untouched.
            const krx::test::FileSizeLimit fullDisk(original.size() + 16);
            error = ini.writeString("krx asetus", "tervehdys", QByteArray(4096, 'x'));
        }
        QVERIFY(error.has_value());
        QCOMPARE(readAll(path), original);
    }

    void writeFailureIsReportedNotThrown() {
        QTemporaryDir dir;
        // A plain file named blocker stands where the ini file's folder must be, so the write
        // fails. It must return a message naming that path rather than throw.
        writeAll(dir.filePath("blocker"), "a file where a folder should be");
        IniFile ini(dir.filePath("blocker/misc.ini"));
        const auto error = ini.writeString("s", "k", "v");
        QVERIFY(error.has_value());
        QVERIFY(error->contains("blocker"));
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "test_inifile.moc"
