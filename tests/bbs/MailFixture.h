#pragma once

#include "../store/StoreFixture.h"
#include "../terminal/ChannelFixture.h"
#include "store/MessageStore.h"
#include "transport/AnswerQuiet.h"

#include <QSignalSpy>
#include <QtTest>

namespace krx::test {

// The BBS ends its prompt line as every other line.
inline constexpr char bbsPrompt[] = "(1) QQ2BBS BBS (H for help) >\r";

// A channel on which the script bbs.txt has connected to the home BBS for one of the mail
// procedures, with a message store beside it. The read command is "R", the send command "S".
class MailFixture : public ChannelFixture {
public:
    explicit MailFixture(const Adjust &adjust = {})
        : ChannelFixture([&adjust](Settings &s) {
              s.readCommand = "R";
              s.sendCommand = "S";
              if (adjust)
                  adjust(s);
          }),
          store(stores.started()) {
        home.write("autocon/bbs.txt", "c QQ2BBS\r\n");
    }

    void connect(int procedure) {
        QVERIFY(engine->StartScript(procedure, "autocon\\bbs.txt"));
        engine->channelState().connect_initiated_here = true;
        setLinkState(LinkState::Connected);
        linkStatus("(1) CONNECTED to QQ2BBS");
        send.clear();
    }
    void linkLost() { linkStatus("(1) DISCONNECTED fm QQ2BBS"); }
    // The BBS says nothing more for the link's quiet time: what it said is its whole answer.
    void silence() { clock.advance(radioAnswerQuietMs); }

    // Fetch side: the default list with these headers, the marked ones queued.
    void queueFetch(const std::vector<HeaderRecord> &all) {
        stores.writeList("ALL", all);
        QVERIFY(store.BuildFetchQueue(true));
    }
    QString fetchedPath(qint32 number) const {
        return "mail/ALL/" + QString::number(number) + ".txt";
    }
    QByteArray fetched(qint32 number) const { return stores.home.read(fetchedPath(number)); }
    bool fetchedExists(qint32 number) const {
        return QFile::exists(stores.home.filePath(fetchedPath(number)));
    }

    // Send side: written messages in the personal list, each with status N and its text (none
    // when the text is null).
    void write(const std::vector<HeaderRecord> &records, const QByteArrayList &texts) {
        stores.writeList("OMAT", records);
        for (std::size_t i = 0; i < records.size(); ++i)
            if (!texts.at(qsizetype(i)).isNull())
                stores.home.write("mail/OMAT/" + QString::number(records[i].number) + ".txt",
                                  texts.at(qsizetype(i)));
    }
    char sentStatus(int index) const {
        return stores.readList("OMAT").at(std::size_t(index)).status;
    }
    // An empty answer to a poll or to queued data.
    void poll(ReplyKind kind = ReplyKind::DataPoll) {
        HostResponse record;
        record.channel = engine->channel();
        record.code = 0;
        record.length = 0;
        record.kind = kind;
        engine->ProcessResponse(record);
    }
    int procedure() const { return engine->procedureState().Procedure; }
    // The procedure closed the link and ended, and told the user once about `fileName`.
    void verifyEndedOnFileError(const QString &fileName) {
        QCOMPARE(send.commands, QByteArrayList{"d"});
        QCOMPARE(ended.size(), 1);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(prompter.shown.size(), std::size_t(1));
        QVERIFY(prompter.shown.front().text.contains(fileName));
    }
    // The texts of the boxes shown, once they have been shown.
    QStringList shownTexts() {
        QCoreApplication::sendPostedEvents();
        QStringList texts;
        for (const auto &shown : prompter.shown)
            texts << shown.text;
        return texts;
    }
    // The notices the procedure showed (display code 9).
    QByteArrayList notices() const {
        QByteArrayList found;
        for (const QByteArray &line : rxLines())
            if (line.startsWith("Viesti") || line.startsWith("Message #"))
                found << line;
        return found;
    }

    StoreFixture stores;
    MessageStore &store;
    QSignalSpy ended{engine.get(), &QsoChannel::automationEnded};
};

} // namespace krx::test
