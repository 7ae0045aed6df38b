/*
 * Converts a window's saved placement between its text form "state left top width height" and
 * WindowPlacement. Positions are read from misc.ini first, then from the main file, and are
 * written to misc.ini only.
 */
#include "foundation/WindowPlacement.h"

#include "foundation/IniFile.h"
#include "foundation/Settings.h"

#include <QString>

namespace krx {

namespace {
constexpr int topShiftForNegative = 65;
}

std::optional<WindowPlacement> WindowPlacement::parse(const QByteArray &value) {
    const QByteArray trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    WindowPlacement placement;
    // '0' gives minimised, '2' maximised, and any other first character normal.
    switch (trimmed.front()) {
    case '0':
        placement.state = State::Minimised;
        break;
    case '2':
        placement.state = State::Maximised;
        break;
    default:
        placement.state = State::Normal;
        break;
    }
    // Skips the state character and one separator; simplified collapses repeated spaces. "2 10 -20
    // 800 600" gives maximised, left 10, top 45, width 800, height 600.
    const QList<QByteArray> fields = trimmed.mid(2).simplified().split(' ');
    if (fields.size() != 4)
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = fields[i].toInt(&ok, 10);
        if (!ok)
            return std::nullopt;
    }
    // A negative left becomes 0, while a negative top is shifted by the constant instead.
    placement.left = std::max(numbers[0], 0);
    placement.top = numbers[1] < 0 ? numbers[1] + topShiftForNegative : numbers[1];
    placement.width = numbers[2];
    placement.height = numbers[3];
    return placement;
}

QByteArray WindowPlacement::format() const {
    // Normal is written as '1', so format followed by parse gives back the same state.
    const char stateDigit = state == State::Minimised ? '0' : state == State::Maximised ? '2' : '1';
    return QByteArray(1, stateDigit) + ' ' + QByteArray::number(left) + ' ' +
           QByteArray::number(top) + ' ' + QByteArray::number(width) + ' ' +
           QByteArray::number(height);
}

std::optional<WindowPlacement> WindowPositions::restore(const QByteArray &windowKey) const {
    // An entry in misc.ini hides one in the main file.
    auto value = misc_.value(keys::positionsSection, windowKey);
    if (!value)
        value = mainFile_.value(keys::positionsSection, windowKey);
    if (!value)
        return std::nullopt;
    return WindowPlacement::parse(*value);
}

std::optional<QString> WindowPositions::save(const QByteArray &windowKey,
                                             const WindowPlacement &placement) {
    // The result of writeString is passed on unchanged.
    return misc_.writeString(keys::positionsSection, windowKey, placement.format());
}

} // namespace krx
