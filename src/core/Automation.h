#pragma once

#include "core/Commands.h"
#include "foundation/Language.h"

#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <set>

namespace krx {

class Engine;

// The automatic commands of the Connection menu: connect to the home BBS or the DX cluster
// or by a chosen script, fetch headers, fetch and send messages, disconnect, the sysop login;
// the fetch and idle timers; the DX alert settings. A command takes a free channel, starts a
// connect script there with its procedure and stays disabled until the channel's procedure
// ends. A command a timer starts never shows a box.
class Automation : public QObject {
    Q_OBJECT
public:
    enum class Origin { User, Timer };

    static constexpr char bbsScript[] = "autocon\\bbs.txt";
    static constexpr char dxClusterScript[] = "autocon\\dx_clu.txt";

    explicit Automation(Engine &engine);

    void Bbs();
    void DxCluster();
    void ConnectTo();
    void FetchHeaders(Origin origin);
    void FetchMessages(Origin origin);
    void SendMessages();
    void Disconnect();
    void SysCommand();
    void DxSoundDelay();
    void DxSpecialString();

    // The connect-script chooser for `channel` closed with a script, or with nothing.
    void chooserClosed(int channel, const std::optional<QString> &scriptPath);
    // The missing script has been written: the command the user started that needed it runs
    // again, once.
    void RerunPending();
    // The procedure a command started on `channel` ended: the command is free again.
    void procedureEnded(int channel, int procedureCode);
    // The idle period passed without the user: the fetch timers take over.
    void idleTimeReached();

    // The channel a running command uses, 0 when it does not run.
    int channelOf(Command command) const;

signals:
    // The connect-script chooser is to open for `channel`; with a script name, in its editor
    // for that missing script.
    void chooserRequested(int channel, const QString &missingScript);

private:
    bool chooserOpen(int channel) const;
    bool isFree(int channel) const;
    int freeChannel() const;
    bool connectCommand(Command command, const char *script, bool dxMode);
    bool startScript(Command command, int channel, int procedureCode, const char *script,
                     Origin origin);
    // An information box; `argument` fills the text's %1.
    void inform(const BiText &text, const QString &argument = QString()) const;
    bool confirm(const BiText &text) const;
    Language language() const;

    Engine &engine_;
    std::map<Command, int> runningOn_;
    std::optional<Command> pending_;
    std::set<int> chooserOpen_;
};

} // namespace krx
