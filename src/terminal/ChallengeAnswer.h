#pragma once

#include "terminal/PendingLogin.h"

#include <QByteArray>

class QRandomGenerator;

namespace krx {

// What a received line means for a channel's pending login.
struct ChallengeAnswer {
    enum class Outcome {
        NotAChallenge, // no login pending, another line, or the prompt alone
        Answered,      // `answer` (CR included) is sent and shown
        Unanswerable,  // items that are not positions of the password: nothing is sent
    };
    Outcome outcome = Outcome::NotAChallenge;
    QByteArray answer;
};

// Answers a login challenge: a line that begins with the pending login's prompt and holds
// either a bracketed challenge or 1-based positions into the password ("3 1 5"). The
// positions' characters come first, followed by 0 to 24 random letters: an FBB BBS compares
// the first five characters of the answer line, so nothing may stand before them. The pending
// login is cleared by its challenge, answered or not.
ChallengeAnswer AnswerChallenge(const QByteArray &line, PendingLogin &login,
                                QRandomGenerator &random);

} // namespace krx
