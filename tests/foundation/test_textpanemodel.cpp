/*
 * Tests TextPaneModel, which splits appended texts into lines with runs of style numbers and drops
 * the oldest text. Each test builds a model from a pane's Limits, appends texts with a style, and
 * checks the lines, runs, counts and the appended, frontRemoved and scrollLockChanged signals. The
 * line-end rules normaliseLineEnds and withLineEnds are checked alone and as the rule a model
 * applies to each text. Trimming by line count and by character count both report through
 * frontRemoved as a pair: whole lines dropped, then characters cut from the new first line.
 */
#include "foundation/TextPaneModel.h"

#include <QSignalSpy>
#include <QtTest>

using namespace krx;

namespace {

// The two panes' limits: the channel's RX pane and the monitor pane.
constexpr TextPaneModel::Limits rxLimits{500, 60000, 10000};
// In the cut cases below, the second number acts as the character limit and the third as the
// number of characters cut at once: 60000 and 10000 for the channel, 50000 and 30000 for the
// monitor.
constexpr TextPaneModel::Limits monitorLimits{500, 50000, 30000};

// Lines come back without their line ends, as the split cases below show ("abc\r\n" gives "abc").
QByteArrayList linesOf(const TextPaneModel &model) {
    QByteArrayList lines;
    for (int i = 0; i < model.lineCount(); ++i)
        lines << model.line(i);
    return lines;
}

// For example, (4, 5) gives "4\r\n5\r\n", so each number is one complete line.
QByteArray numberedLines(int from, int to) {
    QByteArray text;
    for (int n = from; n <= to; ++n)
        text += QByteArray::number(n) + "\r\n";
    return text;
}

// Only scrollLimit changes; the character limits stay those of the given pane.
TextPaneModel::Limits withScrollLimit(TextPaneModel::Limits limits, int lines) {
    limits.scrollLimit = lines;
    return limits;
}

} // namespace

// Registering Limits lets it be used as a QTest data column.
Q_DECLARE_METATYPE(TextPaneModel::Limits)

class TextPaneModelTest : public QObject {
    Q_OBJECT

private slots:
    // The channel rule turns each lone CR into CR LF and leaves CR LF and lone LF alone. The
    // monitor rule does the same and also adds CR LF to a text that ends in neither CR LF nor LF.
    void lineEndRules_data() {
        QTest::addColumn<bool>("endsEveryText"); // the monitor's rule, else the channel's
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("CR at the end") << false << QByteArray("abc\r") << QByteArray("abc\r\n");
        QTest::newRow("CR inside") << false << QByteArray("a\rb") << QByteArray("a\r\nb");
        QTest::newRow("CR LF kept")
            << false << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("lone LF kept") << false << QByteArray("a\nb") << QByteArray("a\nb");
        QTest::newRow("two CRs") << false << QByteArray("\r\r") << QByteArray("\r\n\r\n");
        // The first CR is lone and becomes CR LF; the second already has its LF.
        QTest::newRow("CR CR LF") << false << QByteArray("a\r\r\n") << QByteArray("a\r\n\r\n");
        QTest::newRow("empty") << false << QByteArray() << QByteArray();
        QTest::newRow("ended: no line end") << true << QByteArray("abc") << QByteArray("abc\r\n");
        QTest::newRow("ended: ends in CR") << true << QByteArray("abc\r") << QByteArray("abc\r\n");
        QTest::newRow("ended: ends in CR LF")
            << true << QByteArray("abc\r\n") << QByteArray("abc\r\n");
        QTest::newRow("ended: ends in LF") << true << QByteArray("a\nb\n") << QByteArray("a\nb\n");
        QTest::newRow("ended: inner lone CRs")
            << true << QByteArray("a\r\rb\r") << QByteArray("a\r\n\r\nb\r\n");
        QTest::newRow("ended: inner CR, no end")
            << true << QByteArray("a\rb") << QByteArray("a\r\nb\r\n");
        QTest::newRow("ended: only CR") << true << QByteArray("\r") << QByteArray("\r\n");
    }
    // Each rule is a free function, so it is checked here without a model.
    void lineEndRules() {
        QFETCH(bool, endsEveryText);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(endsEveryText ? withLineEnds(text) : normaliseLineEnds(text), expected);
    }

