// What the fuzz targets share: the one-time engine setup and the rule that only the documented error
// types may escape a reader.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>

#include "engine/Application.h"
#include "engine/Registry.h"
#include "engine/Resources.h"

namespace velmora::fuzz {

/// Quiet console (a logged line per input would be most of the run time), the engine's components,
/// the design screen, and a content root of small fixtures so sprite and include paths can resolve.
inline void SetUpEngine(const std::string& resources) {
  engine::Debug::SetQuiet(true);
  engine::RegisterEngineComponents();
  engine::Screen::SetSize(640, 960);
  engine::Resources::SetRoot(resources);
}

/// An exception of a type the reader does not promise is a finding: it would reach the game as an
/// unexplained failure instead of one clear error line. Aborting makes libFuzzer keep the input.
[[noreturn]] inline void Unexpected(const char* reader, const std::exception& e) {
  std::fprintf(stderr, "%s: unexpected exception %s: %s\n", reader, typeid(e).name(), e.what());
  std::abort();
}

}  // namespace velmora::fuzz
