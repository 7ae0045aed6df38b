#pragma once

#include <QTextBrowser>

namespace krx {

// Shows an HTML message as a page. A message from the air must neither reach the network nor
// read the user's other files: every resource the page names is answered here, from the
// regular files inside the message's folder, and nothing is left for Qt to open by itself.
class LocalPageView : public QTextBrowser {
    Q_OBJECT
public:
    explicit LocalPageView(QWidget *parent = nullptr);

    // Shows the page; its pictures and style sheets resolve inside `folder`.
    void showPage(const QByteArray &html, const QString &folder);

    QVariant loadResource(int type, const QUrl &name) override;

private:
    QString folder_;
};

} // namespace krx
