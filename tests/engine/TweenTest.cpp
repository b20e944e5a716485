// Tweens and sequences: values over time, eases, loops, callbacks, targets that die, handles that outlive.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/internal/TweenManager.h"
#include "platform/tween.h"

// Counts heap allocations while armed, to hold the tween step to its allocation-free promise.
namespace {
// Armed only around the measured loop in AdvancingRunningTweensAllocatesNothing. Both counters are
// atomic because the replaced operators below serve every thread of the process, and
// constant-initialised, so allocations made before main() already find them ready.
std::atomic<bool> g_countAllocs{false};
std::atomic<long> g_allocs{0};
}  // namespace

// GCC sees the pair malloc/free behind operator new/delete as a mismatch once it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  // Relaxed order is enough: the counter is a plain tally and publishes no other data.
  if (g_countAllocs.load(std::memory_order_relaxed)) g_allocs.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would be taken for exhaustion here and throw, so a request
  // for zero bytes asks for one.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The nothrow forms too (std::stable_sort's buffer uses them): left to the runtime, they would hand
// out memory that the replacement delete then frees as if it were its own.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (g_countAllocs.load(std::memory_order_relaxed)) g_allocs.fetch_add(1, std::memory_order_relaxed);
  // This form reports exhaustion by returning null, as its callers expect, and counts the request
  // even when it fails.
  return std::malloc(n ? n : 1);
}
// All the delete forms end in free() because both forms of new above take their memory from
// malloc(). The default array forms forward to these, so new[] and delete[] stay paired as well.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace engine;

namespace {

// One frame at 60 per second, about 0.0167 s. It serves as a step length and as the tolerance for
// events that can only fall on a frame.
constexpr float kTweenFrame = 1.0f / 60;

// Gives each test its own world with one parentless object. `go` and `t` are raw pointers into
// that world, so a test that destroys `go` must not use either of them afterwards.
class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetQuiet(true);
    // Create() is given no world, so this relies on the `world` member, which is constructed
    // before SetUp() runs.
    go = GameObject::Create("Piece");
    t = go->transform();
  }
  // The piece has no parent, so its local x and its world x are the same number.
  float x() const { return t->localPosition().x; }
  World world;
  GameObject* go = nullptr;
  Transform* t = nullptr;
};

// Half time under OutQuad gives 1 - (1 - 0.5)² = 0.75, hence 75 of 100. The end is compared with
// EXPECT_EQ, so the last step must write the target value itself and not a sum of rounded
// increments.
TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheEndIsExactAtTheDuration) {
  int completes = 0;
  tween::DOLocalMoveX(t, 100, 1.0f).OnComplete([&] { ++completes; });
  world.Advance(0.5f);
  EXPECT_NEAR(x(), 75.0f, 0.01f);  // OutQuad: three quarters of the way at half time
  world.Advance(0.5f);
  EXPECT_EQ(x(), 100.0f);
  EXPECT_EQ(completes, 1);
  // A further second shows that a finished tween does not report completion again and has left the
  // active list.
  world.Advance(1.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(tween::ActiveCount(), 0);
}

// EaseValue works on plain numbers, so no world is needed. The table pins the middle of chosen
// curves, and the second loop checks the ends of the whole range of eases.
TEST(TweenEase, CurvesStartAtZeroEndAtOneAndHaveTheirShapeAtHalfTime) {
  struct Case {
    Ease ease;
    float half;
  };
  // The halves follow from the curve formulas: OutCubic is 1 - 0.5³ = 0.875, OutSine is sin 45° =
  // 0.7071, and InBounce is 1 - 0.765625, the mirror of OutBounce. OutBack is above 1 because that
  // curve overshoots its end before settling.
  const Case cases[] = {
      {Ease::Linear, 0.5f},         {Ease::InQuad, 0.25f},       {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},      {Ease::InCubic, 0.125f},     {Ease::OutCubic, 0.875f},
      {Ease::InOutSine, 0.5f},      {Ease::OutSine, 0.7071068f}, {Ease::OutBack, 1.0876975f},
      {Ease::OutBounce, 0.765625f}, {Ease::InBounce, 0.234375f}, {Ease::InOutCubic, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.ease));
    EXPECT_EQ(EaseValue(c.ease, 0), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 1), 1.0f);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.half, 1e-5f);
  }
  // Walks the enum by its integer values, so an ease placed between Linear and InOutBounce is
  // covered without a change here, while one placed outside that range is not.
  for (int e = int(Ease::Linear); e <= int(Ease::InOutBounce); ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(EaseValue(Ease(e), 0), 0.0f);
    EXPECT_EQ(EaseValue(Ease(e), 1), 1.0f);
    // A curve that merely returned 1 for the input 1 would pass the line above. Sampling just
    // before the end catches a jump there.
    EXPECT_NEAR(EaseValue(Ease(e), 0.999f), 1.0f, 0.05f);  // continuous into the end
  }
}

