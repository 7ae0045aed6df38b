#pragma once

#include "foundation/Prompter.h"

class QWidget;

namespace krx {

// Modal message boxes, input boxes and file dialogs. Each belongs to the window that raised
// it (the active one, else the given parent window), so that it comes in front of that window
// and never opens behind it. Their titles are their captions alone.
class QtPrompter final : public Prompter {
public:
    void setParentWindow(QWidget *parent) { parent_ = parent; }
    // The caption of a box that names none.
    void setApplicationTitle(const QString &title) { applicationTitle_ = title; }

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
    QString captionOr(const QString &caption) const;

    QWidget *parent_ = nullptr;
    QString applicationTitle_;
};

} // namespace krx
