/*
 * Holds the composer window's user-visible strings as BiText pairs, Finnish first and English
 * second. Tlahetys picks one side with .in(language) for its titles, labels, menu items, file
 * filters and questions. The entries are grouped by where they appear: the header and buttons, the
 * text commands, closing and replying.
 */
#pragma once

#include "foundation/Language.h"

// The texts of the composer in both languages. A hint holds the short text before "|" (the
// tooltip) and the long one after it (the status bar). A text ending in a blank is followed
// by a call where it is shown.
namespace krx::composertexts {

// Window title, set in the Tlahetys constructor.
inline constexpr BiText caption{"Viestin kirjoitus", "Message write"};
inline constexpr BiText headerBox{"Otsikkotiedot", "Header information"};
inline constexpr BiText toLabel{"Kenelle:", "To:"};
inline constexpr BiText viaLabel{"Kautta:", "Via:"};
inline constexpr BiText titleLabel{"Aihe:", "Title:"};
inline constexpr BiText privateBox{"Yksityinen", "Private"};
// Label of the button that saves the message as not sent; the next one saves it as unfinished.
inline constexpr BiText toBeSent{"Lahetettäväksi", "To be sent"};
inline constexpr BiText unfinished{"Keskeneräinen", "Unfinished"};

// The Finnish halves have blanks around the "|" and the English ones do not, so a split on it must
// trim.
inline constexpr BiText privateViaHint{
    "Vastaanottajan postilaatikko | Mihin Postilaatikkoon viesti lähetetään",
    "Receiver mailbox|To which mailbox message is send"};
inline constexpr BiText bulletinViaHint{
    "Bulletiinin jakelualue | Minne alueelle halutaan bulletiini lähettää",
    "Bulletin area|Bulletin distribution area"};

// The text commands.
inline constexpr BiText editMenu{"&Muokkaa", "&Edit"};
// "&" marks the letter of the keyboard mnemonic in Qt texts.
inline constexpr BiText cut{"&Leikkaa", "Cu&t"};
inline constexpr BiText copy{"&Kopioi", "&Copy"};
inline constexpr BiText paste{"L&iitä", "&Paste"};
inline constexpr BiText selectAll{"&Valitse kaikki", "&Select All"};
inline constexpr BiText signature{"&Allekirjoitus", "Si&gnature"};
inline constexpr BiText insertFile{"Liitä &tiedosto..", "&Insert File"};
inline constexpr BiText loadBaseFile{"&Hae pohjaksi", "&Load base file ."};
inline constexpr BiText closeItem{"&Poistu", "Save"};
inline constexpr BiText toggleFont{"Vaihda &font", "Toggle &font"};
// Qt file dialog filter: ";;" separates the filters, each with its patterns in brackets. Used when
// choosing a file to insert or load.
inline constexpr BiText fileFilter{"Teksti (*.txt);;Kaikki (*)",
                                   "Text files (*.txt);;All files (*)"};

// Shown when sign.txt cannot be read from the program directory.
inline constexpr BiText signatureMissing{
    "Luo ensin SIGN.TXT tiedosto hakemistoon, jossa ohjelma on",
    "You should create file SIGN.TXT to same directory with program"};
// Shown when reading a quoted, inserted, loaded or dropped file fails.
inline constexpr BiText fileOpeningFailed{"Avaus ei onnistu !!", "File opening failed !!"};

// Closing.
inline constexpr BiText question{"Kysymys", "Question"};
// mayClose picks this question or the next one by whether the Unfinished button was pressed.
inline constexpr BiText saveUnfinished{
    "Haluatko tallentaa muutokset keskeneräiseksi odottamaan ?",
    "Do you want to save changes and hold the message as unfinished"};
inline constexpr BiText saveToBeSent{"Haluatko tallentaa muutokset lähetettäväksi?",
                                     "Do you want to save changes to be transmitted?"};
// Shown when save refuses a message to be sent that has an empty or blank title.
inline constexpr BiText titleMissing{
    "Lähetettävällä viestillä pitää olla aihe. Kirjoita aihe tai tallenna viesti keskeneräisenä.",
    "A message to be sent needs a title. Write one, or save the message as unfinished."};

// Replying.
inline constexpr BiText replyAsBulletin{"Vastataanko bulletiinina ?", "Reply as bulletin ?"};
// The station's call goes between this and the next text, which is why both keep a blank at their
// joining end.
inline constexpr BiText addToBookStart{"Lisätäänkö ", "Add "};
inline constexpr BiText addToBookEnd{" osoitekirjaan ?", " to address book ?"};
// Caption of the note input; the call goes between this and the next text.
inline constexpr BiText noteCaptionStart{"Huomautus kenttä ", "Note for "};
inline constexpr BiText noteCaptionEnd{" asemalle", " station"};
inline constexpr BiText notePrompt{"Teksti ", "Text "};
// Shown when the address book refuses the new line.
inline constexpr BiText addressBookNotSaved{"Osoitekirjaan ei voitu lisätä riviä.",
                                            "The line could not be added to the address book."};

} // namespace krx::composertexts
