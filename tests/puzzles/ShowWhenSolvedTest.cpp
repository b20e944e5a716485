// A level's solved screen: its pictures swap when the level is solved, and only then.
#include <gtest/gtest.h>

#include "framework/MsgCenter.h"
#include "tests/puzzles/PuzzleTest.h"

namespace velmora::test {
namespace {

// Drives the solved-screen component by broadcasts alone: each test builds a small level from
// inline text, sends the messages a level would send, and looks at which children are active or
// where they stand. The lists answer different messages: hideOnStep acts on a completed step,
// while hide, show and move wait for the completion.
class ShowWhenSolvedTest : public PuzzleTest {};

TEST_F(ShowWhenSolvedTest, TheStartBubbleGivesWayToTheAnswerOnceTheLevelIsSolved) {
  LoadText(R"({ "name": "Level",
    "components": [ { "type": "ShowWhenSolved", "hide": ["Bubble", "Gone"], "show": ["Answer"] } ],
    "children": [ { "name": "Bubble" }, { "name": "Gone", "active": false }, { "name": "Answer", "active": false },
                  { "name": "Other" } ] })",
           "level");
  // The failure message goes first, with a frame to react in, so that the completion below is
  // shown to be the trigger.
  Velmora::Messages::MsgCenter::Broadcast(Velmora::Messages::MessageEventType::GameMainControlFail);
  tw.Frames(1);
  EXPECT_TRUE(Find("Level/Bubble")->activeSelf()) << "a wrong answer changes nothing";
  Velmora::Messages::MsgCenter::Broadcast(Velmora::Messages::MessageEventType::GameMainControlComplete);
  EXPECT_FALSE(tw.Active("Level/Bubble"));
  // Gone was inactive from the start; being listed in hide must leave it so, not toggle it.
  EXPECT_FALSE(tw.Active("Level/Gone"));
  EXPECT_TRUE(tw.Active("Level/Answer"));
  // Other is in neither list and has to come through untouched.
  EXPECT_TRUE(tw.Active("Level/Other"));
}

TEST_F(ShowWhenSolvedTest, ALineThatTheAnswerMakesUntrueGoesAtTheStep) {
  LoadText(R"({ "name": "Level",
    "components": [ { "type": "ShowWhenSolved", "hideOnStep": ["Bubble"], "show": ["Answer"] } ],
    "children": [ { "name": "Bubble" }, { "name": "Answer", "active": false } ] })",
           "level");
  Velmora::Messages::MsgCenter::Broadcast(Velmora::Messages::MessageEventType::GameMainControlStepComplete);
  EXPECT_FALSE(tw.Active("Level/Bubble")) << "gone with the step, a second before the level completes";
  EXPECT_FALSE(tw.Active("Level/Answer")) << "the answer's line waits for the completion";
  Velmora::Messages::MsgCenter::Broadcast(Velmora::Messages::MessageEventType::GameMainControlComplete);
  EXPECT_TRUE(tw.Active("Level/Answer"));
}

TEST_F(ShowWhenSolvedTest, WhatTheFingerLeftAnywhereComesToRestAtItsPlaceOnceSolved) {
  LoadText(R"({ "name": "Level",
    "components": [ { "type": "ShowWhenSolved", "move": ["Rock"], "moveTo": ["Rest"] } ],
    "children": [ { "name": "Rock", "position": [0, 3, 0] }, { "name": "Rest", "position": [-2, -1, 0] } ] })",
           "level");
  tw.Seconds(1);
  EXPECT_NEAR(Find("Level/Rock")->transform()->position().y, 3, 1e-4f) << "nothing moves before";
  Velmora::Messages::MsgCenter::Broadcast(Velmora::Messages::MessageEventType::GameMainControlComplete);
  // The way from (0, 3) to (-2, -1) is covered within 0.52 s, after which Rock must stand on
  // Rest's coordinates.
  tw.Seconds(0.52);
  engine::Vector3 rock = Find("Level/Rock")->transform()->position();
  EXPECT_NEAR(rock.x, -2, 1e-3f);
  EXPECT_NEAR(rock.y, -1, 1e-3f);
}

}  // namespace
}  // namespace velmora::test
