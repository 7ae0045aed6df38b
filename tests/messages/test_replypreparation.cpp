/*
 * Tests the helpers that prepare a reply to a stored message. The message body is quoted with ">"
 * prefixes and CRLF line ends while the sender's BBS and the addressed area are picked out of its
 * From and To lines. The tests also cover the reply title, the choice between answering the
 * bulletin area or the sender privately, an offer to add an unknown sender to the address book,
 * and the search for the file to quote. TempProgramDir gives the address book and message files a
 * temporary program folder; the rest are pure functions over byte arrays and a HeaderRecord from
 * answered().
 */
#include "TempProgramDir.h"
#include "foundation/ProgramDirectory.h"
#include "messages/AddressBook.h"
#include "messages/ReplyPreparation.h"

#include <QtTest>

using namespace krx;
using namespace krx::test;

namespace {

// Header of the message being answered, a message to ALL from QQ3ABC; only the kind varies between
// rows.
HeaderRecord answered(char kind) {
    HeaderRecord record;
    record.kind = kind;
    record.number = 42;
    record.to = "ALL";
    record.from = "QQ3ABC";
    record.title = "Antennas";
    return record;
}

} // namespace

class TestReplyPreparation : public QObject {
    Q_OBJECT

private slots:
    void quoting_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("quoted");
        QTest::addColumn<QByteArray>("senderBbs");
        QTest::addColumn<QByteArray>("area");
        // The part after "@" in the From line, up to the spaces, becomes senderBbs, and the To
        // line's part becomes the area. A final lone ">" ends the quote.
        QTest::newRow("sender and area")
            << QByteArray("From: QQ3ABC@QQ2BBS.#NFI.FIN.EU  (Pekka)\r\nTo:   ALL@WW\r\n\r\nHi\r\n")
            << QByteArray(">From: QQ3ABC@QQ2BBS.#NFI.FIN.EU  (Pekka)\r\n>To:   ALL@WW\r\n>\r\n"
                          ">Hi\r\n>")
            << QByteArray("QQ2BBS.#NFI.FIN.EU") << QByteArray("WW");
        // Bare LF line ends become CRLF, and "Message from:" with spaces around the "@" is also
        // taken as a sender line.
        QTest::newRow("message from, bare line feeds")
            << QByteArray("R:261211 @:QQ9BBS\nMessage from: QQ4X @ QQ8BBS\nTo: QQ1ZZZ @QQ2BBS\n")
            << QByteArray(">R:261211 @:QQ9BBS\r\n>Message from: QQ4X @ QQ8BBS\r\n>To: QQ1ZZZ "
                          "@QQ2BBS\r\n>")
            << QByteArray("QQ8BBS") << QByteArray("QQ2BBS");
        // A From line without "@" is skipped, so the next one gives QQ5BBS. "To: nobody" has no
        // "@" and leaves the area empty.
        QTest::newRow("From: without @ is no sender line")
            << QByteArray("From: QQ3ABC\r\nFrom: QQ4X@QQ5BBS\r\nTo: nobody\r\n")
            << QByteArray(">From: QQ3ABC\r\n>From: QQ4X@QQ5BBS\r\n>To: nobody\r\n>")
            << QByteArray("QQ5BBS") << QByteArray();
        // 70 + 1 + 20 characters plus ">" exceed 79, so the line breaks after the space, which
        // stays at the end of the first line.
        QTest::newRow("long line wrapped at 79")
            << QByteArray(70, 'a') + " " + QByteArray(20, 'b')
            << ">" + QByteArray(70, 'a') + " \r\n>" + QByteArray(20, 'b') + "\r\n>" << QByteArray()
            << QByteArray();
    }
    void quoting() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, quoted);
        QFETCH(QByteArray, senderBbs);
        QFETCH(QByteArray, area);
        const ReplyQuote quote = quoteMessage(message);
        QCOMPARE(quote.text, quoted);
        QCOMPARE(quote.senderBbs, senderBbs);
        QCOMPARE(quote.area, area);
    }

    void title_data() {
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("plain") << QByteArray("Antennas") << QByteArray("Re: Antennas");
        // A title already starting with "re" and a colon, whatever the case and with an optional
        // space, keeps its own prefix. "Remote" has no colon and gets one.
        QTest::newRow("RE:") << QByteArray("RE: Antennas") << QByteArray("RE: Antennas");
        QTest::newRow("re :") << QByteArray("re : x") << QByteArray("re : x");
        QTest::newRow("Re without colon") << QByteArray("Remote") << QByteArray("Re: Remote");
        QTest::newRow("empty") << QByteArray() << QByteArray("Re: ");
    }
    void title() {
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, reply);
        QCOMPARE(replyTitle(title), reply);
    }

    void address_data() {
        QTest::addColumn<char>("kind");
        QTest::addColumn<bool>("asBulletin");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QByteArray>("via");
        QTest::addColumn<bool>("isPrivate");
        // Accepting the bulletin reply answers ALL@WW from the quoted To line. Declining answers
        // the sender privately through the BBS from the From line.
        QTest::newRow("bulletin, yes")
            << 'B' << true << true << QByteArray("ALL") << QByteArray("WW") << false;
        QTest::newRow("bulletin, no")
            << 'B' << false << true << QByteArray("QQ3ABC") << QByteArray("QQ2BBS") << true;
        // A private message never asks and always goes to the sender.
        QTest::newRow("private") << 'P' << true << false << QByteArray("QQ3ABC")
                                 << QByteArray("QQ2BBS") << true;
    }
    void address() {
        QFETCH(char, kind);
        QFETCH(bool, asBulletin);
        QFETCH(bool, asked);
        QFETCH(QByteArray, to);
        QFETCH(QByteArray, via);
        QFETCH(bool, isPrivate);
        const HeaderRecord record = answered(kind);
        QCOMPARE(asksBulletinReply(record), asked);
        const ReplyQuote quote = quoteMessage("From: QQ3ABC@QQ2BBS\r\nTo: ALL@WW\r\n");
        const ReplyAddress address = replyAddress(record, quote, asBulletin);
        QCOMPARE(address.to, to);
        QCOMPARE(address.via, via);
        QCOMPARE(address.isPrivate, isPrivate);
        // In every row, the reply goes to the sender exactly when it is private.
        QCOMPARE(address.toSender, isPrivate);
    }

    void addressBookOffer_data() {
        QTest::addColumn<QByteArray>("book");
        QTest::addColumn<bool>("toSender");
        QTest::addColumn<bool>("offered");
        // Book lines are tab-separated call, name and BBS. An entry is offered only for a reply to
        // a sender missing from the book.
        QTest::newRow("unknown sender") << QByteArray("QQ9ZZZ\tx\tQQ2BBS\r\n") << true << true;
        QTest::newRow("known sender") << QByteArray("QQ3ABC\tx\tQQ2BBS\r\n") << true << false;
        QTest::newRow("bulletin reply") << QByteArray() << false << false;
    }
    void addressBookOffer() {
        QFETCH(QByteArray, book);
        QFETCH(bool, toSender);
        QFETCH(bool, offered);
        TempProgramDir home;
        home.write(QStringLiteral("abook.txt"), book);
        const ReplyAddress address{"QQ3ABC", "QQ2BBS", toSender, toSender};
        QCOMPARE(offersAddressBookEntry(address, AddressBook(home.filePath("abook.txt"))), offered);
        // Fields are joined with tabs and no line end is added.
        QCOMPARE(addressBookLine("QQ3ABC", "Pekka", "QQ2BBS"), QByteArray("QQ3ABC\tPekka\tQQ2BBS"));
    }

    void quoteFile_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("found");
        // An HTML file wins over the text file of the same number.
        QTest::newRow("html first") << QStringList{"mail/ALL/42.txt", "mail/ALL/42.html"}
                                    << QStringLiteral("mail/ALL/42.html");
        // "420.html" must not match number 42, so the text file is chosen.
        QTest::newRow("txt") << QStringList{"mail/ALL/42.txt", "mail/ALL/420.html"}
                             << QStringLiteral("mail/ALL/42.txt");
        QTest::newRow("another list's file") << QStringList{"mail/DX/42.txt"} << QString();
        QTest::newRow("missing") << QStringList{} << QString();
    }
    void quoteFile() {
        QFETCH(QStringList, files);
        QFETCH(QString, found);
        TempProgramDir home;
        for (const QString &file : files)
            home.write(file, "text");
        const std::optional<QString> path =
            findQuoteFile(ProgramDirectory(home.path()), " ALL ", 42);
        QCOMPARE(path.has_value(), !found.isEmpty());
        if (path)
            QCOMPARE(QFileInfo(*path).canonicalFilePath(),
                     QFileInfo(home.filePath(found)).canonicalFilePath());
    }
};

QTEST_GUILESS_MAIN(TestReplyPreparation)
#include "test_replypreparation.moc"
