// TryMove: placing a disc on the cursor square and flipping every bracketed line.
#pragma once

#include <array>

#include "game/board.h"

namespace taverin::game {

// One of the eight scan directions: the step from square to square, in columns and
// rows, and where in each square the scan reads (and seeds its flips).
struct ScanDirection {
  int columns;
  int rows;
  int probe_dy;
};

// The eight scans in the order they run: right, left, up, down, down-right, up-left,
// down-left, up-right. The horizontal scans read the row probe, the others the
// centre probe.
inline constexpr std::array<ScanDirection, 8> kScanDirections{{
    {+1, 0, kRowProbeDy},
    {-1, 0, kRowProbeDy},
    {0, -1, kCentreProbeDy},
    {0, +1, kCentreProbeDy},
    {+1, +1, kCentreProbeDy},
    {-1, -1, kCentreProbeDy},
    {-1, +1, kCentreProbeDy},
    {+1, -1, kCentreProbeDy},
}};

// Tries to place a disc of CurrentColor on the square at (CursorX1, CursorY1).
// Sets MoveMade to 1 when it placed one, -1 otherwise. Returns kFinalScore when the
// placed disc was the 100th: the game is over and the caller must hand over.
Handover TryMove(Game& game);

}  // namespace taverin::game
