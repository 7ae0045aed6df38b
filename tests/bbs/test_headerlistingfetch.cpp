#include "../store/StoreFixture.h"
#include "../terminal/ChannelFixture.h"
#include "bbs/AnswerReader.h"
#include "bbs/HeaderListingFetch.h"
#include "transport/AnswerQuiet.h"

#include <QSignalSpy>
#include <QtTest>

using namespace krx;

namespace {

// A listing line in the canonical form, for message `number` to `to`.
QByteArray listingLine(qint32 number, const QByteArray &to = "ALL") {
    return QByteArray::number(number) + " BF   29352 " + to.leftJustified(6, ' ') +
           "@WW     QQ3ABC 0127/1730 Title " + QByteArray::number(number) + '\r';
}

// The BBS ends its prompt line as every other line.
constexpr char prompt[] = "(1) QQ2BBS BBS (H for help) >\r\n";

// A channel connected to the home BBS by a script with procedure 2, the listing fetch on it
// and a message store beside it.
class ListingFixture : public test::ChannelFixture {
public:
    explicit ListingFixture(const Adjust &adjust = {})
        : ChannelFixture([&adjust](Settings &s) {
              s.homeBbs = "QQ2BBS";
              s.listCommand = "LR";
              if (adjust)
                  adjust(s);
          }),
          store(stores.started()) {
        home.write("autocon/bbs.txt", "c QQ2BBS\r\n");
        engine->procedures().registerHandler(
            ProcedureFamily::ListFetch,
            std::make_unique<HeaderListingFetch>(*engine, store, settings));
    }

    void connect() {
        QVERIFY(engine->StartScript(procedures::headerListingFetch, "autocon\\bbs.txt"));
        engine->channelState().connect_initiated_here = true;
        setLinkState(LinkState::Connected);
        linkStatus("(1) CONNECTED to QQ2BBS");
        send.clear();
    }

    // The BBS says nothing more for the link's quiet time: what it said is its whole answer.
    void silence() { clock.advance(radioAnswerQuietMs); }
    // The BBS's whole answer.
    void answer(const QByteArray &text) {
        response(7, text);
        silence();
    }

    test::StoreFixture stores;
    MessageStore &store;
    QSignalSpy ended{engine.get(), &QsoChannel::automationEnded};
};

} // namespace

class HeaderListingFetchTest : public QObject {
    Q_OBJECT

private slots:
    // A fresh store: the probe, the question (answered 50), the listing filed, the link closed.
    void theFirstFetchProbesAndAsksHowFarBack() {
        ListingFixture f;
        f.connect();
        f.response(7, "[FBB-7.0.11-AB1FHMRX$]\r7 new messages\r");
        QVERIFY(f.send.texts.isEmpty());
        f.answer(QByteArray("Hello QQ1ZZZ\r") + prompt);
        QCOMPARE(f.send.texts, QByteArrayList{"ll 1\r"});
        QCOMPARE(f.engine->procedureState().Procedure, int(procedures::listingProbe));

        f.answer(listingLine(261700) + prompt);
        QCOMPARE(f.send.texts.size(), 1); // the question is open; the line goes on meanwhile
        f.prompter.inputNext(QStringLiteral("50"));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f.prompter.inputPrompts, QStringList{"Montako otetaan taaksepäin ?"});
        QCOMPARE(f.send.texts.last(), QByteArray("LR 261651-\r"));
        QCOMPARE(f.store.newestNumber(), 261650);

