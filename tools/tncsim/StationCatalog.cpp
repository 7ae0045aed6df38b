/*
 * Builds stations from text descriptions by keeping a map from each kind name to a maker function
 * that takes the call and an optional argument. standard() registers the built-in kinds. create()
 * splits a description on colons, finds the kind without regard to case, checks the call, and
 * passes the call and argument to the maker. A maker that returns null refuses the argument, and
 * create() turns that into an error text. Two helper templates build makers: one for kinds that
 * take no argument, one for kinds that take an interval in seconds.
 */
#include "tncsim/StationCatalog.h"

#include "tncsim/BbsStation.h"
#include "tncsim/CallingStation.h"
#include "tncsim/Callsign.h"
#include "tncsim/ChatterStation.h"
#include "tncsim/DxClusterStation.h"
#include "tncsim/EchoStation.h"
#include "tncsim/NodeStation.h"
#include "tncsim/NodesBroadcaster.h"
#include "tncsim/RefusingStations.h"

#include <optional>

namespace krx::tncsim {

namespace {

// For kinds that take nothing: any argument at all refuses the description.
template <typename Kind> StationCatalog::Maker withoutArgument() {
    return [](const QByteArray &call, const QByteArray &argument) -> std::unique_ptr<Station> {
        if (!argument.isEmpty())
            return nullptr;
        return std::make_unique<Kind>(call);
    };
}

// Whole seconds from `minimum` on, as milliseconds.
std::optional<qint64> millisecondsOf(const QByteArray &seconds, int minimum) {
    bool isNumber = false;
    // toInt fails on text such as "abc" or an empty word, and on numbers beyond int range. Any of
    // these, or a value below `minimum`, gives nothing.
    const int value = seconds.toInt(&isNumber);
    if (!isNumber || value < minimum)
        return std::nullopt;
    // The multiplication is done in qint64, so large second counts do not overflow int: 3000000 s
    // gives 3000000000 ms, past the int limit.
    return qint64(value) * 1000;
}

// A mailbox. The argument is a comma list: "fbb" lists in FBB's own line form, "paging" pages
// every user's output as LinFBB does by default, a number of seconds posts a new bulletin that
// often.
std::unique_ptr<Station> makeBbs(const QByteArray &call, const QByteArray &argument) {
    // Defaults: the canonical listing, no timed posts (interval 0) and no paging.
    auto form = BbsStation::ListingForm::Canonical;
    qint64 postInterval = 0;
    bool paging = false;
    // An empty argument gives no words. Splitting it would give one empty word, which fails as a
    // number and would refuse the mailbox.
    for (const QByteArray &word : argument.isEmpty() ? QByteArrayList() : argument.split(',')) {
        // Words match without regard to case and may come in any order, so "60,FBB" works like
        // "fbb,60" (Fbb form, 60000 ms).
        if (word.toLower() == "fbb") {
            form = BbsStation::ListingForm::Fbb;
            continue;
        }
        if (word.toLower() == "paging") {
            paging = true;
            continue;
        }
        // The minimum is 1, so "0" or an unknown word refuses the whole mailbox. A later number
        // replaces an earlier one.
        const auto interval = millisecondsOf(word, 1);
        if (!interval)
            return nullptr;
        postInterval = *interval;
    }
    auto bbs =
        std::make_unique<BbsStation>(call, form, BbsStation::defaultMessageCount, postInterval);
    if (paging)
        bbs->setPaging();
    return bbs;
}

// A node; the argument "timeout" reports a failed onward connect as a timeout.
std::unique_ptr<Station> makeNode(const QByteArray &call, const QByteArray &argument) {
    // No argument gives the node's default failure word, and "timeout" in any case gives Timeout.
    // Anything else is refused.
    if (argument.isEmpty())
        return std::make_unique<NodeStation>(call);
    if (argument.toLower() == "timeout")
        return std::make_unique<NodeStation>(call, NodeStation::FailureWord::Timeout);
    return nullptr;
}

// The delay minimum is 0, so "caller:CALL:0" is accepted; negative or non-numeric delays are
// refused.
std::unique_ptr<Station> makeCaller(const QByteArray &call, const QByteArray &argument) {
    if (argument.isEmpty())
        return std::make_unique<CallingStation>(call);
    const auto delay = millisecondsOf(argument, 0);
    return delay ? std::make_unique<CallingStation>(call, *delay) : nullptr;
}

// A station that acts every ARGUMENT seconds, or at its own default interval.
template <typename Kind> StationCatalog::Maker withInterval() {
    // With no argument, the kind picks its own default interval. Otherwise the interval must be at
    // least one second, so "0" is refused.
    return [](const QByteArray &call, const QByteArray &argument) -> std::unique_ptr<Station> {
        if (argument.isEmpty())
            return std::make_unique<Kind>(call);
        const auto interval = millisecondsOf(argument, 1);
        return interval ? std::make_unique<Kind>(call, *interval) : nullptr;
    };
}

} // namespace

// Kind names are stored in lower case by add(), so "ECHO:QQ7ECH" also finds the echo kind.
StationCatalog StationCatalog::standard() {
    StationCatalog catalog;
    catalog.add("echo", withoutArgument<EchoStation>());
    catalog.add("node", makeNode);
    catalog.add("bbs", makeBbs);
    catalog.add("busy", withoutArgument<BusyStation>());
    catalog.add("unreachable", withoutArgument<UnreachableStation>());
    catalog.add("caller", makeCaller);
    catalog.add("dxcluster", withInterval<DxClusterStation>());
    catalog.add("chatter", withInterval<ChatterStation>());
    catalog.add("netrom", withInterval<NodesBroadcaster>());
    return catalog;
}

// Each entry is a description that create() accepts with the standard catalog.
QByteArrayList StationCatalog::demoSet() {
    return {"bbs:QQ2BBS:60",      "echo:QQ7ECH",       "node:QQ3NOD",
            "dxcluster:QQ5DX:15", "busy:QQ8BSY",       "unreachable:QQ9NOA",
            "caller:QQ5CAL:20",   "chatter:QQ6RAD:10", "netrom:QQ4NOD:60"};
}

void StationCatalog::add(const QByteArray &kind, Maker maker) {
    // Adding a kind that is already present, in any case, replaces its earlier maker.
    makers_[kind.toLower()] = std::move(maker);
}

QByteArrayList StationCatalog::kinds() const {
    QByteArrayList list;
    // std::map keeps its keys sorted, so the kinds come out in alphabetical order (bbs, busy,
    // caller, ...). Error texts list them in that order.
    for (const auto &[kind, maker] : makers_)
        list << kind;
    return list;
}

std::unique_ptr<Station> StationCatalog::create(const QByteArray &description,
                                                QString *error) const {
    // "echo:QQ7ECH" gives two parts and "bbs:QQ2BBS:60" three. An empty description gives one
    // part, and an argument containing ':' gives four; both are refused below.
    const QByteArrayList parts = description.split(':');
    const QString quoted = QStringLiteral("\"%1\"").arg(QString::fromLatin1(description));
    // Every failure path writes through `error`, so it must not be null whenever the description
    // may be unusable.
    if (parts.size() < 2 || parts.size() > 3) {
        *error = QStringLiteral("%1 is not KIND:CALL or KIND:CALL:ARGUMENT").arg(quoted);
        return nullptr;
    }
    // The lookup is lowercased to match how add() stores the keys.
    const auto maker = makers_.find(parts[0].toLower());
    if (maker == makers_.end()) {
        *error = QStringLiteral("%1: no station kind %2 (kinds: %3)")
                     .arg(quoted, QString::fromLatin1(parts[0]),
                          QString::fromLatin1(kinds().join(", ")));
        return nullptr;
    }
    // The call is checked before any maker runs, so makers only ever see valid calls.
    if (!Callsign::isValid(parts[1])) {
        *error = QStringLiteral("%1: %2 is not a call").arg(quoted, QString::fromLatin1(parts[1]));
        return nullptr;
    }
    // parts.value(2) is an empty array when there is no third part. A trailing colon such as
    // "echo:QQ7ECH:" also gives an empty argument, so both read as no argument.
    auto station = maker->second(parts[1], parts.value(2));
    if (!station)
        *error = QStringLiteral("%1: the argument does not suit this kind").arg(quoted);
    return station;
}

} // namespace krx::tncsim
