/*
 * Tests Prompter's deferred boxes through BoxLog, a fake that records each box's text and returns
 * scripted answers. notify, ask and askInput show nothing at once. Boxes appear only when posted
 * events are delivered, in the order they were raised, and answer callbacks run after that. A
 * PendingQuestion links the caller to a queued box. Cancelling or destroying it keeps the callback
 * from running, whether the box has not shown yet or is open.
 */
#include "foundation/Prompter.h"

#include <QCoreApplication>
#include <QtTest>

using namespace krx;

namespace {

// Answers from a script; `during` runs inside a box, as the event loop does under a modal box.
class BoxLog final : public Prompter {
public:
    MessageAnswer message(const QString &, const QString &text, MessageIcon,
                          MessageButtons) override {
        log << text;
        // std::exchange clears during before calling it, so the hook runs under one box only and
        // not again under a box it raises.
        if (during)
            std::exchange(during, {})();
        return answer;
    }
    std::optional<QString> input(const QString &, const QString &prompt, const QString &) override {
        log << prompt;
        if (during)
            std::exchange(during, {})();
        return typed;
    }
    std::optional<QString> openFileName(const QString &, const QString &,
                                        const QString &) override {
        return std::nullopt;
    }
    std::optional<QString> saveFileName(const QString &, const QString &, const QString &,
                                        ExistingFile) override {
        return std::nullopt;
    }

    // The texts of the boxes shown, in order; tests compare it with the expected sequence.
    QStringList log;
    // The answer every message box returns.
    MessageAnswer answer = MessageAnswer::Ok;
    std::optional<QString> typed;
    // Code run while a box is open, standing for the events the event loop delivers under a modal
    // box.
    std::function<void()> during;
};

} // namespace

class PrompterTest : public QObject {
    Q_OBJECT

private slots:
    void noticesShowAfterTheHandlerReturnsInOrder() {
        BoxLog boxes;
        boxes.notify(QString(), QStringLiteral("first"));
        boxes.notify(QString(), QStringLiteral("second"));
        // notify alone shows nothing; sendPostedEvents delivers the queued boxes.
        QVERIFY(boxes.log.isEmpty());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(boxes.log, (QStringList{"first", "second"}));
    }

    // A notice raised while a box is open (the event loop runs under it) waits for that box.
    void aNoticeRaisedUnderAnOpenBoxWaitsForIt() {
        BoxLog boxes;
        // The hook raises a second notice and delivers events while the first box is open. "raised
        // meanwhile" comes after "box closed", so the second box waited for the first to end.
        boxes.during = [&boxes] {
            boxes.notify(QString(), QStringLiteral("raised meanwhile"));
            QCoreApplication::sendPostedEvents();
            boxes.log << QStringLiteral("box closed");
        };
        boxes.notify(QString(), QStringLiteral("open"));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(boxes.log, (QStringList{"open", "box closed", "raised meanwhile"}));
    }

    void anAnswerComesLater() {
        BoxLog boxes;
        boxes.answer = MessageAnswer::Yes;
        std::optional<MessageAnswer> heard;
        PendingQuestion question =
            boxes.ask(QString(), QStringLiteral("Fetch 200?"), MessageIcon::Question,
                      MessageButtons::YesNo, [&heard](MessageAnswer answer) { heard = answer; });
        // Right after ask returns, the question is still open and heard is empty; the answer
        // arrives only once events are delivered.
        QVERIFY(question.isOpen());
        QVERIFY(!heard);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(heard, std::optional(MessageAnswer::Yes));
    }

    // A procedure that ends while its question is open never hears the answer: cancelled
    // before the box shows, while it is open, or by dropping the question.
    void aCancelledQuestionIsNeverAnswered_data() {
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("heard");
        QTest::newRow("not cancelled") << "never" << true << true;
        QTest::newRow("cancelled before the box shows") << "before" << false << false;
        QTest::newRow("cancelled while the box is open") << "open" << true << false;
        QTest::newRow("the question dropped") << "dropped" << false << false;
    }
    void aCancelledQuestionIsNeverAnswered() {
        QFETCH(QString, when);
        QFETCH(bool, shown);
        QFETCH(bool, heard);
        BoxLog boxes;
        boxes.typed = QStringLiteral("50");
        std::optional<QString> answer;
        // The question is held in a unique_ptr so the "dropped" row can destroy it before events
        // are delivered.
        auto question = std::make_unique<PendingQuestion>(boxes.askInput(
            QString(), QStringLiteral("How many?"), QStringLiteral("200"),
            [&answer](const std::optional<QString> &text) { answer = text.value_or(QString()); }));
        if (when == "before")
            question->cancel();
        if (when == "dropped")
            question.reset();
        if (when == "open")
            boxes.during = [&question] { question->cancel(); }; // the link goes meanwhile
        QCoreApplication::sendPostedEvents();
        // shown tells whether the box reached BoxLog at all; heard tells whether the callback ran.
        QCOMPARE(!boxes.log.isEmpty(), shown);
        QCOMPARE(answer.has_value(), heard);
        if (heard)
            QCOMPARE(*answer, QString("50"));
    }
};

QTEST_GUILESS_MAIN(PrompterTest)
#include "test_prompter.moc"