// With the start read late the run is 50 to 100 and stands at 75 at half time. A start captured at
// creation would be 0 and give 50.
TEST_F(TweenTest, StartValueIsReadAtTheFirstAdvanceNotAtCreation) {
  tween::DOLocalMoveX(t, 100, 1.0f).SetEase(Ease::Linear);
  t->SetLocalPosition({50, 0, 0});  // moved after the tween was made, before it ran
  world.Advance(0.5f);
  EXPECT_NEAR(x(), 75.0f, 0.01f);
}

// The delay takes 0.5 s and the run 1 s after it. A move made by other code during the delay is
// kept and becomes the start: 20 + (100 - 20) * 0.5 = 60 at half time.
TEST_F(TweenTest, DelayHoldsTheValueAndTheStartIsReadWhenItEnds) {
  int starts = 0;
  tween::DOLocalMoveX(t, 100, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear).OnStart([&] { ++starts; });
  world.Advance(0.25f);
  EXPECT_EQ(x(), 0.0f);
  t->SetLocalPosition({20, 0, 0});
  world.Advance(0.25f);
  // The delay is used up exactly here, so OnStart has to fire although no running time has passed
  // yet.
  EXPECT_EQ(starts, 1);
  world.Advance(0.5f);
  EXPECT_NEAR(x(), 60.0f, 0.01f);  // half way from 20, where the delay left it
  world.Advance(0.5f);
  EXPECT_EQ(x(), 100.0f);
  EXPECT_EQ(starts, 1);
}

// Runs the move, rotate, scale and anchor variants side by side. The child sits under a moved and
// turned parent, so its world targets must be converted to local values: 90° in the world is 90 -
// 30 = 60° locally. Results that pass through the parent are compared with a tolerance, directly
// written ones exactly.
TEST_F(TweenTest, MovesRotationsAndScalesReachTheirEnds) {
  auto* rect = GameObject::Create("Rect", nullptr, true)->rectTransform();
  auto* parent = GameObject::Create("Parent");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetLocalEulerAngles({0, 0, 30});
  auto* child = GameObject::Create("Child", parent->transform())->transform();
  auto* spinner = GameObject::Create("Spinner")->transform();
  tween::DOMove(child, {1, 2, 3}, 0.5f);
  tween::DORotate(child, {0, 0, 90}, 0.5f);  // world angles: the parent's 30° are taken off locally
  tween::DOScale(t, 2.0f, 0.5f);
  tween::DOAnchorPos(rect, {30, 40}, 0.5f);
  tween::DOLocalRotate(spinner, {0, 0, 45}, 0.5f);
  world.Advance(0.5f);
  EXPECT_NEAR(child->position().x, 1, 1e-4f);
  EXPECT_NEAR(child->position().y, 2, 1e-4f);
  EXPECT_NEAR(child->localEulerAngles().z, 60, 1e-4f);
  EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(rect->anchoredPosition(), Vector2(30, 40));
  EXPECT_EQ(spinner->localEulerAngles().z, 45.0f);
}

TEST_F(TweenTest, OneAxisMovesLeaveTheOtherAxisToAParallelTween) {
  // A hop: x glides over 1.2 s while y goes up and down in two chained steps.
  tween::DOMoveX(t, 120, 1.2f).SetEase(Ease::Linear);
  // Both tweens drive the same position, so each may write only its own axis. If the x tween also
  // wrote the y it began with, the hop would be flattened. The second hop step has to start from
  // 50, which is where the first one leaves y.
  auto hop = tween::NewSequence();
  hop.Append(tween::DOMoveY(t, 50, 0.6f)).Append(tween::DOMoveY(t, 0, 0.6f));
  world.Advance(0.6f);
  EXPECT_NEAR(t->position().x, 60, 0.01f);
  EXPECT_NEAR(t->position().y, 50, 0.01f);
  world.Advance(0.6f);
  EXPECT_EQ(t->position().x, 120.0f);
  EXPECT_EQ(t->position().y, 0.0f);
}

