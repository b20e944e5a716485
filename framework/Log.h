// The game's log: time-stamped, coloured lines on the platform log, one logger per module.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Strings.h"
#include "platform/engine.h"

namespace Velmora {

/// Lines carry console markup (<b>, <color=…>) and go to the engine's debug console at info, warning
/// or error level. Only the debug family (D, DY, DB and their aliases) obeys IsEnableLogOut; info,
/// warning and error lines are always written. Messages may be of any type; their text form is
/// inserted, an empty or null message prints as empty text. Main thread only.
class Log {
 public:
  static constexpr const char* Black = "black";
  static constexpr const char* Blue = "blue";
  static constexpr const char* Brown = "brown";
  static constexpr const char* Gray = "gray";
  static constexpr const char* Green = "Green";
  static constexpr const char* Pink = "Pink";
  static constexpr const char* Purple = "Pruple";
  static constexpr const char* Red = "red";
  static constexpr const char* Syan = "syan";
  static constexpr const char* Tan = "tan";
  static constexpr const char* White = "white";
  static constexpr const char* Yellow = "yellow";

  /// True at start; the parameter component overwrites it from its debug setting.
  static bool IsEnableLogOut();
  static void SetIsEnableLogOut(bool enable);

  /// The logger registered for `module`, whose colour stays as it was; else a new one, registered.
  static Log* Create(const std::string& module, const std::string& color);
  /// Loggers by module name.
  static const std::map<std::string, std::unique_ptr<Log>>& Debugers();
  /// The module loggers of the static set-up. modDebug is modDefault ("Debug", "white"): registering
  /// ("Debug", "black") found the existing logger.
  static Log* modDefault();
  static Log* modDebug();
  static Log* modInfo();
  static Log* modWarn();
  static Log* modError();

  const std::string& Module() const { return module; }
  /// A colour name of the console markup.
  std::string color;

  // The debug family tests the switch before it builds any text: release runs log a lot through D.
  template <class M>
  static void D(const M& message) {
    if (IsEnableLogOut()) gated(ToText(message), modDebug()->color, *modDebug());
  }
  template <class M>
  static void D(const M& message, std::string_view color) {
    if (IsEnableLogOut()) gated(ToText(message), std::string(color), *modDebug());
  }
  /// `context` names the object the line is about; the platform log takes it as is.
  template <class M>
  static void D(const M& message, const engine::Object* /*context*/) {
    if (IsEnableLogOut()) gated(ToText(message), modDefault()->color, *modDefault());
  }
  template <class M>
  static void DY(const M& message) {
    if (IsEnableLogOut()) gatedFixed(ToText(message), "yellow");
  }
  template <class M>
  static void DB(const M& message) {
    if (IsEnableLogOut()) gatedFixed(ToText(message), "blue");
  }
  template <class M>
  static void I(const M& message) {
    info(ToText(message), modInfo()->color, false);
  }
  template <class M>
  static void IY(const M& message) {
    info(ToText(message), "yellow", true);
  }
  template <class M>
  static void E(const M& message) {
    error(ToText(message));
  }
  template <class M>
  static void E(const M& message, const engine::Object* /*context*/) {
    error(ToText(message));
  }
  template <class M>
  static void W(const M& message) {
    warning(ToText(message));
  }
  template <class M>
  static void W(const M& message, const engine::Object* /*context*/) {
    warning(ToText(message));
  }

  template <class M>
  static void DebugLog(const M& message) {
    D(message);
  }
  template <class M>
  static void DebugLog(const M& message, const engine::Object* context) {
    D(message, context);
  }
  template <class M>
  static void DebugLogY(const M& message) {
    DY(message);
  }
  template <class M>
  static void DebugLogB(const M& message) {
    DB(message);
  }
  template <class M>
  static void Info(const M& message) {
    I(message);
  }
  template <class M>
  static void InfoY(const M& message) {
    IY(message);
  }
  template <class M>
  static void Error(const M& message) {
    E(message);
  }
  template <class M>
  static void Error(const M& message, const engine::Object* context) {
    E(message, context);
  }
  template <class M>
  static void Warning(const M& message) {
    W(message);
  }
  template <class M>
  static void Warning(const M& message, const engine::Object* context) {
    W(message, context);
  }

  /// Pass-throughs with a composite format ("{0} of {1}"), no decoration and no gate.
  template <class... Args>
  static void Format(std::string_view format, const Args&... args) {
    engine::Debug::Log(formatted(format, args...));
  }
  template <class... Args>
  static void Format(const engine::Object* /*context*/, std::string_view format, const Args&... args) {
    engine::Debug::Log(formatted(format, args...));
  }
  template <class... Args>
  static void WarningFormat(std::string_view format, const Args&... args) {
    engine::Debug::LogWarning(formatted(format, args...));
  }
  template <class... Args>
  static void WarningFormat(const engine::Object* /*context*/, std::string_view format, const Args&... args) {
    engine::Debug::LogWarning(formatted(format, args...));
  }
  template <class... Args>
  static void ErrorFormat(std::string_view format, const Args&... args) {
    engine::Debug::LogError(formatted(format, args...));
  }
  template <class... Args>
  static void ErrorFormat(const engine::Object* /*context*/, std::string_view format, const Args&... args) {
    engine::Debug::LogError(formatted(format, args...));
  }
  /// The error's type and text at error level.
  static void Exception(const std::exception& error);
  static void Exception(const std::exception& error, const engine::Object* context);

  /// "HH:MM:SS" and "HH:MM" of the engine's clock (virtual in headless runs).
  static std::string LongTime();
  static std::string ShortTime();

 private:
  Log(std::string module, std::string color) : color(std::move(color)), module(std::move(module)) {}
  static void gated(const std::string& message, const std::string& color, const Log& logger);
  static void gatedFixed(const std::string& message, const char* color);
  static void info(const std::string& message, const std::string& color, bool fixedColor);
  static void error(const std::string& message);
  static void warning(const std::string& message);
  template <class... Args>
  static std::string formatted(std::string_view format, const Args&... args) {
    return CompositeFormat(format, std::vector<std::string>{ToText(args)...});
  }

  std::string module;
};

}  // namespace Velmora
