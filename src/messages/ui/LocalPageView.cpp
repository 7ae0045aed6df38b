#include "messages/ui/LocalPageView.h"

#include "foundation/CodePage.h"
#include "messages/PageFiles.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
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

// Decoding a picture stops at this much memory: a small file may claim a huge picture.
constexpr int imageAllocationLimitMb = 32;

// What a picture that may not be shown, or cannot be decoded, shows. Never an empty value:
// the document and its image handler would then open the name themselves, wherever it
// points.
QImage noPicture() {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QImage pictureOf(QByteArray data) {
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(imageAllocationLimitMb);
    QImage image;
    return reader.read(&image) && !image.isNull() ? image : noPicture();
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

// Answers every resource itself, with a value of the kind asked for, and never calls the base
// class: QTextBrowser's own loader searches the disk, and an empty answer makes the document
// open the URL as a local file.
QVariant LocalPageView::loadResource(int type, const QUrl &name) {
    const std::optional<QByteArray> data = readPageFile(folder_, name);
    switch (type) {
    case QTextDocument::ImageResource:
        return data ? pictureOf(*data) : noPicture();
    case QTextDocument::HtmlResource:
    case QTextDocument::StyleSheetResource:
    case QTextDocument::MarkdownResource:
        return data ? decodeHtml(*data) : QString();
    default:
        return data.value_or(QByteArray());
    }
}

} // namespace krx
