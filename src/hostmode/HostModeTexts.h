/*
 * Holds the user-facing texts of host-mode control, each a BiText that pairs the Finnish wording
 * with the English one, so a single constant serves either language.
 */
#pragma once

#include "foundation/Language.h"

// The texts of host-mode control in both languages.
namespace krx::hostmodetexts {

inline constexpr BiText turnOnTnc{"Laita TNC päälle ennen ohjelman käynnistystä",
                                  "Turn on TNC before starting program"};
// Shown when the enter-host-mode bytes get no confirmation and the stream is to be brought back to
// a frame boundary.
inline constexpr BiText findingFrameBoundary{
    "TNC ei vastannut: se voi olla yhä HOST-tilassa, haetaan kehyksen raja",
    "No answer from the TNC: it may still be in HOST mode, finding a frame boundary"};
// Shown once the check has found the TNC in host mode and the leave frame goes out.
inline constexpr BiText leavingOldHostMode{
    "TNC oli HOST-tilassa: palautetaan se komentotilaan",
    "The TNC was in HOST mode: returning it to terminal mode"};
inline constexpr BiText reopeningLine{"Yhteys TNC:hen katkesi: yritetään uudelleen 5 s välein",
                                      "The line to the TNC is lost: trying again every 5 s"};
inline constexpr BiText hostModeEntered{"siirtyi HOST-tilaan", "changes to HOST mode"};
// Carries two numbered placeholders, the setting first and the command second.
inline constexpr BiText initCommandCaption{"asetus %1 komento %2", "setting %1 command %2"};
inline constexpr BiText stoppingTimer{"lopetus timer käyntiin", "Stopping timer ON"};
// A date-time pattern: the quoted parts are literal text.
inline constexpr BiText pollCaptionPattern{"'Päivä on 'dd.MM.yyyy' ja kello on 'HH:mm:ss",
                                           "'Day is 'dd.MM.yyyy' and time is 'HH:mm:ss"};
// Both languages use the same wording.
inline constexpr BiText bufferReport{"Buf : %1", "Buf : %1"};
// The 256-character limit stated here matches the longest frame body a TNC accepts.
inline constexpr BiText commandTooLong{
    "Komentoa ei lähetetty: se on liian pitkä (enintään 256 merkkiä).",
    "The command was not sent: it is too long (256 characters at most)."};
inline constexpr BiText commandEmpty{"Komentoa ei lähetetty: se alkaa nollamerkillä.",
                                     "The command was not sent: it begins with a zero byte."};

} // namespace krx::hostmodetexts
