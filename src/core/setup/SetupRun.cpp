/*
 * Checks the setup values and turns the older program's TNC lines and ".ac" files into the forms
 * the settings file and connect scripts take. It also runs "Kaikki valmista" as one chain of
 * steps. SetupRun::run makes a fresh Steps for each attempt. Steps writes the template and TNC
 * lines to a draft beside the settings path, makes the folders and fills the draft's keys through
 * IniFile. It then copies or creates the rule files, imports the old lists, converts the connect
 * files and renames the draft to its final name. The steps are joined by &&, so the first one that
 * returns false ends the chain; its reason stays in the outcome and the draft is deleted.
 */
#include "core/setup/SetupRun.h"

#include "core/ScriptLibrary.h"
#include "core/setup/SetupTemplates.h"
#include "core/setup/SetupTexts.h"
#include "core/setup/T4Folder.h"
#include "foundation/IniFile.h"
#include "foundation/OemConversion.h"
#include "store/OldListImport.h"
#include "store/StoreReporter.h"
#include "store/WholeFile.h"
#include "transport/TransportRegistry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <filesystem>

namespace krx {

namespace t = setuptexts;

namespace {

// The draft is the final settings path with this appended, so it sits in the same folder as the
// file it is renamed to.
constexpr char draftExtension[] = ".tmp";

Language languageOf(const SetupValues &values) {
    return values.english ? Language::English : Language::Finnish;
}

// Accepts 1 to 6 letters or digits with an optional SSID of 0 to 15: "OH2ABC-7" and "OH2ABC-15"
// match, "OH2ABC-16" and "OH2ABCD" do not, because the SSID group allows a single digit or 10 to
// 15.
bool isCall(const QByteArray &call) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9]{1,6}(-([0-9]|1[0-5]))?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(QString::fromLatin1(call)).hasMatch();
}

// Every call is compared and written in this form: " oh2abc-1 " becomes "OH2ABC-1".
QByteArray callOf(const QByteArray &typed) {
    return typed.trimmed().toUpper();
}

// "OH2ABC-7" gives "OH2ABC"; a call with no dash comes back unchanged.
QByteArray withoutSsid(const QByteArray &call) {
    const int dash = call.indexOf('-');
    return dash < 0 ? call : call.left(dash);
}

QByteArray flag(bool on) {
    return on ? "1" : "0";
}

QByteArray number(int value) {
    return QByteArray::number(value);
}

// An ".ac" file holds one call per line; as a connect script each becomes a connect command.
// Blank lines are left out: a script sends even a line of blanks.
QByteArray scriptOf(const QByteArray &connectFile) {
    // Splitting on LF and trimming also drops the CR of CR LF files: "OH2BBS\r\n\r\nOH1XX" gives
    // "C OH2BBS\r\nC OH1XX\r\n".
    QByteArray script;
    for (const QByteArray &line : connectFile.split('\n')) {
        const QByteArray call = line.trimmed();
        if (!call.isEmpty())
            script += "C " + call + "\r\n";
    }
    return script;
}

} // namespace

// Reports only the first problem: the own call, then the BBS call, each as missing when blank
// after trimming, else refused when it fails the pattern; the AGW address is checked only for the
// AGWPE transport.
std::optional<SetupRefusal> checkSetupValues(const SetupValues &values) {
    const Language language = languageOf(values);
    using Field = SetupRefusal::Field;
    const std::pair<Field, const QByteArray &> calls[] = {{Field::OwnCall, values.ownCall},
                                                          {Field::BbsCall, values.bbsCall}};
    for (const auto &[field, typed] : calls) {
        const QByteArray call = callOf(typed);
        if (call.isEmpty())
            return SetupRefusal{
                field,
                (field == Field::OwnCall ? t::ownCallMissing : t::bbsCallMissing).in(language)};
        if (!isCall(call))
            return SetupRefusal{field, t::callRefused.in(language).arg(QString::fromLatin1(call))};
    }
    if (values.transportCode == agwpeTransport && values.agwAddress.trimmed().isEmpty())
        return SetupRefusal{Field::AgwAddress, t::agwAddressMissing.in(language)};
    return std::nullopt;
}

