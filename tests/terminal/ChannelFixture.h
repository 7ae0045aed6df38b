#pragma once

#include "FakeClock.h"
#include "FakeSeams.h"
#include "TempProgramDir.h"
#include "foundation/OemConversion.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/Settings.h"
#include "hostmode/SendOperations.h"
#include "terminal/DxSpotAlert.h"
#include "terminal/QsoChannel.h"

#include <QByteArrayList>
#include <functional>
#include <memory>

namespace krx::test {

// Records what a channel sends and, like the main window, echoes sent text back to the
// channel with display code 8.
class RecordingSendOperations final : public SendOperations {
public:
    void SendText(int channel, const QByteArray &text) override {
        channels << channel;
        texts << text;
        if (echo)
            echo->ShowText(text, 8);
    }
    void SendBytes(int channel, const QByteArray &bytes) override {
        channels << channel;
        bytesSent << bytes;
    }
    void SendCommand(int channel, const QByteArray &command, ReplyKind kind) override {
        channels << channel;
        commands << command;
        commandKinds << kind;
    }
    int transmitRoom(int) const override { return room; }

    void clear() {
        channels.clear();
        texts.clear();
        bytesSent.clear();
        commands.clear();
        commandKinds.clear();
    }

    ChannelEndpoint *echo = nullptr;
    int room = 0; // the transmit-room figure the pacing of sent data reads
    QList<int> channels;
    QByteArrayList texts;
    QByteArrayList bytesSent;
    QByteArrayList commands;
    QList<ReplyKind> commandKinds;
};

// A QSO channel engine with settings made in memory: no settings file and no host-mode
// control. `adjust` changes the settings from those of a plain run with the own call QQ1ZZZ,
// four channels and the home mailbox QQ2BBS.
class ChannelFixture {
public:
    using Adjust = std::function<void(Settings &)>;

    explicit ChannelFixture(const Adjust &adjust = {}, int channel = 1)
        : directory(home.path()), quiet(clock) {
        settings.ownCallSetting = settings.ownCall = "QQ1ZZZ";
        settings.channelCount = 4;
        settings.homeBbs = "QQ2BBS";
        if (adjust)
            adjust(settings);
        quiet.timer().setInterval(settings.dxSoundGapMs);
        engine = std::make_unique<QsoChannel>(channel, context(), send, channelStates);
        send.echo = engine.get();
    }

    ChannelContext context() {
        return {{directory, settings, oem, {clock, prompter, sound, shell}}, quiet.timer()};
    }

    QByteArrayList rxLines() const {
        QByteArrayList lines;
        for (int i = 0; i < engine->rx().lineCount(); ++i)
            lines << engine->rx().line(i);
        return lines;
    }

    void setLinkState(LinkState state) { engine->channelState().linkState = state; }

    // A link-status record as the host-mode link delivers it, shown and then processed.
    void linkStatus(const QByteArray &text) { response(3, text + '\r'); }
    void response(int code, const QByteArray &text) {
        HostResponse record;
        record.channel = engine->channel();
        record.code = code;
        record.text = text;
        const bool textCode = code >= 1 && code <= 5;
        record.length = code == 0 ? 0 : textCode ? int(text.size()) - 1 : int(text.size());
        engine->ShowText(record.text, code);
        engine->ProcessResponse(record);
    }

    TempProgramDir home;
    ProgramDirectory directory;
    Settings settings;
    OemConversion oem;
    FakeClock clock;
    ScriptedPrompter prompter;
    RecordingSoundPlayer sound;
    RecordingShell shell;
    DxQuietPeriod quiet;
    ChannelStates channelStates;
    RecordingSendOperations send;
    std::unique_ptr<QsoChannel> engine;
};

} // namespace krx::test