// The turn goes by the smaller signed difference: 350 to 10 is +20 and passes 0, and 170 to -170
// is +20 and passes 180. Each case runs its tween to the end, so none overlaps the next.
TEST_F(TweenTest, RotationTakesTheShortestWay) {
  struct Case {
    float from, to, half;  // `half` is where the angle stands at half time, modulo 360
  };
  const Case cases[] = {{350, 10, 0}, {10, 350, 0}, {0, -90, -45}, {170, -170, 180}, {0, 90, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    t->SetEulerAngles({0, 0, c.from});
    tween::DORotate(t, {0, 0, c.to}, 1.0f).SetEase(Ease::Linear);
    world.Advance(0.5f);
    // Compared as an angle difference because the running value may lie a full turn away from
    // `half`, for example 315 instead of -45.
    EXPECT_NEAR(Mathf::DeltaAngle(c.half, t->eulerAngles().z), 0.0f, 0.05f);
    world.Advance(0.5f);
    // The end must be the number that was asked for, not an equivalent one: 350 to 10 ends at 10
    // rather than 370, and 0 to -90 ends at -90 rather than 270.
    EXPECT_EQ(t->eulerAngles().z, c.to);
  }
}

// The end becomes start plus value: 10 + 50 = 60. The turn of 720° ends where it began as an
// angle, so shortening it would leave no motion at all.
TEST_F(TweenTest, RelativeAddsToTheStartValue) {
  t->SetLocalPosition({10, 0, 0});
  tween::DOLocalMoveX(t, 50, 0.5f).SetRelative();
  tween::DOLocalRotate(t, {0, 0, 720}, 0.5f).SetRelative();  // relative turns are not shortened
  world.Advance(0.5f);
  EXPECT_EQ(x(), 60.0f);
  EXPECT_EQ(t->localEulerAngles().z, 720.0f);
}

// SetLoops(2) means two passes in total. At 1.25 s the second pass is a quarter through: Restart
// stands at 25, Yoyo at 100 - 25 = 75. Yoyo's second pass ends back at 0. The last pass also
// counts as a step, so there are two step callbacks and one completion.
TEST_F(TweenTest, LoopsRestartOrYoyoAndCompleteOnceAtTheEnd) {
  struct Case {
    LoopType type;
    float at125, atEnd;
  };
  for (const Case& c : {Case{LoopType::Restart, 25, 100}, Case{LoopType::Yoyo, 75, 0}}) {
    SCOPED_TRACE(int(c.type));
    t->SetLocalPosition({0, 0, 0});
    int steps = 0, completes = 0;
    tween::DOLocalMoveX(t, 100, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(2, c.type)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completes; });
    world.Advance(0.5f);
    EXPECT_NEAR(x(), 50, 0.01f);
    world.Advance(0.75f);
    EXPECT_NEAR(x(), c.at125, 0.01f);
    EXPECT_EQ(steps, 1);
    world.Advance(0.75f);
    EXPECT_EQ(x(), c.atEnd);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 1);
  }
}

