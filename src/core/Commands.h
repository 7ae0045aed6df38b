#pragma once

#include "foundation/Channels.h"

#include <optional>

namespace krx {

// Every command of the main window's menus and toolbars.
// clang-format off: the commands in groups as the menus hold them
enum class Command {
    NewMessage,
    New7plus,
    Exit,
    Bbs,
    DxCluster,
    ConnectTo,
    FetchHeaders,
    FetchMessages,
    SendMessages,
    Disconnect,
    SysCommand,
    RxCompressed,
    TxCompressed,
    RememberPositions,
    AutoOem,
    DxSoundDelay,
    DxSpecialString,
    TimersOff,
    RemoteOff,
    AddCrlf,
    SetFont,
    HtmlViewer,
    FlexnetStatistics,
    AgwStatistics,
    Cascade,
    Tile,
    Channel1,
    Channel2,
    Channel3,
    Channel4,
    Channel5,
    Channel6,
    Channel7,
    Channel8,
    Channel9,
    Channel10,
    Monitor,
    Lists,
    Contents,
    About,
    Cut,
    Copy,
    Paste, // toolbar only
};
// clang-format on

// The commands that start an automatic procedure; their in-progress state is the engine's.
inline constexpr Command automaticCommands[] = {Command::Bbs,          Command::DxCluster,
                                                Command::FetchHeaders, Command::FetchMessages,
                                                Command::SendMessages, Command::Disconnect};

inline Command channelCommand(int channel) {
    return static_cast<Command>(static_cast<int>(Command::Channel1) + channel - 1);
}
inline std::optional<int> channelOfCommand(Command command) {
    const int n = static_cast<int>(command) - static_cast<int>(Command::Channel1) + 1;
    return n >= 1 && n <= maxChannels ? std::optional<int>(n) : std::nullopt;
}

} // namespace krx
