/*
 * Tests the MD2 digest against fixed known-answer digests, and the FBB login answer salasana
 * against challenge vectors read from the shared directory. readVectors pulls each value out with
 * a regular expression, so a missing file or changed wording leaves empty fields, which
 * answersTheFbbVectors reports as unreadable vectors. salasana's last argument selects MD5 when
 * true and MD2 when false. A challenge without a well-formed bracket gets an empty answer.
 */
#include "sevenplus/LoginChallenge.h"
#include "sevenplus/Md2.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace krx;

namespace {

// The FBB challenge vectors of the shared protocol facts, by their labels.
struct FbbVectors {
    QByteArray password;
    QByteArray challengeLine;
    QByteArray md5Answer;
    QByteArray md2Answer;
    QByteArray secondPassword;
    QByteArray secondChallenge;
    QByteArray secondMd5;
    QByteArray secondMd2;
    QByteArray wrongBracketed;
    QByteArray wrongPasswordFirst;
};

// Returns the first capture group of the first match, or empty bytes if nothing matches. Text is
// handled as Latin-1 so that bytes above 127 survive the round trip.
QByteArray captured(const QByteArray &text, const char *pattern) {
    const QRegularExpressionMatch match =
        QRegularExpression(QString::fromLatin1(pattern)).match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

FbbVectors readVectors() {
    QFile file(qEnvironmentVariable("KRX_SHARED_DIR") + "/fbb/vectors/text_vectors.txt");
    // An unreadable file gives all-empty fields.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    // Fields are filled in the struct's declared order. The second challenge comes from the same
    // line as the second password, and the last two patterns pick out answers built with other
    // layouts of challenge and password.
    return {captured(text, R"(password line [^:]*: (\S+))"),
            captured(text, R"(challenge line: ([^\n]+))"),
            captured(text, R"(MD5 answer .* = ([0-9a-f]{32}))"),
            captured(text, R"(MD2 answer .* = ([0-9a-f]{32}))"),
            captured(text, R"(second: password=(\S+))"),
            captured(text, R"(second: password=\S+ challenge=(\S+))"),
            captured(text, R"(MD5\(a7Xk20Qz9B\S+\) = ([0-9a-f]{32}))"),
            captured(text, R"(MD2\(a7Xk20Qz9B\S+\) = ([0-9a-f]{32}))"),
            captured(text, R"(MD5\('\[a7Xk20Qz9B\]'\+pw\)=([0-9a-f]{32}))"),
            captured(text, R"(MD5\(pw\+'a7Xk20Qz9B'\)=([0-9a-f]{32}))")};
}

} // namespace

class LoginChallengeTest : public QObject {
    Q_OBJECT

private slots:
    // The test suite of RFC 1319.
    void md2MatchesItsPublishedVectors_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("empty") << QByteArray() << QByteArray("8350e5a3e24c153df2275c9f80692773");
        QTest::newRow("a") << QByteArray("a") << QByteArray("32ec01ec4a6dac72c0ab96fb34c0b5d1");
        QTest::newRow("abc") << QByteArray("abc") << QByteArray("da853b0d3f88d99b30283a69e6ded6bb");
        QTest::newRow("message digest")
            << QByteArray("message digest") << QByteArray("ab4f496bfb2a530b219ff33031fe06b0");
        QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz")
                                  << QByteArray("4e8ddff3650292ab5a4108c3aa47940b");
        QTest::newRow("letters and digits")
            << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
            << QByteArray("da33def2a42df13975352846c30338cd");
        QTest::newRow("eighty digits") << QByteArray("1234567890").repeated(8)
                                       << QByteArray("d5976f79d83d3a0dc9806c3c66f3efd8");
    }
    void md2MatchesItsPublishedVectors() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, digest);
        // md2 returns raw digest bytes, and toHex turns them into the lowercase hex used by the
        // rows.
        QCOMPARE(md2(message).toHex(), digest);
    }

    void answersTheFbbVectors() {
        const FbbVectors v = readVectors();
        // Checks one field from each part of the file, so a file that exists but lacks the labels
        // fails here instead of at a confusing comparison.
        QVERIFY2(!v.password.isEmpty() && !v.md5Answer.isEmpty() && !v.secondMd2.isEmpty(),
                 "the shared FBB vectors could not be read");
        QCOMPARE(salasana(v.challengeLine, v.password, true), v.md5Answer);
        QCOMPARE(salasana(v.challengeLine, v.password, false), v.md2Answer);
        QCOMPARE(salasana(v.secondChallenge, v.secondPassword, true), v.secondMd5);
        QCOMPARE(salasana(v.secondChallenge, v.secondPassword, false), v.secondMd2);
        // The real answer must differ from both answers built with the other layouts.
        QVERIFY(salasana(v.secondChallenge, v.secondPassword, true) != v.wrongBracketed);
        QVERIFY(salasana(v.secondChallenge, v.secondPassword, true) != v.wrongPasswordFirst);
    }

    void aMalformedBracketHasNoAnswer_data() {
        QTest::addColumn<QByteArray>("challenge");
        QTest::newRow("no bracket") << QByteArray("12 53 45 28 7");
        // The bracket must close after exactly ten characters. Nine or eleven characters, or no
        // closing bracket, give no answer.
        QTest::newRow("nine characters") << QByteArray("[085241539]");
        QTest::newRow("eleven characters") << QByteArray("[08524153955]");
        QTest::newRow("never closed") << QByteArray("[0852415395");
    }
    void aMalformedBracketHasNoAnswer() {
        QFETCH(QByteArray, challenge);
        QCOMPARE(salasana(challenge, "SecretPw2025", true), QByteArray());
    }
};

QTEST_GUILESS_MAIN(LoginChallengeTest)
#include "test_loginchallenge.moc"
