/*
 * Declares the Qt side of Prompter: the four overrides take captions, texts, folders and filters
 * and give a button answer or an optional string. The window pointer set by setParentWindow is
 * only stored, and owner() is the private accessor the dialogs go through.
 */
#pragma once

#include "foundation/Prompter.h"

class QWidget;

namespace krx {

// Modal message boxes, input boxes and file dialogs over the given parent window.
class QtPrompter final : public Prompter {
public:
    void setParentWindow(QWidget *parent) { parent_ = parent; }

    MessageAnswer message(const QString &caption, const QString &text, MessageIcon icon,
                          MessageButtons buttons) override;
    std::optional<QString> input(const QString &caption, const QString &prompt,
                                 const QString &initial) override;
    std::optional<QString> openFileName(const QString &caption, const QString &directory,
                                        const QString &filter) override;
    std::optional<QString> saveFileName(const QString &caption, const QString &directory,
                                        const QString &filter, ExistingFile existing) override;

private:
    QWidget *owner() const;

    // Null until setParentWindow is called; the default destructor leaves the window alone.
    QWidget *parent_ = nullptr;
};

} // namespace krx
