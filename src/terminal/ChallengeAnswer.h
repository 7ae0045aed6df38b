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
        Incomplete,    // the rest of the challenge is still to come: the login stays pending
    };
    Outcome outcome = Outcome::NotAChallenge;
    QByteArray answer;
};

// Answers a login challenge: a line that begins with the pending login's prompt and holds
// either a bracketed challenge or 1-based positions into the password ("3 1 5"). The
// positions' characters come first, followed by 0 to 24 random letters: an FBB BBS compares
// the first five characters of the answer line, so nothing may stand before them. The pending
// login is cleared by its challenge, answered or not.
//
// A challenge is answered whole: a line whose line end has not come yet (`lineComplete` false)
// is one only once its bracket has closed; positions alone wait for the line end, as more
// digits may follow in the next record.
ChallengeAnswer AnswerChallenge(const QByteArray &line, PendingLogin &login,
                                QRandomGenerator &random, bool lineComplete = true);

} // namespace krx
