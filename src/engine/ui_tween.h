// Fades and colour tweens of the renderables and UI elements, fill amount and text reveal.
// Each tween's target is the component itself, so DOKill(image) stops the image's fades, and
// freeing the component stops its tweens silently.
#pragma once
#include <string>

#include "engine/graphics.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace wk {

/// Alpha of the colour (of the material tint, for a line; of the group, for a CanvasGroup).
TweenPtr DOFade(Image* img, float to, float duration);
TweenPtr DOFade(Text* txt, float to, float duration);
TweenPtr DOFade(Sprite* spr, float to, float duration);
TweenPtr DOFade(CanvasGroup* grp, float to, float duration);
TweenPtr DOFade(LineRenderer* line, float to, float duration);

/// The whole colour, alpha included.
TweenPtr DOColor(Image* img, Color to, float duration);
TweenPtr DOColor(Text* txt, Color to, float duration);
TweenPtr DOColor(Sprite* spr, Color to, float duration);
TweenPtr DOColor(LineRenderer* line, Color to, float duration);

TweenPtr DOFillAmount(Image* img, float to, float duration);

/// Reveals `to` character by character (UTF-8 aware): at progress p the text is the first
/// round(p * n) characters of `to` followed by the rest of the text it had at the start, from
/// that character on. Ends exactly on `to`.
TweenPtr DOText(Text* txt, std::string to, float duration);

}  // namespace wk
