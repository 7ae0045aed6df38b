/*
 * Drives a real X desktop for window tests by running external tools. xprop reads root window
 * properties, and xdotool presses keys, types text, and finds, activates and names windows. Each
 * tool runs through one helper that gives up after ten seconds and reports failure as an empty
 * result. unavailableReason checks the platform, then the window manager, then xdotool, so a test
 * can skip with the first reason found. screenshot runs the import tool only when KRX_SCREENSHOTS
 * names a folder.
 */
#include "Desktop.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <optional>

namespace krx::test::desktop {

namespace {

// Ten seconds per tool run, so a hung tool cannot stall a test for longer.
constexpr int toolMs = 10000;

// Runs a tool of the display; its output, or nothing when it failed or did not end in time.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    // On a timeout, the process is killed and waited for before returning, so no child is left
    // running.
    if (!process.waitForFinished(toolMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    // A crash or a nonzero exit counts as failure, even if some output was written.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

bool windowManagerRuns() {
    const std::optional<QByteArray> check =
        run(QStringLiteral("xprop"),
            {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    // A compliant window manager sets _NET_SUPPORTING_WM_CHECK on the root, and xprop then prints
    // the property's value as a window id.
    return check && check->contains("window id");
}

} // namespace

QString unavailableReason() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("the window system decides focus and stacking: run on the xcb "
                              "platform under openbox (tests/support/openbox-session.sh)");
    // These checks run in order, so the message names the first thing missing.
    if (!windowManagerRuns())
        return QStringLiteral("no window manager on the display (openbox-session.sh starts one)");
    if (!run(QStringLiteral("xdotool"), {QStringLiteral("version")}))
        return QStringLiteral("xdotool is not installed");
    return {};
}

bool isAvailable() {
    return unavailableReason().isEmpty();
}

bool pressKeys(const QStringList &keys) {
    // The --delay of 60 ms between keys gives the window manager and the application time to react
    // to each one.
    return run(QStringLiteral("xdotool"),
               QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} +
                   keys)
        .has_value();
}

bool typeText(const QString &text) {
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text})
        .has_value();
}

// xdotool prints one decimal id per line; blank lines are skipped, and a failed run gives an empty
// list.
QList<quintptr> windowsNamed(const QString &pattern) {
    const std::optional<QByteArray> found =
        run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), pattern});
    QList<quintptr> windows;
    if (found)
        for (const QByteArray &line : found->split('\n'))
            if (!line.trimmed().isEmpty())
                windows << line.trimmed().toULongLong();
    return windows;
}

bool activate(quintptr window) {
    return run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"),
                                           QStringLiteral("--sync"), QString::number(window)})
        .has_value();
}

QString windowName(quintptr window) {
    const std::optional<QByteArray> name =
        run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::number(window)});
    return name ? QString::fromUtf8(name->trimmed()) : QString();
}

quintptr activeWindow() {
    const std::optional<QByteArray> id =
        run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    // Returns 0 when the tool fails.
    return id ? id->trimmed().toULongLong() : 0;
}

QList<quintptr> stackingOrder() {
    const std::optional<QByteArray> stacking =
        run(QStringLiteral("xprop"),
            {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<quintptr> windows;
    if (!stacking)
        return windows;
    // xprop lists the stacking order as hex ids, bottom first; each is parsed in base 16.
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (const QRegularExpressionMatch &match : hex.globalMatch(QString::fromLatin1(*stacking)))
        windows << match.captured().toULongLong(nullptr, 16);
    return windows;
}

void screenshot(const QString &name) {
    // Nothing is taken unless the variable names a folder, which is created if missing.
    const QString folder = qEnvironmentVariable("KRX_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                   QDir(folder).filePath(name + QStringLiteral(".png"))});
}

} // namespace krx::test::desktop
