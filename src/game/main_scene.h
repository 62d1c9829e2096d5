// The game's two scenes and how a run starts.
#pragma once
#include <optional>
#include <string>

namespace whiskers {

struct GameSetup {
  /// Level file played instead of the one the board would choose (level designers, tests).
  std::string levelsFile;
  /// Start straight in this level index, past the start-up screen, the story and the home screen.
  std::optional<int> playLevel;
  /// Designer shortcuts on the keyboard (PathGenerator::debugKeys); off for players.
  bool debugKeys = false;
};

/// Registers the start-up loading scene and "Main" with the world.
void RegisterGameScenes(const GameSetup& setup);
/// Loads the first scene: the start-up screen, or "Main" at once when a level is asked for.
void StartGame(const GameSetup& setup);
/// Builds the main scene's objects into the world (the "Main" scene builder).
void BuildMainScene(const GameSetup& setup);

}  // namespace whiskers