        // The listing, one line split across two records, the prompt with the last lines.
        const QByteArray second = listingLine(261652, "QQ1ZZZ");
        f.response(7, listingLine(261651) + second.left(20));
        f.answer(second.mid(20) + listingLine(261653) + prompt);
        QCOMPARE(f.send.commands.last(), QByteArray("d"));
        QCOMPARE(f.ended.size(), 1);
        QCOMPARE(f.ended[0][0].toInt(), int(procedures::headerListingFetch));
        QCOMPARE(f.store.newestNumber(), 261653);
        QCOMPARE(f.stores.readList("ALL").size(), std::size_t(2));
        const std::vector<HeaderRecord> personal = f.stores.readList("OMAT");
        QCOMPARE(personal.size(), std::size_t(1));
        QCOMPARE(personal[0].bbs_number, 261652);
    }

    void aKnownNewestNumberListsOnAtOnce() {
        ListingFixture f;
        f.store.SetNewestNumber(4711);
        f.connect();
        f.answer(prompt);
        QCOMPARE(f.send.texts, QByteArrayList{"LR 4712-\r"});
        QCOMPARE(f.engine->procedureState().Procedure, int(procedures::listingReceive));
        QVERIFY(f.prompter.inputPrompts.isEmpty());
    }

    // The box comes again until the answer is a count of at least 1; cancelling takes 200,
    // and an unattended fetch asks nothing and takes 200.
    void howFarBack_data() {
        QTest::addColumn<QList<std::optional<QString>>>("answers");
        QTest::addColumn<bool>("unattended");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("answered") << QList<std::optional<QString>>{QStringLiteral("20")} << false
                                  << 1 << QByteArray("LR 4981-\r");
        QTest::newRow("0, text, then 20")
            << QList<std::optional<QString>>{QStringLiteral("0"), QStringLiteral("x"),
                                             QStringLiteral("20")}
            << false << 3 << QByteArray("LR 4981-\r");
        QTest::newRow("cancelled") << QList<std::optional<QString>>{std::nullopt} << false << 1
                                   << QByteArray("LR 4801-\r");
        QTest::newRow("unattended")
            << QList<std::optional<QString>>{} << true << 0 << QByteArray("LR 4801-\r");
    }
    void howFarBack() {
        QFETCH(QList<std::optional<QString>>, answers);
        QFETCH(bool, unattended);
        QFETCH(int, boxes);
        QFETCH(QByteArray, request);
        ListingFixture f;
        f.connect();
        f.engine->procedureState().unattended = unattended;
        f.answer(prompt);
        for (const std::optional<QString> &answer : answers)
            f.prompter.inputNext(answer);
        f.answer(QByteArray("005000 BF   29352 ALL   @WW     QQ3ABC 0127/1730 Newest\r") + prompt);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f.prompter.inputPrompts.size(), boxes);
        QCOMPARE(f.send.texts.last(), request);
    }

    // A listing line that passes the prompt test (the prompt set to ">", a subject with ">")
    // is filed, even as the last line of a record followed by a pause shorter than the quiet
    // time; the listing ends at the BBS's prompt followed by the silence.
    void aSubjectLikeThePromptIsFiled() {
        ListingFixture f([](Settings &s) {
            s.bbsPrompt = ">";
            s.bbsPromptSet = true;
        });
        f.store.SetNewestNumber(261650);
        f.connect();
        f.answer(prompt);
        QByteArray hostile = listingLine(261652);
        hostile.insert(hostile.size() - 1, " -> QQ2BBS BBS (H for help) >");
        f.response(7, listingLine(261651) + hostile);
        f.clock.advance(radioAnswerQuietMs - 1);
        QVERIFY(f.send.commands.isEmpty());
        f.response(7, listingLine(261653) + prompt);
        f.clock.advance(radioAnswerQuietMs - 1);
        QVERIFY(f.send.commands.isEmpty());
        f.silence();
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QCOMPARE(f.store.newestNumber(), 261653);
        QCOMPARE(f.stores.readList("ALL").size(), std::size_t(3));
        QCOMPARE(f.ended.size(), 1);
    }

    // LinFBB's paging questions in a listing are answered with a CR; the listing line after
    // one is filed whole.
    void pagingQuestionsAreAnswered() {
        ListingFixture f;
        f.store.SetNewestNumber(261650);
        f.connect();
        f.answer(prompt);
        f.response(7, "\rMsg#   TSLD  Size To    @Route  From   Date/Time Subject\r" +
                          listingLine(261651) + listingPagingQuestion);
        QCOMPARE(f.send.texts.last(), QByteArray("\r"));
        f.response(7, listingLine(261652) + listingLine(261653) + "\rYou have 2 new messages.\r" +
                          pagingQuestion);
        QCOMPARE(f.send.texts, (QByteArrayList{"LR 261651-\r", "\r", "\r"}));
        f.answer(prompt);
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QCOMPARE(f.stores.readList("ALL").size(), std::size_t(3));
        QCOMPARE(f.store.newestNumber(), 261653);
    }

    // A link that goes while the question is open ends the fetch; the late answer is ignored.
    void aLinkLostWhileAskingIgnoresTheAnswer() {
        ListingFixture f;
        f.connect();
        f.answer(prompt);
        f.answer(listingLine(261700) + prompt);
        f.linkStatus("(1) DISCONNECTED fm QQ2BBS");
        QCOMPARE(f.ended.size(), 1);
        f.prompter.inputNext(QStringLiteral("50"));
        QCoreApplication::sendPostedEvents();
        QVERIFY(f.prompter.inputPrompts.isEmpty());
        QCOMPARE(f.send.texts, QByteArrayList{"ll 1\r"});
    }

    // A probe that gives no number: the user is told and the link is left to him.
    void anUnreadableListingIsReported() {
        ListingFixture f;
        f.connect();
        f.answer(prompt);
        f.answer(QByteArray("7 new messages\r") + prompt);
        QCOMPARE(f.store.newestNumber(), 0);
        QVERIFY(f.stores.readList("ALL").empty());
        QCOMPARE(f.engine->procedureState().Procedure, int(procedures::none));
        QVERIFY(f.rxLines().join('\n').contains("Joten sinun pit\xe4\xe4 m\xe4\xe4ritell\xe4"));
        QVERIFY(f.send.commands.isEmpty()); // the link stays up
        QCOMPARE(f.ended.size(), 0);
        f.linkStatus("(1) DISCONNECTED fm QQ2BBS");
        QCOMPARE(f.ended.size(), 1);
    }
};

QTEST_GUILESS_MAIN(HeaderListingFetchTest)
#include "test_headerlistingfetch.moc"
