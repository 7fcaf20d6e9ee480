/*
 * Declares the editor's PNG pictures as byte arrays defined elsewhere, each paired with its length
 * in bytes, because an extern array of unknown bound carries no size of its own.
 */
#pragma once
// The editor's embedded pictures (PNG files in memory).

namespace kestorgui_bitmaps {

extern const unsigned char or_group_png[];
extern const unsigned int or_group_png_size;
extern const unsigned char and_group_png[];
extern const unsigned int and_group_png_size;
extern const unsigned char power_on_png[];
extern const unsigned int power_on_png_size;
extern const unsigned char power_cycle_png[];
extern const unsigned int power_cycle_png_size;
extern const unsigned char lambda_png[];
extern const unsigned int lambda_png_size;

}  // namespace kestorgui_bitmaps
