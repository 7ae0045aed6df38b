#pragma once

#include <QByteArray>

namespace krx {

// The files the setup writes from its own templates, as they go to disk: ANSI text with
// CR LF line ends.
//
// The main settings file: every section and key with its starting value, each explained by
// comment lines, ending with the line "[TNC INIT]".
QByteArray settingsTemplate();
// The list of lists (epurt.ini) and the read rules (read.ini) for a folder that has none.
QByteArray defaultListsFile();
QByteArray defaultRulesFile();

} // namespace krx
