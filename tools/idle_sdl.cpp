// The idle yardstick: a bare SDL window that clears and presents every frame, as a game loop that
// draws regardless would, at 60 frames a second (vsync where there is one, a sleep otherwise).
// Built and run by tools/idle_cost.sh with SDL2 alone; runs until killed or for argv[1] seconds.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 1e9;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "idle_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("idle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 720, 0);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "idle_sdl: %s\n", SDL_GetError());
    return 1;
  }
  const Uint64 start = SDL_GetTicks64();
  while (double(SDL_GetTicks64() - start) < seconds * 1000) {
    Uint64 frame = SDL_GetTicks64();
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) return 0;
    SDL_SetRenderDrawColor(renderer, 245, 240, 230, 255);
    SDL_RenderClear(renderer);
    SDL_Rect square{120, 240, 240, 240};
    SDL_SetRenderDrawColor(renderer, 244, 185, 66, 255);
    SDL_RenderFillRect(renderer, &square);
    SDL_RenderPresent(renderer);
    Uint64 spent = SDL_GetTicks64() - frame;
    if (spent < 16) SDL_Delay(Uint32(16 - spent));
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
