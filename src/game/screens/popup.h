// The base of the sliding popups: a dimming mask behind a panel that slides in from below and
// leaves upwards. Only the shown state takes input.
#pragma once
#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween.h"

namespace wk {
class CanvasGroup;
class Image;
class Text;
}

namespace whiskers {

class Popup : public wk::Component {
 public:
  /// Alpha and interactivity of the popup's content.
  wk::CanvasGroup* mainGroup = nullptr;
  /// The panel that slides.
  wk::Node* main = nullptr;
  /// Dimming layer behind the panel.
  wk::Image* mask = nullptr;
  wk::Ease easing = wk::Ease::OutBack;
  float timeShow = 0.3f;
  wk::Vec2 initPos{0, 60};
  wk::Vec2 startPos{0, -500};
  wk::Vec2 endPos{0, 500};

  void Awake() override;
  virtual void Show();
  /// Slides out, deactivates the popup, then runs `action` (may be empty).
  virtual void Hide(std::function<void()> action = {});

  /// Entered and interactive.
  bool isShown() const;

  /// The back key while this popup is on top and shown. By default it presses the popup's close
  /// or decline button ("<Class>/btnClose", "_btnClose", "btnNoThanks", "_btnNoThanks", whichever
  /// shows first); a popup whose way out is another button overrides this. False when nothing
  /// was pressed.
  virtual bool OnBack();

 protected:
  /// Builds the standard look under this popup's node: full-screen mask, the panel `main` of
  /// `panelSize` with a title ribbon (`title` empty: none), and `mainGroup` on the panel.
  /// Returns the panel. The popup starts hidden.
  wk::Node* BuildFrame(wk::Vec2 panelSize, const std::string& title);
  wk::Text* titleText = nullptr;
};

/// Makes a popup node of class T under `canvas` (a full-canvas node named after T), hidden.
template <class T>
T* MakePopupNode(wk::Node* canvas) {
  wk::Node* n = canvas->CreateChild(wk::ShortTypeName(typeid(T)));
  T* p = n->AddComponent<T>();
  return p;
}

}  // namespace whiskers
