// The start-up yardstick: a minimal SDL program that makes a window-less software renderer and draws
// one frame (a clear and a filled square), then prints how long after exec that was done.
// Built and run by tools/startup.sh with SDL2 alone; VELMORA_T0_US is the wall clock just before exec.
#include <SDL.h>
#include <sys/time.h>

#include <cstdio>
#include <cstdlib>

static double nowUs() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return double(tv.tv_sec) * 1e6 + double(tv.tv_usec);
}

int main(int, char**) {
  const double mainUs = nowUs();
  const char* t0Text = std::getenv("VELMORA_T0_US");
  const double t0 = t0Text ? std::strtod(t0Text, nullptr) : mainUs;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "startup_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "startup_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 245, 240, 230, 255);
  SDL_RenderClear(renderer);
  SDL_Rect square{200, 360, 240, 240};
  SDL_SetRenderDrawColor(renderer, 244, 185, 66, 255);
  SDL_RenderFillRect(renderer, &square);
  SDL_RenderPresent(renderer);
  const double drawnUs = nowUs();
  std::printf("startup ms=%.2f main=%.2f\n", (drawnUs - t0) / 1000.0, (mainUs - t0) / 1000.0);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  SDL_Quit();
  return 0;
}
