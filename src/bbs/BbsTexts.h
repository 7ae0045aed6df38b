#pragma once

#include "foundation/Language.h"

// The texts of the BBS procedures in both languages.
namespace krx::bbstexts {

inline constexpr BiText newestInBbs{"BBS:n uusin viesti on ", "Newest message in BBS is "};
inline constexpr BiText howManyBack{"Montako otetaan taaksepäin ?",
                                    "How many previous messages do you want to list ?"};
inline constexpr BiText listingNotRecognised{
    "Paikallinen postilaatikko ei anna otsikoita muodossa \r\n"
    "261692 BF   29352 KRX   @WW     QQ1ZZZ 0127/1730 New version....\r\n"
    "Joten sinun pitää määritellä sarakkeiden paikat KRX.INI-tiedostoon käsin",
    "Your local BBS does not give message listing in form\r\n"
    "261692 BF   29352 KRX   @WW     QQ1ZZZ 0127/1730 New version....\r\n"
    "So you should define columns to KRX.INI manualy"};

inline constexpr BiText howManyUnprotoBack{"Montako unprotoa otetaan taaksepäin ?",
                                           "How many previous unproto messages do you want to "
                                           "list ?"};
inline constexpr BiText unprotoRefused{
    "Sinulle ei anneta UNPROTOJA, tarkista asetus boksista E U -komennolla.",
    "You are not allowed to UNPROTO, Check BBS set up with command E U ."};
inline constexpr BiText unprotoNotOn{"Unprotoja ei asetettu käyttöön", "Unproto setup not ON"};
inline constexpr BiText wrongUnprotoBox{"väärä unproto kohde", "Wrong unproto box"};

// The plain message transfers: the meter captions and the notice after each message, built
// around the message's number as "Msg #" + number + " reception in progress" and
// "Message #" + number + " received: " + bytes + " bytes, " + speed.
inline constexpr BiText meterCaptionStart{"Viestin nro ", "Msg #"};
inline constexpr BiText receptionCaptionEnd{" vastaanotto menossa", " reception in progress"};
inline constexpr BiText transmissionCaptionEnd{" lähetys menossa", " transmission in progress"};
inline constexpr BiText messageNoticeStart{"Viesti nro ", "Message #"};
inline constexpr BiText receivedNotice{" vastaanotettu: ", " received: "};
inline constexpr BiText transmittedNotice{" lähetetty: ", " transmitted: "};
inline constexpr BiText noticeBytes{" tavua, ", " bytes, "};
inline constexpr BiText messageFileError{"Viestitiedostoa ei voi käyttää: ",
                                         "The message file cannot be used: "};

// The compressed transfers: why a received block was refused, and the notice after a message
// has gone ("Viesti " without "nro" there, and "transmited" as the mailbox users know it).
inline constexpr BiText badSoh{"VIRHE SOH KOODISSA", "Error SOH code"};
inline constexpr BiText badFirstStx{"VIRHE_STX_1_KOODISSA", "Error STX_1 code"};
inline constexpr BiText badSecondStx{"VIRHE_STX_2_KOODISSA", "Errror STX_2 code"};
inline constexpr BiText badEot{"VIRHE_EOT_KOODISSA", "Error EOT code"};
inline constexpr BiText checksumError{"CHECKSUM virhe", "CHECKSUM_ERROR"};
inline constexpr BiText otherResult{"oli merkki ", "return value "};
inline constexpr BiText compressedNoticeStart{"Viesti ", "Message #"};
inline constexpr BiText compressedTransmittedNotice{" lähetetty: ", " transmited: "};

// The compressed transfers when the mailbox says no. %1 is a message number, %2 its BID, and
// the mailbox's own line is quoted as it came.
inline constexpr BiText compressedFetchRefused{
    "Viestiä nro %1 ei saatu. BBS vastasi:\n%2\nTämä BBS ei anna sinulle pakattuja viestejä. "
    "Ota RX pakattu pois käytöstä tai kysy asiaa BBS:n ylläpitäjältä.",
    "Message #%1 was not fetched. The BBS answered:\n%2\nThis BBS does not give you compressed "
    "messages. Turn RX compressed off, or ask the sysop."};
inline constexpr BiText blockTooBig{
    "Viestin nro %1 pakattu lohko kasvoi yli %2 tavun: viestiä ei otettu vastaan.",
    "The compressed block of message #%1 grew past %2 bytes: the message was not taken."};
inline constexpr BiText identifierNotTaken{
    "BBS ei ottanut välitystunnusta vastaan vaan vastasi:\n%1\nViestejä ei lähetetty. Ota TX "
    "pakattu pois käytöstä tai kysy asiaa BBS:n ylläpitäjältä.",
    "The BBS did not take the forwarding identifier; it answered:\n%1\nNo message was sent. "
    "Turn TX compressed off, or ask the sysop."};
inline constexpr BiText forwardingBroken{
    "BBS vastasi:\n%1\nVälitys päättyi; viestit, joiden perillemenoa BBS ei vahvistanut, jäivät "
    "lähettämättömiksi.",
    "The BBS answered:\n%1\nThe forwarding ended; the messages the BBS did not confirm stay "
    "unsent."};
inline constexpr BiText alreadyAtBbs{
    "BBS:ssä on jo viesti, jonka BID on %2, joten viesti nro %1 merkittiin lähetetyksi. Jos et "
    "ole lähettänyt sitä ennen, sama BID on ollut jo käytössä.",
    "The BBS already has a message with BID %2, so message #%1 is marked sent. If you did not "
    "send it before, that BID was in use already."};
inline constexpr BiText proposalRejected{
    "BBS hylkäsi viestin nro %1 (BID %2). Viesti on taas keskeneräinen: korjaa se ja lähetä "
    "uudelleen.",
    "The BBS rejected message #%1 (BID %2). It is unfinished again: correct it and send it "
    "again."};
inline constexpr BiText proposalFaulty{
    "BBS:n mukaan viestin nro %1 (BID %2) ehdotuksessa on virhe. Viesti on taas keskeneräinen: "
    "korjaa se ja lähetä uudelleen.",
    "The BBS found an error in the proposal of message #%1 (BID %2). It is unfinished again: "
    "correct it and send it again."};
inline constexpr BiText heldByBbs{
    "BBS ottaa viestin nro %1 (BID %2) vastaan mutta pidättää sen ylläpitäjän tarkastettavaksi.",
    "The BBS takes message #%1 (BID %2) but holds it for its sysop to check."};
// A message the BBS did not take with the plain send command: it is unfinished again, and the
// notice quotes what the BBS answered.
inline constexpr BiText sendRefusedStart{"BBS ei ottanut vastaan viestiä nro ",
                                         "The BBS did not take message #"};
inline constexpr BiText sendRefusedAnswer{". Se vastasi: ", ". It answered: "};
inline constexpr BiText sendRefusedEnd{
    "Viesti on nyt keskeneräinen: korjaa se ja lähetä uudelleen.",
    "The message is unfinished now: correct it and send it again."};

} // namespace krx::bbstexts
