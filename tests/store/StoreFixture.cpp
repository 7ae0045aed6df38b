/*
 * Builds a program directory for the message store tests and a store on it. The constructor writes
 * epurt.ini, read.ini and a KRX.INI naming the own call and home BBS, and fills settings with the
 * same values. makeStore replaces any earlier store with one built on the directory as it is now,
 * and started also calls Start and ends the run if that fails. writeList and readList go through
 * list files under data/, and takeShown drains the prompter's recorded texts.
 */
#include "StoreFixture.h"

#include "store/DateConversion.h"
#include "store/ListFile.h"

#include <QCoreApplication>

namespace krx::test {

StoreFixture::StoreFixture(const QByteArray &epurt, const QByteArray &readIni,
                           const QByteArray &ownCall) {
    home.write("epurt.ini", epurt);
    home.write("read.ini", readIni);
    home.write("KRX.INI",
               "[krx asetus]\r\noma kutsu=" + ownCall + "\r\n[laatikko]\r\noma BBS=QQ2BBS\r\n");
    settings.ownCall = ownCall;
    settings.homeBbs = "QQ2BBS";
    settings.headersPerBlock = 7; // small blocks so that block edges are crossed
}

MessageStore &StoreFixture::makeStore() {
    // The old store goes first, so it is destroyed while the IniFile it was built with still
    // exists.
    store.reset();
    mainSettings = std::make_unique<IniFile>(home.filePath("KRX.INI"));
    store = std::make_unique<MessageStore>(ProgramDirectory(home.path()), settings,
                                           StoreServices{clock, prompter, oem, *mainSettings});
    return *store;
}

MessageStore &StoreFixture::started() {
    MessageStore &s = makeStore();
    // qFatal ends the whole test run, because no later step can work without a started store.
    if (!s.Start())
        qFatal("the store did not start");
    return s;
}

void StoreFixture::writeList(const QString &name, const std::vector<HeaderRecord> &records) const {
    // A list file is ListFile::mark followed by each record's encode() output, in the given order.
    QByteArray content = ListFile::mark;
    for (const HeaderRecord &record : records)
        content += record.encode();
    home.write(QStringLiteral("data/") + name + QStringLiteral(".lst"), content);
}

std::vector<HeaderRecord> StoreFixture::readList(const QString &name) const {
    return readListFile(home.filePath(QStringLiteral("data/") + name + QStringLiteral(".lst")), 500)
        .records;
}

QStringList StoreFixture::takeShown() {
    // The notices posted through the event loop only reach the prompter here, so without this call
    // they would be missed.
    QCoreApplication::sendPostedEvents(); // the notices that wait for the handler to return
    QStringList texts;
    for (const ScriptedPrompter::Shown &shown : prompter.shown)
        texts << shown.text;
    prompter.shown.clear();
    return texts;
}

// bbs_number equals number and size is 1000 plus number, so a record can be recognised from any of
// them. The BBS time is a fixed day number, and the stored time is a fresh FakeClock's now.
HeaderRecord header(qint32 number, char status, char kind, const QByteArray &to,
                    const QByteArray &from, const QByteArray &title) {
    HeaderRecord record;
    record.kind = kind;
    record.status = status;
    record.number = number;
    record.bbs_number = number;
    record.size = 1000 + number;
    record.to = to;
    record.from = from;
    record.via = "WW";
    record.title = title;
    record.bbs_time = 46000.5;
    record.stored_time = toRecordDate(FakeClock().now());
    return record;
}

} // namespace krx::test
