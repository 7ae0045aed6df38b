#pragma once

#include <QByteArray>
#include <QString>

namespace krx {

// The name a decoded file gets inside the working folder. The long name comes from the wire,
// so whatever it holds the result is one plain file name: no separators of either kind, no
// drive colon, no "." or "..", no control characters, no device name such as CON or LPT1, and
// never a name of the series' own working files (stem.7mf and the like). An unusable long
// name falls back to the 8.3 name, and that to "7plus.bin".
QString safeOutputName(const QByteArray &longName, const QByteArray &name83,
                       const QString &seriesStem);

// A file of the folder named `name` in any letter case (the exact case first); empty if none.
QString existingFileName(const QString &folder, const QString &name);

} // namespace krx
