#pragma once

#include <QByteArray>

namespace krx::tncsim {

// A user's login at an FBB telnet port, kept from the radio side: answers "Callsign :" with
// the call marked binary (".CALL": the BBS then neither doubles 0xFF nor adds LF after CR, on
// text and compressed frames alike) and "Password :", and hides everything up to the first
// line after "Logon Ok...", so what follows is, byte for byte, what the BBS says on the air to
// a station that connects. Works on the bytes as they come; the login's own lines end in CR LF.
class TelnetLogin {
public:
    // More hidden text than this without the next step of the login is no FBB login.
    static constexpr int maxHidden = 4096;

    struct Step {
        QByteArray reply;  // for the BBS
        QByteArray passed; // for the radio side, once logged in
    };

    // Marks a call as a binary login.
    static constexpr char binaryMark = '.';

    TelnetLogin(const QByteArray &call, QByteArray password);

    Step feed(const QByteArray &text);
    bool isDone() const { return stage_ == Stage::Done; }
    bool hasFailed() const { return hidden_.size() > maxHidden; }
    // What the BBS said since the last step, such as why it refused the login.
    QByteArray lastWords() const { return hidden_.trimmed(); }

private:
    enum class Stage { Call, Password, Logon, BlankLines, Done };

    QByteArray call_;
    QByteArray password_;
    Stage stage_ = Stage::Call;
    QByteArray hidden_;
};

} // namespace krx::tncsim