// Three seconds cover six passes of 0.5 s. Without a last pass there is no end value to jump to,
// so Complete() must leave the tween running.
TEST_F(TweenTest, EndlessLoopsNeverCompleteAndIgnoreComplete) {
  int completes = 0;
  Tween tw = tween::DOLocalMoveX(t, 100, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
  world.Advance(3.0f);
  tw.Complete();
  world.Advance(0.1f);
  EXPECT_TRUE(tw.IsPlaying());
  EXPECT_EQ(completes, 0);
  // A negative duration stands for "no end", so code that adds up durations has to test for it
  // first.
  EXPECT_LT(tw.Duration(), 0);
}

TEST_F(TweenTest, TweenIsDroppedWithItsDestroyedTargetWithoutCallbacks) {
  int calls = 0;
  Tween tw = tween::DOMove(t, {5, 0, 0}, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
  world.Advance(0.25f);
  // OnUpdate may have run during the first quarter second, so later checks compare with this count
  // and not with zero.
  int before = calls;
  Destroy(go);
  world.Advance(2.0f);
  EXPECT_EQ(calls, before);  // not even an update in the frame the destroy was pending
  EXPECT_FALSE(tw.IsActive());
  EXPECT_EQ(tween::ActiveCount(), 0);
  tw.Complete();  // a dead handle is harmless
  tw.Kill(true);
  EXPECT_EQ(calls, before);
}

// The destroyed object belongs to the second step, which is not due until 0.5 s. The sequence must
// still go as a whole, including the step already running on a live target and both callbacks.
TEST_F(TweenTest, SequenceIsDroppedWhenAnyHeldTweenLosesItsTarget) {
  auto* other = GameObject::Create("Other");
  int calls = 0;
  auto seq = tween::NewSequence();
  seq.Append(tween::DOLocalMoveX(t, 10, 0.5f))
      .Append(tween::DOLocalMoveX(other->transform(), 10, 0.5f))
      .AppendCallback([&] { ++calls; })
      .OnComplete([&] { ++calls; });
  world.Advance(0.25f);
  Destroy(other);
  world.Advance(2.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(seq.IsActive());
}

// The target `t` stays alive here; only the linked owner goes. The value stops where it was, short
// of 10, and is neither finished nor put back.
TEST_F(TweenTest, LinkedOwnerDestroyedDropsTheTween) {
  auto* owner = GameObject::Create("Owner");
  int completes = 0;
  tween::DOLocalMoveX(t, 10, 1.0f).SetLink(owner).OnComplete([&] { ++completes; });
  world.Advance(0.25f);
  Destroy(owner);
  world.Advance(1.0f);
  EXPECT_EQ(completes, 0);
  EXPECT_LT(x(), 10.0f);
}

// Append places a step at the current end, Join starts it together with the step appended last,
// and Insert takes an absolute time. Here neither the joined nor the inserted step reaches past 2
// s, so the total stays 1 + 1 and the appended callback falls at the very end.
TEST_F(TweenTest, SequenceAppendJoinInsertAndCallbacksFollowTheTimeline) {
  auto* b = GameObject::Create("B")->transform();
  auto* c = GameObject::Create("C")->transform();
  std::vector<std::pair<std::string, float>> events;
  // Records the world time along with the name, so both the order and the moment of each callback
  // can be checked.
  auto note = [&](const std::string& what) { events.push_back({what, float(world.time())}); };
  auto seq = tween::NewSequence();
  seq.Append(tween::DOLocalMoveX(t, 100, 1.0f).SetEase(Ease::Linear))         // 0 .. 1
      .Append(tween::DOLocalMoveX(b, 100, 1.0f).SetEase(Ease::Linear))        // 1 .. 2
      .Join(tween::DOScale(b, 3.0f, 0.5f).SetEase(Ease::Linear))              // 1 .. 1.5
      .Insert(0.5f, tween::DOLocalMoveY(c, 100, 0.5f).SetEase(Ease::Linear))  // 0.5 .. 1
      .InsertCallback(0.25f, [&] { note("at 0.25"); })
      .AppendCallback([&] { note("end"); })
      .OnComplete([&] { note("complete"); });
  EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
  world.Advance(0.5f);
  EXPECT_NEAR(x(), 50, 0.01f);
  EXPECT_NEAR(c->localPosition().y, 0.0f, 0.01f);
  world.Advance(0.25f);
  EXPECT_NEAR(c->localPosition().y, 50, 0.01f);
  EXPECT_EQ(b->localPosition().x, 0.0f);
  world.Advance(0.5f);  // 1.25
  EXPECT_EQ(x(), 100.0f);
  // At 1.25 s the second step is a quarter through, giving 25, while the joined scale is half
  // through its 0.5 s, giving 1 + (3 - 1) * 0.5 = 2.
  EXPECT_NEAR(b->localPosition().x, 25, 0.01f);
  EXPECT_NEAR(b->localScale().x, 2.0f, 0.01f);
  world.Advance(0.75f);  // 2.0
  EXPECT_EQ(b->localPosition().x, 100.0f);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].first, "at 0.25");
  // A callback runs in the frame that reaches its time, so it may be late by up to one frame.
  EXPECT_NEAR(events[0].second, 0.25f, kTweenFrame);
  EXPECT_EQ(events[1].first, "end");
  // Both fall at 2 s; the callback on the timeline has to run before the completion of the
  // sequence.
  EXPECT_EQ(events[2].first, "complete");
  EXPECT_NEAR(events[2].second, 2.0f, kTweenFrame / 2);
  EXPECT_FALSE(seq.IsActive());
}

// The step back must read its start when its own turn comes at 1.5 s. Read when the sequence was
// built, the start would be 0 and the value would not glide back from 100. During the interval the
// first step's end value is held.
TEST_F(TweenTest, AppendedStepsOnOneValueStartWhereThePreviousEnded) {
  auto seq = tween::NewSequence();
  seq.Append(tween::DOLocalMoveX(t, 100, 1.0f).SetEase(Ease::Linear))
      .AppendInterval(0.5f)
      .Append(tween::DOLocalMoveX(t, 0, 1.0f).SetEase(Ease::Linear));
  world.Advance(1.25f);
  EXPECT_EQ(x(), 100.0f);
  world.Advance(0.75f);  // 2.0: half way back
  EXPECT_NEAR(x(), 50, 0.01f);
  world.Advance(0.5f);
  EXPECT_EQ(x(), 0.0f);
}

// The total counts everything: 0.25 delay + 0.5 prepended + 0.5 move = 1.25 s. The move therefore
// begins at 0.75 s, where x is still 0.
TEST_F(TweenTest, PrependIntervalAndSequenceDelayShiftEverything) {
  auto seq = tween::NewSequence();
  seq.Append(tween::DOLocalMoveX(t, 100, 0.5f)).PrependInterval(0.5f).SetDelay(0.25f);
  EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);
  world.Advance(0.75f);
  EXPECT_NEAR(x(), 0.0f, 0.01f);
  world.Advance(0.5f);
  EXPECT_EQ(x(), 100.0f);
}

