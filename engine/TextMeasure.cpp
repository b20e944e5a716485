// Text measurement without a renderer: the same font choice, line breaking and block size as drawing.
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/internal/FontFile.h"
#include "engine/internal/LineBreak.h"

namespace engine {

namespace {

// Lays out a text with SDL_ttf to find its lines and block size. Measure takes the lock of one
// shared MeasureFonts, picks a file with FontFile, gets an open font for that file and size from
// measureFont, breaks the text and sizes the lines. Fonts and finished results are both cached in
// that shared object, so measureFont must be called with its lock held.
struct MeasureFonts {
  std::mutex mutex;
  bool started = false;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  std::vector<std::shared_ptr<const FontBytes>> files;  // the bytes the fonts read
  // Texts measured again at the same width (a panel's text when it is shown and scrolled to its top).
  std::map<std::string, TextMetrics> measured;
  ~MeasureFonts() {
    // The fonts must close before TTF_Quit. `files` is destroyed after this body, so the bytes
    // outlive the fonts that read them.
    std::lock_guard lock(FontFaceMutex());
    for (auto& [key, font] : fonts)
      if (font) TTF_CloseFont(font);
    if (started) TTF_Quit();
  }
};

MeasureFonts& measureFonts() {
  static MeasureFonts m;
  return m;
}

TTF_Font* measureFont(const std::string& path, int px) {
  MeasureFonts& m = measureFonts();
  auto key = std::make_pair(path, px);
  if (auto it = m.fonts.find(key); it != m.fonts.end()) return it->second;
  // The raster workers open their faces at the same time.
  std::lock_guard lock(FontFaceMutex());
  if (!m.started) m.started = TTF_Init() == 0;
  if (!m.started) return nullptr;
  std::shared_ptr<const FontBytes> bytes;
  TTF_Font* f = OpenFontFace(path, px, &bytes);
  if (f && !bytes->empty()) m.files.push_back(std::move(bytes));
  // A failed open is stored as null too, so the same file and size are not tried again.
  return m.fonts[key] = f;
}

}  // namespace

std::string Text::FontFile() const {
  if (!font.empty()) {
    static constexpr const char* kFontExtensions[] = {".ttf", ".ttc", ".otf"};
    try {
      std::string found = Resources::FindFile(font, kFontExtensions);
      // A search that throws counts as not found, and the choice falls to the Latin or CJK font.
      if (!found.empty()) return found;
    } catch (const std::exception&) {
    }
  }
  std::string latin = LatinFontPath();
  if (!latin.empty() && !HasCjk(text)) return latin;
  return Renderer::FontPath();
}

TextMetrics Text::Measure(float boxWidth) const {
  TextMetrics out;
  MeasureFonts& m = measureFonts();
  std::lock_guard lock(m.mutex);
  const std::string path = FontFile();
  TTF_Font* f = measureFont(path, std::max(1, fontSize));
  if (!f) return out;
  int wrapPx = int(std::floor(boxWidth));
  const std::string& brokenAs = BrokenAs();
  std::string key = path + '\n' + std::to_string(std::max(1, fontSize)) + ' ' + std::to_string(wrapPx) + ' ' +
                    std::to_string(lineSpacing) + '\n' + text;
  // Equal addresses mean the lines are broken for `text` itself; otherwise the longer text joins
  // the key, since it can move the breaks.
  if (&brokenAs != &text) key += '\n' + brokenAs;
  if (auto it = m.measured.find(key); it != m.measured.end()) return it->second;
  BrokenLines broken = BreakLines(brokenAs, wrapPx, [&](const std::string& line) {
    int extent = 0, count = 0;
    return TTF_MeasureUTF8(f, line.c_str(), wrapPx, &extent, &count) == 0 ? count : -1;
  });
  if (&brokenAs != &text) broken = PrefixOfLines(broken, text.size());
  int width = 0;
  for (const std::string& line : broken.lines) {
    int w = 0, h = 0;
    if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) width = std::max(width, w);
  }
  int lineStep = std::max(1, int(std::lround(TTF_FontLineSkip(f) * lineSpacing)));
  out.lines = std::move(broken.lines);
  out.cutWord = broken.cutWord;
  out.width = float(width);
  // The last line counts with its font height, the earlier ones with the step: 3 lines, step 30
  // and height 24 give 84.
  out.height = float(std::max(1, lineStep * (int(out.lines.size()) - 1) + TTF_FontHeight(f)));
  out.measured = true;
  if (m.measured.size() >= 64) m.measured.clear();
  m.measured.emplace(key, out);
  return out;
}

}  // namespace engine