// Each kept line is trimmed, and any line starting with Y or y is replaced whole: "y 5" with 8
// channels becomes "Y 8".
QByteArrayList tncCommandsOf(const QByteArrayList &lines, int channels) {
    QByteArrayList commands;
    for (const QByteArray &line : lines) {
        const QByteArray command = line.trimmed();
        if (command.isEmpty() || command.startsWith(';'))
            continue;
        // The channel count command, "Y" and its number, in either case.
        const bool channelCount = command.front() == 'Y' || command.front() == 'y';
        commands << (channelCount ? "Y " + number(channels) : command);
    }
    return commands;
}

// The BBS test looks for the trimmed, uppercased BBS call inside the uppercased file name, so
// "oh2bbs.ac" with BBS "oh2bbs" gives "bbs.txt". The DX test compares the name exactly, and other
// names keep their uppercased stem: "local.ac" gives "LOCAL.txt".
QString scriptNameOf(const QString &connectFile, const SetupValues &values) {
    const QString name = connectFile.toUpper();
    const QString bbs = QString::fromLatin1(callOf(values.bbsCall));
    if (!bbs.isEmpty() && name.contains(bbs))
        return QStringLiteral("bbs.txt");
    if (!values.noDxCluster && connectFile == values.dxClusterFile)
        return QStringLiteral("dx_clu.txt");
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)) + QStringLiteral(".txt");
}

// Fills stepFailed with the last step reached and the reason the next one failed.
QString SetupRun::Outcome::failureText(Language language) const {
    return t::stepFailed.in(language).arg(progress, reason);
}

// One attempt: the steps in order, each naming itself when reached; the first failure ends
// the attempt and removes the draft of the settings file.
class SetupRun::Steps {
public:
    // Progress reads notStarted until the first step is reached.
    Steps(const SetupRun &run, const SetupValues &values, const Progress &progress)
        : run_(run), values_(values), language_(languageOf(values)), progress_(progress) {
        outcome_.progress = t::notStarted.in(language_);
    }

    // Deleting the draft only on failure, while the final file is put in place last, leaves no
    // settings file after a failed attempt; on success the rename has already moved the draft
    // away.
    Outcome run() {
        const bool done = writeSettingsDraft() && makeFolders() && writeValues() &&
                          copyRuleFiles() && importLists() && convertConnectFiles() &&
                          putSettingsInPlace();
        if (!done && !draftPath_.isEmpty())
            QFile::remove(draftPath_);
        outcome_.done = done;
        return outcome_;
    }

private:
    // Keeps the step in the outcome and passes it on only when a progress callback was given,
    // since the default one is empty.
    void reached(const BiText &step) {
        outcome_.progress = step.in(language_);
        if (progress_)
            progress_(outcome_.progress);
    }
    bool fail(const QString &reason) {
        outcome_.reason = reason;
        return false;
    }
    // Returns true for a status that is ok; otherwise records "path: reason" and returns false, so
    // callers test it as !failed(...).
    bool failed(const FileStatus &status) {
        return status.ok() ? true
                           : fail(status.error().path + QStringLiteral(": ") +
                                  status.error().reasonIn(language_));
    }
    bool hasT4Folder() const { return !values_.t4Folder.isEmpty(); }

    // The four early steps are reported together because the commands and text are built in
    // memory. Commands {"MUISC", "Y 5"} append "x0=MUISC\r\nx1=Y 5\r\n" after the template, which
    // ends with its [TNC INIT] line, and a ";" line.
    bool writeSettingsDraft() {
        const QByteArrayList commands = tncCommandsOf(values_.tncLines, values_.channels);
        reached(t::commentsRemoved);
        reached(t::channelCountSet);
        QByteArray text = settingsTemplate() + ";\r\n";
        for (int n = 0; n < commands.size(); ++n)
            text += 'x' + number(n) + '=' + commands[n] + "\r\n";
        reached(t::tncLinesMade);
        reached(t::tncLinesAppended);
        finalPath_ = run_.directory_.mainSettingsPath(run_.programName_);
        draftPath_ = finalPath_ + QLatin1String(draftExtension);
        reached(t::settingsFileNamed);
        if (!failed(writeWholeFile(draftPath_, text)))
            return false;
        reached(t::settingsFileSaved);
        return true;
    }

