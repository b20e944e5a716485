// Compares what two fonts or two pictures look like through the page's own SDL_ttf, FreeType and
// SDL_image (built for node from the page's libraries by tools/web/raster_check.py): a smaller copy of
// a font or a picture must draw byte for byte what the copy it replaces draws.
//   raster_compare JOBS
// Each line of JOBS is a job, its fields separated by tabs:
//   font OLD NEW PX TEXT   TEXT rendered as the renderer renders a line (TTF_RenderUTF8_Blended, white)
//                          and measured (the face's heights, TTF_SizeUTF8, TTF_MeasureUTF8) in both
//                          fonts at PX pixels
//   svg OLD NEW W H        both pictures rasterised at W x H (IMG_LoadSizedSVG_RW)
// Prints one line per job whose results differ, then the count of jobs and of differences. Exit 0
// when nothing differs, 1 when something does, 2 when a job cannot be run (a file that does not open).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
    out.push_back(line.substr(from, tab - from));
  out.push_back(line.substr(from));
  return out;
}

// Width, height and every pixel's bytes of a surface, as one string (empty for no surface).
std::string pixels(SDL_Surface* s) {
  if (!s) return "";
  std::string out = std::to_string(s->w) + "x" + std::to_string(s->h) + ":" + std::to_string(s->format->format) + ":";
  const int row = s->w * s->format->BytesPerPixel;
  for (int y = 0; y < s->h; ++y)
    out.append(static_cast<const char*>(s->pixels) + size_t(y) * size_t(s->pitch), size_t(row));
  SDL_FreeSurface(s);
  return out;
}

// One face per font file, set to the size of the job at hand (the jobs come sorted by size).
TTF_Font* face(const std::string& path, int px) {
  static std::map<std::string, std::pair<TTF_Font*, int>> open;
  auto& [font, size] = open[path];
  if (!font) {
    font = TTF_OpenFont(path.c_str(), px);
    size = px;
  } else if (size != px) {
    if (TTF_SetFontSize(font, px) != 0) return nullptr;
    size = px;
  }
  return font;
}

// What a text looks like in one font at one size: its metrics and its pixels.
std::string drawText(TTF_Font* f, const std::string& text) {
  std::ostringstream out;
  out << TTF_FontHeight(f) << ' ' << TTF_FontAscent(f) << ' ' << TTF_FontDescent(f) << ' ' << TTF_FontLineSkip(f);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0) out << " size " << w << 'x' << h;
  // Where a line breaks: the renderer wraps by what fits a width.
  for (int wrap : {w / 3, w / 2, w - 1}) {
    int extent = 0, count = 0;
    if (wrap > 0 && TTF_MeasureUTF8(f, text.c_str(), wrap, &extent, &count) == 0)
      out << " fits " << wrap << ':' << extent << '/' << count;
  }
  out << '\n' << pixels(TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255}));
  return out.str();
}

std::string drawSvg(const std::string& path, int w, int h, bool* opened) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  *opened = rw != nullptr;
  if (!rw) return "";
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return pixels(s);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: raster_compare JOBS\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "raster_compare: cannot read %s\n", argv[1]);
    return 2;
  }
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "raster_compare: %s\n", TTF_GetError());
    return 2;
  }
  int jobs = 0, differ = 0, number = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    std::vector<std::string> f = split(line);
    std::string a, b;
    if (f[0] == "font" && f.size() == 5) {
      const int px = std::atoi(f[3].c_str());
      TTF_Font* oldFace = face(f[1], px);
      TTF_Font* newFace = oldFace ? face(f[2], px) : nullptr;
      if (!oldFace || !newFace) {
        std::fprintf(stderr, "raster_compare: %s:%d: cannot open the fonts at %d px: %s\n", argv[1], number, px,
                     TTF_GetError());
        return 2;
      }
      a = drawText(oldFace, f[4]);
      b = drawText(newFace, f[4]);
    } else if (f[0] == "svg" && f.size() == 5) {
      bool openedOld = false, openedNew = false;
      const int w = std::atoi(f[3].c_str()), h = std::atoi(f[4].c_str());
      a = drawSvg(f[1], w, h, &openedOld);
      b = drawSvg(f[2], w, h, &openedNew);
      if (!openedOld || !openedNew) {
        std::fprintf(stderr, "raster_compare: %s:%d: cannot open %s\n", argv[1], number,
                     (openedOld ? f[2] : f[1]).c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr, "raster_compare: %s:%d: not a job: %s\n", argv[1], number, line.c_str());
      return 2;
    }
    ++jobs;
    if (a != b) {
      ++differ;
      std::printf("differs: %s\n", line.c_str());
    }
  }
  std::printf("raster_compare: %d jobs, %d differ\n", jobs, differ);
  return differ ? 1 : 0;
}
