// The setup of a first run without its window: the settings template, reading a made-up T4
// folder, and "Kaikki valmista" writing the settings file, the folders, the rule files, the
// lists and the connect scripts.

#include "FakeSeams.h"
#include "ForeignRecords.h"
#include "TempProgramDir.h"
#include "core/setup/SetupRun.h"
#include "core/setup/SetupTemplates.h"
#include "core/setup/T4Folder.h"
#include "foundation/IniFile.h"
#include "store/ListFile.h"

#include <QDir>
#include <QtTest>

using namespace krx;

namespace {

// Splits on LF, drops the empty piece after a final LF and chops one CR from each line:
// "a\r\nb\r\n" gives {"a", "b"}, an empty text gives an empty list, and blank lines inside stay as
// empty entries.
QByteArrayList linesOf(const QByteArray &text) {
    QByteArrayList lines = text.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines)
        line.chop(line.endsWith('\r') ? 1 : 0);
    return lines;
}

// The sections and keys of the template in their order, each exactly as the file holds it.
const QByteArrayList templateData = {
    "[portti asetus]",
    "EMU=0",
    "comport=1",
    "settings=19200,N,8,1",
    "[krx asetus]",
    "oma kutsu=NOCALL",
    "kanavien maara=5",
    "RX pakattu siirto=1",
    "TX pakattu siirto=1",
    "PACLEN=230",
    "SELAUS MAARA=300",
    "TX lisaa CRLF=1",
    "plus7 aika=25",
    "poissa aika=0",
    "messu aika=10 ",
    "lista aika=0",
    "max odotus=0",
    "tervehdys=<KRX> Hyv\xe4\xe4 vuorokauden aikaa..",
    "[lista]",
    "lst_type=0",
    "lst_size=0",
    "lst_to=0",
    "lst_via=0",
    "lst_from=0",
    "lst_time=0",
    "lst_title=0",
    "[otsakelista]",
    "otsake_numero=0",
    "otsake_type=1",
    "otsake_status=2",
    "otsake_size=3",
    "otsake_to=4",
    "otsake_via=5",
    "otsake_from=6",
    "otsake_time=-1",
    "otsake_title=7",
    "ajan esitys muoto=dd/mm\" \"hh:nn",
    "[laatikko]",
    "read cmd=R",
    "send cmd=S",
    "list cmd=LR",
    "oma BBS=NOCALL",
    "unproto ota=1",
    "unproto listaa=1",
    "unproto raja=100",
    "unproto=QQ2BBS, QQ3NOD-6 QQ3NOD-15",
    "[TNC INIT]",
};

// Replaces the one line of the text that is exactly `from`.
void replaceLine(QByteArray &text, const QByteArray &from, const QByteArray &to) {
    // CR LF on both sides makes the match a whole line, so "EMU=0" cannot match inside a longer
    // line; a line that is missing or appears twice fails the count. The text's first line can
    // never match.
    const QByteArray whole = "\r\n" + from + "\r\n";
    QCOMPARE(text.count(whole), 1);
    text.replace(whole, "\r\n" + to + "\r\n");
}

