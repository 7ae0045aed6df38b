// What counts as the station's answer to our timed CR, and what as progress.

#include "terminal/TimedCrAnswer.h"

#include <QtTest>

using namespace krx;

namespace {

// The prompt of the home BBS QQ2BBS.
bool isPrompt(const QByteArray &line) {
    return line.contains("QQ2BBS") && line.contains('>');
}

} // namespace

class TimedCrAnswerTest : public QObject {
    Q_OBJECT

private slots:
    // Before any CR of ours everything is progress, the prompt too.
    void withoutOurCrEverythingIsProgress() {
        TimedCrAnswer answer(isPrompt);
        QVERIFY(answer.isProgress("(1) QQ2BBS BBS >\r"));
        QVERIFY(answer.isProgress(">\r"));
    }

    // After our CR: the records that come, in order, and whether each shows progress.
    void afterOurCr_data() {
        QTest::addColumn<QByteArrayList>("records");
        QTest::addColumn<QList<bool>>("progress");
        QTest::newRow("the prompt")
            << QByteArrayList{"(1) QQ2BBS BBS (H for help) >\r\n"} << QList<bool>{false};
        QTest::newRow("FBB's short prompt") << QByteArrayList{">\r"} << QList<bool>{false};
        QTest::newRow("an empty line, then the prompt")
            << QByteArrayList{"\r\n", "QQ2BBS>\r"} << QList<bool>{false, false};
        QTest::newRow("the prompt in two pieces")
            << QByteArrayList{"(1) ", "QQ2BBS BBS >\r"} << QList<bool>{false, false};
        QTest::newRow("a line of text") << QByteArrayList{"Hello\r"} << QList<bool>{true};
        QTest::newRow("text after the prompt")
            << QByteArrayList{">\r", "Msg 5 follows\r"} << QList<bool>{false, true};
        QTest::newRow("a piece of text, then its end")
            << QByteArrayList{"Sen", "ding\r"} << QList<bool>{false, true};
        QTest::newRow("binary data")
            << QByteArrayList{QByteArray("\x02\x10", 2)} << QList<bool>{true};
        QTest::newRow("a long run without a line end")
            << QByteArrayList{QByteArray(TimedCrAnswer::longestPrompt + 1, 'x')}
            << QList<bool>{true};
        QTest::newRow("after progress, the prompt is progress again")
            << QByteArrayList{"Text\r", ">\r"} << QList<bool>{true, true};
    }
    void afterOurCr() {
        QFETCH(QByteArrayList, records);
        QFETCH(QList<bool>, progress);
        TimedCrAnswer answer(isPrompt);
        answer.crSent();
        for (qsizetype i = 0; i < records.size(); ++i)
            QVERIFY2(answer.isProgress(records.at(i)) == progress.at(i), records.at(i).constData());
    }

    // Each CR awaits its own answer; the end of the procedure forgets the one awaited.
    void everyCrAndTheEnd() {
        TimedCrAnswer answer(isPrompt);
        answer.crSent();
        QVERIFY(!answer.isProgress(">\r"));
        answer.crSent();
        QVERIFY(!answer.isProgress(">\r"));
        QVERIFY(!answer.isProgress("(1) "));
        answer.reset();
        QVERIFY(answer.isProgress(">\r"));
    }
};

QTEST_GUILESS_MAIN(TimedCrAnswerTest)
#include "test_timedcranswer.moc"
