// A popup that pauses play but is not in this scene must not leave the level frozen for good.
#include <gtest/gtest.h>

#include <functional>

#include "game/play/type_booster.h"
#include "screens_fixture.h"

namespace whiskers::testing {
namespace {

// Checks what happens when a popup is asked for while its pointer is null. Each test walks a table
// of requests, clears the pointers, makes the call, and then checks that the request was still
// counted and that what the popup would have held was given back. One test looks at the play
// state, the other at the layer of the coin counter.
class UnbuiltPopupTest : public ScreensFixture {};

TEST_F(UnbuiltPopupTest, PlayResumesAsIfTheMissingPopupWasDeclined) {
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"ShowPopupWool", [this] { popups()->ShowPopupWool(); }},
      {"ShowPopupBooster(MAGIC)", [this] { popups()->ShowPopupBooster(TypeBooster::MAGIC); }},
  };
  for (const auto& [request, show] : cases) {
    popups()->popupWool = nullptr;
    popups()->popupBooster = nullptr;
    // Each pass enters PLAYING and then pauses, so the PLAYING checked below has to be put back by
    // show().
    game()->ChangeState(StateGame::PLAYING);
    game()->GamePause();
    show();
    EXPECT_EQ(popups()->CountRequests(request), 1) << request;
    EXPECT_EQ(game()->curState, StateGame::PLAYING) << request;
  }
}

TEST_F(UnbuiltPopupTest, CoinCounterGoesBackToItsLayerWhenThePayingPopupIsMissing) {
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"ShowPopupDaily", [this] { popups()->ShowPopupDaily(); }},
      {"ShowPopupBooster(FREEZE)", [this] { popups()->ShowPopupBooster(TypeBooster::FREEZE); }},
  };
  wk::Node* coins = screens()->cointPanel.get();
  for (const auto& [request, show] : cases) {
    popups()->popupDaily = nullptr;
    popups()->popupBooster = nullptr;
    show();
    EXPECT_EQ(popups()->CountRequests(request), 1) << request;
    EXPECT_FALSE(screens()->isCoinOnTop()) << request;
    EXPECT_EQ(coins->GetSiblingIndex(), screens()->indexCoint) << request;
  }
}

}  // namespace
}  // namespace whiskers::testing