// A T4 installation as a user has it: names in any case, blanks around "=", comments in the
// TNC file, lists of 194-byte records with their messages, connect files.
void writeT4Folder(const test::TempProgramDir &t4) {
    // Keys come in mixed case with blanks around "="; KBD_INACTIVE is not a number, the lst_ line
    // holds 0-based columns, and the line without "=" must not stop the read.
    t4.write("T4.INI", "[T4]\r\n"
                       "My_Call = qq1zzz\r\n"
                       "U_BBS=QQ2BBS\r\n"
                       "scrollb0 =  250\r\n"
                       "KBD_INACTIVE=x\r\n"
                       "LIST_TIME=20\r\n"
                       "READ_TIME= 45 \r\n"
                       "READ_CMD=R\r\n"
                       "LIST_CMD = L\r\n"
                       "U_CALL=QQ2BBS QQ3NOD\r\n"
                       "COM_PORT=3\r\n"
                       "COM_BAUD=19200\r\n"
                       "C_MSG_ACTIV=Tervetuloa \x84\x94\r\n"
                       "lst_qq2bbs = 3  10 17 24 31 45\r\n"
                       "no equals here\r\n");
    // Mixed-case file name; the comments, the blank line and the indented comment are kept by the
    // reader and dropped only when the commands are made.
    t4.write("t4.Tnc", "; TNC commands\r\nMUISC\r\n\r\n  ; indented comment\r\nY 4\r\nK 2\r\n");
    // READ.INI and Epurt4.ini are later copied byte for byte as read.ini and epurt.ini.
    t4.write("READ.INI", "M > ALL.LST      ALL\r\n");
    t4.write("Epurt4.ini", "QQ1ZZZ.LST     0\r\nALL.LST        0\r\n");
    // The personal list: its one record and the message file under QQ1ZZZ/1234 are renumbered
    // locally during setup.
    t4.write("QQ1ZZZ.LST", test::foreignRecord('P', 'Y', 1234, "Hei", 1700000000, "1234_QQ2BBS"));
    t4.write("QQ1ZZZ/1234", "Viesti\r\n");
    // Two bulletins; only 778 has a message file.
    t4.write("ALL.LST", test::foreignRecord('B', ' ', 777, "Bulletin", 1700000000, "777_QQ2BBS") +
                            test::foreignRecord('B', 'R', 778, "Toinen", 1700000000, "778_QQ2BBS"));
    t4.write("ALL/778", "Luettu\r\n");
    // Three connect files in differing case: qq2bbs.ac is named after the BBS call, Cluster.AC
    // ends with a blank line, node.ac has LF-only line ends.
    t4.write("qq2bbs.ac", "QQ3NOD\r\nQQ2BBS\r\n");
    t4.write("Cluster.AC", "QQ5DX\r\n\r\n");
    t4.write("node.ac", "QQ3NOD\n");
}

// A program directory to set up, with the boxes its setup shows.
struct Setup {
    // Declared before directory, since members are initialised in declaration order and directory
    // needs this path.
    test::TempProgramDir home;
    test::ScriptedPrompter prompter;
    ProgramDirectory directory{home.path()};

    // Builds a fresh SetupRun for each call with the program name "krx" and the shared prompter;
    // an empty progress callback is the default.
    SetupRun::Outcome run(const SetupValues &values, const SetupRun::Progress &progress = {}) {
        return SetupRun(directory, "krx", prompter).run(values, progress);
    }
};

// The values of the made-up T4 folder, as leaving the wizard's first page reads them.
bool readT4Folder(const test::TempProgramDir &t4, SetupValues &values) {
    writeT4Folder(t4);
    // True only when the folder was fully read; any refusal outcome gives false.
    return T4Folder(t4.path()).read(values) == T4Folder::Outcome::Read;
}

} // namespace

class SetupWizardTest : public QObject {
    Q_OBJECT

private slots:
    void templateHoldsTheSectionsAndKeysInOrder() {
        const QByteArray text = settingsTemplate();
        // The header comment must match to the byte, including the three lines before it.
        QVERIFY(text.startsWith(";\r\n\r\n\r\n"
                                "; Asetusten oletusarvot on annettu suluissa ()\r\n"
                                "; *****=t\xe4rke\xe4 asetus, tarkista (Yhteens\xe4 8 kpl)\r\n"
                                "; (asetuksen selitys suluissa)=\xe4l\xe4 muuta kuin "
                                "ongelmatapauksissa!\r\n"));
        // The template ends with the TNC INIT header and nothing after it; setup appends the
        // commands there.
        QVERIFY(text.endsWith("\r\n[TNC INIT]\r\n"));
        QVERIFY(!text.contains("\r\n\n") && !text.contains("\r\r")); // CR LF throughout
        QByteArrayList data;
        const QByteArrayList lines = linesOf(text);
        // Data lines are those neither empty nor starting with ';', compared with templateData in
        // order.
        for (const QByteArray &line : lines)
            if (!line.isEmpty() && !line.startsWith(';'))
                data << line;
        QCOMPARE(data, templateData);
        // The last comment line must stand directly above the TNC INIT header.
        QVERIFY(text.contains("; Avainten nimill\xe4 ja j\xe4rjestyksell\xe4 (x0, x1..) ei ole "
                              "merkityst\xe4, kunhan eiv\xe4t ole samoja\r\n[TNC INIT]\r\n"));
    }