    // The empty text adds nothing and emits no appended signal, so the single signal carries the
    // first text with the line end the rule added.
    void theRuleIsAppliedToEveryText() {
        TextPaneModel model(monitorLimits, withLineEnds);
        QSignalSpy appended(&model, &TextPaneModel::appended);
        model.append("fm QQ1ZZZ to QQ3NOD", 4);
        model.append("", 4);
        QCOMPARE(model.text(), QByteArray("fm QQ1ZZZ to QQ3NOD\r\n"));
        QCOMPARE(appended.size(), 1);
        QCOMPARE(appended[0][0].toByteArray(), QByteArray("fm QQ1ZZZ to QQ3NOD\r\n"));
    }

    // characters counts every stored byte, line ends included.
    void splitsTextsIntoLines_data() {
        QTest::addColumn<QByteArrayList>("texts");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<bool>("lastComplete");
        QTest::addColumn<qsizetype>("characters");
        QTest::newRow("one complete line")
            << QByteArrayList{"abc\r\n"} << QByteArrayList{"abc"} << true << qsizetype(5);
        QTest::newRow("incomplete line")
            << QByteArrayList{"abc"} << QByteArrayList{"abc"} << false << qsizetype(3);
        // The first text's incomplete line "ab" is continued by "c", giving "abc" and 7 characters
        // in all.
        QTest::newRow("line continued by the next text")
            << QByteArrayList{"ab", "c\r\nde"} << QByteArrayList{"abc", "de"} << false
            << qsizetype(7);
        QTest::newRow("lone LF ends a line")
            << QByteArrayList{"a\nb\n"} << QByteArrayList{"a", "b"} << true << qsizetype(4);
        // A model built without a rule stores the text as given, so the lone CR stays one byte (8
        // characters in all) yet still ends the line "b".
        QTest::newRow("lone CR ends a line")
            << QByteArrayList{"a\nb\rc\r\nd"} << QByteArrayList{"a", "b", "c", "d"} << false
            << qsizetype(8);
        QTest::newRow("empty lines")
            << QByteArrayList{"\r\n\r\n"} << QByteArrayList{"", ""} << true << qsizetype(4);
        // An empty text makes no line at all, not one empty line.
        QTest::newRow("nothing") << QByteArrayList{""} << QByteArrayList{} << false << qsizetype(0);
    }
    void splitsTextsIntoLines() {
        QFETCH(QByteArrayList, texts);
        QFETCH(QByteArrayList, lines);
        QFETCH(bool, lastComplete);
        QFETCH(qsizetype, characters);
        // Built without a rule, so the texts are split exactly as given.
        TextPaneModel model(rxLimits);
        for (const QByteArray &text : texts)
            model.append(text, 7);
        QCOMPARE(linesOf(model), lines);
        QCOMPARE(model.lastLineComplete(), lastComplete);
        // An empty model's last line is an empty byte array.
        QCOMPARE(model.lastLine(), lines.isEmpty() ? QByteArray() : lines.last());
        QCOMPARE(model.characterCount(), characters);
        QCOMPARE(model.text().size(), characters);
    }

    void keepsRunsOfStylesInEachLine() {
        TextPaneModel model(rxLimits);
        model.append("abc", 7);
        model.append("de", 8);
        model.append("f\r\ng", 8);
        QCOMPARE(model.lineRuns(0).size(), size_t(2));
        QCOMPARE(model.lineRuns(0)[0].style, 7);
        QCOMPARE(model.lineRuns(0)[0].length, 3);
        QCOMPARE(model.lineRuns(0)[1].style, 8);
        QCOMPARE(model.lineRuns(0)[1].length, 3);
        QCOMPARE(model.lineRuns(1).size(), size_t(1));
    }

