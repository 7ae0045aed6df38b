#pragma once

namespace krx::tncsim {

// How the simulator serves a line (TCP or a pseudo-terminal).
struct ServeOptions {
    // How a new TNC starts: in terminal mode as one just switched on, or still in host mode as
    // one whose host went away without leaving it, at a frame boundary or inside a frame.
    enum class Start { TerminalMode, HostModeAtFrameBoundary, HostModeMidFrame };

    // Milliseconds before each piece of an answer; 0 sends every answer whole at once.
    int answerDelayMs = 0;
    // One TNC for every connection, its state kept across reconnects, as a real TNC does.
    // Otherwise each connection gets a fresh TNC.
    bool keepTnc = false;
    Start start = Start::TerminalMode;
};

} // namespace krx::tncsim
