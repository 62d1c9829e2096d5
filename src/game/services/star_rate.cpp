/*
 * Keeps one star's lit image and rated flag in step, and leaves tap handling to the popup, which
 * updates the whole row.
 */
#include "game/services/star_rate.h"

#include "engine/tween.h"
#include "game/services/popup_rate_us.h"

namespace whiskers {

void StarRate::Init() { SetActiveStar(false); }

void StarRate::SetActiveStar(bool isActive) {
  if (_active) {
    wk::DOKill(_active);
    _active->SetActive(isActive);
  }
  isRated = isActive;
}

void StarRate::OnClick() {
  if (popup) popup->UpdateRateStar(_id);
}

}  // namespace whiskers
