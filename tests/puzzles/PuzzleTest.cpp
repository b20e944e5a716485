// The puzzle tests' world: fixtures root, sound recorder, probe registrations.
#include "tests/puzzles/PuzzleTest.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "framework/MsgCenter.h"

namespace velmora::test {

namespace {

// Sets up and tears down what the puzzle tests share: a world reading its resources from the
// fixtures folder, the probe types in the global registry and the sound recorder as audio backend.
// The constructor's order matters, as the probes build on types that the world registers. The
// loaders instantiate a template and then run one frame.
const std::string kFixtures = std::string(VELMORA_SOURCE_DIR) + "/tests/puzzles/fixtures";

TestWorldOptions fixtureOptions() {
  TestWorldOptions o;
  o.resources = kFixtures;
  return o;
}

// After the layers (TestWorld registers them), once per process.
void registerProbes() {
  // The registry outlives each test's world, so the probes must not be added again by the next
  // test.
  static bool done = false;
  if (done) return;
  done = true;
  engine::Registry& r = engine::Registry::Global();
  r.Add<TapProbe>("TapProbe").Base<Velmora::ImgClick>();
  r.Add<RevealProbe>("RevealProbe").Base<Velmora::ImgShow>();
  r.Add<ZoneProbe>("ZoneProbe").Base<Velmora::MoveEndRangeControl>();
  // Comes after the last Add, so the probes are complete with their bases.
  r.Finalize();
}

}  // namespace

PuzzleTest::PuzzleTest() : tw(fixtureOptions()) {
  registerProbes();
  engine::AudioBackend::Set(&sounds);
}

// Runs before the members are destroyed, so the backend never points at a dead recorder.
PuzzleTest::~PuzzleTest() { engine::AudioBackend::Set(nullptr); }

engine::GameObject* PuzzleTest::Load(const std::string& fixture) {
  engine::GameObject* go = tw.Instantiate(fixture);
  tw.Frames(1);
  return go;
}

engine::GameObject* PuzzleTest::LoadText(const std::string& json, const std::string& source) {
  // The source name is what a template error reports, as in "flag.json".
  engine::GameObject* go = engine::Instantiate(*engine::Template::FromText(json, source));
  tw.Frames(1);
  return go;
}

std::string PuzzleTest::FixtureText(const std::string& fixture) {
  // A file that cannot be opened gives empty text here, not an error.
  std::ifstream in(kFixtures + "/" + fixture + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void PuzzleTest::Help() {
  Velmora::Messages::MsgCenter::Broadcast(Velmora::Messages::MessageEventType::GameMainClickHelpReturn);
}

testing::AssertionResult Near(engine::Vector3 actual, engine::Vector3 expected) {
  // The bound is inclusive and z is ignored. A NaN fails the comparison, so it counts as not near.
  if (std::fabs(actual.x - expected.x) <= 1e-3f && std::fabs(actual.y - expected.y) <= 1e-3f)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "at (" << actual.x << ", " << actual.y << "), expected (" << expected.x << ", "
                                     << expected.y << ")";
}

}  // namespace velmora::test
