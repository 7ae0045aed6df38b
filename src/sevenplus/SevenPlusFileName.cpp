#include "sevenplus/SevenPlusFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace krx {

namespace {

constexpr qsizetype maxNameLength = 200;

QString fromWire(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

bool isDeviceName(const QString &name) {
    static const QRegularExpression device(
        QStringLiteral("^(con|prn|aux|nul|clock\\$|conin\\$|conout\\$|com[0-9]|lpt[0-9])$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed();
    return device.match(base).hasMatch();
}

bool isSeriesFile(const QString &name, const QString &stem) {
    static const QRegularExpression working(
        QStringLiteral("\\.(7pl|7mf|7ix|upl|err|cor|p[0-9a-f]{2}|e[0-9a-f]{2}|c[0-9a-f]{2})$"),
        QRegularExpression::CaseInsensitiveOption);
    return name.startsWith(stem + QLatin1Char('.'), Qt::CaseInsensitive) &&
           working.match(name).hasMatch();
}

QString cleaned(const QByteArray &bytes) {
    QString name;
    for (const QChar c : fromWire(bytes)) {
        const bool forbidden = c.unicode() < 0x20 || c.unicode() == 0x7F ||
                               (c.unicode() >= 0x80 && c.unicode() < 0xA0) ||
                               QStringLiteral("/\\:*?\"<>|").contains(c);
        name.append(forbidden ? QLatin1Char('_') : c);
    }
    // Windows drops trailing dots and blanks; leading ones hide the file or climb folders.
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    name.truncate(maxNameLength);
    if (isDeviceName(name))
        name.prepend(QLatin1Char('_'));
    return name;
}

} // namespace

QString safeOutputName(const QByteArray &longName, const QByteArray &name83,
                       const QString &seriesStem) {
    QString name = cleaned(longName);
    if (name.isEmpty())
        name = cleaned(name83.toLower());
    if (name.isEmpty())
        name = QStringLiteral("7plus.bin");
    if (isSeriesFile(name, seriesStem))
        name.prepend(QLatin1Char('_'));
    return name;
}

QString existingFileName(const QString &folder, const QString &name) {
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    if (QFileInfo(QDir(folder), name).isFile())
        return name;
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &file : files)
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return file;
    return {};
}

} // namespace krx
