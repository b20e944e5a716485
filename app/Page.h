// The web build's page: storage in IndexedDB, the viewport, the safe area, the browser's frame loop,
// the phone's lifecycle, one playing tab, and the hooks the browser tests read the game through.
// Compiled only by emscripten.
#pragma once
#include <functional>
#include <string>

namespace engine {
class SdlBackend;
class World;
}  // namespace engine

namespace page {

/// "/data": the folder the page mounted from IndexedDB before the game started (its files are synced
/// back after each committed write). A browser that refused storage gets a one-line notice on the
/// page and the game plays on, with progress for this visit only.
std::string DataDir();
/// The viewport's size in CSS pixels: the window fills it.
void ViewportSize(int& width, int& height);
/// Once the window and the world exist: the safe area, the tab's visibility (the game pauses as the
/// tab is hidden, its sound stops), the graphics context's loss and return, the back gesture as the
/// back key, and what the test hooks read.
void Attach(engine::World& world, engine::SdlBackend& window);
/// True when another tab plays the game (web/phone.js holds the lock): this one then only says so, in
/// the game's language, with a button that takes the game over; the game must not start.
bool OpenElsewhere();
/// Calls `step` once per animation frame until it returns false; returns at once.
void RunFrames(std::function<bool()> step);

}  // namespace page
