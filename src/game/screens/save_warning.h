// Tells the player, once a run, that progress cannot be saved: the save store's writes fail (a
// full disk, a read-only or unusable save file). A toast above every screen and the curtain, in
// the dark pill look of the game's counters, for a few seconds of real time; nothing waits on it,
// and the store keeps trying at every save meanwhile.
#pragma once
#include "engine/object.h"
#include "engine/singleton.h"
#include "engine/ui.h"

namespace whiskers {

class SaveWarning : public wk::Singleton<SaveWarning> {
 public:
  static constexpr const char* kTitle = "Progress cannot be saved";
  static constexpr const char* kDetail = "The game will keep trying.";
  /// Seconds of real time the toast stays fully shown, between its fade in and out.
  static constexpr float kShownSeconds = 4;

  /// On a kept-alive canvas of its own, hidden; one a run is enough (later calls find it).
  static SaveWarning* Create();

  void Update() override;
  /// The toast is on screen (fading in, shown or fading out).
  bool isShown() const;
  /// The player has been told in this run.
  static bool told() { return told_; }
  /// Lets the next failure be told again (tests).
  static void Forget() { told_ = false; }

  wk::Text* title = nullptr;
  wk::Text* detail = nullptr;

 private:
  void Show();
  wk::Node* root_ = nullptr;
  /// Its picture is painted when it first shows: most runs never need it.
  wk::Image* plate_ = nullptr;
  wk::CanvasGroup* group_ = nullptr;
  static inline bool told_ = false;
};

}  // namespace whiskers
