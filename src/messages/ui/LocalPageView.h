#pragma once

#include <QTextBrowser>

namespace krx {

// Shows an HTML message as a page. Only files inside the message's folder are loaded: a
// message from the air must neither reach the network nor read the user's other files.
class LocalPageView : public QTextBrowser {
    Q_OBJECT
public:
    explicit LocalPageView(QWidget *parent = nullptr);

    // Shows the page; its pictures and links resolve inside `folder`.
    void showPage(const QByteArray &html, const QString &folder);

    QVariant loadResource(int type, const QUrl &name) override;

private:
    QString folder_;
};

} // namespace krx
