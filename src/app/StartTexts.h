#pragma once

#include "foundation/Language.h"

// The texts of the program's start, shown before any settings (and so any language) are
// known: each box gives them in both languages.
namespace krx::starttexts {

inline constexpr BiText missingFolder{"Ohjelman kansiota ei ole:\n%1",
                                      "The program folder does not exist:\n%1"};
inline constexpr BiText notAFolder{"Ohjelman kansioksi annettu %1 ei ole kansio.",
                                   "%1, given as the program folder, is not a folder."};
inline constexpr BiText notWritable{
    "Kansiossa %1 ei ole asetustiedostoa, eikä siihen voi kirjoittaa, joten asetuksia ei voi "
    "tehdä.",
    "The folder %1 has no settings file and cannot be written to, so the settings cannot be "
    "made."};

} // namespace krx::starttexts
