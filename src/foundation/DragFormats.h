#pragma once

namespace krx {

// The drag format of a file name in the lists window's 7plus list; the composer takes it.
inline constexpr char sevenPlusNameFormat[] = "application/x-krx-7plus-name";

} // namespace krx
