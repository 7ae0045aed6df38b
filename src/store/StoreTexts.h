/*
 * Fixed texts of the message store, each a BiText holding a Finnish and an English version that is
 * picked by language with in(). Many messages are built from two halves: an opening text and a
 * matching End text that starts with a blank, with a list name, a file name or a count shown
 * between them. The later texts instead carry %1 and %2 places to fill. Most texts that say the
 * same thing in several places are kept as separate constants, so each one can change on its own.
 */
#pragma once

#include "foundation/Language.h"

// The texts of the message store in both languages. A text ending in a blank is followed by
// a name, a path or a number where it is shown; %1 and %2 are filled in.
namespace krx::storetexts {

// Opens the message for a list name that is not in the catalog; unknownListEnd closes it after the
// name.
inline constexpr BiText unknownList{"Ei moista listaa ", "List "};
inline constexpr BiText unknownListEnd{" ole olemassa !!", " does not exists !!"};

// Same pattern as unknownList, but missingRuleListEnd points the user to READ.INI, so it covers a
// list that read.ini names but the catalog lacks.
inline constexpr BiText missingRuleList{"Listaa ", "List "};
inline constexpr BiText missingRuleListEnd{" ei ole olemassa. Tarkista READ.INI !!",
                                           " does not exists. Check READ.INI !!"};

// Each of these opens a message that names a store function and then the file it could not find. A
// file name follows, and then fileMissingEnd or fileMissingEndWide closes the message.
inline constexpr BiText searchFileMissing{"funkt haettavat. Tiedostoa ", "funct search. File "};
inline constexpr BiText fetchFileMissing{"funkt mikahaetaan. Tiedostoa ",
                                         "funct what fetch. File "};
inline constexpr BiText fetchDoneFileMissing{"funkt kaikkituli tiedostoa ", "funct all in. File "};
inline constexpr BiText transmitFileMissing{"funkt lahetettavat. Tiedostoa ",
                                            "funct transmit. File "};
inline constexpr BiText countFileMissing{"funkt listanarvot. Tiedostoa ",
                                         "funct listvalues. File "};
inline constexpr BiText purgeFileMissing{"funkt puhdistus. Tiedostoa ", "funct purge. File "};
inline constexpr BiText fileMissingEnd{" ei muka löydy", " does not exists"};
// Kept apart from fileMissingEnd because its Finnish text spaces its words differently; the
// English halves are the same.
inline constexpr BiText fileMissingEndWide{" ei  muka löydy", " does not exists"};

// The list's file name goes between this text and listCorruptedEnd, and listCorruptedRepair is
// shown after both.
inline constexpr BiText listCorrupted{"Lista ", "List file "};
inline constexpr BiText listCorruptedEnd{" on vahingoittunut", " is corrupted"};
// Said after a corrupt list on a line of its own: the program never cuts a list by itself.
inline constexpr BiText listCorruptedRepair{
    "Listojen listan valikon komento \"Korjaa lista\" korjaa sen ja jättää tiedoston "
    "entisellään varmuuskopioksi .bak.",
    "The command \"Repair list\" in the menu of the list of lists mends it and keeps the file "
    "as it was as a .bak backup."};

// Its Finnish text is the same as that of repairWriteFailed, but its English text differs, so the
// two are not interchangeable.
inline constexpr BiText purgeWriteFailed{"Listojen puhdistus ei talleta oikein",
                                         "Purge of lists does not OK"};

// The repair of a list speaks Finnish only.
inline constexpr BiText repairWriteFailed{"Listojen puhdistus ei talleta oikein",
                                          "Listojen puhdistus ei talleta oikein"};
// Like repairWriteFailed, these carry the Finnish text in both language slots, so in() gives the
// same result whichever language is chosen.
inline constexpr BiText repairFileMissing{"funkt puhdistus. Tiedostoa ",
                                          "funkt puhdistus. Tiedostoa "};
inline constexpr BiText repairFileMissingEnd{" ei muka löydy", " ei muka löydy"};
// A count of dropped extra headers goes between repairDropped and repairDroppedEnd.
inline constexpr BiText repairDropped{"oli ", "oli "};
inline constexpr BiText repairDroppedEnd{" kpl ylimääräisiä otsikoita",
                                         " kpl ylimääräisiä otsikoita"};

// A two-line text: \r\n separates the rule from what happens to offending lines. readIniTab
// repeats it for read.ini.
inline constexpr BiText epurtTab{
    "Tabulatori/sarkain merkkiä ei saa käyttää epurt.ini tiedostossa.\r\n"
    "Kaikki TAB merkin sisältämät rivit jätetään huomioimatta.",
    "TAB character is not allowed in epurt.ini file.\r\n"
    "All lines including TAB character are ignored."};
inline constexpr BiText readIniTab{
    "Tabulatori/sarkain merkkiä ei saa käyttää read.ini tiedostossa.\r\n"
    "Kaikki TAB merkin sisältämät rivit jätetään huomioimatta.",
    "TAB character is not allowed in read.ini file.\r\n"
    "All lines including TAB character are ignored."};

// Neither text has a blank at the end, so nothing is meant to be appended to them.
inline constexpr BiText sizeFieldFault{"ei toimi näinkään", "Size field not OK"};
inline constexpr BiText unprotoSizeError{"messun kokoa ei saanut irti",
                                         "Size of message, format error"};

// The lone \r breaks the text into two lines, unlike the \r\n used in the tab texts.
inline constexpr BiText searchNotFound{
    "Tästä listasta ei löytynyt\rhakuehdot täyttävää viestiä.",
    "A message matching the search\rcriteria could not be found."};

// Bare words with no blanks around them, unlike the opening and closing halves above.
inline constexpr BiText totalLabel{"KAIKKIAAN", "TOTAL"};
inline constexpr BiText groupLabel{"RYHMÄ", "GROUP"};

// Texts of this program's own, for faults the store now guards against.
inline constexpr BiText fileErrorDetail{"Tiedosto: %1\nSyy: %2", "File: %1\nReason: %2"};
// Complete sentences, shown without anything appended.
inline constexpr BiText fileOperationFailed{"Tiedoston käsittely epäonnistui.",
                                            "A file operation failed."};
// %1 is the missing list file and %2 is the backup it was restored from.
inline constexpr BiText listRestored{
    "Listatiedosto %1 puuttui. Se palautettiin varmuuskopiosta %2.",
    "The list file %1 was missing. It was restored from its backup %2."};
// Goes with StoreStartup::run giving nothing when epurt.ini names fewer than two lists.
inline constexpr BiText tooFewLists{
    "Tiedostossa epurt.ini pitää olla vähintään kaksi listaa: oma lista ja oletuslista.",
    "The file epurt.ini must name at least two lists: the personal list and the default list."};
inline constexpr BiText numberNotSaved{"Viestinumeroa ei saatu talteen.",
                                       "A message number could not be saved."};
// Why a file operation did not happen, when the program found it out itself.
inline constexpr BiText noSuchFile{"Tiedostoa ei ole", "No such file"};
// %1 in noSuchHeader is a header; in headerGone, %1 is the message number and %2 is the list.
inline constexpr BiText notWholeRecords{"Pituus ei ole otsikkotietueiden kokonaismonikerta",
                                        "The length is not a whole number of header records"};
inline constexpr BiText noSuchHeader{"Listassa ei ole otsikkoa %1",
                                     "There is no header %1 in the list"};
inline constexpr BiText headerGone{"Viestin %1 otsikkoa ei enää ole listassa %2",
                                   "The header of message %1 is no longer in list %2"};
inline constexpr BiText folderNotCreated{"Kansiota ei voitu luoda",
                                         "The folder could not be created"};
inline constexpr BiText readBackDiffers{"Takaisin luettu rivi ei ole sama",
                                        "The line read back differs"};
// %1 is filled with a number of bytes.
inline constexpr BiText lengthInBytes{"%1 tavua", "%1 bytes"};

// Covers a list whose length cannot be divided into records of the older format, so it is left
// unconverted.
inline constexpr BiText listNotConverted{
    "Listaa ei voitu muuntaa uuteen muotoon, koska sen pituus ei sovi vanhaan muotoon.",
    "The list could not be converted to the new format: its length does not fit the old one."};

} // namespace krx::storetexts
