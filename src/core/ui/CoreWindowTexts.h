/*
 * Constant two-language texts for the setup wizard and the About box, plus Finnish-only plain
 * strings for the debug window. Each BiText holds a Finnish text and then an English one, and
 * callers pick one with `in(language)`. Texts for Qt widgets use "&" to mark the letter that Alt
 * reaches, and "%1"/"%2" are filled by `QString::arg`. Some arrays are read by index next to field
 * tables elsewhere, so their order is part of their meaning.
 */
#pragma once

#include "foundation/Language.h"

// The texts of the setup wizard, the About box and the debug window. The wizard speaks the
// language chosen on its first page (Finnish unless the system's is another); the debug
// window is a maintenance tool with its Finnish texts only.
namespace krx::corewindowtexts {

// The setup wizard, page by page.
inline constexpr BiText wizardCaption{"T4-konversio", "First setup"};
// Tab titles, paired with the pages in the order the wizard adds them: T4, TNC, program, lists,
// BBS, autocon.
inline constexpr BiText t4Page{"T4 tiedot", "T4 program"};
inline constexpr BiText tncPage{"Tnc asetukset", "TNC settings"};
inline constexpr BiText programPage{"Ohjelman tiedot", "Program"};
inline constexpr BiText listPage{"Listan tiedot", "Lists"};
inline constexpr BiText bbsPage{"Boksin asetukset", "BBS"};
inline constexpr BiText autoconPage{"Autocon", "Autocon"};

// Both languages show both names, so the field can be read before the user has chosen a language.
inline constexpr BiText languageLabel{"Kieli / &Language:", "Kieli / &Language:"};
// Index 0 is Finnish and index 1 is English; the wizard's language combo reads `index == 1` as
// English. Each name is spelled the same in both languages, so a language is always named in
// itself.
inline constexpr BiText languageNames[] = {{"Suomi", "Suomi"}, {"English", "English"}};
// The "&" makes Alt+T move focus to the folder field, because the label is made with that field as
// its buddy.
inline constexpr BiText t4FolderLabel{"&T4:n hakemisto:", "&T4 folder:"};
// Shown on the first page above the folder field, as a wrapped paragraph.
inline constexpr BiText t4Explanation{
    "Haetaan kaikki ohjelman tarvitsevat asetukset T4:n tiedostoista. Myös viestilistat "
    "muunnetaan. Tarkista varmuuden vuoksi kaikilla välilehdillä olevat tiedot.",
    "All the settings the program needs are taken from the files of T4. The message lists "
    "are converted too. Check the values on every page all the same."};
// Tells the user which fields matter most when no T4 folder is given. The setup check later
// refuses an empty own call, an empty BBS call or an empty AGW address.
inline constexpr BiText noT4Explanation{
    "Jos sinulla ei ole T4-ohjelmaa, jätä hakemisto tyhjäksi: asetukset tehdään oletusarvoista "
    "ja seuraavien sivujen tiedoista. Anna ainakin oma kutsu, postilaatikon kutsu ja yhteystapa "
    "TNC:hen.",
    "Without a T4 program, leave the folder empty: the settings are made from their defaults "
    "and the values on the next pages. Give at least your call, the call of your BBS and how "
    "the TNC is reached."};
// Describes the shortcuts the wizard sets up: Enter as the default button, Ctrl+PgUp/PgDn
// shortcuts, buddy mnemonics and Esc as reject.
inline constexpr BiText keyHelp{
    "Enter: seuraava sivu (viimeisellä sivulla Kaikki valmista) · Ctrl+PgDn / Ctrl+PgUp: "
    "sivulta toiselle · Alt+alleviivattu kirjain: kenttään · Esc: sulje tallentamatta",
    "Enter: next page (on the last page, All done) · Ctrl+PgDn / Ctrl+PgUp: from page to "
    "page · Alt+underlined letter: to a field · Esc: close without saving"};

// Label of the transport combo; the group below it changes with the chosen transport.
inline constexpr BiText transportLabel{"&Yhteystapa:", "&Transport:"};
inline constexpr BiText serialGroup{"COM-Portin asetukset", "Serial port"};
inline constexpr BiText portLabel{"&Portin numero:", "Port nu&mber:"};
// The text in brackets says that an empty device field falls back to the port number.
inline constexpr BiText deviceLabel{"&Laite (tyhjä = portin numeron mukaan):",
                                    "&Device (empty = by the port number):"};
inline constexpr BiText speedLabel{"Nopeus:", "Speed:"};
inline constexpr BiText agwGroup{"AGWPE-palvelin", "AGWPE server"};
inline constexpr BiText agwAddressLabel{"&Osoite:", "&Address:"};
inline constexpr BiText agwPortLabel{"TCP-po&rtti:", "TCP p&ort:"};
// Shown in place of the serial and AGW groups when the socket transport is chosen; the port number
// is part of the text only.
inline constexpr BiText fixedSocket{"TNC-emulaattori vastaa tämän koneen TCP-portissa 7001.",
                                    "The TNC emulator answers on TCP port 7001 of this computer."};
// The editor below this label holds one TNC command per line.
inline constexpr BiText tncLabel{"TNC:n &alustuskomennot:", "TNC &initialisation commands:"};

inline constexpr BiText ownCallLabel{"&Oma kutsu:", "&Own call:"};
inline constexpr BiText bbsCallLabel{"&BBS:n kutsu:", "&BBS call:"};
inline constexpr BiText channelsLabel{"&QSO-kanavia:", "&QSO channels:"};
inline constexpr BiText scrollBackLabel{"&Rivimuisti (riviä):", "Sc&roll-back (lines):"};
inline constexpr BiText greetingLabel{"&Tervehdys:", "Gr&eeting:"};
// All three timer fields are counted in minutes.
inline constexpr BiText timersGroup{"Ajastimet (aika minuutteina)", "Timers (in minutes)"};
inline constexpr BiText idleLabel{"&Vapaa:", "&Idle:"};
inline constexpr BiText headerFetchLabel{"&Listahaku:", "&Header fetch:"};
inline constexpr BiText messageFetchLabel{"&Messuhaku:", "&Message fetch:"};
inline constexpr BiText messagesGroup{"Viestien käsittely", "Messages"};
// Check-box texts; the "&" letters must not clash with other mnemonics on the same page.
inline constexpr BiText rxCompressed{"Pakattu v&astaanotto", "Compressed re&ception"};
inline constexpr BiText txCompressed{"Pakattu lä&hetys", "Compressed &sending"};
inline constexpr BiText paclenLabel{"&PACLEN:", "PAC&LEN:"};

// Spin box for how many headers are fetched in one block.
inline constexpr BiText blockLabel{"Otsikoita &kerralla:", "Headers per &block:"};
inline constexpr BiText gridGroup{"Listan otsikkorivin paikat", "Columns of the header list"};
// Read by index next to the wizard's grid field table: number, type, status, size, to, via, from,
// time, title. If one is reordered without the other, the labels end up on the wrong spin boxes.
inline constexpr BiText gridLabels[] = {
    {"Numero", "Number"}, {"Tyyppi", "Type"}, {"Tila", "Status"},
    {"Koko", "Size"},     {"Kenelle", "To"},  {"Kautta", "Via"},
    {"Keneltä", "From"},  {"Aika", "Time"},   {"Otsikko", "Title"}};
inline constexpr BiText unprotoGroup{"Unprotojen käsittely", "Unproto headers"};
// Texts of the unproto group on the lists page: a check box, a call field and a second check box.
inline constexpr BiText unprotoAccepted{"&Unprotoja otetaan vastaan:", "&Unprotos are taken:"};
inline constexpr BiText unprotoCallLabel{"&Pyyntöjen kutsu:", "Request &call:"};
inline constexpr BiText unprotoListing{"&listaa jos unprotoja liikaan",
                                       "&list if too many unprotos"};

// Group of the three BBS command fields: list, read and send.
inline constexpr BiText commandsGroup{"Boksin komennot", "BBS commands"};
inline constexpr BiText listCommandLabel{"&Listaus:", "&List:"};
inline constexpr BiText readCommandLabel{"L&uku:", "&Read:"};
inline constexpr BiText sendCommandLabel{"Lä&hetys:", "&Send:"};
inline constexpr BiText fieldsGroup{"Otsikkorivin kentät", "Fields of the list line"};
// Seven labels read by index next to the BBS page's field table, which has no number column. The
// order must match that table.
inline constexpr BiText fieldLabels[] = {
    {"Tyyppi", "Type"},  {"Koko", "Size"}, {"Kenelle", "To"},   {"Kautta", "Via"},
    {"Keneltä", "From"}, {"Aika", "Time"}, {"Otsikko", "Title"}};

// Check box on the autocon page, beside the list of connect files.
inline constexpr BiText noDxCluster{"EI &DX-clusteria", "No &DX cluster"};
inline constexpr BiText dxNote1{"Valitse listasta se joka on DX-clusterin",
                                "Choose from the list the one of the DX cluster"};
inline constexpr BiText dxNote2{"yhteystiedosto.", "connect file."};
// The BBS's connect file is not picked in the list. Only the DX cluster's file is.
inline constexpr BiText bbsNote{"Postilaatikon lista valitaan BBS-kutsun perusteella.",
                                "The BBS's file is chosen by the BBS call."};
// Button on the last page; Enter triggers it there because it becomes the default button.
inline constexpr BiText allDone{"&Kaikki valmista", "&All done"};
inline constexpr BiText previous{"< &Edellinen", "< &Previous"};
inline constexpr BiText next{"&Seuraava >", "&Next >"};

// The About box.
inline constexpr BiText aboutCaption{"About", "About"};
// The About box's heading label.
inline constexpr BiText productName{"Pakettiradio-ohjelma KRX", "Packet radio program KRX"};
// "%1" takes the program version and "%2" the platform text; "\r\n" puts the platform on a second
// line.
inline constexpr BiText version{"Versio %1\r\n%2", "Version %1\r\n%2"};
// "%1" takes the Qt version the program runs with at run time.
inline constexpr BiText builtWith{"Käyttöliittymä: Qt %1", "User interface: Qt %1"};
inline constexpr BiText comments{
    "WA8DED-yhteensopiville TNC:eille sekä AGW- ja Flexnet-järjestelmään. Win95/98/ME/NT/2000",
    "Use with TNC/WA8DED or AGW or Flexnet system. Win95/98/ME/NT/2000"};
// Shown when the platform reports an empty product name.
inline constexpr BiText unknownPlatform{"unknown", "unknown"};

// The debug window: Finnish only.
inline constexpr char debugCaption[] = "AB";
// Plain char arrays with no English counterpart: the debug window's labels and buttons.
inline constexpr char pollIntervalLabel[] = "Pollausväli :";
inline constexpr char fastReadLabel[] = "Pikaluvun aloitusehto :";
inline constexpr char pollBurstLabel[] = "Pikapollausvakio :";
inline constexpr char okButton[] = "Ok";
inline constexpr char cancelButton[] = "Peruuta";
inline constexpr char repairButton[] = "Korjaa lista";
inline constexpr char repairHint[] = "Korjaa valittuna olevan listan";
inline constexpr char showRules[] = "Näytä read ja epurt";
inline constexpr char hideRules[] = "Piilota read ja epurt";

} // namespace krx::corewindowtexts
