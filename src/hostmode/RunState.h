#pragma once

namespace krx {

// What host-mode control asks of the program above it about the state of the run.
class RunState {
public:
    virtual ~RunState() = default;
    // No settings file was found; nothing is sent and nothing is written at the end.
    virtual bool firstRun() const = 0;
    // The settings were never edited: the TNC gets nothing.
    virtual bool notConfigured() const = 0;
    // The user closed the program: host mode ends at the next response.
    virtual bool closingRequested() const = 0;
    // Extra polls for a channel whose received frames wait in the TNC.
    virtual int pollBurst() const = 0;
};

} // namespace krx
