// Fades, fills and text reveals of the renderables and UI elements.
#include <gtest/gtest.h>

#include "engine/ui_tween.h"

namespace wk {
namespace {

// Starts tweens on freshly made components, steps the world through fixed 1/60 s frames and reads
// the components' own fields to see how far each tween has come. Nothing runs in real time: a
// tween moves because World::Frame advances it. Tweens and the world are process-wide, so the
// fixture clears both after each test.
class GfxUiTween : public ::testing::Test {
 protected:
  void SetUp() override { World::Reset(); }
  void TearDown() override {
    // Tweens go first, while the components they write to still exist.
    KillAllTweens();
    World::Reset();
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame, so 0.45 s gives 27 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) World::Get().Frame(1 / 60.f);
  }
  template <class T>
  T* Make() {
    return World::Get().CreateNode("n")->AddComponent<T>();
  }
};

TEST_F(GfxUiTween, FadesReachTheirAlphaAndKeepTheColour) {
  auto* img = Make<Image>();
  img->color = Color(0.2f, 0.4f, 0.6f, 1);
  auto* spr = Make<Sprite>();
  auto* line = Make<LineRenderer>();
  auto* grp = Make<CanvasGroup>();
  auto* txt = Make<Text>();
  DOFade(img, 0, 0.5f);
  DOFade(spr, 0.25f, 0.5f);
  DOFade(line, 0, 0.5f);
  DOFade(grp, 0, 0.5f);
  DOColor(txt, Color(1, 0, 0, 0.5f), 0.5f);
  // Halfway through the 0.5 s fade; the wide bounds do not tie the test to one easing curve.
  Run(0.25f);
  EXPECT_GT(img->color.a, 0.1f);
  EXPECT_LT(img->color.a, 0.9f);
  Run(0.5f);
  EXPECT_EQ(img->color, Color(0.2f, 0.4f, 0.6f, 0));
  EXPECT_FLOAT_EQ(spr->color.a, 0.25f);
  EXPECT_FLOAT_EQ(line->color.a, 0);
  EXPECT_FLOAT_EQ(grp->alpha, 0);
  EXPECT_EQ(txt->color, Color(1, 0, 0, 0.5f));
}

TEST_F(GfxUiTween, TweensAreKeyedByTheComponentAndDieWithIt) {
  auto* img = Make<Image>();
  DOFade(img, 0, 1);
  DOFillAmount(img, 0, 1);
  EXPECT_EQ(TweenCount(img), 2);
  EXPECT_EQ(DOKill(img), 2);
  Run(1.1f);
  EXPECT_FLOAT_EQ(img->color.a, 1) << "killed before it moved";
  EXPECT_FLOAT_EQ(img->fillAmount, 1);
  DOFillAmount(img, 0.3f, 1);
  Run(0.5f);
  World::Get().Destroy(img->node());
  Run(1);  // must not write into the freed image
  EXPECT_EQ(TweenCount(), 0);
}

TEST_F(GfxUiTween, TextRevealsTheTargetOverTheRestOfTheStartText) {
  auto* txt = Make<Text>();
  txt->text = "loading.";
  DOText(txt, "loading...", 1)->SetEase(Ease::Linear);
  std::vector<std::string> seen;
  // 70 frames outlast the 60 of the one-second tween, so the last text seen is the finished one.
  for (int i = 0; i < 70; ++i) {
    World::Get().Frame(1 / 60.f);
    if (seen.empty() || seen.back() != txt->text) seen.push_back(txt->text);
  }
  EXPECT_EQ(seen.back(), "loading...");
  // Until the reveal passes the start text's length, the text still reads as the start text.
  for (const auto& s : seen) EXPECT_EQ(s.rfind("loading.", 0), 0u) << s;
  EXPECT_NE(std::find(seen.begin(), seen.end(), "loading.."), seen.end());

  txt->text = "";
  DOText(txt, "h\xc3\xa9llo", 1)->SetEase(Ease::Linear);  // two-byte character stays whole
  // 0.45 of five characters is 2.25, so two whole characters show. Counted in bytes, 2.7 of 6
  // would cut the second character in half.
  Run(0.45f);
  EXPECT_EQ(txt->text, "h\xc3\xa9");
  Run(0.6f);
  EXPECT_EQ(txt->text, "h\xc3\xa9llo");
}

}  // namespace
}  // namespace wk
