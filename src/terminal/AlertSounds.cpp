/*
 * Plays sounds by name from the program directory; playFirstOf tries the fallback only when the
 * preferred sound fails.
 */
#include "terminal/AlertSounds.h"

#include "foundation/ProgramDirectory.h"
#include "foundation/SoundPlayer.h"

namespace krx {

bool AlertSounds::PlaySound(const QString &name) {
    return player_.play(directory_.resolve(name));
}

void AlertSounds::playFirstOf(const QString &preferred, const QString &fallback) {
    if (!PlaySound(preferred))
        PlaySound(fallback);
}

} // namespace krx
