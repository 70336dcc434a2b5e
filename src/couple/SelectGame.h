// The couple-game choice: each player picks one of the four games; a man and a woman holding the
// same game play it together, a player left alone plays the single octopus game.
#pragma once

#include <cstdint>

class SelectGame {
 public:
  SelectGame();
  virtual ~SelectGame() = default;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_COUPLEGAMESELECT for the room type.
  void Main(int roomType);

  // True when a player of the slot's sex (the slot included) holds the game.
  bool IsGameTaken(int slot, int game);
  // Loads the chosen game (1-4), creates the game input and sets the next mode.
  void LoadSelectedGameResource(int game);
  // Frees that game's resources and the game input.
  void DeleteSelectedGameResource(int game);

  // 1 CD catching, 2 ramen, 3 octopus, 4 subway, 0 none.
  std::int32_t m_iSelectedGame = 0;
};
