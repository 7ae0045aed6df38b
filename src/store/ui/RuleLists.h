#pragma once

#include <QWidget>

class QListWidget;

namespace krx {

class MessageStore;

// The rules the store works by, as loaded at its start: the read rules of read.ini and the
// lists with their purge days of epurt.ini. The debug window shows them in the lists window.
class RuleLists : public QWidget {
    Q_OBJECT
public:
    explicit RuleLists(const MessageStore &store, QWidget *parent = nullptr);

    QListWidget *readRules() const { return read_lista_; }
    QListWidget *purgeRules() const { return epurt_lista_; }

    // Shows the rules as the store has them now (it loads them at its start).
    void refresh();

private:
    const MessageStore &store_;
    QListWidget *read_lista_ = nullptr;
    QListWidget *epurt_lista_ = nullptr;
};

} // namespace krx
