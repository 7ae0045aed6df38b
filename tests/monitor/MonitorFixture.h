/*
 * Builds a monitor engine on settings made in memory and on recording collaborators, so tests can
 * drive it and then inspect what it did. MonitorFixture owns a temporary program directory, the
 * settings, the OEM conversion, a clock, the prompter, the sound and shell recorders and the send
 * recorder, and hands them to MonitorEngine through a RunContext. Members are built in declaration
 * order, so home exists before directory, and engine, declared last, is built after the objects
 * passed to it and destroyed before them. RecordingSendOperations appends every send to a list in
 * call order. DialogPrompter plays back scripted save-dialog answers and logs each dialog's
 * arguments.
 */
#pragma once

#include "FakeClock.h"
#include "FakeSeams.h"
#include "TempProgramDir.h"
#include "foundation/OemConversion.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/Settings.h"
#include "hostmode/SendOperations.h"
#include "monitor/MonitorEngine.h"

#include <QByteArrayList>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

namespace krx::test {

// Records what the monitor hands to the main window's send operations.
class RecordingSendOperations final : public SendOperations {
public:
    // One recorded send; the defaulted equality lets a test compare the whole list with an
    // expected vector in one check.
    struct Sent {
        int channel;
        QByteArray bytes;
        bool isCommand;
        ReplyKind kind;
        bool operator==(const Sent &) const = default;
    };

    // Text and raw bytes are both recorded as non-command information frames, so the record cannot
    // tell SendText from SendBytes.
    void SendText(int channel, const QByteArray &text) override {
        sent.push_back({channel, text, false, ReplyKind::InformationFrame});
    }
    void SendBytes(int channel, const QByteArray &bytes) override {
        sent.push_back({channel, bytes, false, ReplyKind::InformationFrame});
    }
    void SendCommand(int channel, const QByteArray &command, ReplyKind kind) override {
        sent.push_back({channel, command, true, kind});
    }
    // Reports no transmit room on any channel.
    int transmitRoom(int) const override { return 0; }

    std::vector<Sent> sent;
};

// Answers file dialogs from a script and remembers where each dialog opened and what it showed.
class DialogPrompter final : public Prompter {
public:
    // Keeps each message's text and icon in two parallel lists and always answers Ok.
    MessageAnswer message(const QString &, const QString &text, MessageIcon icon,
                          MessageButtons) override {
        messages << text;
        icons.push_back(icon);
        return MessageAnswer::Ok;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override {
        return std::nullopt;
    }
    std::optional<QString> openFileName(const QString &, const QString &,
                                        const QString &) override {
        return std::nullopt;
    }
    // Logs the caption, folder, filter and existing-file mode, then pops the next scripted answer;
    // with no answers left it returns nullopt, the same as a cancelled dialog.
    std::optional<QString> saveFileName(const QString &caption, const QString &directory,
                                        const QString &filter, ExistingFile existing) override {
        saveDialogs << QStringList{caption, directory, filter};
        existingFiles << existing;
        if (answers.empty())
            return std::nullopt;
        const std::optional<QString> answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // Used front first, one per save dialog; a nullopt entry also cancels that dialog.
    std::deque<std::optional<QString>> answers;
    QList<QStringList> saveDialogs;    // caption, folder, filter
    QList<ExistingFile> existingFiles; // what each dialog said becomes of an existing file
    QStringList messages;
    std::vector<MessageIcon> icons;
};

// The monitor engine with settings made in memory: the home mailbox QQ2BBS (written in lower
// case), two channels; `kieli` 1 chooses English.
class MonitorFixture {
public:
    // directory is built from home's path, which works only because home is declared first;
    // settings.language is derived from kieli, which is 0 unless the test passes another value.
    explicit MonitorFixture(int kieli = 0) : directory(home.path()) {
        settings.kieli = kieli;
        settings.language = languageFromSetting(kieli);
        settings.ownCallSetting = settings.ownCall = "QQ1ZZZ";
        settings.channelCount = 2;
        settings.homeBbs = "qq2bbs";
        settings.transportCode = 6;
        // sends goes to the engine beside the RunContext rather than inside it.
        engine = std::make_unique<MonitorEngine>(
            RunContext{directory, settings, oem, {clock, prompter, sound, shell}}, sends);
    }

    TempProgramDir home;
    ProgramDirectory directory;
    Settings settings;
    OemConversion oem;
    FakeClock clock;
    DialogPrompter prompter;
    RecordingSoundPlayer sound;
    RecordingShell shell;
    RecordingSendOperations sends;
    std::unique_ptr<MonitorEngine> engine;
};

} // namespace krx::test