    // One to four comment lines explain every key; eight places are marked to be checked.
    void everyKeyIsExplained() {
        const QByteArrayList lines = linesOf(settingsTemplate());
        QByteArrayList marked;
        for (int i = 0; i < lines.size(); ++i) {
            const QByteArray &line = lines[i];
            if (line.isEmpty() || line.startsWith(';'))
                continue;
            int comments = 0;
            while (comments < i && lines[i - 1 - comments].startsWith(';'))
                ++comments;
            // Section headers need no comment except [lista] and [TNC INIT]; those two, like the
            // "ajan esitys" key, may take more than four comment lines, all others one to four.
            if (!line.startsWith('[') || line == "[lista]" || line == "[TNC INIT]")
                QVERIFY2(comments >= 1 && (comments <= 4 || line == "[TNC INIT]" ||
                                           line.startsWith("ajan esitys")),
                         line.constData());
            if (comments > 0) {
                // the first comment line of the block carries the mark
                if (lines[i - comments].startsWith("; *****"))
                    marked << line.left(line.indexOf('=') < 0 ? line.size() : line.indexOf('='));
            }
        }
        // Exactly eight marks, in file order.
        QCOMPARE(marked, (QByteArrayList{"EMU", "comport", "settings", "oma kutsu", "[lista]",
                                         "oma BBS", "unproto", "[TNC INIT]"}));
    }

    void readsTheT4Folder_data() {
        // Trailing separators of either kind must be accepted and stripped before the folder is
        // resolved.
        QTest::addColumn<QString>("suffix");
        QTest::newRow("as it is") << "";
        QTest::newRow("trailing backslash") << "\\";
        QTest::newRow("trailing slash") << "/";
    }
    void readsTheT4Folder() {
        QFETCH(QString, suffix);
        test::TempProgramDir t4;
        writeT4Folder(t4);
        SetupValues values;
        // Set to 6 first so the check below shows the read puts 0 there.
        values.transportCode = 6;
        QCOMPARE(T4Folder(t4.path() + suffix).read(values), T4Folder::Outcome::Read);
        // Stored as the canonical path whatever suffix was given.
        QCOMPARE(values.t4Folder, QDir(t4.path()).canonicalPath());
        // Kept in the case the file gives; it is upper-cased only when the settings are written.
        QCOMPARE(values.ownCall, QByteArray("qq1zzz"));
        QCOMPARE(values.bbsCall, QByteArray("QQ2BBS"));
        // "scrollb0 =  250" shows that the key's case and the blanks around "=" are ignored.
        QCOMPARE(values.scrollBack, 250);
        QCOMPARE(values.idleMinutes, 5); // not a number
        QCOMPARE(values.headerFetchMinutes, 20);
        // " 45 " is trimmed before the number is read.
        QCOMPARE(values.messageFetchMinutes, 45);
        QCOMPARE(values.readCommand, QByteArray("R"));
        QCOMPARE(values.listCommand, QByteArray("L"));
        QCOMPARE(values.sendCommand, QByteArray("s")); // no key: the field keeps its value
        QCOMPARE(values.unprotoCall, QByteArray("QQ2BBS QQ3NOD"));
        QCOMPARE(values.comPort, 3);
        QCOMPARE(values.baudRate, 19200);
        QCOMPARE(values.transportCode, 0);
        QCOMPARE(values.greeting, QByteArray("Tervetuloa \xe4\xf6")); // from the OEM code page
        // Every line kept as the file holds it; tncCommandsOf removes the comments later.
        QCOMPARE(values.tncLines, (QByteArrayList{"; TNC commands", "MUISC", "",
                                                  "  ; indented comment", "Y 4", "K 2"}));
        // 0-based in T4: one more here, and the date 7 after the sender
        QCOMPARE(values.list.type, 4);
        // Worked through "3 10 17 24 31 45": type 3+1=4, size 11, to 18, via 25, from 32, title
        // takes the sixth number 45+1=46, time is 32+7=39.
        QCOMPARE(values.list.size, 11);
        QCOMPARE(values.list.to, 18);
        QCOMPARE(values.list.via, 25);
        QCOMPARE(values.list.from, 32);
        QCOMPARE(values.list.title, 46);
        QCOMPARE(values.list.time, 39);
        // Connect files come in this order, which ignores case.
        QCOMPARE(values.connectFiles, (QStringList{"Cluster.AC", "node.ac", "qq2bbs.ac"}));
    }

