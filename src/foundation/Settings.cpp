/*
 * Reads the program's settings from the main settings file and misc.ini into one Settings value,
 * collecting any message about an unreadable own call. loadSettings reads key by key through small
 * readers that each handle one awkward value: splitting the own call, building the TNC init
 * command list, adding clock lines, and reading the toggle flags and the toggle font. Language is
 * read first so that any error text comes out in the right language. Missing keys get fallbacks;
 * "error" is the common one, and the configured check relies on it.
 */
#include "foundation/Settings.h"

#include "foundation/Clock.h"
#include "foundation/IniFile.h"
#include "foundation/SettingsTexts.h"

namespace krx {

namespace {

// The fallback for text keys that must be present; notConfigured compares the own call against it
// case-insensitively, so an upper-cased "ERROR" still counts as missing.
constexpr char absentMarker[] = "error";
// Returned for a missing font name; a face equal to it means no toggle font was chosen.
constexpr char noToggleFont[] = "xxxxx";
// Upper bound on the SELAUS MAARA value; 800 becomes 500.
constexpr int maxScrollBack = 500;
constexpr int maxHomeBbsLength = 30;
constexpr int bbsCommandLength = 3;

// The own call split into the call and its SSID, and whether the SSID after the dash could be
// read.
struct OwnCall {
    QByteArray call;
    int ssid = 0;
    bool ssidReadable = true;
};

// At most two characters after the first dash are read: "OH2ABC-5" gives call "OH2ABC" and SSID 5;
// "OH2ABC-12X" gives 12; "OH2ABC-" or "OH2ABC-X" give SSID 0 and mark it unreadable; no dash keeps
// the whole value, SSID 0, readable.
OwnCall splitOwnCall(const QByteArray &setting) {
    const int dash = setting.indexOf('-');
    if (dash < 0)
        return {setting};
    bool ok = false;
    const int ssid = setting.mid(dash + 1, 2).toInt(&ok, 10);
    return {setting.left(dash), ok ? ssid : 0, ok};
}

// Everything from the first ';' on is dropped, then the spaces around the rest: "MY 1 ; note"
// becomes "MY 1".
QByteArray withoutComment(const QByteArray &line) {
    const int semicolon = line.indexOf(';');
    return (semicolon < 0 ? line : line.left(semicolon)).trimmed();
}

// The TNC INIT values come first, in the order IniFile::keys returns them. They are followed by
// "I" with the whole own call value and "Y" with the channel count.
QByteArrayList initCommandList(const IniFile &mainFile, const QByteArray &ownCallSetting,
                               int channelCount) {
    QByteArrayList commands;
    for (const QByteArray &key : mainFile.keys("TNC INIT"))
        commands << withoutComment(mainFile.readString("TNC INIT", key, {}));
    commands << "I " + ownCallSetting;
    commands << "Y " + QByteArray::number(channelCount);
    return commands;
}

// A TNC that stamps frames with the time (K 1 or K 2) is given the date and the time.
void appendClockLines(QByteArrayList &commands, const QDateTime &now) {
    const bool stamping = std::any_of(commands.begin(), commands.end(), [](const QByteArray &line) {
        const QByteArray upper = line.toUpper();
        return upper.contains("K 2") || upper.contains("K 1");
    });
    if (!stamping)
        return;
    // The 17-byte stamp holds the 8-byte date, a space at index 8, then the 8-byte time, so
    // left(8) and mid(9, 8) give two separate K commands.
    const QByteArray stamp = now.toString(QStringLiteral("dd.MM.yy HH:mm:ss")).toLatin1();
    commands << "K " + stamp.left(8);
    commands << "K " + stamp.mid(9, 8);
}

bool sameCall(const QByteArray &a, const char *b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Only the value 1 turns a flag on; a missing key or any other number leaves it off. Channels fill
// indexes 1 to maxChannels, and index 0 is never set.
void readToggles(const IniFile &misc, WindowToggles &toggles) {
    const auto flag = [&misc](const QByteArray &key) {
        return misc.readInteger(keys::fontToggleSection, key, 0) == 1;
    };
    for (int channel = 1; channel <= maxChannels; ++channel)
        toggles.channel[channel] = flag("toggle on " + QByteArray::number(channel));
    toggles.monitor = flag("toggle on m");
    toggles.lists = flag("toggle on l");
    toggles.reader = flag("toggle on read");
    toggles.composer = flag("toggle on write");
    toggles.plus = flag("toggle on plus");
    toggles.search = flag("toggle on haku");
    toggles.properties = flag("toggle on omi");
}

// With no face chosen, the size, charset, colour and height keep the struct's defaults and are not
// read.
ToggleFontSetting readToggleFont(const IniFile &misc) {
    ToggleFontSetting font;
    font.face = misc.readString(keys::generalSection, "Font name", noToggleFont);
    font.chosen = font.face != noToggleFont;
    if (!font.chosen)
        return font;
    font.pointSize = misc.readInteger(keys::generalSection, "Font size", 10);
    font.charset = misc.readInteger(keys::generalSection, "Font set", 0);
    font.colorBgr = misc.readInteger(keys::generalSection, "Font color", 0);
    font.height = misc.readInteger(keys::generalSection, "Font high", -13);
    return font;
}

} // namespace

// Traces: "9600,N,8,1" gives 9600; "4800,N,8,1" gives 19200; "N,8,1" fails toInt and gives 1200; a
// value without a comma never parses and gives 1200.
int baudRateFromSetting(const QByteArray &serialSettings) {
    const int comma = serialSettings.indexOf(',');
    bool ok = false;
    const int number = comma < 0 ? 0 : serialSettings.left(comma).trimmed().toInt(&ok, 10);
    if (!ok)
        return 1200;
    static constexpr int offered[] = {1200, 9600, 19200, 38400, 56000, 57600, 115200};
    return std::find(std::begin(offered), std::end(offered), number) != std::end(offered) ? number
                                                                                          : 19200;
}

LoadedSettings loadSettings(const IniFile &mainFile, const IniFile &miscFile, const Clock &clock) {
    LoadedSettings loaded;
    Settings &s = loaded.settings;
    // Both readers go to the main file only; misc.ini is read directly further down.
    const auto text = [&mainFile](const char *section, const char *key, const char *fallback) {
        return mainFile.readString(section, key, fallback);
    };
    const auto number = [&mainFile](const char *section, const char *key, int fallback) {
        return mainFile.readInteger(section, key, fallback);
    };

    // Language is set before any error is produced, because the unreadable-SSID text is chosen by
    // s.language.
    s.kieli = number("krx asetus", "kieli", 0);
    s.language = languageFromSetting(s.kieli);
    s.toggleFont = readToggleFont(miscFile);

    // The value is upper-cased before it is split, so ownCall and ownCallSetting are both upper
    // case.
    s.ownCallSetting = text("krx asetus", "oma kutsu", absentMarker).toUpper();
    const OwnCall own = splitOwnCall(s.ownCallSetting);
    s.ownCall = own.call;
    s.baseSsid = own.ssid;
    if (!own.ssidReadable)
        loaded.errors << settingstexts::unreadableSsid.in(s.language)
                             .arg(QString::fromLatin1(s.ownCallSetting));
    s.channelCount = number("krx asetus", "kanavien maara", 3);
    // The init list needs the own call and the channel count, so it is built after both are read.
    s.initCommands = initCommandList(mainFile, s.ownCallSetting, s.channelCount);

    s.comport = number("portti asetus", "comport", 2);
    s.transportCode = number("portti asetus", "EMU", 0);
    // Serial keys are read only for transport 0 and AGW keys only for transport 3; for other
    // transports those fields keep the struct defaults, for example baudRate 19200.
    if (s.transportCode == 0) {
        s.serialSettings = text("portti asetus", "settings", absentMarker);
        s.serialDevice = text("portti asetus", "device", "");
        s.baudRate = baudRateFromSetting(s.serialSettings);
    }
    if (s.transportCode == 3) {
        s.agwAddress = text("portti asetus", "AGW osoite", "127.0.0.1");
        s.agwPort = number("portti asetus", "AGW portti", 8000);
        s.agwUserName = text("portti asetus", "AGW user name", "");
        s.agwPassword = text("portti asetus", "AGW password", "");
    }
    // The clock lines go after every init command and only for transports 0 and 6.
    if (s.transportCode == 0 || s.transportCode == 6)
        appendClockLines(s.initCommands, clock.now());

    s.homeBbs = text("laatikko", "oma BBS", absentMarker).toUpper().left(maxHomeBbsLength);
    // "äääää" marks a prompt that is not set.
    const QByteArray notSet = "\xe4\xe4\xe4\xe4\xe4";
    // The fallback goes through the same toUpper as a read value, so the marker is recognised
    // whatever upper-casing does to those bytes.
    s.bbsPrompt = text("laatikko", "bbs prompt", notSet).toUpper();
    s.bbsPromptSet = s.bbsPrompt != notSet.toUpper();
    s.notConfigured = sameCall(s.ownCall, "NOCALL") || sameCall(s.ownCall, absentMarker) ||
                      sameCall(s.homeBbs, "NOCALL");
    // Each command is cut to three bytes; a missing key leaves "err".
    s.listCommand = text("laatikko", "list cmd", absentMarker).left(bbsCommandLength);
    s.readCommand = text("laatikko", "read cmd", absentMarker).left(bbsCommandLength);
    s.sendCommand = text("laatikko", "send cmd", absentMarker).left(bbsCommandLength);

    s.paclen = number("krx asetus", "PACLEN", 150);
    // The value is in seconds; 0 keeps the watchdog at 0.
    s.receptionWatchdogMs = number("krx asetus", "max odotus", 0) * 1000;
    s.scrollBack = std::min(number("krx asetus", "SELAUS MAARA", 30), maxScrollBack);
    s.greeting = text("krx asetus", "tervehdys", "");

    // Any positive number turns compression on; the fallback 3 leaves it on.
    s.rxCompressed = number("krx asetus", "RX pakattu siirto", 3) > 0;
    s.txCompressed = number("krx asetus", "TX pakattu siirto", 3) > 0;
    s.addCrlf = number("krx asetus", "TX lisaa CRLF", 0) > 0;

    s.headerFetch.minutes = number("krx asetus", "lista aika", 30);
    s.unprotoChannel = number("laatikko", "unprotochannel", 0);
    s.unprotoCapture = number("laatikko", "unproto ota", 0) >= 1;
    s.unprotoBox = text("laatikko", "unproto", "error");
    s.unprotoGapLimit = number("laatikko", "unproto raja", 50);
    s.unprotoListing = number("laatikko", "unproto listaa", 0);
    s.messageFetch.minutes = number("krx asetus", "messu aika", 50);
    s.idle.minutes = number("krx asetus", "poissa aika", 50);
    s.sevenPlusLeftoverDays = number("krx asetus", "plus7 aika", 0);

    // The copy is taken after truncation to 30 bytes.
    s.promptCall = s.homeBbs;

    // misc.ini wins; -1 marks its key as missing, and only then is the main file asked, with 0 as
    // the fallback.
    int remember = miscFile.readInteger(keys::positionsSection, keys::rememberPositions, -1);
    if (remember < 0)
        remember = mainFile.readInteger(keys::positionsSection, keys::rememberPositions, 0);
    s.rememberPositions = remember == 1;

    readToggles(miscFile, s.toggles);
    s.flexnetMonitoring = miscFile.readInteger("Flexnet", "Monitoring", 1) == 1;
    s.htmlViewer = miscFile.readInteger("html ehto", "html sallittu", 0) == 1;
    // Any nonzero value turns auto OEM on, while the flags above need exactly 1.
    s.autoOem = miscFile.readInteger(keys::fontToggleSection, "auto oem", 1) != 0;
    s.dxSoundGapMs = miscFile.readInteger("DX infos", "erotus", 0);
    s.dxSpecialString = miscFile.readString("DX infos", "sana", "");
    // Only 437 is kept; every other value, a missing key included, gives 850.
    s.oemCodePage =
        miscFile.readInteger(keys::generalSection, "oem codepage", 850) == 437 ? 437 : 850;
    return loaded;
}

} // namespace krx
