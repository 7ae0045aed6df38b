#pragma once

// The codes of a channel's `Procedure`: which automatic procedure runs on it and in which
// phase. The phases of each transfer are named with the procedure that owns them.
namespace krx::procedures {

inline constexpr int none = 0;

// The codes an automation command starts its connect script with.
inline constexpr int connectWait = 1;
inline constexpr int headerListingFetch = 2;
inline constexpr int plainFetch = 4;
inline constexpr int plainSend = 6;
inline constexpr int compressedFetch = 10;
inline constexpr int compressedSend = 13;
inline constexpr int sysopLogin = 38;

// The phases of the header listing fetch after its first prompt.
inline constexpr int listingReceive = 3;
inline constexpr int listingProbe = 36;

// The phases of the plain message fetch and send after their first prompt.
inline constexpr int plainFetchReceive = 5;
inline constexpr int plainSendTitle = 7;
inline constexpr int plainSendText = 8;
inline constexpr int plainSendData = 9;
inline constexpr int plainSendLastPrompt = 37;

// The phases of the compressed fetch and send after their first prompt.
inline constexpr int compressedFetchIdentified = 11;
inline constexpr int compressedSendMore = 14;
inline constexpr int compressedSendProposed = 15;
inline constexpr int compressedSendLast = 16;
inline constexpr int compressedSendQuit = 17;
inline constexpr int compressedSendData = 18;

// The phases of the autobin transfers, mailbox and terminal variants, and the raw file send.
inline constexpr int autobinReceiveMailbox = 21;
inline constexpr int autobinReceiveMailboxChecksum = 23;
inline constexpr int autobinReceiveExtendedChecksum = 40;
inline constexpr int autobinSendMailbox = 24;
inline constexpr int autobinSendMailboxData = 25;
inline constexpr int autobinSendMailboxChecksum = 26;
inline constexpr int rawFileSend = 27;
inline constexpr int autobinReceiveTerminal = 30;
inline constexpr int autobinReceiveTerminalChecksum = 32;
inline constexpr int autobinSendTerminal = 33;
inline constexpr int autobinSendTerminalData = 34;
inline constexpr int autobinSendTerminalChecksum = 35;

// The phases whose bytes are binary data and not for the RX pane.
inline constexpr int compressedFetchData = 12;
inline constexpr int autobinReceiveMailboxData = 22;
inline constexpr int autobinReceiveTerminalData = 31;
inline constexpr int autobinReceiveExtendedData = 39;

} // namespace krx::procedures