// Three passes of 1 s. At 2.25 s both loop types run forward a quarter into the third pass, hence
// 25 for both, and an odd number of passes lets Yoyo end at 100 as well.
TEST_F(TweenTest, SequenceLoopsReplayItsStepsAndCallbacks) {
  for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
    SCOPED_TRACE(int(type));
    t->SetLocalPosition({0, 0, 0});
    int calls = 0, completes = 0;
    auto seq = tween::NewSequence();
    seq.Append(tween::DOLocalMoveX(t, 100, 1.0f).SetEase(Ease::Linear))
        .InsertCallback(0.5f, [&] { ++calls; })
        .SetLoops(3, type)
        .OnComplete([&] { ++completes; });
    world.Advance(1.25f);
    // Restart begins again from the start; Yoyo runs back from the end.
    EXPECT_NEAR(x(), type == LoopType::Restart ? 25 : 75, 0.01f);
    world.Advance(1.0f);  // 2.25
    EXPECT_NEAR(x(), 25, 0.01f);
    world.Advance(0.75f);
    EXPECT_EQ(x(), 100.0f);
    // A callback runs on forward passes: Yoyo's middle pass runs back over it without calling it.
    EXPECT_EQ(calls, type == LoopType::Restart ? 3 : 2);
    EXPECT_EQ(completes, 1);
  }
}

// The inner sequence takes 0.5 to 1.5 s of the outer one. At 0.75 s x is half way up and at 1.25 s
// half way down, so both read 50. The y step follows, for a total of 0.5 + 1 + 0.5 = 2 s.
TEST_F(TweenTest, NestedSequenceRunsInsideItsParent) {
  auto inner = tween::NewSequence();
  inner.Append(tween::DOLocalMoveX(t, 100, 0.5f).SetEase(Ease::Linear))
      .Append(tween::DOLocalMoveX(t, 0, 0.5f).SetEase(Ease::Linear));
  auto outer = tween::NewSequence();
  outer.AppendInterval(0.5f).Append(inner).Append(tween::DOLocalMoveY(t, 10, 0.5f));
  EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
  world.Advance(0.75f);
  EXPECT_NEAR(x(), 50, 0.01f);
  world.Advance(0.5f);
  EXPECT_NEAR(x(), 50, 0.01f);
  world.Advance(0.75f);
  EXPECT_EQ(x(), 0.0f);
  EXPECT_EQ(t->localPosition().y, 10.0f);
}

TEST_F(TweenTest, SequenceRefusesStepsOnceStartedAndTweensAlreadyRunning) {
  auto seq = tween::NewSequence();
  seq.Append(tween::DOLocalMoveX(t, 100, 0.5f));
  Tween running = tween::DOLocalMoveY(t, 100, 0.5f);
  // One frame is enough to start both the sequence and the lone tween; from here their timelines
  // are fixed.
  world.Frame(kTweenFrame);
  seq.Append(tween::DOScale(t, 2.0f, 0.5f));
  auto fresh = tween::NewSequence();
  fresh.Append(running);  // already started on its own: stays on its own
  EXPECT_FLOAT_EQ(seq.Duration(), 0.5f);
  // The refused tween adds no time to the new sequence, and the check on y below shows that it
  // still runs to its own end.
  EXPECT_FLOAT_EQ(fresh.Duration(), 0.0f);
  world.Advance(0.5f);
  EXPECT_EQ(t->localPosition().y, 100.0f);
}

// OnComplete has to run after the end value is written, since the new tween takes its start from
// there. That tween must not use up time in the frame that created it: at 0.3 s the scale is still
// 1.1, and it settles exactly 0.1 s later.
TEST_F(TweenTest, ChainedTweenFromACompletionStartsWhereTheFirstEnded) {
  // The two-stage pop-in: grow to 1.1 in 0.3 s, then settle to 1.0 in 0.1 s.
  t->SetLocalScale({0.01f, 0.01f, 0.01f});
  bool settled = false;
  tween::DOScale(t, 1.1f, 0.3f).OnComplete([&] {
    EXPECT_EQ(t->localScale().x, 1.1f);
    tween::DOScale(t, 1.0f, 0.1f).OnComplete([&] { settled = true; });
  });
  world.Advance(0.3f);
  EXPECT_EQ(t->localScale().x, 1.1f);
  EXPECT_FALSE(settled);
  world.Advance(0.1f);
  EXPECT_TRUE(settled);
  EXPECT_EQ(t->localScale().x, 1.0f);
}

// Makes a tween from its first Update, as game scripts do.
struct StartsATween : Component {
  double madeAt = -1, endedAt = -1;
  bool started = false;
  void Update() override {
    // Update runs again in later frames; without this guard each of them would make another tween.
    if (madeAt >= 0) return;
    madeAt = gameObject()->world()->time();
    tween::DOLocalMoveX(transform(), 100, 0.5f).OnStart([this] { started = true; }).OnComplete([this] {
      endedAt = gameObject()->world()->time();
    });
  }
};

TEST_F(TweenTest, ClockStartsAtTheWorldTimeTheTweenWasMadeAt) {
  auto* s = go->AddComponent<StartsATween>();
  world.Frames(3);  // made in the first frame's Update
  EXPECT_TRUE(s->started);
  world.Advance(1.0f);
  // Fails here if the tween did not finish; otherwise the difference below would be computed from
  // the -1 marker.
  ASSERT_GE(s->endedAt, 0);
  // Like a scheduled call: it ends in the first frame at or after made + duration, not a frame early.
  EXPECT_NEAR(s->endedAt - s->madeAt, 0.5, 1e-4);
}

