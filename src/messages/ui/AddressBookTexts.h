#pragma once

#include "foundation/Language.h"

// The texts of the address book window in both languages.
namespace krx::addressbooktexts {

inline constexpr BiText caption{"Osoitekirja", "Address book"};

// Titles of the grid's columns.
inline constexpr BiText callTitle{"Kutsu", "Callsign"};
inline constexpr BiText noteTitle{"Huomautus", "Notes"};
inline constexpr BiText viaTitle{"Via", "Via"};

inline constexpr BiText pickButton{"Poimi", "Pick"};
inline constexpr BiText closeButton{"Sulje", "Close"};

// The pop-up menu of the grid.
inline constexpr BiText addItem{"&Lisää", "&Add"};
inline constexpr BiText deleteItem{"&Poista", "&Delete"};
inline constexpr BiText changeItem{"&Muuta", "&Change"};
inline constexpr BiText sortItem{"&Järjestä", "Sort"};

inline constexpr BiText deleteCaption{"Kysymys", "Question"};
inline constexpr BiText deleteQuestion{"Haluatko varmasti poistaa tämän rivin ?",
                                       "Do you realy want to remove this row ?"};

} // namespace krx::addressbooktexts
