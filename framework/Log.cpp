// The game's log: line formats, the module loggers and the gate of the debug family.
#include "framework/Log.h"

namespace Velmora {

namespace {

// The spaces are part of the formats: six after the module's bar in "Log" lines, three in error and
// warning lines.
constexpr std::string_view kLogLine = "{0} |{1}|<b><color={2}> {3}|      {4}</color></b>";
// The colour is written into this format and the three below, so they take four arguments, with
// module at {2} and message at {3}; kLogLine takes the colour at {2}, which moves those two up by
// one.
constexpr std::string_view kYellowLine = "{0} |{1}|<b><color=yellow> {2}|      {3}</color></b>";
constexpr std::string_view kBlueLine = "{0} |{1}|<b><color=blue> {2}|      {3}</color></b>";
constexpr std::string_view kErrorLine = "{0} |{1}|<color=red>{2}|   {3}</color>";
constexpr std::string_view kWarningLine = "{0} |{1}|<color=yellow>{2}|   {3}</color>";

// Allocated once and never deleted, so no static destructor can empty the map while another one is
// still logging.
std::map<std::string, std::unique_ptr<Log>>& registry() {
  static auto* map = new std::map<std::string, std::unique_ptr<Log>>();
  return *map;
}

struct Modules {
  Log* modDefault;
  Log* modDebug;
  Log* modInfo;
  Log* modWarn;
  Log* modError;
};

// Breaks a recursion: the initializer in modules() calls Log::Create, which itself calls
// modules(). Entering a static's initializer again while it runs is undefined, so the flag must be
// set before the first Create.
bool setUpStarted = false;

// The static set-up, once, on first use. Loggers are never freed, so logging from any teardown works.
const Modules& modules() {
  static const Modules m = [] {
    setUpStarted = true;
    // Braced initializers run left to right, so the first call creates "Debug" in white and the
    // second finds it. modDefault and modDebug are thus one logger, and "black" is dropped.
    return Modules{Log::Create("Debug", "white"), Log::Create("Debug", "black"), Log::Create("Info", "green"),
                   Log::Create("Warn", "yellow"), Log::Create("Err", "red")};
  }();
  return m;
}

// Read by gated and gatedFixed only; info, error, warning and Exception lines are written even
// when it is false.
bool isEnableLogOut = true;

}  // namespace

// One logger per module name: for a known name the existing logger comes back and the colour
// passed is ignored.
Log* Log::Create(const std::string& module, const std::string& color) {
  // The module loggers are registered before anything else, whoever calls first.
  if (!setUpStarted) modules();
  auto& map = registry();
  auto it = map.find(module);
  if (it != map.end()) return it->second.get();
  return map.emplace(module, std::unique_ptr<Log>(new Log(module, color))).first->second.get();
}

bool Log::IsEnableLogOut() { return isEnableLogOut; }
void Log::SetIsEnableLogOut(bool enable) { isEnableLogOut = enable; }

const std::map<std::string, std::unique_ptr<Log>>& Log::Debugers() {
  // Runs the set-up first, so the map handed out already holds the module loggers even if nothing
  // was logged before.
  modules();
  return registry();
}
Log* Log::modDefault() { return modules().modDefault; }
Log* Log::modDebug() { return modules().modDebug; }
Log* Log::modInfo() { return modules().modInfo; }
Log* Log::modWarn() { return modules().modWarn; }
Log* Log::modError() { return modules().modError; }

std::string Log::LongTime() { return engine::Clock::TimeOfDay().substr(0, 8); }
std::string Log::ShortTime() { return engine::Clock::TimeOfDay().substr(0, 5); }

void Log::gated(const std::string& message, const std::string& color, const Log& logger) {
  if (!IsEnableLogOut()) return;
  engine::Debug::Log(CompositeFormat(kLogLine, {LongTime(), "Log", color, logger.Module(), message}));
}

void Log::gatedFixed(const std::string& message, const char* color) {
  if (!IsEnableLogOut()) return;
  // Compares the text, not the pointers; any colour other than "blue" gets the yellow format.
  std::string_view format = std::string_view(color) == "blue" ? kBlueLine : kYellowLine;
  engine::Debug::Log(CompositeFormat(format, {LongTime(), "Log", modDebug()->Module(), message}));
}

void Log::info(const std::string& message, const std::string& color, bool fixedColor) {
  if (fixedColor) {
    engine::Debug::Log(CompositeFormat(kYellowLine, {ShortTime(), "Log", modInfo()->Module(), message}));
  } else {
    engine::Debug::Log(CompositeFormat(kLogLine, {ShortTime(), "Log", color, modInfo()->Module(), message}));
  }
}

void Log::error(const std::string& message) {
  engine::Debug::LogError(CompositeFormat(kErrorLine, {ShortTime(), "ERROR", modError()->Module(), message}));
}

void Log::warning(const std::string& message) {
  engine::Debug::LogWarning(CompositeFormat(kWarningLine, {ShortTime(), "WARNING", modWarn()->Module(), message}));
}

void Log::Exception(const std::exception& error) {
  // typeid on a reference to a polymorphic class gives the thrown object's own type, so a
  // std::out_of_range caught as std::exception is still named as such. The line carries no time or
  // module.
  engine::Debug::LogError(TypeNameOf(typeid(error)) + ": " + error.what());
}

void Log::Exception(const std::exception& error, const engine::Object* /*context*/) { Exception(error); }

}  // namespace Velmora
