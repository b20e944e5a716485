// The level script tests' world: the game's resources, fixture boards, sound recorder, gesture helpers.
#include "tests/puzzles/levels/LevelScriptTest.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/SkeletonGraphic.h"
#include "framework/MsgCenter.h"

namespace velmora::test::levels {

namespace {

// Turns a JSON fixture into a live board and world positions into pointer events. Build edits the
// fixture's text before it is parsed, and Load adds the frame that starts the board; the gestures
// then act on that same world while the spy and the sound recorder collect what follows. A missing
// fixture, an edit that matches nothing or an object FindAny cannot find throws, so the test stops
// at the cause.
const std::string kFixtures = std::string(VELMORA_SOURCE_DIR) + "/tests/puzzles/levels/fixtures";

std::string readFixture(const std::string& fixture) {
  std::ifstream in(kFixtures + "/" + fixture + ".json");
  if (!in) throw std::runtime_error("no fixture " + fixture);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr const char* kFaces = R"({
  "bones": [ { "name": "root" } ],
  "slots": [ { "name": "face", "bone": "root", "attachment": "face" } ],
  "skins": {
    "default": {},
    "Before": { "face": { "face": { "sprite": "UI/mark_right", "width": 80, "height": 80 } } },
    "After": { "face": { "face": { "sprite": "UI/mark_wrong", "width": 80, "height": 80 } } }
  },
  "animations": {}
})";

}  // namespace

LevelScriptTest::LevelScriptTest() { engine::AudioBackend::Set(&sounds); }

// The backend holds a pointer to a member. This body runs before the members are destroyed, so the
// pointer is cleared while `sounds` still exists.
LevelScriptTest::~LevelScriptTest() { engine::AudioBackend::Set(nullptr); }

engine::GameObject* LevelScriptTest::Build(const std::string& fixture, const Edits& edits) {
  std::string text = readFixture(fixture);
  for (const auto& [from, to] : edits) {
    size_t at = text.find(from);
    if (at == std::string::npos) {
      ADD_FAILURE() << "fixture " << fixture << " has no " << from;
      throw std::runtime_error("bad edit");
    }
    // The search resumes behind the inserted text; otherwise an edit whose new text contains the
    // old one would keep matching itself.
    for (; at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  }
  return engine::Instantiate(*engine::Template::FromText(text, fixture + ".json"));
}

engine::GameObject* LevelScriptTest::Load(const std::string& fixture, const Edits& edits) {
  engine::GameObject* root = Build(fixture, edits);
  tw.Frames(1);
  return root;
}

engine::GameObject* LevelScriptTest::FindAny(const std::string& path) const {
  size_t slash = path.find('/');
  for (engine::GameObject* root : const_cast<TestWorld&>(tw).world().roots()) {
    // For "Board/Canvas/Photo" the root must be named Board, and Canvas/Photo is looked up below
    // it. Roots sharing a name are tried in turn.
    if (root->name() != path.substr(0, slash)) continue;
    if (slash == std::string::npos) return root;
    if (engine::Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
  }
  ADD_FAILURE() << "no object " << path;
  throw std::runtime_error("no object " + path);
}

void LevelScriptTest::Press(engine::Vector2 world) { tw.Down(Screen(world.x, world.y)); }
void LevelScriptTest::MoveTo(engine::Vector2 world) { tw.Move(Screen(world.x, world.y)); }
void LevelScriptTest::Release(engine::Vector2 world) { tw.Up(Screen(world.x, world.y)); }

void LevelScriptTest::DragBy(engine::Vector2 from, engine::Vector2 to, int steps) {
  // From (-2, 0) to (-1, 0), a is (120, 480), way (100, 0) and start (12, 0), so the release comes
  // at (232, 480).
  engine::Vector2 a = Screen(from.x, from.y), b = Screen(to.x, to.y);
  engine::Vector2 way = b - a;
  float length = way.Magnitude();
  // A drag to its own place has no direction and would divide by zero, so it sets off to the right
  // instead.
  engine::Vector2 start = length > 1e-3f ? way * (12 / length) : engine::Vector2(12, 0);
  tw.Down(a);
  tw.Move(a + start);
  for (int i = 1; i <= steps; ++i) tw.Move(a + start + way * (float(i) / float(steps)));
  tw.Up(a + start + way);
}

double LevelScriptTest::FirstBroadcast(const std::string& name) const {
  // An entry's text is the name alone or the name, a space and more; requiring the space keeps
  // GameMainControlComplete0 from passing for GameMainControlComplete.
  for (const auto& e : spy.entries())
    if (e.kind == "msg" && (e.text == name || e.text.rfind(name + " ", 0) == 0)) return e.time;
  return -1;
}

void LevelScriptTest::Help() {
  Velmora::Messages::MsgCenter::Broadcast(Velmora::Messages::MessageEventType::GameMainClickHelpReturn);
}

testing::AssertionResult Near(engine::Vector3 actual, engine::Vector3 expected, float tolerance) {
  // Each axis is checked on its own, and z is ignored.
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "at (" << actual.x << ", " << actual.y << "), expected (" << expected.x << ", "
                                     << expected.y << ")";
}

void GiveFaces(engine::GameObject* root) {
  static std::shared_ptr<engine::SkeletonData> faces = engine::SkeletonData::FromText(kFaces, "faces");
  // Passing true takes in hidden faces as well. The asset must be assigned before Initialize,
  // which builds the skeleton from it.
  for (auto* graphic : root->GetComponentsInChildren<engine::SkeletonGraphic>(true)) {
    graphic->skeletonDataAsset = faces;
    graphic->Initialize(true);
  }
}

std::string FaceOf(engine::GameObject* face) {
  auto* graphic = face->GetComponent<engine::SkeletonGraphic>();
  if (!graphic || !graphic->skeleton() || !graphic->skeleton()->skin()) return "";
  return graphic->skeleton()->skin()->name();
}

}  // namespace velmora::test::levels
