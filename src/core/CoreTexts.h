/*
 * Holds the fixed texts the core shows in message boxes, input prompts, the main window and the
 * connect-script chooser. Each BiText holds the Finnish text first and the English one second, and
 * callers take one of them with in() for the current language. A %1 in a text is filled with
 * QString::arg where it is shown. In a text like missingScript that is the script's file name, and
 * in dxSoundDelayRange it is the highest number of minutes.
 */
#pragma once

#include "foundation/Language.h"

// The texts of the application core in both languages. A text ending in a blank is followed
// by a number or a name where it is shown.
namespace krx::coretexts {

inline constexpr BiText applicationTitle{"KRX Vizuzad", "KRX packet"};
inline constexpr BiText listStatusHint{"Listojen tilatietoja.", "Message list status"};

// Shown before the wrong channel count, with wrongChannelCountAfter after it. The English ending
// is empty, so only the Finnish text gets a unit after the number.
inline constexpr BiText wrongChannelCountBefore{"väärä määrä QSO ikkunoita ",
                                                "Wrong count of QSO wíndows "};
inline constexpr BiText wrongChannelCountAfter{" kpl", ""};

inline constexpr BiText firstRunWarning{
    "Et ole muokannut KRX.INI EPURT.INI ja READ.INI tiedostoja readme.txt tiedoston ohjeiden\r\n"
    "mukaan. Näitä kolmea tiedostoa pitää muokata, jotta KRX-ohjelma toimii järkevästi !!"
    "\r\n\r\n"
    "Voit tarkastella ohjelmaa ilmankin, mutta kaikki toiminnat eivät ole päällä",
    "You haven't made necessary changes to the files KRX.INI EPURT.INI ja READ.INI,\r\n"
    "as said in the manual, edit these files to make KRX works correctly !!"
    "\r\n\r\n"
    "You can have a look at the program, but most functions are not working."};

inline constexpr BiText purgeQuestion{"Poistetaanko vanhat otsikot lopetettaessa ?",
                                      "Exiting program. Should expired messages be deleted?"};
inline constexpr BiText purgeQuestionCaption{"Lopetus", "Ending program"};

inline constexpr BiText settingsWriteFailed{"Asetusta ei voitu tallentaa: %1",
                                            "A setting could not be saved: %1"};

// Its %1 is the transport number the settings asked for.
inline constexpr BiText transportNotAvailable{
    "Yhteystapaa EMU=%1 ei ole tässä versiossa. Käytettävissä: 0 (TNC sarjaportissa) ja 6 "
    "(TNC-emulaattori TCP-portissa 7001).",
    "Transport EMU=%1 is not available in this version. Available: 0 (TNC on a serial port) "
    "and 6 (TNC emulator on TCP port 7001)."};

// The automation commands.
inline constexpr BiText alreadyConnected{"Tällä kanavalla on jo yhteys menossa",
                                         "This channel is already connected"};
// Shown by Bbs, FetchHeaders, SendMessages, SysCommand and chooserClosed. FetchMessages shows
// automationRunningStop, whose English text is the same and whose Finnish text only adds a closing
// period.
inline constexpr BiText automationRunning{
    "Tällä kanavalla on jo menossa jokin automaattitoiminnoista",
    "An automatic function is already in progress on this channel."};
inline constexpr BiText automationRunningStop{
    "Tällä kanavalla on jo menossa jokin automaattitoiminnoista.",
    "An automatic function is already in progress on this channel."};
inline constexpr BiText cancelCaption{"Keskeytys", "Canceling"};
// A single CR splits the question into two lines in the confirm box. The box defaults to No,
// because Yes cancels the running fetch.
inline constexpr BiText cancelHeaderFetch{"Listan haku on jo menossa\rlopetetaako ?",
                                          "List is fetching now\rShould it cancel ?"};
inline constexpr BiText cancelMessageFetch{
    "Viestien haku on jo menossa.\rLopetetaako ?",
    "Fetching messages in progress.\rShould it be cancelled ?"};
inline constexpr BiText cancelSending{"Viestien lähetys on jo menossa\rlopetetaako ?",
                                      "Message sending in progress\rShould it cancel ?"};
inline constexpr BiText nothingToFetch{"Ei haettavia viestejä.", "No messages to fetch."};
inline constexpr BiText nothingToSend{"Ei lähetettäviä viestejä", "No messages to send"};
// Its %1 is the bare file name, with no folder, so the box names only the script's file.
inline constexpr BiText missingScript{
    "Script tiedosto %1 ei ole määritelty.\r\nSe pitää määritellä ensin !\r\n"
    "Editori ikkuna avataan tätä varten",
    "Script file %1 does not exists.\r\nIt should de defined first !\r\n"
    "Editor window will open for edit"};
// The caption says 0 turns the timer off, and DxSoundDelay accepts 0 as well as text that is no
// number, which it reads as 0.
inline constexpr BiText dxSoundDelayCaption{"DX aanien minimi aikaero. 0=ajastin pois käytöstä",
                                            "DX sound delay. 0=disable timer"};
inline constexpr BiText dxSoundDelayPrompt{"Aika minuutteina", "Time in minutes"};
inline constexpr BiText dxSoundDelayRange{"DX-äänien väliaika on 0 - %1 minuuttia.",
                                          "The DX sound delay is 0 to %1 minutes."};
// DxSpecialString stores an empty answer as it is, which matches this caption's empty entry.
inline constexpr BiText dxStringCaption{"DX etsittävä merkkijono. Tyhjä lopettaa etsimisen",
                                        "DX string to found. Empty disable search"};
inline constexpr BiText dxStringPrompt{"String", "String"};

// The connect-script chooser.
inline constexpr BiText chooserCaption{"Yhteys CH %1", "Connection CH %1"};
inline constexpr BiText chooserTitle{"Yhteys..", "Connection.."};
inline constexpr BiText editingCaption{"Editoidaan..", "Editing.."};
inline constexpr BiText okButton{"OK", "OK"};
inline constexpr BiText cancelButton{"Peruuta", "Cancel"};
inline constexpr BiText saveButton{"Tallenna", "Save"};
inline constexpr BiText connectItem{"Yhteys", "Connect"};
inline constexpr BiText modifyItem{"Muokkaa", "Modify"};
inline constexpr BiText newItem{"Uusi", "New"};
inline constexpr BiText deleteItem{"Poista", "Delete"};
inline constexpr BiText fileNameCaption{"Tiedoston nimi", "File name"};
inline constexpr BiText fileNamePrompt{"Nimi ilman päätettä", "Name without extension"};
inline constexpr BiText deleteQuestion{"Haluatko poistaa tämän %1 Connect-tiedoston ??",
                                       "Do you want to delete Connect script %1"};
// Its %1 is the name the user typed for the script, shown as given.
inline constexpr BiText scriptNameRefused{
    "Nimeä %1 ei voi käyttää: skriptin nimessä ei saa olla kansiota eikä \"..\".",
    "The name %1 cannot be used: a script name holds no folder and no \"..\"."};
inline constexpr BiText scriptNotSaved{"Skriptiä ei voitu tallentaa: %1",
                                       "The script could not be saved: %1"};

} // namespace krx::coretexts
