#pragma once

#include "foundation/Language.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <optional>

class QListWidget;
class QMenu;
class QMimeData;
class QMouseEvent;

namespace krx {

class Prompter;
class SevenPlusCollection;
class Shell;

// The lists window's 7plus list (`p7_lista`): the files decoded during this run, which the
// user opens, deletes or finds in the file manager, and error reports dragged to the composer.
class SevenPlusFilesList : public QObject {
    Q_OBJECT
public:
    SevenPlusFilesList(QListWidget &list, SevenPlusCollection &collection, Shell &shell,
                       Prompter &prompter, Language language);

    QMenu *popup() const { return popup_; }
    QString selectedName() const;

    // Opens the selected file with the desktop; a program or a script is run only when the
    // user says so. The failure texts are shown when `reportFailure` is set.
    void openSelected(bool reportFailure);
    // Deletes the selected file from the decoded folder after asking.
    void deleteSelected();
    void showFolder();
    // What a drag of the selected item carries: the name of an error report, else nothing.
    QMimeData *dragData() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isProgram(const QString &path) const;
    void mousePress(const QMouseEvent &event);
    bool mouseMove(const QMouseEvent &event);

    QListWidget &list_;
    SevenPlusCollection &collection_;
    Shell &shell_;
    Prompter &prompter_;
    Language language_;
    QMenu *popup_ = nullptr;
    std::optional<QPoint> pressedAt_; // where the left button went down on an item
};

} // namespace krx