// A tween made during Update is started within that same frame but with zero elapsed time, so x is
// still 0. Movement shows from the next frame on.
TEST_F(TweenTest, MadeInAFrameItStartsThereWithNoTimePassed) {
  auto* s = go->AddComponent<StartsATween>();
  world.Frame(kTweenFrame);
  ASSERT_GE(s->madeAt, 0);
  EXPECT_TRUE(s->started);
  EXPECT_EQ(x(), 0.0f);
  world.Frame(kTweenFrame);
  EXPECT_GT(x(), 0.0f);
}

// Kill() freezes the value and skips OnComplete, while Complete() and Kill with `true` write the
// end value and call it at once, with no frame in between. That makes two completions in all: one
// from `b` and one from the tween on `other`.
TEST_F(TweenTest, KillCompleteAndKillByTarget) {
  int completes = 0;
  Tween a = tween::DOLocalMoveX(t, 100, 1.0f).OnComplete([&] { ++completes; });
  world.Advance(0.25f);
  a.Kill();
  float stopped = x();
  world.Advance(1.0f);
  EXPECT_EQ(x(), stopped);
  EXPECT_EQ(completes, 0);

  Tween b = tween::DOLocalMoveX(t, 200, 1.0f).OnComplete([&] { ++completes; });
  b.Complete();
  EXPECT_EQ(x(), 200.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(b.IsActive());

  auto* other = GameObject::Create("Other")->transform();
  tween::DOLocalMoveX(t, 0, 1.0f);
  tween::DOScale(t, 2.0f, 1.0f);
  tween::DOLocalMoveX(other, 50, 1.0f).OnComplete([&] { ++completes; });
  EXPECT_TRUE(tween::IsTweening(go));
  EXPECT_EQ(tween::Kill(go), 2);  // by the object: both tweens of its transform
  EXPECT_FALSE(tween::IsTweening(t));
  EXPECT_EQ(tween::Kill(other, true), 1);
  EXPECT_EQ(other->localPosition().x, 50.0f);
  EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, CallbacksMayKillOrCompleteTheirOwnTween) {
  int updates = 0, completes = 0;
  // Declared before it is assigned because the callback captures it by reference and needs the
  // finished handle by the time it runs. The sequence below is handled the same way.
  Tween a;
  a = tween::DOLocalMoveX(t, 100, 1.0f).OnUpdate([&] {
    if (++updates == 3) a.Kill();
  });
  auto seq = tween::NewSequence();
  seq.Append(tween::DOLocalMoveY(t, 100, 1.0f)).InsertCallback(0.1f, [&] { seq.Complete(); }).OnComplete([&] {
    ++completes;
  });
  world.Advance(0.5f);
  // Exactly three: a kill from inside the callback takes effect at once, with no further update in
  // later frames.
  EXPECT_EQ(updates, 3);
  // Completing from a timeline callback at 0.1 s jumps to the end, writes y = 100 and reports
  // completion once, although the call comes from within the sequence's own step.
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(t->localPosition().y, 100.0f);
  EXPECT_EQ(tween::ActiveCount(), 0);
}

// Time spent paused does not count: 0.25 s before and 0.75 s after make up the full second,
// whatever passes in between. A paused tween stays active, so its handle remains usable.
TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
  Tween tw = tween::DOLocalMoveX(t, 100, 1.0f).SetEase(Ease::Linear);
  world.Advance(0.25f);
  tw.Pause();
  EXPECT_FALSE(tw.IsPlaying());
  EXPECT_TRUE(tw.IsActive());
  world.Advance(1.0f);
  EXPECT_NEAR(x(), 25, 0.01f);
  tw.Play();
  world.Advance(0.75f);
  EXPECT_EQ(x(), 100.0f);
  EXPECT_FALSE(tw.IsActive());
}

// The tween reads through the first function and writes through the second. Both capture locals by
// reference, so the tweens have to end before those locals go, which they do at 0.5 s. The vector
// keeps the default ease and is therefore checked only at its end.
TEST_F(TweenTest, GenericTweenDrivesAnyValue) {
  float value = 2;
  Vector3 v{};
  Color col = Color::black();
  tween::To([&] { return value; }, [&](float f) { value = f; }, 4.0f, 0.5f).SetEase(Ease::Linear);
  tween::To([&] { return v; }, [&](Vector3 n) { v = n; }, Vector3{1, 2, 3}, 0.5f);
  tween::To([&] { return col; }, [&](Color n) { col = n; }, Color::white(), 0.5f).SetEase(Ease::Linear);
  world.Advance(0.25f);
  EXPECT_NEAR(value, 3.0f, 0.01f);
  EXPECT_NEAR(col.g, 0.5f, 0.01f);
  world.Advance(0.25f);
  EXPECT_EQ(value, 4.0f);
  EXPECT_EQ(v, Vector3(1, 2, 3));
  EXPECT_EQ(col, Color::white());
}

