/*
 * Holds the setup's texts as BiText pairs: a Finnish and an English text, picked through in() with
 * a Language. Steps keeps each step name as its progress when the step is reached. Texts with %1
 * or %2 are filled by QString::arg in the setup code. transportNames has seven entries.
 */
#pragma once

#include "foundation/Language.h"

// The texts of the setup: the Finnish ones are the program's own; the English ones are shown
// when the user chooses English on the first page.
namespace krx::setuptexts {

// Both path texts name the T4 file that the typed folder is missing.
inline constexpr BiText wrongIniPath{"väärä polku t4.ini", "wrong path: no t4.ini there"};
inline constexpr BiText wrongTncPath{"väärä polku t4.tnc:lle", "wrong path: no t4.tnc there"};
inline constexpr BiText notMade{"INI-tiedostoja ei tehty", "The settings files were not made"};

// The steps of "Kaikki valmista", each named when it has been reached.
inline constexpr BiText commentsRemoved{"Puolipisteet poistettu TNC inistä (t4.tnc)",
                                        "Comment lines removed from the TNC commands (t4.tnc)"};
// Refers to the Y command that tncCommandsOf rewrites to the chosen channel count.
inline constexpr BiText channelCountSet{"Qso kanavien määrä asetettu TNC iniin (Y=#)",
                                        "QSO channel count set in the TNC commands (Y=#)"};
inline constexpr BiText tncLinesMade{"muodostettu tnc inistä stringi",
                                     "TNC commands made into settings lines"};
inline constexpr BiText tncLinesAppended{"liitettu tnc ini inipohjan loppuun",
                                         "TNC commands appended to the settings template"};
// Reached once the draft and final paths have been derived from the program directory.
inline constexpr BiText settingsFileNamed{"ini-tiedoston nimi", "settings file named"};
inline constexpr BiText settingsFileSaved{"ini talletettu", "settings file saved"};
inline constexpr BiText foldersMade{"polut muodostettu", "folders made"};
// Both texts end in a space, which is shown as it stands.
inline constexpr BiText settingsFileUpdated{"ini-tiedosto päivitetty ", "settings file updated "};
inline constexpr BiText rulesCopied{"epurt.ini ja read.ini kopioitu",
                                    "epurt.ini and read.ini copied"};
inline constexpr BiText listsConverted{"listat muunnettu", "lists converted"};
inline constexpr BiText scriptsConverted{".ac-tiedostot muunnettu yhteysskripteiksi",
                                         ".ac files converted to connect scripts"};
// The progress an outcome shows before any step has been reached.
inline constexpr BiText notStarted{"Asetuksia ei ole vielä tallennettu",
                                   "Nothing has been saved yet"};
// The step reached, then why the next one failed.
inline constexpr BiText stepFailed{"%1\n\nSeuraava vaihe epäonnistui: %2",
                                   "%1\n\nThe next step failed: %2"};
// %1 is the resolved path of the folder that mkpath could not make.
inline constexpr BiText folderNotMade{"kansiota %1 ei voitu tehdä",
                                      "the folder %1 could not be made"};
// Shown when the old-list import reports failure.
inline constexpr BiText listsNotConverted{"kaikkia listoja ei voitu muuntaa",
                                          "not every list could be converted"};
// %1 is the full path of the ".ac" file in the T4 folder that could not be opened.
inline constexpr BiText fileNotRead{"tiedostoa %1 ei voitu lukea", "the file %1 could not be read"};

// Values the settings cannot take.
inline constexpr BiText ownCallMissing{"Anna oma kutsu.", "Enter your own call."};
inline constexpr BiText bbsCallMissing{"Anna kotipostilaatikon (BBS) kutsu.",
                                       "Enter the call of your home BBS."};
// %1 is the trimmed, uppercased call; the rule it states matches isCall's pattern, with SSIDs 0 to
// 15.
inline constexpr BiText callRefused{
    "Kutsu %1 ei kelpaa: enintään 6 kirjainta tai numeroa, perässä halutessa -SSID (0-15).",
    "The call %1 cannot be used: at most 6 letters or digits, optionally followed by -SSID "
    "(0-15)."};
// Asked for only when the AGWPE transport is chosen and the address is blank after trimming.
inline constexpr BiText agwAddressMissing{"Anna AGWPE-palvelimen osoite.",
                                          "Enter the address of the AGWPE server."};

// The transports by their `EMU` code.
inline constexpr BiText transportNames[] = {
    {"TNC sarjaportissa (WA8DED)", "TNC on a serial port (WA8DED)"},
    {"FlexNet", "FlexNet"},
    {"Telnet Internetin kautta", "Telnet over the Internet"},
    {"AGWPE TCP:n kautta", "AGWPE over TCP"},
    {"TFWIN32-emulaattori", "TFWIN32 emulator"},
    {"tf2agw-emulaattori", "tf2agw emulator"},
    {"TNC-emulaattori TCP-portissa 7001", "TNC emulator on TCP port 7001"},
};
// %1 takes the transport's number.
inline constexpr BiText otherTransport{"Yhteystapa %1", "Transport %1"};

} // namespace krx::setuptexts