    // Unlike line runs, styledText joins texts of one style across lines and keeps their line
    // ends: "Hello" and " there\r\n" become one style 6 run. The appended signal still comes once
    // per text, with the text as it was given.
    void keepsTheWholeTextInRunsOfOneStyle() {
        TextPaneModel model(monitorLimits);
        QSignalSpy appended(&model, &TextPaneModel::appended);
        model.append("fm QQ1ZZZ to QQ3NOD ctl I00^\r\n", 4);
        model.append("Hello", 6);
        model.append(" there\r\n", 6);
        model.append("\r\nok\r\n", 1);
        const std::vector<StyledText> runs = model.styledText();
        QCOMPARE(runs.size(), size_t(3));
        QCOMPARE(runs[0].text, QByteArray("fm QQ1ZZZ to QQ3NOD ctl I00^\r\n"));
        QCOMPARE(runs[0].style, 4);
        QCOMPARE(runs[1].text, QByteArray("Hello there\r\n"));
        QCOMPARE(runs[1].style, 6);
        QCOMPARE(runs[2].text, QByteArray("\r\nok\r\n"));
        QCOMPARE(runs[2].style, 1);
        // The lines are the header, "Hello there", the empty line and "ok".
        QCOMPARE(model.lineCount(), 4);
        QCOMPARE(appended.size(), 4);
        QCOMPARE(appended[1][0].toByteArray(), QByteArray("Hello"));
    }

