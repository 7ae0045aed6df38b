#pragma once

#include "store/StoreError.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace krx {

// One station of the address book: its call, a free note and the BBS where it reads mail.
struct AddressEntry {
    QByteArray call;
    QByteArray note;
    QByteArray via;

    bool operator==(const AddressEntry &) const = default;
};

// The address book file: one line per station, call TAB note TAB via, lines ended by CR LF.
// A missing file is an empty book.
class AddressBook {
public:
    explicit AddressBook(QString path) : path_(std::move(path)) {}

    const QString &path() const { return path_; }

    // The stations for display: the fields trimmed and one "@" before the via dropped. A line
    // without TABs is a call alone.
    std::vector<AddressEntry> entries() const;
    // Whether a line, upper-cased, begins with the call (trimmed and upper-cased).
    bool isKnown(const QByteArray &call) const;
    // The via field of the first line that begins with the call, trimmed and upper-cased, as
    // stored (a leading "@" stays); empty when no line matches.
    QByteArray viaOf(const QByteArray &call) const;
    // Appends one line (call TAB note TAB via); the file is created when missing.
    FileStatus addLine(const QByteArray &line);
    // Rewrites the file with the entries whose trimmed call is not empty, fields trimmed.
    FileStatus save(const std::vector<AddressEntry> &entries);

    // Orders the entries by call, comparing upper case; stations with equal calls keep their
    // order.
    static void sortByCall(std::vector<AddressEntry> &entries);

private:
    std::optional<QByteArray> lineFor(const QByteArray &call) const;

    QString path_;
};

// A call and via picked from the address book window.
struct AddressPick {
    QByteArray call;
    QByteArray via;
};
// Shows the address book as a modal pick with its top left corner at the given global
// position (x, y); nothing when the user closed it without picking.
using AddressPicker = std::function<std::optional<AddressPick>(int x, int y)>;

} // namespace krx