    void numbersFallBackOrStayInTheirLimits_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("baudRate");
        QTest::addColumn<int>("comPort");
        QTest::addColumn<int>("scrollBack");
        // Defaults are 9600 baud, port 1 and 200 lines; 4800 is not taken and gives 9600.
        QTest::newRow("4800 selects 9600") << QByteArray("COM_BAUD=4800\r\n") << 9600 << 1 << 200;
        QTest::newRow("38400") << QByteArray("COM_BAUD=38400\r\n") << 38400 << 1 << 200;
        // Out-of-range values are held at the upper limits 8 and 300 instead of falling back.
        QTest::newRow("port and lines beyond the limits")
            << QByteArray("COM_PORT=12\r\nSCROLLB0=5000\r\n") << 9600 << 8 << 300;
        // Values that are not numbers fall back to the defaults.
        QTest::newRow("not numbers")
            << QByteArray("COM_PORT=COM2\r\nSCROLLB0=many\r\n") << 9600 << 1 << 200;
    }
    void numbersFallBackOrStayInTheirLimits() {
        QFETCH(QByteArray, ini);
        QFETCH(int, baudRate);
        QFETCH(int, comPort);
        QFETCH(int, scrollBack);
        test::TempProgramDir t4;
        // Only the two required files, with lower-case names, are enough for a read.
        t4.write("t4.ini", ini);
        t4.write("t4.tnc", "");
        SetupValues values;
        QCOMPARE(T4Folder(t4.path()).read(values), T4Folder::Outcome::Read);
        QCOMPARE(values.baudRate, baudRate);
        QCOMPARE(values.comPort, comPort);
        QCOMPARE(values.scrollBack, scrollBack);
    }

    void aFolderWithoutTheFilesIsRefused() {
        test::TempProgramDir t4;
        SetupValues values;
        // The ini file is checked first, the TNC file second.
        QCOMPARE(T4Folder(t4.path()).read(values), T4Folder::Outcome::NoIniFile);
        t4.write("t4.ini", "MY_CALL=QQ1ZZZ\r\n");
        QCOMPARE(T4Folder(t4.path()).read(values), T4Folder::Outcome::NoTncFile);
        QVERIFY(values.ownCall.isEmpty()); // nothing taken from a folder that was refused
        // A folder that does not exist reports the ini file missing.
        QCOMPARE(T4Folder(t4.filePath("missing")).read(values), T4Folder::Outcome::NoIniFile);
    }

    void foldersAreFoundWhateverTheirCase() {
        test::TempProgramDir root;
        root.write("Old/T4/t4.ini", "");
        // Each path part is matched whatever its case and the path is returned in the case on
        // disk; backslashes and a trailing separator are accepted.
        QCOMPARE(T4Folder::locate(root.path() + "/old/t4"), root.filePath("Old/T4"));
        QCOMPARE(T4Folder::locate(root.path() + "\\OLD\\t4\\"), root.filePath("Old/T4"));
    }

    void tncCommandsLoseCommentsAndTakeTheChannelCount() {
        // "; c", "", "   " and " ;x" are dropped; "Y 4", "y" and "y 2" each become "Y 6" from the
        // count 6; MUISC and K 2 stay.
        QCOMPARE(tncCommandsOf({"; c", "MUISC", "", "   ", " ;x", "Y 4", "y", "y 2", "K 2"}, 6),
                 (QByteArrayList{"MUISC", "Y 6", "Y 6", "Y 6", "K 2"}));
    }

    void scriptNames_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("dxFile");
        QTest::addColumn<bool>("noDx");
        QTest::addColumn<QString>("script");
        // The file named after the BBS call gives bbs.txt even when it is also the DX file; the DX
        // file gives dx_clu.txt unless noDx is set; any other gives its upper-cased base name with
        // ".txt".
        QTest::newRow("by the BBS call") << "qq2bbs.ac"
                                         << "" << false << "bbs.txt";
        QTest::newRow("the selected one") << "Cluster.AC"
                                          << "Cluster.AC" << false << "dx_clu.txt";
        QTest::newRow("no DX cluster") << "Cluster.AC"
                                       << "Cluster.AC" << true << "CLUSTER.txt";
        QTest::newRow("BBS even when selected") << "qq2bbs.ac"
                                                << "qq2bbs.ac" << false << "bbs.txt";
        QTest::newRow("any other") << "node.ac"
                                   << "Cluster.AC" << false << "NODE.txt";
    }
    void scriptNames() {
        QFETCH(QString, file);
        QFETCH(QString, dxFile);
        QFETCH(bool, noDx);
        QFETCH(QString, script);
        SetupValues values;
        // Blanks and lower case show the BBS call is trimmed and matched without case.
        values.bbsCall = " qq2bbs ";
        values.dxClusterFile = dxFile;
        values.noDxCluster = noDx;
        QCOMPARE(scriptNameOf(file, values), script);
    }

    void valuesAreChecked_data() {
        QTest::addColumn<QByteArray>("ownCall");
        QTest::addColumn<QByteArray>("bbsCall");
        QTest::addColumn<int>("transport");
        QTest::addColumn<int>("field"); // -1: accepted
        using F = SetupRefusal::Field;
        // "qq1zzz-3" is accepted; "QQ1ZZZ-16" and the seven-letter "QQ1ZZZZ" are refused as own
        // calls.
        QTest::newRow("fine") << QByteArray("qq1zzz-3") << QByteArray("QQ2BBS") << 0 << -1;
        QTest::newRow("no own call")
            << QByteArray("  ") << QByteArray("QQ2BBS") << 0 << int(F::OwnCall);
        QTest::newRow("SSID 16") << QByteArray("QQ1ZZZ-16") << QByteArray("QQ2BBS") << 0
                                 << int(F::OwnCall);
        QTest::newRow("too long") << QByteArray("QQ1ZZZZ") << QByteArray("QQ2BBS") << 0
                                  << int(F::OwnCall);
        QTest::newRow("no BBS") << QByteArray("QQ1ZZZ") << QByteArray() << 0 << int(F::BbsCall);
        QTest::newRow("BBS with a blank")
            << QByteArray("QQ1ZZZ") << QByteArray("QQ2 BBS") << 0 << int(F::BbsCall);
        QTest::newRow("AGWPE without address")
            << QByteArray("QQ1ZZZ") << QByteArray("QQ2BBS") << 3 << int(F::AgwAddress);
    }
    void valuesAreChecked() {
        QFETCH(QByteArray, ownCall);
        QFETCH(QByteArray, bbsCall);
        QFETCH(int, transport);
        QFETCH(int, field);
        SetupValues values;
        values.ownCall = ownCall;
        values.bbsCall = bbsCall;
        values.transportCode = transport;
        // A blank-only address is given so the AGWPE row tests a blank address, not an absent one.
        if (transport == 3)
            values.agwAddress = " ";
        const auto refusal = checkSetupValues(values);
        // No refusal maps to -1, otherwise to the field it names.
        QCOMPARE(refusal ? int(refusal->field) : -1, field);
    }

    // The settings file is the template byte for byte, with the values of the pages in
    // place of the template's and the TNC commands after it.
    void writesTheSettingsFileFromTheTemplate() {
        Setup setup;
        const test::TempProgramDir &home = setup.home;
        test::TempProgramDir t4;
        SetupValues values;
        QVERIFY(readT4Folder(t4, values));
        // Changed after the read: 6 channels also turns "Y 4" into "Y 6" among the TNC commands.
        values.channels = 6;
        values.txCompressed = false;
        values.dxClusterFile = "Cluster.AC";
        QStringList progress;
        const SetupRun::Outcome outcome =
            setup.run(values, [&progress](const QString &step) { progress << step; });
        QVERIFY2(outcome.done, qPrintable(outcome.failureText(Language::Finnish)));
        QVERIFY(setup.prompter.shown.empty());
        // Each finished step reports its text in this order, eleven in all.
        QCOMPARE(
            progress,
            (QStringList{"Puolipisteet poistettu TNC inistä (t4.tnc)",
                         "Qso kanavien määrä asetettu TNC iniin (Y=#)",
                         "muodostettu tnc inistä stringi", "liitettu tnc ini inipohjan loppuun",
                         "ini-tiedoston nimi", "ini talletettu", "polut muodostettu",
                         "ini-tiedosto päivitetty ", "epurt.ini ja read.ini kopioitu",
                         "listat muunnettu", ".ac-tiedostot muunnettu yhteysskripteiksi"}));

        QByteArray expected = settingsTemplate();
        // Pairs with equal sides still require the template line to appear exactly once; the
        // greeting pair also inserts the kieli and OTSIKOITA KERRALLA keys after the greeting.
        // "poissa aika=5" is the fallback for the non-number KBD_INACTIVE.
        const std::pair<QByteArray, QByteArray> replaced[] = {
            {"EMU=0", "EMU=0"},
            {"comport=1", "comport=3"},
            {"settings=19200,N,8,1", "settings=19200,N,8,1"},
            {"oma kutsu=NOCALL", "oma kutsu=QQ1ZZZ"},
            {"kanavien maara=5", "kanavien maara=6"},
            {"TX pakattu siirto=1", "TX pakattu siirto=0"},
            {"SELAUS MAARA=300", "SELAUS MAARA=250"},
            {"poissa aika=0", "poissa aika=5"},
            {"messu aika=10 ", "messu aika=45"},
            {"lista aika=0", "lista aika=20"},
            {"tervehdys=<KRX> Hyv\xe4\xe4 vuorokauden aikaa..",
             "tervehdys=Tervetuloa \xe4\xf6\r\nkieli=0\r\nOTSIKOITA KERRALLA=500"},
            {"lst_type=0", "lst_type=4"},
            {"lst_size=0", "lst_size=11"},
            {"lst_to=0", "lst_to=18"},
            {"lst_via=0", "lst_via=25"},
            {"lst_from=0", "lst_from=32"},
            {"lst_time=0", "lst_time=39"},
            {"lst_title=0", "lst_title=46"},
            {"read cmd=R", "read cmd=R"},
            {"send cmd=S", "send cmd=s"},
            {"list cmd=LR", "list cmd=L"},
            {"oma BBS=NOCALL", "oma BBS=QQ2BBS"},
            {"unproto=QQ2BBS, QQ3NOD-6 QQ3NOD-15", "unproto=QQ2BBS QQ3NOD"},
        };
        for (const auto &[from, to] : replaced)
            replaceLine(expected, from, to);
        // The file's commands follow a ";" line as x0, x1, x2: the comment line dropped, MUISC, "Y
        // 4" set to "Y 6", and K 2.
        expected += ";\r\nx0=MUISC\r\nx1=Y 6\r\nx2=K 2\r\n";
        QCOMPARE(home.read("krx.ini"), expected);
        // The temporary file must not remain once the settings file is in place.
        QVERIFY(!QFile::exists(home.filePath("krx.ini.tmp")));

        // All five folders must be made even though only some receive files here.
        for (const char *folder : {"decode", "pub", "autocon", "mail", "data"})
            QVERIFY2(QFileInfo(home.filePath(folder)).isDir(), folder);
        QCOMPARE(home.read("read.ini"), QByteArray("M > ALL.LST      ALL\r\n"));
        QCOMPARE(home.read("epurt.ini"), QByteArray("QQ1ZZZ.LST     0\r\nALL.LST        0\r\n"));
    }

    void convertsTheListsAndTheConnectFiles() {
        Setup setup;
        test::TempProgramDir t4;
        SetupValues values;
        QVERIFY(readT4Folder(t4, values));
        values.dxClusterFile = "Cluster.AC";
        QVERIFY(setup.run(values).done);
        const test::TempProgramDir &home = setup.home;

        // The personal list (its name holds the own call) gets local numbers.
        const ListContents personal = readListFile(home.filePath("data/QQ1ZZZ.LST"), 500);
        QCOMPARE(int(personal.records.size()), 1);
        QCOMPARE(personal.records[0].number, 100);
        QCOMPARE(personal.records[0].bbs_number, 1241);
        QCOMPARE(home.read("mail/QQ1ZZZ/100.txt"), QByteArray("Viesti\r\n"));
        // The ALL list keeps its numbers 777 and 778.
        const ListContents all = readListFile(home.filePath("data/ALL.LST"), 500);
        QCOMPARE(int(all.records.size()), 2);
        QCOMPARE(all.records[1].number, 778);
        QCOMPARE(all.records[1].title.text(), QByteArray("Toinen"));
        // 3 bytes plus 216 per record: 435 for the two, where the foreign records had 194 bytes.
        QCOMPARE(home.read("data/ALL.LST").size(), 3 + 2 * 216);
        QCOMPARE(home.read("mail/ALL/778.txt"), QByteArray("Luettu\r\n"));

        // Each call becomes "C <call>" with CR LF in file order; the blank line is dropped and the
        // LF-only file is read too; three scripts and nothing else.
        QCOMPARE(home.read("autocon/bbs.txt"), QByteArray("C QQ3NOD\r\nC QQ2BBS\r\n"));
        QCOMPARE(home.read("autocon/dx_clu.txt"), QByteArray("C QQ5DX\r\n"));
        QCOMPARE(home.read("autocon/NODE.txt"), QByteArray("C QQ3NOD\r\n"));
        QCOMPARE(QDir(home.filePath("autocon")).entryList(QDir::Files).size(), 3);
    }

    // Most users have no T4 program: the template and the values of the pages, and rule
    // files to start from.
    void startsFromTheTemplateAlone() {
        Setup setup;
        const test::TempProgramDir &home = setup.home;
        SetupValues values;
        // Lower-case calls must be written upper-cased; transport 3 writes EMU=3 and the AGW
        // address and port, English writes kieli=1.
        values.ownCall = "qq1zzz";
        values.bbsCall = "qq2bbs";
        values.transportCode = 3;
        values.agwAddress = "192.0.2.7";
        values.agwPort = 8001;
        values.english = true;
        const SetupRun::Outcome outcome = setup.run(values);
        QVERIFY2(outcome.done, qPrintable(outcome.failureText(Language::English)));
        const IniFile ini(home.filePath("krx.ini"));
        QCOMPARE(ini.readString("portti asetus", "EMU", ""), QByteArray("3"));
        QCOMPARE(ini.readString("portti asetus", "AGW osoite", ""), QByteArray("192.0.2.7"));
        QCOMPARE(ini.readString("portti asetus", "AGW portti", ""), QByteArray("8001"));
        QCOMPARE(ini.readString("krx asetus", "kieli", ""), QByteArray("1"));
        QCOMPARE(ini.readString("krx asetus", "oma kutsu", ""), QByteArray("QQ1ZZZ"));
        QCOMPARE(ini.readString("laatikko", "oma BBS", ""), QByteArray("QQ2BBS"));
        // unproto requests go to the home BBS when no other call is given
        QCOMPARE(ini.readString("laatikko", "unproto", ""), QByteArray("QQ2BBS"));
        // Without a T4 folder the TNC INIT section receives twelve commands.
        QCOMPARE(ini.keys("TNC INIT").size(), size_t(12)); // the recommended commands
        QCOMPARE(home.read("epurt.ini"), defaultListsFile());
        QCOMPARE(home.read("read.ini"), defaultRulesFile());
        QVERIFY(home.read("epurt.ini").contains("\r\nOMAT "));
        QVERIFY(QDir(home.filePath("autocon")).entryList(QDir::Files).isEmpty());
    }

    void rulesTheFolderHasAreKept() {
        Setup setup;
        const test::TempProgramDir &home = setup.home;
        // An existing EPURT.INI in upper case is found and kept byte for byte; no lower-case copy
        // is written beside it.
        home.write("EPURT.INI", "OMAT\r\nKAIKKI\r\n");
        SetupValues values;
        values.ownCall = "QQ1ZZZ";
        values.bbsCall = "QQ2BBS";
        QVERIFY(setup.run(values).done);
        QCOMPARE(home.read("EPURT.INI"), QByteArray("OMAT\r\nKAIKKI\r\n"));
        QVERIFY(!QFile::exists(home.filePath("epurt.ini")));
        // The missing read.ini is written from the default rules.
        QCOMPARE(home.read("read.ini"), defaultRulesFile());
    }

    // A failed step leaves no settings file: the next start opens the setup again.
    void aFailureLeavesNoSettingsFile_data() {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("progress");
        // A file named "data" blocks the folder, so the run stops after "ini talletettu", the last
        // step that finished.
        QTest::newRow("a folder cannot be made") << "data"
                                                 << "ini talletettu";
        // Without a blocker the run fails on the missing gone.ac, after the lists are converted.
        QTest::newRow("a connect file cannot be read") << ""
                                                       << "listat muunnettu";
    }
    void aFailureLeavesNoSettingsFile() {
        QFETCH(QString, blocker);
        QFETCH(QString, progress);
        Setup setup;
        const test::TempProgramDir &home = setup.home;
        test::TempProgramDir t4;
        t4.write("t4.ini", "MY_CALL=QQ1ZZZ\r\nU_BBS=QQ2BBS\r\n");
        t4.write("t4.tnc", "");
        if (!blocker.isEmpty())
            home.write(blocker, "a file where a folder should be");
        SetupValues values;
        QCOMPARE(T4Folder(t4.path()).read(values), T4Folder::Outcome::Read);
        // Not in the T4 folder, so converting it must fail.
        values.connectFiles << "gone.ac";
        const SetupRun::Outcome outcome = setup.run(values);
        QVERIFY(!outcome.done);
        QCOMPARE(outcome.progress, progress);
        QVERIFY(!outcome.reason.isEmpty());
        // The failure text starts with the last finished step and a blank line, then the reason.
        QVERIFY(outcome.failureText(Language::Finnish).startsWith(progress + "\n\n"));
        // Neither the settings file nor its temporary remain, even when the settings were already
        // saved.
        QVERIFY(!QFile::exists(home.filePath("krx.ini")));
        QVERIFY(!QFile::exists(home.filePath("krx.ini.tmp")));
    }
};

QTEST_GUILESS_MAIN(SetupWizardTest)
#include "test_setupwizard.moc"
