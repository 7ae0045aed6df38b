#pragma once

#include "foundation/Language.h"

// The texts of the 7plus coder; its result texts are the same in both languages.
namespace krx::sevenplustexts {

inline constexpr BiText writeError{"Write error.", "Write error."};
inline constexpr BiText fileNotFound{"File not found.", "File not found."};
inline constexpr BiText tooManyParts{"Max number of parts exceeded.",
                                     "Max number of parts exceeded."};
inline constexpr BiText emptyFile{"Cannot encode a zero-length file.",
                                  "Cannot encode a zero-length file."};
inline constexpr BiText decodingUnavailable{"7plus-purku ei ole vielä käytettävissä.",
                                            "decoding is not available yet."};
inline constexpr BiText usage{"Käyttö: krx-7plus TIEDOSTO [-sp N | -sb N | -s N]",
                              "Usage: krx-7plus FILE [-sp N | -sb N | -s N]"};
inline constexpr BiText badNumber{"Virheellinen luku valitsimelle ", "Invalid number for option "};
inline constexpr BiText unknownOption{"Tuntematon valitsin ", "Unknown option "};

} // namespace krx::sevenplustexts
