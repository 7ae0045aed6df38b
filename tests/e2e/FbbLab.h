#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace krx::test {

// The LinFBB lab of the shared peers folder (KRX_SHARED_DIR/peers): QQ2BBS on 127.0.0.1:6300
// with the users QQ1ZZZ, QQ3ABC, QQ9BBS and QQ4PMS and the messages 101-104 written by QQ1ZZZ,
// deployed into a temporary folder, provisioned fresh and stopped again.
class FbbLab {
public:
    static constexpr char bbsCall[] = "QQ2BBS";
    static constexpr quint16 telnetPort = 6300;
    static constexpr quint16 consolePort = 3286;

    FbbLab() = default;
    ~FbbLab();
    FbbLab(const FbbLab &) = delete;
    FbbLab &operator=(const FbbLab &) = delete;

    // Empty when the BBS runs, otherwise why it does not.
    QString start();
    void stop();
    // Paging off in the user's record, which the BBS keeps: its "OP" toggles paging. Empty
    // when done, otherwise what went wrong.
    static QString turnPagingOff(const QByteArray &call);
    // A new user `call` with the password "password" and the flags of a new user, each letter
    // of `flags` toggled as the sysop's "EU" toggles it (M telnet access, F PMS forwarding).
    // Empty when done, otherwise what went wrong.
    QString addUser(const QByteArray &call, const QStringList &flags);
    // Paging on in the user's record, a page of `lines` lines and the question: LinFBB's
    // "OP n" gives a page of n + 1. Empty when done, otherwise what went wrong.
    static QString pageEvery(const QByteArray &call, int lines);
    // What the BBS answers `call` to one command, as on the air: everything after the command
    // up to and with its next prompt. Empty, and why in error, when there is no such answer.
    static QByteArray answer(const QByteArray &call, const QByteArray &command, QString *error);
    // The text of message `number` as the BBS keeps it in its mail folder; empty when none.
    QByteArray storedMessage(qint32 number) const;

private:
    // Empty when the script ended well within the time, otherwise why not and its last words.
    QString run(const QString &script, const QStringList &arguments, int timeoutMs);

    // A short path: LinFBB overflows its fixed buffers with long ones and aborts.
    QTemporaryDir dir_{QStringLiteral("/tmp/krx-fbb-XXXXXX")};
    bool started_ = false;
};

} // namespace krx::test
