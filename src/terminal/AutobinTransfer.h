#pragma once

#include "foundation/Language.h"
#include "foundation/Prompter.h"
#include "terminal/AutobinFraming.h"
#include "terminal/ProcedureTable.h"

#include <QByteArrayList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace krx {

class QsoChannel;
class Timer;

// Who is at the other end of an autobin transfer and who started it.
enum class AutobinVariant {
    None = 0,
    Mailbox = 1,   // the home mailbox's BGET and BPUT
    KrxRemote = 2, // another copy of this program asked with "//BGET" or "//BPUT"
    Krx = 3,       // started here with another copy of this program
    T4Remote = 4,  // a T4 family terminal asked with "/BGET" or "/BPUT"
    T4 = 5,        // started here with a T4 family terminal
};

// The part every autobin transfer shares: its variant and the file's name, the framing lines,
// the end of the procedure, the notices, and the silence rule: a transfer that hears nothing
// from the other side for silenceMs ends, so no channel waits for ever.
class AutobinTransfer : public ProcedureHandler {
public:
    static constexpr int silenceMs = 10 * 60 * 1000;

    ~AutobinTransfer() override;

    AutobinVariant variant() const { return variant_; }
    bool isRunning() const { return variant_ != AutobinVariant::None; }
    // The file's name as the notices show it.
    const QString &fileName() const { return name_; }
    // The user answered Yes to the cancel question.
    virtual void cancel() = 0;

protected:
    // `changed` hears of every start and end.
    AutobinTransfer(QsoChannel &channel, ProcedureFamily family, std::function<void()> changed);

    void begin(AutobinVariant variant, const QString &name, int procedure);
    void setPhase(int procedure);
    int phase() const;
    // The procedure ends: `Procedure` 0, run flag cleared, variant 0, meter closed.
    void finish();
    // Something came from the other side: the silence rule starts again.
    void heard();
    bool isMailbox() const { return variant_ == AutobinVariant::Mailbox; }
    bool isStartedByRemote() const {
        return variant_ == AutobinVariant::KrxRemote || variant_ == AutobinVariant::T4Remote;
    }

    void sendText(const QByteArray &text);
    // A framing line: the text and CR.
    void sendLine(const QByteArray &text) { sendText(text + '\r'); }
    // "File " + name + `what` + the meter's position + " bytes, " + its speed, with code 9.
    void showDone(const BiText &what);
    // A notice with an OK button, shown without the wire waiting for it.
    void notify(const QString &caption, const QString &text, MessageIcon icon);
    void notifyFileError(const QString &path, const QString &error);
    // A refusal line of the other side (the text after "***") in the "BBS error" box.
    void showRefusal(const QByteArray &text);
    // A refusal before the data: a "***" line (the text after it), or a mailbox back at its
    // prompt (what it said before, or the prompt itself). Other lines are kept as its words.
    std::optional<QByteArray> refusalBeforeStart(const QByteArray &line);
    // The meter opens with `caption` + the file's name.
    void openMeter(const BiText &caption, qint64 maximum);
    Language language() const;

    // The silence rule ran out.
    virtual void silent() = 0;

    QsoChannel &channel_;
    autobin::FramingLines lines_;

private:
    ProcedureFamily family_;
    std::function<void()> changed_;
    AutobinVariant variant_ = AutobinVariant::None;
    QString name_;
    QByteArrayList heardLines_;
    std::unique_ptr<Timer> silence_;
};

} // namespace krx
