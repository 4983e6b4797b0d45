// The three brick walls of the breakout game: which cells hold a brick and the colour slot
// (1 to 5) of each cell, rows from the top, 12 columns each.
#pragma once

constexpr int kBreakOutLayoutCount = 3;
constexpr int kBreakOutColumns = 12;

// Rows of each layout.
extern const int breakOutLayoutRows[kBreakOutLayoutCount];
// A brick stands where the character is a digit; '.' is an empty cell.
extern const char* const* const breakOutBrickRows[kBreakOutLayoutCount];
// The colour slot of each cell as a digit, '.' for none (equal to the bricks except for two
// cells of layout 2's empty last row).
extern const char* const* const breakOutColorRows[kBreakOutLayoutCount];
