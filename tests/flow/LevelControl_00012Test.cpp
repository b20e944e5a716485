// The level 12 controller: the bought answer opens the bag and starts the photo's reveal; no counting.
#include <gtest/gtest.h>

#include "flow/LevelControl_00012.h"
#include "framework/MsgCenter.h"
#include "platform/engine.h"
#include "puzzles/ImgShow.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

using namespace Velmora;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;

namespace {

/// Stands for the level's own photo reveal, which completes the level.
struct PhotoShow : ImgShow {
  // Raised only by moveAndScale(); a reveal through any of the other three effects would leave
  // this count, and the count of completion messages, at 0.
  int reveals = 0;

 protected:
  void move() override {}
  void scale() override {}
  void moveAndScale() override {
    ++reveals;
    MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
  }
  void showByCDEffect() override {}
};

TEST(LevelControl_00012Test, BoughtAnswerSwapsTheBagsAndRevealsThePhoto) {
  velmora::test::TestWorld tw;
  velmora::test::TraceSpy spy;
  auto* bag = engine::GameObject::Create("Bag");
  auto* bagOpen = engine::GameObject::Create("BagOpen");
  auto* photo = engine::GameObject::Create("Photo");
  auto* show = photo->AddComponent<PhotoShow>();
  // The bag starts shown, and the open bag and the photo hidden, so each of the three activeSelf()
  // checks after the help message sees a change.
  bagOpen->SetActive(false);
  photo->SetActive(false);
  auto* lc = engine::GameObject::Create("Level12")->AddComponent<LevelControl_00012>();
  lc->bag = bag;
  lc->bagOpen = bagOpen;
  lc->photo = photo;
  tw.Frames(1);

  MsgCenter::Broadcast(MessageEventType::GameMainControlStepComplete);
  // Longer than the one second a counting level waits between its last step and its completion, so
  // a counted step would have shown up by now.
  tw.Seconds(1.5);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 0) << "steps are not counted";
  EXPECT_TRUE(bag->activeSelf());

  // No frame runs between this broadcast and the checks, so the swap, the reveal and the
  // completion must all happen inside the call.
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpReturn);
  EXPECT_FALSE(bag->activeSelf());
  EXPECT_TRUE(bagOpen->activeSelf());
  EXPECT_TRUE(photo->activeSelf());
  EXPECT_EQ(show->reveals, 1);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 1);
}

TEST(LevelControl_00012Test, MissingObjectsAreSkipped) {
  velmora::test::TestWorld tw;
  engine::GameObject::Create("Level12")->AddComponent<LevelControl_00012>();
  // One frame passes with bag, bagOpen and photo unset, so the message meets a running controller
  // that has nothing to switch.
  tw.Frames(1);
  EXPECT_NO_THROW(MsgCenter::Broadcast(MessageEventType::GameMainClickHelpReturn));
}

}  // namespace
