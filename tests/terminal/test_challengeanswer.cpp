/*
 * Checks AnswerChallenge, which turns a received line and a pending login into an outcome and,
 * when answered, the bytes to send. Each test builds a PendingLogin with the pending helper and
 * seeds a QRandomGenerator so the filler letters repeat. It then calls AnswerChallenge and checks
 * the outcome, the start of the answer and whether the login's password was cleared. A cleared
 * password is how the tests see that the login is no longer pending: an answered or unanswerable
 * challenge clears it, while a line that is no challenge or not yet complete leaves it.
 */
#include "terminal/ChallengeAnswer.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace krx;

namespace {

// Every filler letter must come from this set of the 26 upper-case and 26 lower-case letters.
constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Builds the login the tests answer for, with the prompt word and MD5 as defaults; an empty
// password gives a login that is not pending.
PendingLogin pending(const QByteArray &password, const QByteArray &prompt = "QQ2BBS>",
                     bool md5 = true) {
    return {password, prompt, md5};
}

} // namespace

// Registers the outcome enum with Qt's meta-type system so it can be a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(ChallengeAnswer::Outcome)

class ChallengeAnswerTest : public QObject {
    Q_OBJECT

private slots:
    // The letters of the positions come first, then 0 to 24 random letters, then CR: an FBB
    // BBS reads the first five characters of the answer line.
    void positionsAnswerWithTheirLettersFirst() {
        // Two hundred seeds vary the filler, so its length limit and its letters are checked
        // across many random draws.
        for (quint32 seed = 1; seed <= 200; ++seed) {
            QRandomGenerator random(seed);
            PendingLogin login = pending("secret");
            // With the password "secret", positions 3, 1 and 5 pick 'c', 's' and 'e', giving the
            // expected start "cse".
            const ChallengeAnswer answer = AnswerChallenge("QQ2BBS> 3 1 5", login, random);
            QCOMPARE(answer.outcome, ChallengeAnswer::Outcome::Answered);
            QVERIFY2(answer.answer.startsWith("cse"), answer.answer.constData());
            QVERIFY(answer.answer.endsWith('\r'));
            // Strips the three answer letters and the final CR, leaving only the random filler; at
            // most 24 letters means a whole answer of at most 28 bytes.
            const QByteArray filler = answer.answer.mid(3).chopped(1);
            QVERIFY(filler.size() <= 24);
            for (char letter : filler)
                QVERIFY(QByteArray(letters).contains(letter));
            // Answering clears the password, so the same login cannot answer twice.
            QVERIFY(login.password.isEmpty());
        }
    }

