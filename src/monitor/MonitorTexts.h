/*
 * Holds the monitor window's captions, menu entries, status-bar words and error messages as
 * constants. Each BiText carries a Finnish and an English form, and the window picks one with in()
 * for the engine's language. The plain char arrays have one form for both languages. The two log
 * messages each take two placeholders, %1 and %2.
 */
#pragma once

#include "foundation/Language.h"
#include "hostmode/HostModeTexts.h"

// The texts of the monitor window in both languages.
namespace krx::monitortexts {

// The window starts with the caption host-mode control shows while the TNC does not answer.
inline constexpr const BiText &initialCaption = hostmodetexts::turnOnTnc;
inline constexpr BiText commandBox{"Komento", "Command window"};
inline constexpr BiText monitorBox{"Monitoriruutu", "Monitor window"};
inline constexpr BiText splitterHint{"Voit muuttaa Komento-ruudun kokoa.",
                                     "You can resize Command window"};

// The & marks each entry's accelerator letter, which differs between the Finnish and English
// forms.
inline constexpr BiText editMenu{"&Muokkaa", "&Edit"};
inline constexpr BiText transferMenu{"&Siirto", "&Transfer"};
inline constexpr BiText cut{"&Leikkaa", "Cu&t"};
inline constexpr BiText copy{"&Kopioi", "&Copy"};
inline constexpr BiText paste{"L&iitä", "&Paste"};
inline constexpr BiText selectAll{"&Valitse kaikki", "&Select All"};
inline constexpr BiText logToFile{"Monitori &logiin", "Monitor to &log file"};
inline constexpr BiText popupCopy{"K&opioi", "&Copy"};
inline constexpr BiText popupSelectAll{"&Valitse kaikki", "&Select All"};
// Both forms are the same, but it stays a BiText because the menu builder takes only BiText
// captions.
inline constexpr BiText scrollLock{"Scroll &Lock", "Scroll &Lock"};
inline constexpr BiText toggleFont{"Vaihda &font", "Toggle &font"};

// Plain Latin-1 text, which the status panel shows unchanged in either language.
inline constexpr char scrollLockOn[] = "Scroll Lock On";
inline constexpr char scrollLockOff[] = "Scroll Lock Off";
inline constexpr char statusPrefix[] = "Status : ";

inline constexpr BiText logOpenFailed{"Monitorin lokitiedostoa ei voitu avata:\n%1\n%2",
                                      "The monitor log file could not be opened:\n%1\n%2"};
inline constexpr BiText logWriteFailed{
    "Monitorin lokitiedostoon ei voitu kirjoittaa, loki suljettiin:\n%1\n%2",
    "The monitor log file could not be written and was closed:\n%1\n%2"};

} // namespace krx::monitortexts
