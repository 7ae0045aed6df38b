#pragma once

#include "core/setup/SetupValues.h"
#include "foundation/Language.h"
#include "foundation/ProgramDirectory.h"

#include <QByteArrayList>
#include <QString>
#include <functional>
#include <optional>

namespace krx {

class Prompter;

// A value the settings cannot take, and the field to correct.
struct SetupRefusal {
    enum class Field { OwnCall, BbsCall, AgwAddress };
    Field field;
    QString text;
};

// Checks the values "Kaikki valmista" writes; nothing when they can be used.
std::optional<SetupRefusal> checkSetupValues(const SetupValues &values);

// The TNC commands as the settings file gets them: no empty or comment (";") lines, and the
// channel count line ("Y ...") set to the number of channels.
QByteArrayList tncCommandsOf(const QByteArrayList &lines, int channels);

// The name of the connect script an ".ac" file of the older program becomes.
QString scriptNameOf(const QString &connectFile, const SetupValues &values);

// "Kaikki valmista": writes the main settings file from the template and the values, makes
// the folders, copies the rule files, converts the lists and the connect files of the T4
// folder. The settings file takes its place last, when everything else is done, so a setup
// that failed leaves no settings file and the next start opens the setup again.
class SetupRun {
public:
    struct Outcome {
        bool done = false;
        QString progress; // the last step reached
        QString reason;   // why the next one failed
        // The box to show for a failure: the step reached and the reason.
        QString failureText(Language language) const;
    };
    using Progress = std::function<void(const QString &)>;

    SetupRun(const ProgramDirectory &directory, QString programName, Prompter &prompter);

    Outcome run(const SetupValues &values, const Progress &progress = {});

private:
    class Steps;

    const ProgramDirectory &directory_;
    QString programName_;
    Prompter &prompter_;
};

} // namespace krx
