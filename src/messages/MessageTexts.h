/*
 * Holds the Finnish and English texts that the message engines show when saving fails or a 7plus
 * series cannot be made.
 */
#pragma once

#include "foundation/Language.h"

// The texts of the message engines in both languages.
namespace krx::messagetexts {

// Given as context when the message file cannot be written, since the composer keeps the text.
inline constexpr BiText messageNotSaved{"Viestiä ei voitu tallentaa. Teksti jää ikkunaan.",
                                        "The message could not be saved. The text stays in the "
                                        "window."};
// Shown when the header at the remembered index carries another message number.
inline constexpr BiText headerMoved{
    "Viestin otsikko ei ole enää paikallaan omassa listassa (lista on kirjoitettu uudelleen). "
    "Viestiä ei tallennettu; teksti jää ikkunaan.",
    "The message's header is no longer in its place in the personal list (the list was written "
    "anew). The message was not saved; the text stays in the window."};

// Making a 7plus series.
inline constexpr BiText noFileSelected{"Ei ollut valittua tiedostoa. Ei tehdä sanomia",
                                       "No file selected. No message created"};
// The working folder name is fixed.
inline constexpr BiText workFolderFailed{"Työhakemistoa temp_7p ei voitu luoda.",
                                         "The working folder temp_7p could not be created."};

} // namespace krx::messagetexts
