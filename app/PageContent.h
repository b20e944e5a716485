// The page's later content: the level packs listed in the first pack, fetched by the browser after the
// first screen (engine::ContentPacks). Compiled only by emscripten.
#pragma once

namespace page {

/// Reads the list of packs from the resources root and lets ContentPacks fetch them with the
/// browser's fetch, relative to the page, so the game works from a sub-path of a host too.
void InstallContentPacks();

}  // namespace page
