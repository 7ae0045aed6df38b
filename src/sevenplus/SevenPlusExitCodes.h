#pragma once

// The coder's exit codes, as its command line reports them.
namespace krx::sevenplusexit {

inline constexpr int ok = 0;
inline constexpr int writeError = 1;
inline constexpr int fileNotFound = 2;
inline constexpr int noHeader = 3;
inline constexpr int wrongPart = 4;
inline constexpr int headerCorrupt = 5;
inline constexpr int badReport = 7; // error report, correction or index file unusable
inline constexpr int tooManyParts = 8;
inline constexpr int bit8Stripped = 9;
inline constexpr int errorReportWritten = 11;
inline constexpr int sizeMismatch = 15; // original and error report disagree on the size
inline constexpr int correctionIncomplete = 16;
inline constexpr int timestampDiffers = 18;
inline constexpr int emptyFile = 20;

} // namespace krx::sevenplusexit
