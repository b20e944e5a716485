// The answer modes of the tip panel's level copy: level 9's found spots, level 13's placed pieces and
// its bought answer that glides the live pieces home and completes once.
#include <gtest/gtest.h>

#include "framework/MsgCenter.h"
#include "platform/engine.h"
#include "screen/TipsShow_00009.h"
#include "screen/TipsShow_00013.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

using namespace Velmora;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;
using velmora::test::TestWorld;
using velmora::test::TraceSpy;

namespace {

/// Stands for level 9's tap component where the puzzle layer has not registered its own.
struct StandInPointCircle : engine::Component {};

engine::Component* addPointCircle(engine::GameObject* go) {
  auto& registry = engine::Registry::Global();
  if (!registry.Find("PointCircle")) registry.Add<StandInPointCircle>("PointCircle");
  if (registry.Find("PointCircle")->type == typeid(StandInPointCircle)) return go->AddComponent<StandInPointCircle>();
  return go->AddComponent("PointCircle");
}

TEST(TipsShow_00009Test, ShowHalvesTheCopyAndMarksEverySpotFoundAndInert) {
  TestWorld tw;
  auto* level = engine::GameObject::Create("Level00009", nullptr, true);
  auto* spots = engine::GameObject::Create("Spots", level->transform(), true);
  std::vector<engine::Image*> images;
  std::vector<engine::Component*> taps;
  for (int i = 0; i < 3; ++i) {
    auto* spot = engine::GameObject::Create("Spot" + std::to_string(i), spots->transform(), true);
    auto* image = spot->AddComponent<engine::Image>();
    // Alpha 0 makes the spots invisible, so the check for (1, 1, 1, 1) after Show() proves that
    // they were revealed.
    image->color = engine::Color(1, 1, 1, 0);
    images.push_back(image);
    taps.push_back(addPointCircle(spot));
  }
  auto* show = level->AddComponent<TipsShow_00009>();
  show->controls = spots->transform();
  show->Show();
  EXPECT_EQ(level->transform()->localScale(), engine::Vector3(0.5f, 0.5f, 0.5f));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(images[i]->color, engine::Color(1, 1, 1, 1)) << i;
    EXPECT_FALSE(taps[i]->enabled()) << i;
  }
}

// The controls member is left unset here, and Show() has to cope with that while still halving the
// level.
TEST(TipsShow_00009Test, WithoutPiecesOnlyTheScaleChanges) {
  TestWorld tw;
  auto* level = engine::GameObject::Create("Level00009");
  auto* show = level->AddComponent<TipsShow_00009>();
  EXPECT_NO_THROW(show->Show());
  EXPECT_FLOAT_EQ(level->transform()->localScale().x, 0.5f);
}

// Builds level 13 as three slots, each holding a piece and its marker; piece[i] and marker[i]
// belong to the same slot.
class TipsShow_00013Test : public ::testing::Test {
 protected:
  TestWorld tw;
  TraceSpy spy;
  engine::GameObject* level = engine::GameObject::Create("Level00013");
  engine::GameObject* pieces = engine::GameObject::Create("Pieces", level->transform());
  TipsShow_00013* show = nullptr;
  std::vector<engine::Transform*> piece, marker;

  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      auto* slot = engine::GameObject::Create("Slot" + std::to_string(i), pieces->transform());
      auto* p = engine::GameObject::Create("Piece", slot->transform());
      auto* m = engine::GameObject::Create("Marker", slot->transform());
      // Each piece starts 2 units left of its marker and 5 + i units below it: slot 0 goes from
      // (-2, -3) to (0, 2), slot 2 from (0, -3) to (2, 4). The distances differ, yet the glide
      // test expects all three home after the same second.
      p->transform()->SetPosition({-2.0f + i, -3.0f, 0});
      m->transform()->SetPosition({1.0f * i, 2.0f + i, 0});
      piece.push_back(p->transform());
      marker.push_back(m->transform());
    }
    show = level->AddComponent<TipsShow_00013>();
    show->controls = pieces->transform();
    // Gives the component a frame to start, so that it hears the help message the tests broadcast.
    tw.Frames(1);
  }
};

TEST_F(TipsShow_00013Test, ShowPutsEveryPieceOnItsMarkerAtHalfSize) {
  show->Show();
  EXPECT_FLOAT_EQ(level->transform()->localScale().x, 0.5f);
  for (int i = 0; i < 3; ++i) {
    // Halving the level moves the markers as well, so a piece is compared with where its marker is
    // now, not with the position given in SetUp().
    EXPECT_NEAR(piece[i]->position().x, marker[i]->position().x, 1e-5f) << i;
    EXPECT_NEAR(piece[i]->position().y, marker[i]->position().y, 1e-5f) << i;
  }
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 0) << "showing is not solving";
}

TEST_F(TipsShow_00013Test, TheBoughtAnswerGlidesEveryPieceHomeInOneSecondAndCompletesOnce) {
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpReturn);
  tw.Seconds(0.5);
  // Halfway through the glide the piece must still be away from home, which rules out a jump. The
  // next wait brings the time to 1.05 s, just past the full second.
  EXPECT_GT((piece[0]->position() - marker[0]->position()).Magnitude(), 0.01f);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 0);
  tw.Seconds(0.55);
  for (int i = 0; i < 3; ++i) EXPECT_LT((piece[i]->position() - marker[i]->position()).Magnitude(), 1e-4f) << i;
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 1);
  EXPECT_TRUE(show->isSendComplete);
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpReturn);
  // Long enough for a whole second glide, so another completion would have been counted by now.
  tw.Seconds(1.1);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 1);
}

TEST_F(TipsShow_00013Test, ALevelRemovedMidGlideSendsNothing) {
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpReturn);
  tw.Seconds(0.3);
  engine::Destroy(level);
  // Reaches 1.3 s after the help message, past the moment the completion would have been due.
  tw.Seconds(1.0);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 0);
}

}  // namespace
