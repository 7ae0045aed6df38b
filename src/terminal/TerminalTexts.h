/*
 * Bilingual BiText constants, each a Finnish and an English text, that the channel engine, the
 * transfer meter and the status bar pick with `in(language)`. A text with %1 or %2 is filled by
 * its caller with QString::arg. Some texts are pieces that are joined into a longer notice, so
 * their leading and trailing blanks are part of the text. The plain char arrays at the end are the
 * same in both languages.
 */
#pragma once

#include "foundation/Language.h"

// The texts of the QSO channel engine in both languages.
namespace krx::terminaltexts {

// TransferMeter::sizeText fills %1 with the byte position reached so far, so a position of 1500
// shows as "1500 bytes".
inline constexpr BiText meterSize{"%1 tavua", "%1 bytes"};
// TransferMeter::speedText fills %1 with the speed worked out from its half-second ticks.
inline constexpr BiText meterSpeed{"nopeus %1 cps", "speed %1 cps"};
// This text takes two arguments: %1 goes inside the parentheses and %2 after "CONNECTED TO". Both
// languages use the same capitalised words and differ only in the last word.
inline constexpr BiText connectedEarlier{"(%1) CONNECTED TO %2 aikaisemmin",
                                         "(%1) CONNECTED TO %2 earlier"};

inline constexpr BiText transferNotBuilt{
    "Tätä siirtoa ei ole vielä tässä versiossa: yhteys katkaistaan.",
    "This transfer is not built in this version yet: the link is closed."};

inline constexpr BiText procedureSilent{
    "Asema ei ole vastannut 10 minuuttiin: yhteys katkaistaan.",
    "The station has not answered for 10 minutes: the link is closed."};

// %1 is a count of minutes, filled in by the caller.
inline constexpr BiText loginPromptMissing{
    "Kirjautumiskehotetta ei tullut %1 minuutissa: odotus päättyi.",
    "No login prompt came within %1 minutes: the wait has ended."};

// Autobin and raw file transfer. The refusals and notices of the transfer itself are built
// around the file's name: "File " + name + " received: " + bytes + " bytes, " + speed.
inline constexpr BiText autobinAlreadyRunning{
    "Joku autobin-siirto on jo käytössä. Valitse toinen kanava.",
    "One of autobin function already in action. Select other channel."};
// The caption and the question are separate strings, so each can go to its own part of a dialog.
inline constexpr BiText automaticRunning{"Joku automaattitoiminne menossa. Valitse toinen kanava.",
                                         "One of automatic function in action. Select other "
                                         "channel."};
inline constexpr BiText cancelCaption{"Keskeytys", "Canceling ?"};
inline constexpr BiText cancelReceive{"Autobin-vastaanotto menossa, keskeytetäänkö ?",
                                      "Autobin receiving in action, Canceling ?"};
inline constexpr BiText cancelSend{"Autobin-lähetys menossa, keskeytetäänkö ?",
                                   "Autobin transmission in action, Canceling ?"};
inline constexpr BiText transferRunning{"Tiedoston lähetys on jo menossa",
                                        "File transmission already in action"};
inline constexpr BiText noConnection{"Yhteyttä ei ole olemassa", "No connection exists"};
inline constexpr BiText autobinReceiveTitle{"Autobin vastaanotto", "Receiving Autobin file"};
inline constexpr BiText autobinSendTitle{"Autobin lähetys", "Transmiting Autobin file"};
inline constexpr BiText rawReceiveTitle{"Tiedostoon vastaanotto", "Receiving to file as is"};
inline constexpr BiText rawSendTitle{"Lähetys tiedostosta", "Transmit file as is"};
inline constexpr BiText rawReceiveFilter{"kaikki (*)", "All (*)"};
inline constexpr BiText fileFilter{"Kaikki (*)", "All (*)"};
inline constexpr BiText receivingCaption{"Autobin vastaanotto ", "Autobin receiving "};
inline constexpr BiText transmissionCaption{"Autobin lähetys ", "Autobin transmission "};
// The notice is built from fileNoticeStart, the name, receivedNotice or transmittedNotice, the
// byte count, noticeBytes and then the speed. The blanks at the ends of these pieces are what
// separate the parts, so they must stay.
inline constexpr BiText fileNoticeStart{"Tiedosto ", "File "};
inline constexpr BiText receivedNotice{" vastaanotettu: ", " received: "};
inline constexpr BiText transmittedNotice{" lähetetty: ", " transmited: "};
inline constexpr BiText noticeBytes{" tavua, ", " bytes, "};
// This text and terminalSendCanceled begin with a blank so that each can follow the file's name
// directly.
inline constexpr BiText mailboxSendCanceled{" siirto keskeytyi", " tranmmission canceled"};
inline constexpr BiText terminalSendCanceled{" siirto keskeytyi", " transmission canceled"};
inline constexpr BiText bbsError{"BBS virhe", "BBS error"};
inline constexpr BiText checksumError{"Tarkistussumma virhe", "Checksum error"};
// A line break separates %1 from %2, so the message shows on two lines.
inline constexpr BiText fileFailed{"Tiedostoa ei voi käyttää: %1\n%2",
                                   "The file cannot be used: %1\n%2"};
// %1 is shown inside quotes, so an empty announced size still appears as a pair of quotes.
inline constexpr BiText badSize{"Ilmoitettu koko \"%1\" ei kelpaa: siirto keskeytettiin.",
                                "The announced size \"%1\" is not usable: the transfer was "
                                "stopped."};
inline constexpr BiText noChecksum{
    "Toinen asema ei antanut tarkistussummaa: tiedostoa %1 ei voitu tarkistaa.",
    "The other station gave no checksum: the file %1 could not be checked."};
inline constexpr BiText tooLarge{"Tiedosto %1 on liian suuri lähetettäväksi.",
                                 "The file %1 is too large to send."};
inline constexpr BiText transferSilent{
    "Asema ei ole vastannut 10 minuuttiin: tiedoston %1 siirto keskeytettiin.",
    "The station has not answered for 10 minutes: the transfer of %1 was stopped."};

// The remote commands. The replies go to the remote station.
inline constexpr BiText remoteOff{"*** Virhe: Kauko-ohjauskomennot väliaikaisesti pois päältä",
                                  "*** Error: Remote command are temperary off"};
// %1 takes the time that has passed since the operator's last activity.
inline constexpr BiText keyPressed{"Viimeksi nappuloitu %1 sitten", "Keypressed action %1 ago"};
// In this text and in getMissing and remoteFileFailed, %1 is the file name the remote station
// gave.
inline constexpr BiText putExists{"*** Virhe: Levyllä on jo %1 niminen tiedosto",
                                  "*** Error: File %1 already exixts"};
inline constexpr BiText getMissing{"*** Virhe: Tiedostoa %1 ei ole levyllä",
                                   "*** Error: File %1 does not exists"};
// Each doubled backslash in the source becomes one backslash in the text that is sent.
inline constexpr BiText emptyPublicFolder{"..\\PUB hakemistossa ei ole tiedostoja.",
                                          "..\\PUB does not contain any file."};
inline constexpr BiText nameRefused{"*** Virhe: Tiedostonimi ei kelpaa",
                                    "*** Error: The file name is not allowed"};
inline constexpr BiText remoteFileFailed{"*** Virhe: Tiedostoa %1 ei voi käyttää",
                                         "*** Error: File %1 cannot be used"};
// %1 is the largest size accepted, in bytes.
inline constexpr BiText putTooLarge{"*** Virhe: Tiedosto on liian suuri (enintään %1 tavua)",
                                    "*** Error: The file is too large (at most %1 bytes)"};
// %1 counts the files the listing left out.
inline constexpr BiText moreFiles{"(ja %1 tiedostoa lisää)", "(and %1 more files)"};

// sizeStatusPanels measures these texts to set the widths of the status panels.
inline constexpr char statusPrefix[] = "Status : ";
inline constexpr char scrollLockAtStart[] = "Scroll lock off";
inline constexpr char scrollLockOn[] = "Scroll Lock On";
inline constexpr char scrollLockOff[] = "Scroll Lock Off";

} // namespace krx::terminaltexts