    // mkpath also succeeds for a folder that already exists; the first folder that cannot be made
    // ends the run and is named in the reason.
    bool makeFolders() {
        for (const char *folder : {"decode", "pub", "autocon", "mail", "data"}) {
            const QString path = run_.directory_.resolve(QLatin1String(folder));
            if (!QDir().mkpath(path))
                return fail(t::folderNotMade.in(language_).arg(path));
        }
        reached(t::foldersMade);
        return true;
    }

    // Works on the draft written by the first step, so it must run after writeSettingsDraft. The
    // unproto call falls back to the BBS call when left blank, and the speed is written as, for
    // example, "9600,N,8,1".
    bool writeValues() {
        IniFile ini(draftPath_);
        const SetupValues &v = values_;
        const QByteArray unproto =
            v.unprotoCall.trimmed().isEmpty() ? callOf(v.bbsCall) : v.unprotoCall.trimmed();
        const std::vector<std::tuple<const char *, const char *, QByteArray>> keys = {
            {"krx asetus", "kieli", flag(v.english)},
            {"krx asetus", "oma kutsu", callOf(v.ownCall)},
            {"krx asetus", "kanavien maara", number(v.channels)},
            {"krx asetus", "PACLEN", number(v.paclen)},
            {"krx asetus", "SELAUS MAARA", number(v.scrollBack)},
            {"krx asetus", "tervehdys", v.greeting},
            {"krx asetus", "RX pakattu siirto", flag(v.rxCompressed)},
            {"krx asetus", "TX pakattu siirto", flag(v.txCompressed)},
            {"krx asetus", "lista aika", number(v.headerFetchMinutes)},
            {"krx asetus", "messu aika", number(v.messageFetchMinutes)},
            {"krx asetus", "poissa aika", number(v.idleMinutes)},
            {"krx asetus", "OTSIKOITA KERRALLA", number(v.headersPerBlock)},
            {"portti asetus", "comport", number(v.comPort)},
            {"portti asetus", "EMU", number(v.transportCode)},
            {"portti asetus", "settings", number(v.baudRate) + ",N,8,1"},
            {"laatikko", "oma BBS", callOf(v.bbsCall)},
            {"laatikko", "unproto", unproto},
            {"laatikko", "unproto ota", flag(v.unprotoAccepted)},
            {"laatikko", "unproto listaa", flag(v.unprotoListing)},
            {"laatikko", "list cmd", v.listCommand.trimmed()},
            {"laatikko", "read cmd", v.readCommand.trimmed()},
            {"laatikko", "send cmd", v.sendCommand.trimmed()},
            {"lista", "lst_to", number(v.list.to)},
            {"lista", "lst_via", number(v.list.via)},
            {"lista", "lst_from", number(v.list.from)},
            {"lista", "lst_size", number(v.list.size)},
            {"lista", "lst_title", number(v.list.title)},
            {"lista", "lst_type", number(v.list.type)},
            {"lista", "lst_time", number(v.list.time)},
            {"otsakelista", "otsake_type", number(v.grid.type)},
            {"otsakelista", "otsake_status", number(v.grid.status)},
            {"otsakelista", "otsake_size", number(v.grid.size)},
            {"otsakelista", "otsake_to", number(v.grid.to)},
            {"otsakelista", "otsake_via", number(v.grid.via)},
            {"otsakelista", "otsake_from", number(v.grid.from)},
            {"otsakelista", "otsake_title", number(v.grid.title)},
            {"otsakelista", "otsake_numero", number(v.grid.number)},
            {"otsakelista", "otsake_time", number(v.grid.time)},
        };
        for (const auto &[section, key, value] : keys)
            if (const auto error = ini.writeString(section, key, value))
                return fail(*error);
        // Transport keys go into the same port section after the fixed keys, and the first write
        // error ends the step.
        for (const auto &[key, value] : transportKeys())
            if (const auto error = ini.writeString("portti asetus", key, value))
                return fail(*error);
        reached(t::settingsFileUpdated);
        return true;
    }