    void trimsToTheScrollLimit_data() {
        QTest::addColumn<TextPaneModel::Limits>("limits");
        QTest::newRow("channel") << rxLimits;
        QTest::newRow("monitor") << monitorLimits;
    }
    void trimsToTheScrollLimit() {
        QFETCH(TextPaneModel::Limits, limits);
        TextPaneModel model(withScrollLimit(limits, 3));
        QSignalSpy removed(&model, &TextPaneModel::frontRemoved);
        model.append(numberedLines(1, 3), 7);
        QCOMPARE(model.lineCount(), 3);
        model.markNextLine(); // the next line, "4", starts a procedure
        model.append(numberedLines(4, 5), 7);
        QCOMPARE(linesOf(model), (QByteArrayList{"3", "4", "5"}));
        QCOMPARE(model.markedLine(), 1);
        QCOMPARE(model.line(model.markedLine()), QByteArray("4"));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.last(), (QVariantList{2, 0}));
        QCOMPARE(model.characterCount(), model.text().size());
    }

    // With a limit of 3, the incomplete "fi" counts as a line, so "one" and "two" go. Lowering the
    // limit to 2 trims nothing until the next text: "ve\r\n" completes "five", and then "three"
    // goes.
    void aLimitAppliesFromTheNextTextOn() {
        TextPaneModel model(withScrollLimit(monitorLimits, 3));
        model.append("one\r\ntwo\r\n", 6);
        model.append("three\r\nfour\r\nfi", 4);
        QCOMPARE(model.text(), QByteArray("three\r\nfour\r\nfi"));
        model.setScrollLimit(2);
        QCOMPARE(model.lineCount(), 3);
        model.append("ve\r\n", 4);
        QCOMPARE(model.text(), QByteArray("four\r\nfive\r\n"));
    }

    // Line "2" is marked at index 1. Appending three more lines leaves two of five, so three lines
    // go; the index would be -2 but stays at 0.
    void markedLineStopsAtZero() {
        TextPaneModel model(withScrollLimit(rxLimits, 2));
        model.append(numberedLines(1, 2), 7);
        model.setMarkedLine(1);
        model.append(numberedLines(3, 5), 7);
        QCOMPARE(model.markedLine(), 0);
    }

    void anIncompleteLastLineCountsAsALine() {
        TextPaneModel model(withScrollLimit(rxLimits, 2));
        model.append("1\r\n2\r\n3", 7);
        QCOMPARE(linesOf(model), (QByteArrayList{"2", "3"}));
        QVERIFY(!model.lastLineComplete());
    }

    // A scroll limit of 0 is raised to 1.
    void keepsAtLeastOneLine() {
        TextPaneModel model(withScrollLimit(rxLimits, 0));
        QCOMPARE(model.scrollLimit(), 1);
        model.append("a\r\nb", 7);
        QCOMPARE(linesOf(model), QByteArrayList{"b"});
    }

    // Beyond the character limit exactly the first `characterCut` characters go; a cut that
    // ends at a line's last character leaves that line empty, one that ends between its CR
    // and LF takes the whole line.
    void cutsTheOldestCharactersBeyondTheLimit_data() {
        // A cut takes a single block of the character-cut size, not as much as would bring the
        // text down to the limit. For example, three lines of 25002 reach 75006 on the third
        // append; 10000 go from the first line, leaving 15000 of it and 65006 in all, which is
        // still above 60000.
        QTest::addColumn<TextPaneModel::Limits>("limits");
        QTest::addColumn<QList<int>>("lineLengths"); // each line ends in CR LF
        QTest::addColumn<int>("firstKept");          // the line that is now the first
        QTest::addColumn<int>("firstLength");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<qsizetype>("characters");
        QTest::addColumn<QVariantList>("removal");
        // Seven lines of 10000 characters with their line ends: the oldest whole line goes.
        QTest::newRow("channel: cut at a line end") << rxLimits << QList<int>(7, 9998) << 1 << 9998
                                                    << 6 << qsizetype(60000) << QVariantList{1, 0};
        // Three long lines: the cut falls inside the first one.
        QTest::newRow("channel: cut inside a line")
            << rxLimits << QList<int>(3, 25000) << 0 << 15000 << 3 << qsizetype(65006)
            << QVariantList{0, 10000};
        // Lines of 10001 characters: the cut falls between CR and LF, and that line goes whole.
        QTest::newRow("channel: cut inside a line end")
            << rxLimits << QList<int>(7, 9999) << 2 << 9999 << 5 << qsizetype(50005)
            << QVariantList{1, 0};
        // Six lines of 10002 make 60012. The 10000-character cut stops just before the first
        // line's CR, so that line stays as an empty line, 50012 characters remain, and the signal
        // gives {0, 10000}.
        QTest::newRow("channel: cut at a line's last character")
            << rxLimits << QList<int>(6, 10000) << 0 << 0 << 6 << qsizetype(50012)
            << QVariantList{0, 10000};
        // Exactly the limit is kept as it is.
        QTest::newRow("channel: at the limit") << rxLimits << QList<int>(6, 9998) << 0 << 9998 << 6
                                               << qsizetype(60000) << QVariantList{};
        // 50 lines of 1002: 29 whole lines are 29058 characters, the other 942 come off line 30.
        QTest::newRow("monitor: cut across lines")
            << monitorLimits << QList<int>(50, 1000) << 29 << 58 << 21 << qsizetype(20100)
            << QVariantList{29, 942};
        // Lines of 30001 and 20002 make 50003. The 30000-character cut ends between the first
        // line's CR and LF, so that whole line goes and 20002 remain in one line.
        QTest::newRow("monitor: cut inside a line end")
            << monitorLimits << QList<int>{29999, 20000} << 1 << 20000 << 1 << qsizetype(20002)
            << QVariantList{1, 0};
        // Lines of 30002 and 20002 make 50004. The cut ends at the first line's last character,
        // leaving it empty with its CR LF: 20004 characters in two lines.
        QTest::newRow("monitor: cut at a line's last character")
            << monitorLimits << QList<int>{30000, 20000} << 0 << 0 << 2 << qsizetype(20004)
            << QVariantList{0, 30000};
        // Fifty lines of 1000 are exactly 50000 with their line ends, so nothing is cut and no
        // signal comes.
        QTest::newRow("monitor: at the limit") << monitorLimits << QList<int>(50, 998) << 0 << 998
                                               << 50 << qsizetype(50000) << QVariantList{};
    }
    // Lines are appended one at a time, so a cut can follow any of them.
    void cutsTheOldestCharactersBeyondTheLimit() {
        QFETCH(TextPaneModel::Limits, limits);
        QFETCH(QList<int>, lineLengths);
        QFETCH(int, firstKept);
        QFETCH(int, firstLength);
        QFETCH(int, lineCount);
        QFETCH(qsizetype, characters);
        QFETCH(QVariantList, removal);
        TextPaneModel model(limits);
        QSignalSpy removed(&model, &TextPaneModel::frontRemoved);
        QByteArrayList given;
        for (int i = 0; i < lineLengths.size(); ++i) {
            // Each line tells which it is.
            given << QByteArray::number(i).rightJustified(5, '0') +
                         QByteArray(lineLengths[i] - 5, 'x');
            model.append(given.last() + "\r\n", 6);
        }
        QCOMPARE(model.lineCount(), lineCount);
        // A cut takes the front of a line, so the kept part is the right end of the line as given.
        QCOMPARE(model.line(0), given[firstKept].right(firstLength));
        QVERIFY(model.lineComplete(0));
        QCOMPARE(model.characterCount(), characters);
        QCOMPARE(model.text().size(), characters);
        // Rows at the limit expect no signal, compared here as an empty list.
        QCOMPARE(removed.isEmpty() ? QVariantList{} : removed.last(), removal);
    }

    // 30000 a's and 30001 b's on one incomplete line make 60001. The 10000-character cut shortens
    // the style 1 run to 20000 and leaves the style 2 run of 30001 whole.
    void runsFollowAPartialCut() {
        TextPaneModel model(rxLimits);
        model.append(QByteArray(30000, 'a'), 1);
        model.append(QByteArray(30001, 'b'), 2);
        QCOMPARE(model.lineCount(), 1);
        QCOMPARE(model.line(0).size(), 50001);
        QCOMPARE(model.lineRuns(0)[0].style, 1);
        QCOMPARE(model.lineRuns(0)[0].length, 20000);
        QCOMPARE(model.lineRuns(0)[1].length, 30001);
    }

    void scrollLockStopsTrimmingUntilTheNextTextAfterIt_data() {
        QTest::addColumn<TextPaneModel::Limits>("limits");
        QTest::newRow("channel") << rxLimits;
        QTest::newRow("monitor") << monitorLimits;
    }
    // With the lock on, all ten lines stay. Turning it off trims nothing by itself; the next
    // append trims to the limit of 3. scrollLockChanged fires once per change, carrying the new
    // state.
    void scrollLockStopsTrimmingUntilTheNextTextAfterIt() {
        QFETCH(TextPaneModel::Limits, limits);
        TextPaneModel model(withScrollLimit(limits, 3));
        QSignalSpy lock(&model, &TextPaneModel::scrollLockChanged);
        model.setScrollLock(true);
        model.append(numberedLines(1, 10), 7);
        QCOMPARE(model.lineCount(), 10);
        model.setScrollLock(false);
        QCOMPARE(model.lineCount(), 10);
        model.append("11\r\n", 7);
        QCOMPARE(linesOf(model), (QByteArrayList{"9", "10", "11"}));
        QCOMPARE(lock.size(), 2);
        QCOMPARE(lock[0], QVariantList{true});
        QCOMPARE(lock[1], QVariantList{false});
    }
};

QTEST_GUILESS_MAIN(TextPaneModelTest)
#include "test_textpanemodel.moc"
