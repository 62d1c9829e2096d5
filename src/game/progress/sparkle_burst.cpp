/*
 * Runs a fixed pool of sparkle images through short flights. Creation makes them all hidden,
 * playing gives each a new direction, speed, life and size, and the frame update moves, scales and
 * fades them until it hides each one. An active image node marks a sparkle as still flying, which
 * both the update and the live count rely on.
 */
#include "game/progress/sparkle_burst.h"

#include <cmath>
#include <string>

#include "engine/time.h"
#include "engine/ui.h"
#include "game/progress/popup_art.h"
#include "game/screens/widgets.h"

namespace whiskers {

SparkleBurst* SparkleBurst::Create(wk::Node* parent, const std::string& name, wk::Vec2 pos) {
  wk::Node* n = ui::MakeRect(parent, name, pos, {10, 10});
  auto* burst = n->AddComponent<SparkleBurst>();
  burst->colors = {wk::Color::RGB(0xFFE27A), wk::Color::RGB(0xFFB3F2), wk::Color::RGB(0xFFFFFF),
                   wk::Color::RGB(0x9FE6FF)};
  for (int i = 0; i < burst->count; ++i) {
    Spark s;
    s.image = ui::MakeImage(n, "spark" + std::to_string(i), {0, 0}, {40, 40}, art::Sparkle());
    s.image->node()->SetActive(false);
    burst->sparks_.push_back(s);
  }
  return burst;
}

void SparkleBurst::Play() {
  playing_ = true;
  for (size_t i = 0; i < sparks_.size(); ++i) {
    Spark& s = sparks_[i];
    if (!s.image) continue;
    // Even angles with a little jitter: a round burst, never a lopsided one.
    const float a = (static_cast<float>(i) + rng_.Range(-0.35f, 0.35f)) * 2 * wk::kPi /
                    static_cast<float>(sparks_.size());
    const float speed = rng_.Range(speedMin, speedMax);
    s.pos = {0, 0};
    // The extra 200 lifts the whole burst before gravity, which lowers the y speed, pulls it down.
    s.vel = {std::cos(a) * speed, std::sin(a) * speed + 200};
    s.age = 0;
    s.life = lifetime * rng_.Range(0.7f, 1.0f);
    s.size = rng_.Range(sizeMin, sizeMax);
    s.spin = rng_.Range(-240.0f, 240.0f);
    s.image->color = colors.empty() ? wk::Color::White() : colors[i % colors.size()];
    s.image->node()->SetActive(true);
  }
  // Places and scales the sparkles at once; otherwise they could show for a frame where the last
  // burst left them.
  Update();
}

void SparkleBurst::Stop() {
  playing_ = false;
  for (Spark& s : sparks_)
    if (s.image) s.image->node()->SetActive(false);
}

int SparkleBurst::aliveCount() const {
  int n = 0;
  for (const Spark& s : sparks_)
    if (s.image && s.image->node()->activeSelf()) ++n;
  return n;
}

void SparkleBurst::Update() {
  if (!playing_) return;
  const float dt = wk::Time::unscaledDeltaTime;
  bool any = false;
  for (Spark& s : sparks_) {
    if (!s.image || !s.image->node()->activeSelf()) continue;
    s.age += dt;
    // Tested before the division below, so u stays under 1 for a sparkle that is drawn.
    if (s.age >= s.life) {
      s.image->node()->SetActive(false);
      continue;
    }
    any = true;
    s.vel.y -= gravity * dt;
    s.vel = s.vel * (1 - 1.5f * dt);
    s.pos += s.vel * dt;
    const float u = s.age / s.life;
    wk::Node* n = s.image->node();
    n->localPosition = s.pos;
    n->localRotation += s.spin * dt;
    // Pops in, then shrinks away.
    const float grow = u < 0.15f ? u / 0.15f : 1 - (u - 0.15f) / 0.85f;
    // Images are made 40 units wide, hence the division: size 80 at u = 0.575 has grow 0.5, so the
    // scale is 1.
    n->localScale = wk::Vec2{1, 1} * (s.size / 40 * std::max(0.05f, grow));
    s.image->color.a = u < 0.6f ? 1 : 1 - (u - 0.6f) / 0.4f;
  }
  if (!any) playing_ = false;
}

}  // namespace whiskers