    // What the chosen transport needs beyond the port number and speed.
    std::vector<std::pair<const char *, QByteArray>> transportKeys() const {
        const SetupValues &v = values_;
        if (v.transportCode == serialTransport && !v.serialDevice.trimmed().isEmpty())
            return {{"device", v.serialDevice.trimmed()}};
        if (v.transportCode == agwpeTransport)
            return {{"AGW osoite", v.agwAddress.trimmed()}, {"AGW portti", number(v.agwPort)}};
        return {};
    }

    // The older program's rules when it has them; rules to start from when the folder has none.
    bool copyRuleFiles() {
        const ProgramDirectory &home = run_.directory_;
        if (hasT4Folder()) {
            const T4Folder t4(values_.t4Folder);
            const std::pair<const char *, const char *> copies[] = {{"read.ini", "read.ini"},
                                                                    {"epurt4.ini", "epurt.ini"}};
            for (const auto &[from, to] : copies) {
                const QString source = t4.file(QLatin1String(from));
                if (!QFile::exists(source))
                    continue;
                const FileResult<QByteArray> content = readWholeFile(source);
                if (!content.ok())
                    return failed(content.error());
                if (!failed(writeWholeFile(home.resolve(QLatin1String(to)), content.value())))
                    return false;
            }
        }
        const std::pair<const char *, QByteArray (*)()> defaults[] = {
            {"epurt.ini", defaultListsFile}, {"read.ini", defaultRulesFile}};
        for (const auto &[name, content] : defaults)
            if (!home.exists(QLatin1String(name)) &&
                !failed(writeWholeFile(home.resolve(QLatin1String(name)), content())))
                return false;
        reached(t::rulesCopied);
        return true;
    }

    // Old lists are read as IBM 850 and filed under the own call without its SSID. Without a T4
    // folder the step is still reported as reached.
    bool importLists() {
        if (hasT4Folder()) {
            const OemConversion oem(OemCodePage::Ibm850, true);
            const StoreReporter reporter(run_.prompter_, language_);
            if (!OldListImport(run_.directory_, oem, reporter)
                     .ImportOldLists(values_.t4Folder, withoutSsid(callOf(values_.ownCall))))
                return fail(t::listsNotConverted.in(language_));
        }
        reached(t::listsConverted);
        return true;
    }

    // Each chosen ".ac" file is read from the T4 folder and saved under scriptNameOf's name; a
    // file that cannot be opened, or a script name that ScriptLibrary refuses, ends the run.
    bool convertConnectFiles() {
        if (hasT4Folder()) {
            const T4Folder t4(values_.t4Folder);
            const ScriptLibrary scripts(run_.directory_);
            for (const QString &file : values_.connectFiles) {
                QFile source(t4.file(file));
                if (!source.open(QIODevice::ReadOnly))
                    return fail(t::fileNotRead.in(language_).arg(source.fileName()));
                if (const auto error =
                        scripts.write(scriptNameOf(file, values_), scriptOf(source.readAll())))
                    return fail(*error);
            }
        }
        reached(t::scriptsConverted);
        return true;
    }

    // The error_code form of rename reports failure without throwing, and a settings file already
    // at the final path is replaced. No step is reached after this one, so a finished run shows
    // the scripts step as its progress.
    bool putSettingsInPlace() {
        std::error_code error;
        std::filesystem::rename(draftPath_.toStdString(), finalPath_.toStdString(), error);
        if (error)
            return fail(finalPath_ + QStringLiteral(": ") +
                        QString::fromStdString(error.message()));
        return true;
    }

    // These refer to the caller's objects, so a Steps lives only for the one run call that makes
    // it.
    const SetupRun &run_;
    const SetupValues &values_;
    Language language_;
    const Progress &progress_;
    Outcome outcome_;
    QString finalPath_;
    QString draftPath_;
};

// The directory and prompter are kept by reference and must outlive this SetupRun.
SetupRun::SetupRun(const ProgramDirectory &directory, QString programName, Prompter &prompter)
    : directory_(directory), programName_(std::move(programName)), prompter_(prompter) {}

// A new Steps for each call keeps no paths or outcome from an earlier attempt.
SetupRun::Outcome SetupRun::run(const SetupValues &values, const Progress &progress) {
    return Steps(*this, values, progress).run();
}

} // namespace krx
