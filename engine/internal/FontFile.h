// Font files read once for the whole process: the renderers' layouts and Text::Measure open their
// faces from the same bytes in memory.
#pragma once
#include "engine/internal/Private.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// The bytes of the font file at `path`, read on the first call for it; empty when it cannot be read
/// (the caller then opens the file itself, which reports why). Thread-safe.
std::shared_ptr<const std::vector<char>> FontFileBytes(const std::string& path);

}  // namespace engine
