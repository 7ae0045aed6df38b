#pragma once

#include "foundation/Language.h"

// The message reader's own texts, Finnish and English.
namespace krx::readertexts {

inline constexpr BiText initialCaption{"messu sisältö", "messu sisältö"};
inline constexpr BiText captionPrefix{"Viesti ", "Message "};

inline constexpr BiText editMenu{"&Muokkaa", "&Edit"};
inline constexpr BiText copy{"&Kopioi", "&Copy"};
inline constexpr BiText selectAll{"&Valitse kaikki", "&Select All"};

inline constexpr BiText back{"Takaisin", "Return"};
inline constexpr BiText backHint{"Sulje lukuikkuna ja palaa listaan.",
                                 "Close window and return to list window."};
inline constexpr BiText reply{"Vastaa", "Reply"};
inline constexpr BiText kill{"Poista", "Kill"};
inline constexpr BiText popupCopy{"Kopioi", "Copy"};
inline constexpr BiText popupSelectAll{"Valitse kaikki", "Select All"};
inline constexpr BiText print{"Tulosta", "Print"};
inline constexpr BiText saveAs{"Tallenna nimellä...", "Save as.."};
inline constexpr BiText convert7to8{"Muunna 7->8 bit", "Convert 7->8 bit"};
inline constexpr BiText toggleFont{"Vaihda &font", "Toggle &font"};
inline constexpr BiText showHtml{"HTML muoto", "Show HTML"};

// Qt's form of the filter "Kaikki | *.*" / "All|*.*": every file, with a dot in its name or not.
inline constexpr BiText saveFilter{"Kaikki (*)", "All (*)"};
inline constexpr const char *printedDocument = "message";

// Notices: the path goes between the two halves.
inline constexpr BiText missingBefore{"Tiedosto ", "File "};
inline constexpr BiText missingAfter{" on hävinnyt kovalevyltä", " does not exists on HD"};
inline constexpr BiText reservedBefore{"Joku muu on varannut ", "File "};
inline constexpr BiText reservedAfter{" tiedoston", " is reserved by other software"};

} // namespace krx::readertexts