// Fade may change only alpha, so red must stay at 1. The fill lasts twice as long and runs on
// beside the later colour tween, reaching 0.75 at its half time under the default ease.
TEST_F(TweenTest, FadeColourAndFillOnAnImage) {
  auto* img = GameObject::Create("Img", nullptr, true)->AddComponent<Image>();
  img->type = Image::Type::Filled;
  img->fillAmount = 0;
  tween::DOFade(img, 0.4f, 0.5f);
  tween::DOFillAmount(img, 1.0f, 1.0f);
  world.Advance(0.5f);
  EXPECT_EQ(img->color.a, 0.4f);
  EXPECT_EQ(img->color.r, 1.0f);
  EXPECT_NEAR(img->fillAmount, 0.75f, 0.01f);
  tween::DOColor(img, Color(0, 0, 0, 1), 0.5f);
  world.Advance(0.5f);
  EXPECT_EQ(img->color, Color(0, 0, 0, 1));
  EXPECT_EQ(img->fillAmount, 1.0f);
}

// Chained calls on an inactive handle must be accepted and dropped, so callers need no null check
// before building a tween. The callback fails the test if it is ever run.
TEST_F(TweenTest, MissingTargetGivesAnInactiveHandle) {
  Ref<Transform> gone;
  Tween tw = tween::DOMove(gone, {1, 1, 1}, 0.5f).OnComplete([] { FAIL(); });
  EXPECT_FALSE(tw.IsActive());
  EXPECT_FALSE(tween::DOFade(nullptr, 0, 1).IsActive());
  world.Advance(1.0f);
  EXPECT_EQ(tween::ActiveCount(), 0);
}

// `old` is the first tween of the first world and `fresh` the first of the second. A handle that
// identified its tween by position alone would confuse the two.
TEST(TweenWorlds, EachWorldHasItsOwnTweensAndOldHandlesStayInactive) {
  Debug::SetQuiet(true);
  Tween old;
  {
    World first;
    old = tween::DOScale(GameObject::Create("A")->transform(), 2.0f, 1.0f);
    EXPECT_TRUE(old.IsActive());
  }
  World second;
  EXPECT_FALSE(old.IsActive());
  old.Complete();
  Tween fresh = tween::DOScale(GameObject::Create("B")->transform(), 2.0f, 1.0f);
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_FALSE(old.IsActive());
  EXPECT_EQ(tween::ActiveCount(), 1);
}

// Endless loops keep all 200 tweens and the sequence alive, 201 in all, so nothing is created or
// released during the measurement. The mix covers moves, scales, both loop types, an update
// callback and a sequence callback.
TEST_F(TweenTest, AdvancingRunningTweensAllocatesNothing) {
  for (int i = 0; i < 200; ++i) {
    Transform* target = GameObject::Create("T" + std::to_string(i))->transform();
    if (i % 2) tween::DOMove(target, {1, 1, 0}, 0.5f).SetLoops(-1, LoopType::Yoyo);
    else tween::DOScale(target, 2.0f, 0.7f).SetLoops(-1, LoopType::Restart).OnUpdate([] {});
  }
  auto seq = tween::NewSequence();
  seq.Append(tween::DOLocalMoveX(t, 5, 0.3f)).AppendCallback([] {}).SetLoops(-1, LoopType::Yoyo);
  auto& manager = world.Get<TweenManager>();
  // The first step starts the tweens and may allocate for that; only the steps after it are held
  // to zero.
  manager.Step(FrameStage::Tweens, kTweenFrame);
  g_allocs = 0;
  g_countAllocs = true;
  // Steps the manager directly so that allocations of other frame stages are not counted. The 120
  // steps are 2 s, longer than the passes of 0.3, 0.5 and 0.7 s, so loop turns are measured too.
  for (int i = 0; i < 120; ++i) manager.Step(FrameStage::Tweens, kTweenFrame);
  // Disarmed before the checks, because the test framework may allocate on its own.
  g_countAllocs = false;
  EXPECT_EQ(g_allocs.load(), 0);
  EXPECT_EQ(tween::ActiveCount(), 201);
}

}  // namespace

namespace {

/// A component to own motions, as level scripts do.
class MotionOwner : public Component {};

}  // namespace

