#pragma once

#include "ChannelFixture.h"
#include "terminal/AutobinChecksum.h"
#include "terminal/FileTransfers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace krx::test {

// A channel engine with its file transfers and remote commands, linked to a station, as the
// engine object builds them, in English unless `adjust` says otherwise. What the other side
// says goes in as received records, cut where the test says.
class TransferFixture : public ChannelFixture {
public:
    explicit TransferFixture(const Adjust &adjust = {})
        : ChannelFixture([&adjust](Settings &settings) {
              settings.language = Language::English;
              if (adjust)
                  adjust(settings);
          }),
          files(*engine, {[this] { return remoteOff; }, [this] { return lastActivity; }}) {
        setLinkState(LinkState::Connected);
        QDir(home.path()).mkpath(QStringLiteral("pub"));
    }

    QString pubPath(const QString &name) const { return home.path() + "/pub/" + name; }
    QString homePath(const QString &name) const { return home.path() + '/' + name; }

    // The other side's bytes as records of at most `piece` bytes (0: one record).
    void hear(const QByteArray &bytes, int piece = 0) {
        const qsizetype step = piece > 0 ? piece : std::max<qsizetype>(bytes.size(), 1);
        for (qsizetype at = 0; at < bytes.size(); at += step)
            response(7, bytes.mid(at, step));
    }
    // The empty answers to `count` polls: each lets the paced data go on.
    void polls(int count) {
        for (int i = 0; i < count; ++i)
            response(0, {});
    }
    // Boxes shown without the wire waiting for them appear once the event loop has run.
    std::vector<ScriptedPrompter::Shown> boxes() {
        QCoreApplication::processEvents();
        return prompter.shown;
    }
    QStringList boxTexts() {
        QStringList texts;
        for (const ScriptedPrompter::Shown &box : boxes())
            texts << box.text;
        return texts;
    }
    // The files of a folder, hidden ones included.
    static QStringList entries(const QString &folder) {
        return QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QByteArray contentOf(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static QByteArray checksumOf(const QByteArray &bytes) {
        return QByteArray::number(AutobinChecksum::of(bytes));
    }

    // Bytes of every value, with the framing words inside to show that data is never read as
    // framing.
    static QByteArray binary(int size, quint32 seed = 26) {
        QRandomGenerator random(seed);
        QByteArray bytes(size, '\0');
        for (char &byte : bytes)
            byte = char(random.bounded(256));
        const QByteArray words = "#OK#\r#ABORT#\rBIN-TX OK #1\rBIN-RX OK #2\r*** no\r#BIN#9\r";
        if (size > words.size() + 10)
            bytes.replace(10, words.size(), words);
        return bytes;
    }

    bool remoteOff = false;
    QDateTime lastActivity = clock.now();
    FileTransfers files;
};

} // namespace krx::test
