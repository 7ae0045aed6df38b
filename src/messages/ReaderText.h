#pragma once

#include "foundation/OemConversion.h"

#include <QByteArray>

namespace krx {

// The text rules of the message reader. Lines end in CR LF, LF or a lone CR, as the text
// pane splits them; line numbers count from 0.
namespace readertext {

// Where the caret goes when a message opens: just below the BBS routing lines ("R:").
struct RoutingPlacement {
    int routingLines = 0;
    // The first line after the routing lines; past the last line when the text ends inside
    // them, which puts the caret at the end.
    int caretLine = 0;
    int scrollLines = 0; // lines scrolled away so the caret line is the top one
    bool operator==(const RoutingPlacement &) const = default;
};

// The first "R:" counts only when it starts within the first 160 bytes; it and every line
// right after it that begins with "R:" are routing lines.
RoutingPlacement placeBelowRouting(const QByteArray &text);

// Where a searched text is shown: the caret at its first occurrence (case ignored), the line
// holding it scrolled to the fourth row. Nothing found: caret at the start, no scroll.
struct FoundPlacement {
    bool found = false;
    int line = 0;
    int column = 0;
    int scrollLines = 0;
    bool operator==(const FoundPlacement &) const = default;
};
FoundPlacement findInMessage(const QByteArray &text, const QByteArray &searched);

// Scandinavian letters written in 7-bit ASCII ([ \ ] { | }) as Windows-1252 letters.
QByteArray sevenBitToEightBit(const QByteArray &text);

// The reader's character-set key: the text through the main window's ANSI-to-OEM conversion
// (only while the automatic conversion is on). It undoes the automatic conversion of a
// Windows text that was wrongly taken for DOS text when it arrived.
QByteArray convertCharacterSet(const QByteArray &text, const OemConversion &conversion);

} // namespace readertext
} // namespace krx