// `back`, `spin` and `plain` share an owner and are all replaceable. Only `back` has both the same
// target and the same kind as the new move, so it alone must go. A move on one axis counts as the
// same kind as a full move.
TEST_F(TweenTest, ALaterMotionReplacesAReplaceableOneOfTheSameTargetAndKindOnly) {
  auto* owner = go->AddComponent<MotionOwner>();
  auto* other = GameObject::Create("Other")->AddComponent<MotionOwner>();
  bool backCalled = false;
  Tween back =
      tween::DOMove(t, Vector3(-5, 0, 0), 1.0f).SetLink(owner).SetReplaceable().OnComplete([&] { backCalled = true; });
  Tween spin = tween::DORotate(t, Vector3(0, 0, 90), 1.0f).SetLink(owner).SetReplaceable();
  Tween plain = tween::DOMoveY(GameObject::Create("Third")->transform(), 3, 1.0f).SetLink(owner).SetReplaceable();
  world.Advance(0.2f);
  EXPECT_TRUE(tween::InMotion(t));
  // Any component's motion of the same target's position takes over.
  tween::DOMoveX(t, 4, 0.5f).SetLink(other);
  EXPECT_FALSE(back.IsActive());
  EXPECT_TRUE(spin.IsActive()) << "a turn is another kind of motion";
  EXPECT_TRUE(plain.IsActive()) << "another target";
  world.Advance(1.0f);
  EXPECT_FALSE(backCalled) << "killed without callbacks";
  EXPECT_FLOAT_EQ(t->position().x, 4);
  EXPECT_FALSE(tween::InMotion(t));
}

// The reverse of the test above: the running move is linked but not replaceable, so the newcomer
// yields. Whether it must yield is known only once it has both its link and its replaceable mark,
// so either order of the two calls has to give the same result.
TEST_F(TweenTest, AReplaceableMotionAskedForWhileAMotionThatDoesNotGiveWayRunsIsDroppedAtOnce) {
  auto* owner = go->AddComponent<MotionOwner>();
  auto* other = GameObject::Create("Other")->AddComponent<MotionOwner>();
  struct Case {
    const char* what;
    bool linkFirst;  // SetLink before SetReplaceable, as the drag pieces write it
  };
  for (const Case& c : {Case{"link, then replaceable", true}, Case{"replaceable, then link", false}}) {
    SCOPED_TRACE(c.what);
    t->SetPosition(Vector3(0, 0, 0));
    Tween answer = tween::DOMoveY(t, 3, 1.0f).SetLink(other);
    world.Advance(0.2f);
    bool backCalled = false;
    Tween back = tween::DOMove(t, Vector3(-5, 0, 0), 0.5f);
    if (c.linkFirst) back.SetLink(owner).SetReplaceable();
    else back.SetReplaceable().SetLink(owner);
    // Set on a handle that has already been dropped; the call must be harmless and the callback
    // stay silent.
    back.OnComplete([&] { backCalled = true; });
    EXPECT_FALSE(back.IsActive());
    Tween spin = tween::DORotate(t, Vector3(0, 0, 90), 0.5f).SetLink(owner).SetReplaceable();
    EXPECT_TRUE(spin.IsActive()) << "a turn is another kind of motion";
    float lastY = t->position().y;
    // With the 0.2 s before, these 60 frames pass the answer's full second, so it has ended by the
    // checks below.
    for (int i = 0; i < 60; ++i) {
      world.Advance(1.0f / 60);
      EXPECT_GE(t->position().y, lastY) << "the answer's move is never pulled back";
      lastY = t->position().y;
    }
    EXPECT_FALSE(answer.IsActive());
    EXPECT_FALSE(backCalled);
    EXPECT_FLOAT_EQ(t->position().x, 0);
    EXPECT_FLOAT_EQ(t->position().y, 3);
    // Once the answer's move is over, a glide back runs again.
    EXPECT_TRUE(tween::DOMove(t, Vector3(-5, 0, 0), 0.5f).SetLink(owner).SetReplaceable().IsActive());
    // Clears the glide just accepted; left running, it would go on moving `t` in the next case.
    tween::KillAll();
  }
}

// Two linked turns of the same kind run together because neither is marked replaceable. The
// unlinked move is marked, yet the linked move on y does not push it out: giving way needs both
// the mark and a link.
TEST_F(TweenTest, MotionsThatAreNotReplaceableOrNotLinkedRunTogether) {
  auto* owner = go->AddComponent<MotionOwner>();
  Tween first = tween::DORotate(t, Vector3(0, 0, -90), 1.0f).SetRelative().SetLink(owner);
  Tween second = tween::DORotate(t, Vector3(0, 0, -90), 1.0f).SetRelative().SetLink(owner);
  Tween unlinked = tween::DOMove(t, Vector3(1, 0, 0), 1.0f).SetReplaceable();
  tween::DOMoveY(t, 2, 1.0f).SetLink(owner);
  EXPECT_TRUE(first.IsActive());
  EXPECT_TRUE(second.IsActive());
  EXPECT_TRUE(unlinked.IsActive()) << "only motions a component started give way";
  EXPECT_FALSE(tween::InMotion(GameObject::Create("Still")->transform()));
}
