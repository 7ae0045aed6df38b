/*
 * Holds the fixed texts of the 7plus coder: the result messages by exit code, and the two-language
 * texts for an empty input file, the usage line and option errors. The results array is read
 * directly by exit code, so entry 0 is an empty placeholder and entry n holds the text for code n.
 */
#pragma once

#include "foundation/Language.h"

#include <array>

// The texts of the 7plus coder; its result texts are the same in both languages.
namespace krx::sevenplustexts {

// Result texts by exit code 1..19; the coder's own words.
inline constexpr std::array<const char *, 20> results{
    "",
    "Write error.",
    "File not found.",
    "7PLUS header not found.",
    "File does not contain expected part.",
    "7PLUS header corrupted.",
    "No filename for extracting defined.",
    "invalid error report / correction / index file.",
    "Max number of parts exceeded.",
    "Bit 8 stripped.",
    "User break in test_file()",
    "Error report generated.",
    "Only one or no error report to join",
    "Error report/cor-file does not relate to the same original file",
    "Couldn't write 7plus.fls",
    "Filesize of original file and the size reported in err/cor-file not equal",
    "Correction not successful.",
    "No CRC found in err/cor-file.",
    "Timestamp in metafile differs from that in the correction file.",
    "Metafile already exists.",
};
// Both languages carry the same English wording here, as the coder's result texts do.
inline constexpr BiText emptyFile{"Cannot encode a zero-length file.",
                                  "Cannot encode a zero-length file."};
// Each BiText gives the Finnish text first and the English one second.
inline constexpr BiText usage{"Käyttö: krx-7plus TIEDOSTO [-sp N | -sb N | -s N] [-k] [-f]",
                              "Usage: krx-7plus FILE [-sp N | -sb N | -s N] [-k] [-f]"};
// These two end in a blank because they are prefixes: the option's own text is written after them.
inline constexpr BiText badNumber{"Virheellinen luku valitsimelle ", "Invalid number for option "};
inline constexpr BiText unknownOption{"Tuntematon valitsin ", "Unknown option "};

} // namespace krx::sevenplustexts
