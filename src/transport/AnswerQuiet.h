#pragma once

namespace krx {

// How long a mailbox must stay silent after its last bytes before the mail dialogues take what
// it sent as its whole answer: its prompt at the end of a message, a listing or a refusal, or a
// question that waits for the title or the text. Anyone can post a bulletin holding a line
// that looks like the prompt; only the silence after the real one tells the two apart.
//
// On the air a link pauses between frames as a matter of course: at 1200 baud a full frame
// takes two seconds, a digipeater repeats a whole window of frames only after the sender has
// sent it, and a lost frame waits for the sender's retry timer. Pauses of several seconds, and
// more than ten through a digipeater, are normal; twenty seconds is beyond them. It is waited
// once per message fetched, twice per message sent (for the title and the text), and once per
// prompt of a listing.
inline constexpr int radioAnswerQuietMs = 20000;

} // namespace krx
