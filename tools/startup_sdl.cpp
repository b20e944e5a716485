// The start-up yardstick: the least a game with text and vector art does before its first frame. A
// window-less software renderer draws one frame: a clear, one line of text in the game's CJK font
// (SDL_ttf) and one small SVG (SDL_image), then it prints how long after exec that was done.
// Built and run by tools/startup.sh against SDL2, SDL2_ttf and SDL2_image as Debian ships them;
// VELMORA_T0_US is the wall clock just before exec.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static double nowUs() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return double(tv.tv_sec) * 1e6 + double(tv.tv_usec);
}

static int fail(const char* what, const char* why) {
  std::fprintf(stderr, "startup_sdl: %s: %s\n", what, why);
  return 1;
}

// A button-sized picture like the game's own: a framed disc with a cross.
static const char kSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" height=\"96\" viewBox=\"0 0 96 96\">"
    "<circle cx=\"48\" cy=\"48\" r=\"42\" fill=\"#FF9F43\" stroke=\"#FFF8EC\" stroke-width=\"6\"/>"
    "<path d=\"M32 32 L64 64 M64 32 L32 64\" stroke=\"#FFFFFF\" stroke-width=\"10\" stroke-linecap=\"round\"/>"
    "</svg>";

int main(int, char**) {
  const double mainUs = nowUs();
  const char* t0Text = std::getenv("VELMORA_T0_US");
  const double t0 = t0Text ? std::strtod(t0Text, nullptr) : mainUs;
  const char* fontEnv = std::getenv("VELMORA_FONT");
  const char* fontPath = fontEnv && *fontEnv ? fontEnv : "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL", SDL_GetError());
  if (TTF_Init() != 0) return fail("SDL_ttf", TTF_GetError());
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) return fail("renderer", SDL_GetError());
  TTF_Font* font = TTF_OpenFont(fontPath, 32);
  if (!font) return fail(fontPath, TTF_GetError());
  SDL_Surface* line = TTF_RenderUTF8_Blended(font, "欢迎来到 Velmora", SDL_Color{60, 60, 70, 255});
  SDL_RWops* svgBytes = SDL_RWFromConstMem(kSvg, int(std::strlen(kSvg)));
  SDL_Surface* picture = svgBytes ? IMG_LoadSizedSVG_RW(svgBytes, 120, 120) : nullptr;
  if (svgBytes) SDL_RWclose(svgBytes);
  if (!line || !picture) return fail("text or picture", line ? IMG_GetError() : TTF_GetError());
  SDL_Texture* lineTexture = SDL_CreateTextureFromSurface(renderer, line);
  SDL_Texture* pictureTexture = SDL_CreateTextureFromSurface(renderer, picture);
  if (!lineTexture || !pictureTexture) return fail("textures", SDL_GetError());

  SDL_SetRenderDrawColor(renderer, 245, 240, 230, 255);
  SDL_RenderClear(renderer);
  SDL_Rect lineAt{(640 - line->w) / 2, 300, line->w, line->h};
  SDL_RenderCopy(renderer, lineTexture, nullptr, &lineAt);
  SDL_Rect pictureAt{(640 - picture->w) / 2, 420, picture->w, picture->h};
  SDL_RenderCopy(renderer, pictureTexture, nullptr, &pictureAt);
  SDL_RenderPresent(renderer);
  const double drawnUs = nowUs();
  std::printf("startup ms=%.2f main=%.2f\n", (drawnUs - t0) / 1000.0, (mainUs - t0) / 1000.0);

  SDL_DestroyTexture(lineTexture);
  SDL_DestroyTexture(pictureTexture);
  SDL_FreeSurface(line);
  SDL_FreeSurface(picture);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
