/*
 * Builds the TNC's parameter table once, with each name's kind, upper bound and default value,
 * then reads and writes it by name. Values are always stored as text. set() checks a new value
 * against its entry's kind before storing it, so a refused value leaves the old one in place. A
 * "K" argument shaped as a date or a time skips the table and goes to the clock setter, so only
 * stamp-mode values reach the "K" entry.
 */
#include "tncsim/TncParameters.h"

namespace krx::tncsim {

TncParameters::TncParameters() {
    // The maximum only matters for Number entries; MonitorFlags and Text entries hold 0 there and
    // are checked by their own rules in set().
    const struct {
        const char *name;
        Kind kind;
        int maximum;
        const char *value;
    } table[] = {
        {"@A1", Kind::Number, 65535, "4"},   {"@A2", Kind::Number, 65535, "2"},
        {"@A3", Kind::Number, 65535, "1"},   {"@D", Kind::Number, 1, "0"},
        {"@T2", Kind::Number, 65535, "150"}, {"@T3", Kind::Number, 65535, "18000"},
        {"A", Kind::Number, 1, "0"},         {"E", Kind::Number, 1, "0"},
        {"F", Kind::Number, 255, "4"},       {"K", Kind::Number, 2, "0"},
        {"M", Kind::MonitorFlags, 0, "N"},   {"N", Kind::Number, 127, "10"},
        {"O", Kind::Number, 7, "7"},         {"P", Kind::Number, 255, "64"},
        {"R", Kind::Number, 1, "1"},         {"T", Kind::Number, 255, "30"},
        {"U", Kind::Text, 0, "0"},           {"W", Kind::Number, 255, "10"},
        {"X", Kind::Number, 1, "1"},         {"Z", Kind::Number, 3, "0"},
    };
    // Defaults are stored exactly as written and are not range-checked; each later set() is.
    for (const auto &entry : table)
        parameters_[entry.name] = {entry.kind, entry.maximum, entry.value};
}

bool TncParameters::has(const QByteArray &name) const {
    return parameters_.contains(name);
}

QByteArray TncParameters::value(const QByteArray &name) const {
    const auto found = parameters_.find(name);
    // An unknown name gives an empty array, which number() then reads as 0.
    return found == parameters_.end() ? QByteArray() : found->second.value;
}

int TncParameters::number(const QByteArray &name) const {
    return value(name).toInt();
}

namespace {

// A date or a time: the shape "K" takes for the clock rather than for its stamp mode.
bool looksLikeClockSetting(const QByteArray &value) {
    // A value such as "1" sets the stamp mode, while any value holding a dot or a colon is taken
    // as a clock setting.
    return value.contains('.') || value.contains(':');
}

} // namespace

bool TncParameters::set(const QByteArray &name, const QByteArray &value) {
    // This is checked before the table lookup. With no setter installed, a clock setting is
    // refused rather than stored as the K value.
    if (name == "K" && looksLikeClockSetting(value))
        return clockSetter_ && clockSetter_(value);
    const auto found = parameters_.find(name);
    if (found == parameters_.end())
        return false;
    Parameter &parameter = found->second;
    switch (parameter.kind) {
    case Kind::Number: {
        bool isNumber = false;
        // A failed conversion refuses text such as "1a", and the range refuses, for example, "300"
        // for F (maximum 255). A value that passes is stored re-formatted from the parsed number,
        // so "007" is kept as "7".
        const int number = value.toInt(&isNumber);
        if (!isNumber || number < 0 || number > parameter.maximum)
            return false;
        parameter.value = QByteArray::number(number);
        return true;
    }
    case Kind::MonitorFlags: {
        // Flags are kept in upper case, so "ni" is stored as "NI"; every letter must be one of N,
        // I, U, S or C.
        const QByteArray flags = value.toUpper();
        if (flags.isEmpty())
            return false;
        for (char flag : flags)
            if (!QByteArray("NIUSC").contains(flag))
                return false;
        parameter.value = flags;
        return true;
    }
    case Kind::Text:
        // U takes any text, the empty one included.
        parameter.value = value;
        return true;
    }
    return false;
}

QByteArrayList TncParameters::longNames() const {
    QByteArrayList names;
    for (const auto &[name, parameter] : parameters_)
        if (name.size() > 1)
            names << name;
    return names;
}

bool TncParameters::monitors(char frameClass) const {
    const QByteArray flags = value("M");
    // N overrides every other flag, so "NI" monitors nothing.
    return !flags.contains('N') && flags.contains(frameClass);
}

} // namespace krx::tncsim
