/*
 * Declares every visible string of the lists window, its popups and its search, status and
 * properties windows as constexpr BiText pairs, with the Finnish text first and the English
 * second. Callers pick a side at run time with in(language), as the menu and dialog builders do.
 * Some pairs are halves that the caller joins around a name. An end half may be empty in one
 * language, so the joined sentence still reads correctly there.
 */
#pragma once

#include "foundation/Language.h"

// The texts of the lists window and its dialogs in both languages. A hint holds the short
// text before "|" (the tooltip) and the long one after it (the status bar). A text ending in
// a blank is followed by a name or a number where it is shown.
namespace krx::listswindowtexts {

// The window title of the list of lists.
inline constexpr BiText caption{"Listojen lista", "List of lists"};
// A header view's caption is listCaptionStart, then the list name, then listCaptionEnd. In English
// the end is empty, so a list named ALL gives "Messages in list ALL".
inline constexpr BiText listCaptionStart{"Listan ", "Messages in list "};
inline constexpr BiText listCaptionEnd{" sisältö", ""};
// Shown while a list is being read in.
inline constexpr BiText readingList{"Hetki.. Luetaan listaa", "Reading List.. wait..."};
// The text for setNotice while the lists are purged.
inline constexpr BiText purgeNotice{"Listojen päivitys menossa.. Odota hetki",
                                    "Opening list.. one moment"};
// The heading over the 7plus list to the right of the lists.
inline constexpr BiText sevenPlusFiles{"Uudet vastaanotetut 7plus-tiedostot",
                                       "7+ files decoded during this session"};
// The Finnish half is empty, so in Finnish this hint carries no text at all.
inline constexpr BiText sevenPlusHint{
    "", "Double-click to execute|Double-click filename and windows executes selected file like in "
        "explore"};

// The popup and the questions of the 7plus list.
inline constexpr BiText showFile{"&Näytä", "&Show"};
// SevenPlusFilesList adds showFile, deleteFile and showSevenPlusFolder to its popup in that order.
inline constexpr BiText deleteFile{"&Poista", "&Delete"};
inline constexpr BiText showSevenPlusFolder{"Näytä hakemisto", "Show &7p Subdir"};
// Asked with Yes and No before a file that looks runnable is opened.
inline constexpr BiText runProgramQuestion{"Haluatko ajaa tämän ohjelmatiedoston ??",
                                           "Haluatko ajaa tämän ohjelmatiedoston ??"};
// deleteSelected joins the start, the file name and the end. In English the end is empty, so the
// question ends with the file name.
inline constexpr BiText deleteFileQuestionStart{"Haluatko poistaa tämän ",
                                                "Do you want to delete file "};
inline constexpr BiText deleteFileQuestionEnd{" tiedoston ??", ""};
// Why the desktop could not open a file: it is not there, or anything else.
inline constexpr BiText shellFileNotFound{"Annettua tiedostoa ei löytynyt.",
                                          "The specified file was not found."};
// Shown when Shell::open fails, and only on a double click or Enter, never from the popup's Show
// item.
inline constexpr BiText shellOpenFailed{"Jokin virhe tiedoston avauksessa.", "Error opening file."};

// The colour legend above the counter columns.
inline constexpr BiText newHint{"Uusi viesti|Näitä otsikoita ei ole vielä kuitattu nähdyiksi",
                                "New message|New message title, not receipted yet."};
// The legend hints take the same short|long form as the other hints, one for each colour of the
// status disc.
inline constexpr BiText toFetchHint{"Haettavia|Nämä viestit on merkitty haettavaksi.",
                                    "To fetch|These mesaage will be fetch from BBS."};
inline constexpr BiText unreadHint{"Lukemattomia|Nämä viestit on haettu, muttei vielä luettu",
                                   "Fetch message|These messages have fetch but not read yet."};
inline constexpr BiText toKillHint{"Poistetavat|Nämä viestit on merkitty poistettaviksi",
                                   "To kill|These message are selected to purge from harddisk."};
inline constexpr BiText readHint{
    "Luetut|Nämä viestit on haettu ja luettu",
    "Stored message|This message has fetch and read and stored to harddisk."};
// Both halves of this hint have the short text before the bar and the long one after it, like the
// others.
inline constexpr BiText notSentHint{
    "Lähettämätön tai vastaanotto virhe|Näitä ei ole lähetetty tai vastaanotossa on tapahtunut "
    "virhe",
    "Not send/fetch error|Writen message not send yet or message fetch error occured while "
    "fetch."};

// Titles of the header grid's columns.
inline constexpr BiText numberTitle{"  Numero", "  Number"};
// The type and status columns have the same one-letter title in both languages.
inline constexpr BiText typeTitle{"T", "T"};
inline constexpr BiText statusTitle{"S", "S"};
inline constexpr BiText sizeTitle{"Koko", "Size"};
inline constexpr BiText toTitle{"Kenelle", "To"};
inline constexpr BiText viaTitle{"Kautta", "Via"};
inline constexpr BiText fromTitle{"Keneltä", "From"};
inline constexpr BiText titleTitle{"Otsikko", "Title"};
// The last column title, for the time column.
inline constexpr BiText timeTitle{"B-Aika", "B-time"};

// The popup of the list of lists.
inline constexpr BiText showList{"Näytä lista", "Show list"};
// The items of the list of lists' popup appear in the order showList, repairList, closeWindow,
// toggleFontListItem, which is the order of ListsMenus' table.
inline constexpr BiText closeWindow{"Sulje ikkuna", "Close window"};
// Mends the selected list: a torn last record or headers out of order.
inline constexpr BiText repairList{"Korjaa lista", "Repair list"};
// This is a checkable item, and its check follows ListsMenus::setFontToggled together with the
// grid's font item.
inline constexpr BiText toggleFontListItem{"Vaihda &Font", "Toggle &font"};

// The popup of the header grid.
inline constexpr BiText returnItem{"&Takaisin", "Return"};
// showMessage has no accelerator, unlike the other grid items.
inline constexpr BiText showMessage{"Näytä sisältö", "Show message."};
inline constexpr BiText markItem{"&Merkitse", "&Mark"};
inline constexpr BiText replyItem{"&Vastaa", "&Reply"};
inline constexpr BiText killItem{"&Poista", "&Kill"};
inline constexpr BiText searchItem{"&Etsi", "&Search"};
// The title of the grid's submenu, which holds one item per list.
inline constexpr BiText moveToList{"Siirrä &Listaan", "Move to &List"};
inline constexpr BiText changeStatusItem{"vaihda &Statusta", "Change S&tatus"};
inline constexpr BiText propertiesItem{"&Ominaisuudet", "&Properties"};
inline constexpr BiText toggleFontGridItem{"Vaihda &font", "Toggle &font"};
// Put in front of a list name to make the status tip of each move item.
inline constexpr BiText toListHint{"Listaan ", "To list "};

// The warning for a search started in a list that has no headers.
inline constexpr BiText emptyListSearch{"Ei voi hakea tyhjästä listasta.",
                                        "Could not search empty list."};
// The count goes in at %1.
inline constexpr BiText newMessagesTip{"Uusia viestejä %1 kpl.", "New messages count %1"};

// The search window.
inline constexpr BiText searchCaption{"Etsitään viestiä", "Search message"};
// TetsiDlg::addField puts each label in a form row, next to its field and the field's hint.
inline constexpr BiText titleLabel{"Otsikko :", "Title"};
inline constexpr BiText titleFieldHint{"Otsikon teksti | Mitä tekstiä otsikosta pitäisi löytyä",
                                       "Title text|What text is part of title"};
inline constexpr BiText fromLabel{"Keneltä :", "From"};
inline constexpr BiText fromFieldHint{"Keneltä| Kenen lähettämää viestiä etsitään",
                                      "From|Who has send message"};
inline constexpr BiText toLabel{"Kenelle :", "To"};
inline constexpr BiText toFieldHint{"Kenelle| Kenelle lähetettyä viestiä etsitään",
                                    "Send to|To Whom is message send to"};
inline constexpr BiText containsLabel{"Sisältää:", "Contains"};
inline constexpr BiText containsFieldHint{"Sisätää..|Sana tai teksti, jonka messu sisältää.",
                                          "Contains....|Word or text that message should contain."};
// The checkbox text. Its state travels in SearchCriteria::mark.
inline constexpr BiText markFound{"&Valitse löydetyt otsikot luettaviksi.",
                                  "&Select found messages to be read"};
inline constexpr BiText markFoundHint{
    "", "change status to read|Mark found messages so that they will bee fetch"};
// The two direction radio buttons. Forward sends direction 1 and backward sends -1.
inline constexpr BiText forward{"&Eteenpäin", "&Forward"};
inline constexpr BiText forwardHint{"", "Search forward|Search forward for next match"};
inline constexpr BiText backward{"&Taaksepäin", "&Backward"};
inline constexpr BiText backwardHint{"", "Search backward|Search backward for next match"};
// The dialog's default button, so Enter in a field runs it.
inline constexpr BiText findNext{"Etsi seur", "Find next"};
inline constexpr BiText findNextHint{"", "Find next message header match to given details"};
inline constexpr BiText closeSearch{"Peruuta", "Close"};
inline constexpr BiText closeSearchHint{"", "Close search window"};
// Shown when all four search fields are empty, and then no search is sent. The two sentences are
// separated by \r.
inline constexpr BiText nothingToSearch{
    "Kaikki kentät eivät voi olla tyhjiä.\rEi ole mitää etsittävää.",
    "All fields can not be empty.\rThere is nothing to search."};

// The status change window.
inline constexpr BiText statusCaption{"Statuksen vaihto", "Change status"};
// Each status label ends with a character in parentheses that is the same in both languages.
inline constexpr BiText noMarking{"Ei mitään ( )", "No marking ( )"};
inline constexpr BiText toBeFetched{"Haetaan (r)", "To be fetch (r)"};
inline constexpr BiText notReadYet{"Lukematon (R)", "Not read yet (R)"};
inline constexpr BiText sevenPlus{"7plus (+)", "7plus (+)"};
inline constexpr BiText readStatus{"Luettu (Y)", "Read (Y)"};
inline constexpr BiText toBeKilled{"Poistettava (K)", "To be killed (K)"};
inline constexpr BiText notSentYet{"Lähettämätön (N)", "Not sent yet (N)"};
inline constexpr BiText unfinished{"Keskeneräinen (H)", "Unfinished (H)"};
// Both cancel and closeSearch read Peruuta in Finnish.
inline constexpr BiText cancel{"Peruuta", "Cancel"};

// The properties window.
inline constexpr BiText propertiesCaption{"Ominaisuus", "Properties"};
inline constexpr BiText save{"Tallenna", "Save"};
// The properties window's error text when the size entered is not a number.
inline constexpr BiText sizeNotNumber{"viestin koko täytyy olla numero",
                                      "Size of message must be number"};
// The labels of the properties window as an array of thirteen BiText pairs. Code reaches them by
// index rather than by name, and several pairs hold the same text on both sides.
inline constexpr BiText propertyLabels[] = {
    {"Viestin tyyppi", "Type of message"},
    {"Viestin status", "Status of message"},
    {"Viestin numero", "Number of the message"},
    {"Viestin koko tavuina", "Size of message in characters"},
    {"Adjacent BBS giving the message", "Adjacent BBS giving the message"},
    {"Polku", "Route"},
    {"Kenelle kenttä", "To field"},
    {"Viestin otsikko", "Title of message"},
    {"Viimeinen statuksen vaihto pvm BBS", "Date of last status change in BBS"},
    {"Otsikon luku päivä", "Date of read to database"},
    {"Välitä BBS:lle", "BBS to fwd"},
    {"Paikka .LST tiedostossa", "Place in .LST file"},
    {"Bulletinin ID   (BID)", "Bulletin ID   (BID)"},
};

} // namespace krx::listswindowtexts
