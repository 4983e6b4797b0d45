// The 21 platform patterns of the jump game: small grids of cells, each with its own spacing,
// sideways shift per row and range of random start x.
#pragma once

constexpr int kJumpMatrixCount = 21;

// Rows of each pattern from the lowest up, one character per column: 'X' is a platform.
extern const char* const* const jumpMatrixRows[kJumpMatrixCount];
// Rows of each pattern (rows run upward).
extern const int matrixWidth[kJumpMatrixCount];
// Columns of each pattern (columns run to the right).
extern const int matrixHeight[kJumpMatrixCount];
// Space between two columns, added to a platform's width.
extern const int matrixDisX[kJumpMatrixCount];
// Space between two rows, added to a platform's height.
extern const int matrixDisY[kJumpMatrixCount];
// Sideways shift of each row relative to the one below, in platform widths.
extern const float matrixDisOffX[kJumpMatrixCount];
// Range of the random start x.
extern const int matrixRandomMax[kJumpMatrixCount];