    void linesAndTheirOutcomes_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("md5");
        QTest::addColumn<ChallengeAnswer::Outcome>("outcome");
        QTest::addColumn<QByteArray>("answerStart");
        QTest::addColumn<bool>("stillPending");
        using O = ChallengeAnswer::Outcome;
        // Positions 12 and 7 of this password hold 'f' and 'k', the first and last letters of the
        // expected "fwwdk".
        const QByteArray fbbPassword =
            "jkshdfkjasdfuweiuryiusdfashdfabsmfzmxncvbiouweqyriuyweruyasjhf";
        // The prompt word is matched without regard to case.
        QTest::newRow("prompt in lower case matches")
            << QByteArray("qq2bbs> 1 2") << QByteArray("ab") << true << O::Answered
            << QByteArray("ab") << false;
        QTest::newRow("another line") << QByteArray("Hello QQ1ZZZ") << QByteArray("ab") << true
                                      << O::NotAChallenge << QByteArray() << true;
        // A prompt with no positions yet is not a challenge and keeps the login pending, so the
        // challenge may still come on a later line.
        QTest::newRow("the prompt alone waits for the next line")
            << QByteArray("QQ2BBS>   ") << QByteArray("ab") << true << O::NotAChallenge
            << QByteArray() << true;
        // An empty password means no login is pending, so even a real challenge line is left
        // alone.
        QTest::newRow("no login pending") << QByteArray("QQ2BBS> 1 2") << QByteArray() << true
                                          << O::NotAChallenge << QByteArray() << false;
        // "secret" has six letters, so position 7 cannot be answered; position 0 fails too, as
        // positions count from 1, and so does an item that is no number. Each of these drops the
        // pending login.
        QTest::newRow("a position beyond the password")
            << QByteArray("QQ2BBS> 1 7") << QByteArray("secret") << true << O::Unanswerable
            << QByteArray() << false;
        QTest::newRow("position 0") << QByteArray("QQ2BBS> 0 1") << QByteArray("secret") << true
                                    << O::Unanswerable << QByteArray() << false;
        QTest::newRow("an item that is no number")
            << QByteArray("QQ2BBS> 1 x") << QByteArray("secret") << true << O::Unanswerable
            << QByteArray() << false;
        QTest::newRow("FBB positions") << QByteArray("QQ2BBS> 12 53 45 28 7") << fbbPassword << true
                                       << O::Answered << QByteArray("fwwdk") << false;
        // With a bracketed number the answer is a 32-digit hex digest and CR, with no filler; the
        // md5 flag picks MD5 over MD2, giving different digests for the same input.
        QTest::newRow("bracketed, MD5")
            << QByteArray("QQ2BBS>  12 53 45 28 7 [0852415395]") << fbbPassword << true
            << O::Answered << QByteArray("7e9e8290924f0df515196e305b9c6fac\r") << false;
        QTest::newRow("bracketed, MD2")
            << QByteArray("QQ2BBS>  12 53 45 28 7 [0852415395]") << fbbPassword << false
            << O::Answered << QByteArray("3c76c051d6dfb57bfa2920187807ed98\r") << false;
        // This bracketed form is rejected as unanswerable and also ends the pending login.
        QTest::newRow("a broken bracket") << QByteArray("QQ2BBS> [0852]") << fbbPassword << true
                                          << O::Unanswerable << QByteArray() << false;
    }
    void linesAndTheirOutcomes() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, password);
        QFETCH(bool, md5);
        QFETCH(ChallengeAnswer::Outcome, outcome);
        QFETCH(QByteArray, answerStart);
        QFETCH(bool, stillPending);
        // A fixed seed keeps any filler the same on every run; the rows check only the start of
        // the answer.
        QRandomGenerator random(7);
        PendingLogin login = pending(password, "QQ2BBS>", md5);
        const ChallengeAnswer answer = AnswerChallenge(line, login, random);
        QCOMPARE(answer.outcome, outcome);
        QVERIFY2(answer.answer.startsWith(answerStart), answer.answer.constData());
        // Only an answered challenge yields bytes to send; every other outcome leaves the answer
        // empty.
        QCOMPARE(answer.answer.isEmpty(), outcome != ChallengeAnswer::Outcome::Answered);
        QCOMPARE(!login.password.isEmpty(), stillPending);
    }

    // Before its line end a line may hold only the first part of a challenge: positions wait
    // for the line end, a bracketed challenge for its closing bracket. The login stays pending.
    void aChallengeIsAnsweredWhole_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("lineComplete");
        QTest::addColumn<ChallengeAnswer::Outcome>("outcome");
        using O = ChallengeAnswer::Outcome;
        // Without lineComplete, positions alone wait, since more positions may follow before the
        // line end.
        QTest::newRow("positions, the line end still to come")
            << QByteArray("QQ2BBS> 3 1") << false << O::Incomplete;
        QTest::newRow("positions with their line end")
            << QByteArray("QQ2BBS> 3 1") << true << O::Answered;
        QTest::newRow("the bracket still open")
            << QByteArray("QQ2BBS> 3 1 5 [08524") << false << O::Incomplete;
        // A closing bracket ends the challenge even with the line end still to come.
        QTest::newRow("the bracket closed")
            << QByteArray("QQ2BBS> 3 1 5 [0852415395]") << false << O::Answered;
        QTest::newRow("the prompt alone") << QByteArray("QQ2BBS> ") << false << O::NotAChallenge;
    }
    void aChallengeIsAnsweredWhole() {
        QFETCH(QByteArray, line);
        QFETCH(bool, lineComplete);
        QFETCH(ChallengeAnswer::Outcome, outcome);
        QRandomGenerator random(5);
        PendingLogin login = pending("secret");
        // The fourth argument tells AnswerChallenge whether the line has reached its end; the
        // three-argument calls elsewhere answer positions, so they behave as a complete line.
        QCOMPARE(AnswerChallenge(line, login, random, lineComplete).outcome, outcome);
        // The login stays pending unless the challenge was answered, so Incomplete keeps it for
        // the rest of the line.
        QCOMPARE(login.password.isEmpty(), outcome == ChallengeAnswer::Outcome::Answered);
    }

    void aSecondChallengeIsNotAnswered() {
        QRandomGenerator random(3);
        PendingLogin login = pending("secret");
        // The first answer clears the password, so the same line a second time is no longer a
        // challenge.
        QCOMPARE(AnswerChallenge("QQ2BBS> 1 2", login, random).outcome,
                 ChallengeAnswer::Outcome::Answered);
        QCOMPARE(AnswerChallenge("QQ2BBS> 1 2", login, random).outcome,
                 ChallengeAnswer::Outcome::NotAChallenge);
    }
};

// Runs the tests with a core application object and no GUI.
QTEST_GUILESS_MAIN(ChallengeAnswerTest)
#include "test_challengeanswer.moc"
