/*
 * Builds tweens that drive one property of a component through a getter and a setter given to
 * DOValue. Fade and Tint serve the types that have a colour member, while group alpha, fill amount
 * and text have their own versions. A null component yields a null tween, so callers must check
 * before chaining. The callbacks hold raw pointers, which is why each tween is tied to its
 * component with SetTarget.
 */
#include "engine/ui_tween.h"

#include <cmath>
#include <memory>

namespace wk {

namespace {
template <class T>
TweenPtr Fade(T* obj, Color T::*field, float to, float d) {
  if (!obj) return nullptr;
  // Only alpha is written, so changes made to the red, green and blue meanwhile survive.
  TweenPtr t = DOValue([obj, field] { return (obj->*field).a; }, [obj, field](float a) { (obj->*field).a = a; }, to, d);
  t->SetTarget(static_cast<const Object*>(obj));
  return t;
}

template <class T>
TweenPtr Tint(T* obj, Color T::*field, Color to, float d) {
  if (!obj) return nullptr;
  // Writes alpha too, so a Fade running on the same component competes with this tween.
  TweenPtr t = DOValue([obj, field] { return obj->*field; }, [obj, field](Color c) { obj->*field = c; }, to, d);
  t->SetTarget(static_cast<const Object*>(obj));
  return t;
}

// Byte offsets of each UTF-8 character's start, plus the end.
std::vector<size_t> CharStarts(const std::string& s) {
  std::vector<size_t> out;
  // UTF-8 continuation bytes look like 10xxxxxx and are skipped. A two-byte character followed by
  // "!" gives {0, 2, 3}; an empty string gives {0}.
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out.push_back(i);
  out.push_back(s.size());
  return out;
}
}  // namespace

TweenPtr DOFade(Image* img, float to, float d) { return Fade(img, &Image::color, to, d); }
TweenPtr DOFade(Text* txt, float to, float d) { return Fade(txt, &Text::color, to, d); }
TweenPtr DOFade(Sprite* spr, float to, float d) { return Fade(spr, &Sprite::color, to, d); }
TweenPtr DOFade(LineRenderer* line, float to, float d) { return Fade(line, &LineRenderer::color, to, d); }

TweenPtr DOFade(CanvasGroup* grp, float to, float d) {
  if (!grp) return nullptr;
  TweenPtr t = DOValue([grp] { return grp->alpha; }, [grp](float a) { grp->alpha = a; }, to, d);
  t->SetTarget(static_cast<const Object*>(grp));
  return t;
}

TweenPtr DOColor(Image* img, Color to, float d) { return Tint(img, &Image::color, to, d); }
TweenPtr DOColor(Text* txt, Color to, float d) { return Tint(txt, &Text::color, to, d); }
TweenPtr DOColor(Sprite* spr, Color to, float d) { return Tint(spr, &Sprite::color, to, d); }
TweenPtr DOColor(LineRenderer* line, Color to, float d) { return Tint(line, &LineRenderer::color, to, d); }

TweenPtr DOFillAmount(Image* img, float to, float d) {
  if (!img) return nullptr;
  // Clamped on every write as well as at the target, so an easing that overshoots stays within
  // 0..1.
  TweenPtr t = DOValue([img] { return img->fillAmount; }, [img](float f) { img->fillAmount = Clamp01(f); },
                       Clamp01(to), d);
  t->SetTarget(static_cast<const Object*>(img));
  return t;
}

TweenPtr DOText(Text* txt, std::string to, float d) {
  if (!txt) return nullptr;
  struct Reveal {
    bool started = false;
    std::string from, to;
    std::vector<size_t> fromStarts, toStarts;
  };
  // Shared, so copies of the callback see the same started flag and captured text.
  auto r = std::make_shared<Reveal>();
  r->to = std::move(to);
  r->toStarts = CharStarts(r->to);
  auto apply = [txt, r](float p) {
    if (!r->started) {  // the text it has when the tween starts, not when it was made
      r->started = true;
      r->from = txt->text;
      r->fromStarts = CharStarts(r->from);
    }
    size_t nTo = r->toStarts.size() - 1, nFrom = r->fromStarts.size() - 1;
    // The clamp keeps n a valid index into toStarts. With 3 characters, p = 0.5 gives 1.5, which
    // rounds to 2.
    size_t n = static_cast<size_t>(std::lround(std::clamp(p, 0.f, 1.f) * static_cast<float>(nTo)));
    std::string s = r->to.substr(0, r->toStarts[n]);
    if (n < nFrom) s += r->from.substr(r->fromStarts[n]);
    txt->text = std::move(s);
  };
  TweenPtr t = DOValue([] { return 0.f; }, apply, 1.f, d);
  t->SetTarget(static_cast<const Object*>(txt));
  return t;
}

}  // namespace wk
