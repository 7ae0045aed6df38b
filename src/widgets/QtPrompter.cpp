/*
 * Carries out the Prompter requests with Qt's modal dialogs, each parented to parent_. Message
 * boxes turn the program's icon and button choices into QMessageBox ones and the pressed button
 * back into an answer. Text input and file choice return an empty optional when the user cancels.
 * An empty caption becomes the application's display name for messages and input only.
 */
#include "widgets/QtPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace krx {

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Both YesNo forms give the same buttons; message sets the default No for YesNoDefaultNo. Ok and
// any unlisted value give a single Ok.
QMessageBox::StandardButtons boxButtons(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoDefaultNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// Any button other than Yes, No or Cancel maps to Ok.
MessageAnswer answerOf(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        return MessageAnswer::Ok;
    }
}

QString captionOr(const QString &caption) {
    return caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
}

// Qt's file dialogs return an empty path on cancel, which becomes an empty optional.
std::optional<QString> chosen(const QString &path) {
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

MessageAnswer QtPrompter::message(const QString &caption, const QString &text, MessageIcon icon,
                                  MessageButtons buttons) {
    QMessageBox box(boxIcon(icon), captionOr(caption), text, boxButtons(buttons), parent_);
    // Escape answers Cancel where there is one; for YesNoDefaultNo, Enter and Escape both answer
    // No.
    if (buttons == MessageButtons::YesNoCancel || buttons == MessageButtons::OkCancel)
        box.setEscapeButton(QMessageBox::Cancel);
    if (buttons == MessageButtons::YesNoDefaultNo) {
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    }
    return answerOf(box.exec());
}

std::optional<QString> QtPrompter::input(const QString &caption, const QString &prompt,
                                         const QString &initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent_, captionOr(caption), prompt, QLineEdit::Normal, initial, &ok);
    // A cancelled dialog gives nullopt even when text was typed, while an accepted empty text is
    // returned.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> QtPrompter::openFileName(const QString &caption, const QString &directory,
                                                const QString &filter) {
    return chosen(QFileDialog::getOpenFileName(parent_, caption, directory, filter));
}

std::optional<QString> QtPrompter::saveFileName(const QString &caption, const QString &directory,
                                                const QString &filter, ExistingFile existing) {
    // Append turns off Qt's question about overwriting an existing file; any other choice keeps
    // it.
    const QFileDialog::Options options = existing == ExistingFile::Append
                                             ? QFileDialog::DontConfirmOverwrite
                                             : QFileDialog::Options();
    return chosen(
        QFileDialog::getSaveFileName(parent_, caption, directory, filter, nullptr, options));
}

} // namespace krx
