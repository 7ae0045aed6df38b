#include "messages/ui/LocalPageView.h"

#include "foundation/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace krx {

namespace {

// The character set the page declares when Qt knows it, else the files' Windows-1252 (Qt
// would take an undeclared page as UTF-8).
QString decodeHtml(const QByteArray &html) {
    const bool declares = html.startsWith("\xEF\xBB\xBF") || html.toLower().contains("charset");
    const std::optional<QStringConverter::Encoding> encoding =
        declares ? QStringConverter::encodingForHtml(html) : std::nullopt;
    if (!encoding)
        return ansiToString(html);
    QStringDecoder decoder(*encoding);
    return decoder.decode(html);
}

bool isInside(const QString &path, const QString &folder) {
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    return !canonicalFolder.isEmpty() && !canonicalPath.isEmpty() &&
           canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

} // namespace

LocalPageView::LocalPageView(QWidget *parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        if (link.isRelative() && link.path().isEmpty() && link.hasFragment())
            scrollToAnchor(link.fragment());
    });
}

void LocalPageView::showPage(const QByteArray &html, const QString &folder) {
    folder_ = folder;
    setHtml(decodeHtml(html));
}

QVariant LocalPageView::loadResource(int type, const QUrl &name) {
    const QUrl resolved = QUrl::fromLocalFile(folder_ + QLatin1Char('/')).resolved(name);
    if (!resolved.isLocalFile() || !isInside(resolved.toLocalFile(), folder_))
        return {};
    QFile file(resolved.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    if (type == QTextDocument::HtmlResource)
        return decodeHtml(data);
    return data;
}

} // namespace krx
