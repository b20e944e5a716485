// Rasterises the game's SVG icon into a square PNG of the size given, with the rasteriser the game's
// renderer draws its SVGs with (SDL_image), for the desktop's fixed-size icon folders.
//   icon_png ICON.svg SIZE OUT.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  int size = argc == 4 ? std::atoi(argv[2]) : 0;
  if (size < 1 || size > 4096) {
    std::fprintf(stderr, "usage: icon_png ICON.svg SIZE OUT.png (SIZE 1 to 4096)\n");
    return 2;
  }
  SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
  SDL_Surface* icon = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
  if (in) SDL_RWclose(in);
  if (!icon || icon->w != size || icon->h != size) {
    std::fprintf(stderr, "icon_png: %s: not a square SVG picture (%s)\n", argv[1],
                 icon ? "not square" : IMG_GetError());
    return 1;
  }
  int written = IMG_SavePNG(icon, argv[3]);
  SDL_FreeSurface(icon);
  if (written != 0) {
    std::fprintf(stderr, "icon_png: cannot write %s (%s)\n", argv[3], IMG_GetError());
    return 1;
  }
  return 0;
}
