#pragma once

#include "foundation/Language.h"

// The texts of the QSO channel engine in both languages.
namespace krx::terminaltexts {

inline constexpr BiText meterSize{"%1 tavua", "%1 bytes"};
inline constexpr BiText meterSpeed{"nopeus %1 cps", "speed %1 cps"};
inline constexpr BiText connectedEarlier{"(%1) CONNECTED TO %2 aikaisemmin",
                                         "(%1) CONNECTED TO %2 earlier"};

inline constexpr BiText transferNotBuilt{
    "Tätä siirtoa ei ole vielä tässä versiossa: yhteys katkaistaan.",
    "This transfer is not built in this version yet: the link is closed."};

inline constexpr BiText procedureSilent{
    "Asema ei ole vastannut 10 minuuttiin: yhteys katkaistaan.",
    "The station has not answered for 10 minutes: the link is closed."};

inline constexpr BiText loginPromptMissing{
    "Kirjautumiskehotetta ei tullut %1 minuutissa: odotus päättyi.",
    "No login prompt came within %1 minutes: the wait has ended."};

inline constexpr char statusPrefix[] = "Status : ";
inline constexpr char scrollLockAtStart[] = "Scroll lock off";
inline constexpr char scrollLockOn[] = "Scroll Lock On";
inline constexpr char scrollLockOff[] = "Scroll Lock Off";

} // namespace krx::terminaltexts
