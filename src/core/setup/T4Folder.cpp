#include "core/setup/T4Folder.h"

#include "foundation/CodePage.h"
#include "foundation/ProgramDirectory.h"
#include "store/ListDefinitions.h"
#include "transport/TransportRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <optional>

namespace krx {

namespace {

// The key=value lines of t4.ini, each rewritten as its trimmed key and trimmed value. Keys
// match without regard to case; the first line of a key wins.
class KeyValues {
public:
    explicit KeyValues(const QByteArray &content) {
        for (const QByteArray &line : textLines(content)) {
            const int equals = line.indexOf('=');
            if (equals < 0)
                continue;
            const QByteArray key = line.left(equals).trimmed().toUpper();
            values_.try_emplace(key, line.mid(equals + 1).trimmed());
        }
    }

    std::optional<QByteArray> text(const QByteArray &key) const {
        const auto it = values_.find(key.toUpper());
        return it == values_.end() ? std::nullopt : std::optional(it->second);
    }
    // A number within the field's limits; `fallback` when absent or not a number.
    int number(const QByteArray &key, int fallback, const SetupValues::Limits &limits) const {
        bool ok = false;
        const int value = text(key).value_or(QByteArray()).toInt(&ok, 10);
        return limits.clamp(ok ? value : fallback);
    }
    // A text field takes the value when the key is there and keeps its own otherwise.
    void fill(const QByteArray &key, QByteArray &field) const {
        if (const auto value = text(key))
            field = *value;
    }

private:
    std::map<QByteArray, QByteArray> values_;
};

std::optional<QByteArray> readAll(const QString &path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// "LST_" and the home BBS hold six 0-based columns: type, size, to, via, from, title. The
// sender's column with 7 is where the date stands.
void readListColumns(const KeyValues &ini, SetupValues &values) {
    const auto line = ini.text("LST_" + values.bbsCall.trimmed());
    if (!line)
        return;
    const QByteArrayList fields = line->simplified().split(' ');
    std::vector<int> columns;
    for (const QByteArray &field : fields) {
        bool ok = false;
        const int column = field.toInt(&ok, 10);
        if (!ok || column < 0)
            return; // not a column line: the columns stay to be detected
        columns.push_back(column + 1);
    }
    if (columns.size() < 6)
        return;
    SetupValues::ListColumns &list = values.list;
    list.type = columns[0];
    list.size = columns[1];
    list.to = columns[2];
    list.via = columns[3];
    list.from = columns[4];
    list.title = columns[5];
    list.time = list.from + 7;
}

int baudRateOf(const KeyValues &ini) {
    const int rate = ini.text("COM_BAUD").value_or(QByteArray()).toInt();
    for (const int offered : SetupValues::baudRates)
        if (rate == offered)
            return rate;
    return SetupValues::baudRates[0];
}

} // namespace

QString T4Folder::locate(const QString &typed) {
    QString path = typed.trimmed();
    if (path.size() > 1 && (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))))
        path.chop(1);
    if (path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    return QDir::cleanPath(ProgramDirectory(QDir::rootPath()).resolve(absolute));
}

QString T4Folder::file(const QString &name) const {
    return ProgramDirectory(folder_).resolve(name);
}

QStringList T4Folder::connectFiles() const {
    QStringList files;
    for (const QString &name : QDir(folder_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (name.endsWith(QStringLiteral(".ac"), Qt::CaseInsensitive))
            files << name;
    return files;
}

T4Folder::Outcome T4Folder::read(SetupValues &values) const {
    const std::optional<QByteArray> ini = readAll(file(QStringLiteral("t4.ini")));
    if (!ini)
        return Outcome::NoIniFile;
    const std::optional<QByteArray> tnc = readAll(file(QStringLiteral("t4.tnc")));
    if (!tnc)
        return Outcome::NoTncFile;

    values.t4Folder = folder_;
    const std::vector<QByteArray> tncLines = textLines(*tnc);
    values.tncLines = QByteArrayList(tncLines.begin(), tncLines.end());
    const KeyValues keys(*ini);
    using V = SetupValues;
    keys.fill("MY_CALL", values.ownCall);
    keys.fill("U_BBS", values.bbsCall);
    values.scrollBack = keys.number("SCROLLB0", 200, V::scrollBackLimits);
    values.idleMinutes = keys.number("KBD_INACTIVE", 5, V::idleLimits);
    values.headerFetchMinutes = keys.number("LIST_TIME", 15, V::headerFetchLimits);
    values.messageFetchMinutes = keys.number("READ_TIME", 30, V::messageFetchLimits);
    keys.fill("READ_CMD", values.readCommand);
    keys.fill("LIST_CMD", values.listCommand);
    keys.fill("U_CALL", values.unprotoCall);
    // The older program drove a TNC on a serial port.
    values.transportCode = serialTransport;
    values.comPort = keys.number("COM_PORT", 1, V::comPortLimits);
    values.baudRate = baudRateOf(keys);
    if (const auto greeting = keys.text("C_MSG_ACTIV"))
        values.greeting = oemToAnsi(*greeting, OemCodePage::Ibm850);
    readListColumns(keys, values);
    values.connectFiles = connectFiles();
    values.dxClusterFile.clear();
    return Outcome::Read;
}

} // namespace krx
