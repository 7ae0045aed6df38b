#pragma once

#include "foundation/Language.h"

// The texts of reading the settings in both languages.
namespace krx::settingstexts {

inline constexpr BiText unreadableSsid{
    "Asetusvirhe: avaimen \"oma kutsu\" arvossa \"%1\" ei ole SSID-numeroa \"-\"-merkin "
    "jälkeen. Käytetään SSID:tä 0.",
    "Settings error: the value \"%1\" of the key \"oma kutsu\" has no SSID number after "
    "\"-\". SSID 0 is used."};

} // namespace krx::settingstexts
