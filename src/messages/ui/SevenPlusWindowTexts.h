#pragma once

#include "foundation/Language.h"

// The texts of the 7plus sending window in both languages. A hint holds the short text before
// "|" (the tooltip) and the long one after it (the status bar).
namespace krx::sevenpluswindowtexts {

inline constexpr BiText caption{"7plus lähetys ikkuna", "7plus sending window"};
inline constexpr BiText plusBox{"7Plus tiedot", "7Plus information"};
inline constexpr BiText splitBox{"Jakoparametri", "Splitting parameter"};
inline constexpr BiText fileLabel{"Tiedosto:", "File:"};
inline constexpr BiText browse{"&Selaa..", "&Browse.."};
inline constexpr BiText cancelKey{"&Peruuta", "&Cancel"};
inline constexpr BiText toggleFont{"Vaihda fontti", "Toggle &font"};
inline constexpr BiText toTransmit{"Lahetettäväksi", "To transmit"};
inline constexpr BiText cancel{"Peruuta", "Cancel"};
inline constexpr BiText fileFilter{"Kaikki (*)", "All files (*)"};
// Asked when the program ends with the window holding typed text.
inline constexpr BiText typedTextLost{
    "7plus-ikkunaan kirjoitettu teksti menetetään. Lopetetaanko silti ?",
    "The text typed in the 7plus window will be lost. End the program anyway ?"};

// The splitting choices and the label of the number each one asks for.
inline constexpr BiText maxSize{"Max koko", "Max size"};
inline constexpr BiText pieceCount{"Palamäärä", "Piece count"};
inline constexpr BiText lineCount{"Rivimäärä", "Line count"};
inline constexpr BiText maxSizeLabel{"Palan maksimikoko:", "Max Size of a piece:"};
inline constexpr BiText pieceCountLabel{"Jaetaan palaan kpl:", "Piece count:"};
inline constexpr BiText lineCountLabel{"Rivien määrä/pala:", "Max line count:"};
// The label the window opens with.
inline constexpr BiText openingLabel{"Palan maksimikoko:", "Max Size of piece:"};

inline constexpr BiText toHint{"Vastaanottajan kutsu|Kirjoita vastaanottajan kutsu tähän",
                               "Receiver callsign|Enter receiver callsign here"};
inline constexpr BiText privateHint{"Yksityinen viesti?|Valitse, kun viesti on yksityinen.",
                                    "Privat message?|Check this to make privat message."};
inline constexpr BiText fileHint{"Lähetettävä tiedosto|Valitse tiedosto 7plus-koodattavaksi",
                                 "File to send|Select file to usng 7plus encoding"};
inline constexpr BiText cancelHint{"Peruuta|Peruuta ja hylkää kaikki 7plus-palat ja infoviesti.",
                                   "Cancel|Cancel and discard all 7plus parts and info message."};
inline constexpr BiText transmitHint{
    "Tallenna lähetettäväksi|Tallenna viestit lähetettäväksi seuraavalla lähetyskerralla.",
    "Save to transmit|Save message to be transmitted in next TX session."};
inline constexpr BiText fontHint{"Vaihda ennalta valittuun erikoisfonttiin.",
                                 "Toggle to preselected special font."};

} // namespace krx::sevenpluswindowtexts
