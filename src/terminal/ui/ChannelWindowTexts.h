/*
 * Finnish and English captions for the channel window: the TX and RX group boxes, the transfer
 * meter, the splitter's tooltip and the menu titles. Each is picked with in(language), and an &
 * marks the letter that opens the entry from the keyboard.
 */
#pragma once

#include "foundation/Language.h"

// The texts of the QSO channel window in both languages.
namespace krx::channelwindowtexts {

inline constexpr BiText txCaption{"TX-ruutu", "TX window"};
inline constexpr BiText rxCaption{"RX-ruutu", "RX window"};
inline constexpr BiText meterCaption{"Tilaruutu", "State of transfer"};
inline constexpr BiText sizeCaption{"Koko", "Size"};
inline constexpr BiText splitterHint{"Voit muuttaa TX-ruudun kokoa.", "You can resize TX-window"};

inline constexpr BiText editMenu{"&Muokkaa", "&Edit"};
inline constexpr BiText transferMenu{"&Siirto", "&Transfer"};
// Both submenus keep the same letters, R and T, in both languages.
inline constexpr BiText autobinRxMenu{"Autobin &RX", "Autobin &RX"};
inline constexpr BiText autobinTxMenu{"AutoBin &TX", "AutoBin &TX"};

} // namespace krx::channelwindowtexts
