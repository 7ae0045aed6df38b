#pragma once

namespace krx {

class Clock;
class Prompter;
class Shell;
class SoundPlayer;

// The services of the platform that the engines reach through seams.
struct Services {
    Clock &clock;
    Prompter &prompter;
    SoundPlayer &sound;
    Shell &shell;
};

} // namespace krx
