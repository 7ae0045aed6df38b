#pragma once

namespace krx {

// The program's own version: the About box shows it, `krx --version` prints it and the
// closing line of every written message carries it.
inline constexpr char programVersion[] = "2.08";

} // namespace krx
