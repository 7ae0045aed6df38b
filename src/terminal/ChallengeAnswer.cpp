/*
 * Turns a received line into the answer for a pending login. A bracketed challenge is passed to
 * `salasana`; a list of positions picks those characters of the password and pads them with random
 * letters, and the result is sent with CR.
 */
#include "terminal/ChallengeAnswer.h"

#include "sevenplus/LoginChallenge.h"

#include <QByteArrayList>
#include <QRandomGenerator>
#include <optional>

namespace krx {

namespace {

// Because sizeof counts the terminating NUL, the index below uses sizeof - 1 and so stays in
// 0..51.
constexpr char answerAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// bounded(25) gives 0 to 24 filler letters inclusive.
constexpr int mostFillerLetters = 24;

// The characters of the password at the positions, or nothing when an item is no position.
std::optional<QByteArray> charactersAt(const QByteArray &positions, const QByteArray &password) {
    QByteArray characters;
    for (const QByteArray &item : positions.split(' ')) {
        bool isNumber = false;
        const int position = item.toInt(&isNumber);
        // One bad item rejects the whole list. An empty item from a double space is no number
        // either. Example: "3 1 5" with password "secret" gives "cse".
        if (!isNumber || position < 1 || position > password.size())
            return std::nullopt;
        characters += password.at(position - 1);
    }
    return characters;
}

} // namespace

ChallengeAnswer AnswerChallenge(const QByteArray &line, PendingLogin &login,
                                QRandomGenerator &random, bool lineComplete) {
    // Only the line is upper-cased, so its case does not matter while the stored prompt is
    // compared as it is.
    if (login.password.isEmpty() || !line.toUpper().startsWith(login.passwordPrompt))
        return {};
    const QByteArray rest = line.mid(login.passwordPrompt.size()).trimmed();
    if (rest.isEmpty())
        return {}; // the challenge may follow on the next line
    if (!lineComplete && !rest.endsWith(']'))
        return {ChallengeAnswer::Outcome::Incomplete, {}};
    // The password is taken out before any answer is built, so an unanswerable challenge also ends
    // the login, and a later challenge line meets an empty password and counts as NotAChallenge.
    const QByteArray password = std::exchange(login.password, {});

    QByteArray answer;
    if (rest.contains('[')) {
        answer = salasana(rest, password, login.challengeMode);
    } else if (const std::optional<QByteArray> characters = charactersAt(rest, password)) {
        answer = *characters;
        const int filler = int(random.bounded(mostFillerLetters + 1));
        for (int i = 0; i < filler; ++i)
            answer += answerAlphabet[random.bounded(int(sizeof answerAlphabet) - 1)];
    }
    // Both branches leave `answer` empty on failure: `salasana` returning nothing, or
    // `charactersAt` rejecting the list.
    if (answer.isEmpty())
        return {ChallengeAnswer::Outcome::Unanswerable, {}};
    return {ChallengeAnswer::Outcome::Answered, answer + '\r'};
}

} // namespace krx
