// The platform patterns of the jump game, rows from the lowest up.
#include "game/minigames/games/jump/JumpMatrixTables.h"

namespace {

// Data for the platform patterns that JumpGameLayer lays out. Each pattern is a grid of strings
// whose first string is the lowest row, so a shape appears upside down in the source. The arrays
// after the grids run in parallel, and one pattern index selects the grid, its size, spacing, row
// shift and start range. A new pattern therefore needs an entry at the same place in every one of
// them, and a higher kJumpMatrixCount.
const char* const matrix0[] = {"XXXXXXXX", ".XXXXXXX", "..XXXXXX", "...XXXXX", "....XXXX", ".....XXX", "......XX", ".......X", "X.......", "XX......", "XXX.....", "XXXX....", "XXXXX...", "XXXXXX.."};
const char* const matrix1[] = {"XXXX", "XXXX", "XXXX", "XXXX", "XXXX", "XXXX", "XXXX", "XXXX", "XXXX", "XXXX", "XXXX", "XXXX", "XXXX", "XXXX", "XXXX", "XXXX", "XXXX", "XXXX", "XXXX", "XXXX"};
const char* const matrix2[] = {"XXXXXXXXXX", ".XXXXXXXX.", "..XXXXXX..", "...XXXX...", "....XX...."};
const char* const matrix3[] = {"X.X", ".X.", "X.X"};
const char* const matrix4[] = {"XX...", ".XX..", "..XX.", "...XX", "..XX.", ".XX..", "XX...", ".XX..", "..XX.", "...XX", "..XX.", ".XX..", "XX..."};
const char* const matrix5[] = {"...XX", "..XX.", ".XX..", "XX...", ".XX..", "..XX.", "...XX", "..XX.", ".XX..", "XX...", ".XX..", "..XX.", "...XX"};
const char* const matrix6[] = {"...X...", "..XXX..", ".XXXXX.", "XXXXXXX", ".XXXXX.", "..XXX..", "...X..."};
const char* const matrix7[] = {"X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X"};
// The same single column as matrix7; only the sign of the row shift in matrixDisOffX differs,
// giving a staircase to the left instead of the right.
const char* const matrix8[] = {"X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X"};
const char* const matrix9[] = {"X..", "X..", "X..", "X..", "X..", ".X.", ".X.", ".X.", ".X.", ".X.", "..X", "..X", "..X", "..X", "..X"};
const char* const matrix10[] = {"..X", "..X", "..X", "..X", "..X", ".X.", ".X.", ".X.", ".X.", ".X.", "X..", "X..", "X..", "X..", "X.."};
const char* const matrix11[] = {"X.", ".X", "X.", ".X", "X.", ".X", "X.", ".X"};
const char* const matrix12[] = {"X"};
const char* const matrix13[] = {"X..X"};
const char* const matrix14[] = {"...X...", "..X.X..", ".X...X.", "X.....X"};
const char* const matrix15[] = {".XX....", "....XX.", "..XX...", ".....XX", "XX....."};
const char* const matrix16[] = {"XX"};
const char* const matrix17[] = {"..X", ".X.", "X..", "X..", "X..", "X..", ".X.", "..X", ".X.", "X..", "X..", "X..", "X.."};
const char* const matrix18[] = {".X....", ".....X", "X.....", "....X."};
// The "..." rows hold no platforms but still take up height: three of them put four row steps
// between the blocks on either side.
const char* const matrix19[] = {".X.", ".X.", ".X.", ".X.", ".X.", ".X.", "...", "...", "...", "X.X", "X.X", "X.X", "X.X", "X.X", "X.X", "...", "...", "...", "..X", "..X", "..X", "..X", "..X", "..X"};
const char* const matrix20[] = {".X.", ".X.", ".X.", ".X.", ".X.", ".X.", "...", "...", "...", "X.X", "X.X", "X.X", "X.X", "X.X", "X.X", "...", "...", "...", "X..", "X..", "X..", "X..", "X..", "X.."};

}  // namespace

const char* const* const jumpMatrixRows[kJumpMatrixCount] = {matrix0, matrix1, matrix2, matrix3, matrix4, matrix5, matrix6, matrix7, matrix8, matrix9, matrix10, matrix11, matrix12, matrix13, matrix14, matrix15, matrix16, matrix17, matrix18, matrix19, matrix20};
// Must match the number of strings in each grid, as getMatrixInfo uses it as the bound: matrix0
// has 14 rows of 8 characters, hence 14 here and 8 in matrixHeight.
const int matrixWidth[kJumpMatrixCount] = {14, 20, 5, 3, 13, 13, 7, 20, 20, 15, 15, 8, 1, 1, 4, 5, 1, 13, 4, 24, 24};
const int matrixHeight[kJumpMatrixCount] = {8, 4, 10, 3, 5, 5, 7, 1, 1, 3, 3, 2, 1, 4, 7, 7, 2, 3, 6, 3, 3};
const int matrixDisX[kJumpMatrixCount] = {10, 20, 5, 50, 5, 5, 5, 0, 0, 200, 200, 300, 0, 120, 20, 35, 350, 230, 40, 225, 225};
const int matrixDisY[kJumpMatrixCount] = {10, 25, 200, 50, 50, 50, 5, 40, 40, 160, 160, 200, 0, 0, 200, 200, 0, 200, 200, 0, 0};
const float matrixDisOffX[kJumpMatrixCount] = {0, 0, 0, 0, 0, 0, 0, 0.5f, -0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// The wider a pattern, the less room it has to vary: the lone platform of pattern 12 may shift by
// up to 580, the ten columns of pattern 2 by only 4. For pattern 8 the range is counted from the
// right edge.
const int matrixRandomMax[kJumpMatrixCount] = {90, 340, 4, 360, 320, 320, 190, 10, 10, 60, 60, 220, 580, 40, 100, 10, 170, 0, 30, 10, 10};
