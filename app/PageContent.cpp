// The browser side of engine::ContentPacks: fetch with its progress as the bytes stream in, then the
// bytes handed to the game, which checks and unpacks them.
#include "app/PageContent.h"

#include <emscripten.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/ContentPacks.h"

namespace {

// The packs whose bytes are being copied into the module, by pack.
std::map<int, std::vector<uint8_t>> g_arriving;

// The body is read as a stream so the progress follows the bytes; it ends in exactly one of
// velmora_pack_arrived and velmora_pack_failed. JavaScript, which the C++ layout would break.
// clang-format off
EM_JS(void, velmoraFetchPack, (int pack, const char* url), {
  const href = UTF8ToString(url);
  fetch(href).then(async (response) => {
    if (!response.ok) {
      _velmora_pack_failed(pack, response.status);
      return;
    }
    const chunks = [];
    let got = 0;
    if (response.body && response.body.getReader) {
      const reader = response.body.getReader();
      for (;;) {
        const part = await reader.read();
        if (part.done) break;
        chunks.push(part.value);
        got += part.value.length;
        _velmora_pack_progress(pack, got);
      }
    } else {
      const whole = new Uint8Array(await response.arrayBuffer());
      chunks.push(whole);
      got = whole.length;
    }
    // The buffer is made first: making it may grow the module's memory, which replaces HEAPU8.
    let at = _velmora_pack_buffer(pack, got);
    for (const c of chunks) {
      HEAPU8.set(c, at);
      at += c.length;
    }
    _velmora_pack_arrived(pack);
  }).catch(() => _velmora_pack_failed(pack, 0));
});
// clang-format on

}  // namespace

namespace page {

void InstallContentPacks() {
  engine::ContentPacks::Install([](int pack, const std::string& url) { velmoraFetchPack(pack, url.c_str()); });
}

}  // namespace page

extern "C" {

EMSCRIPTEN_KEEPALIVE void velmora_pack_progress(int pack, int got) {
  engine::ContentPacks::Progress(pack, size_t(got < 0 ? 0 : got));
}

EMSCRIPTEN_KEEPALIVE uint8_t* velmora_pack_buffer(int pack, int bytes) {
  std::vector<uint8_t>& buffer = g_arriving[pack];
  buffer.assign(size_t(bytes < 0 ? 0 : bytes), 0);
  return buffer.data();
}

EMSCRIPTEN_KEEPALIVE void velmora_pack_arrived(int pack) {
  std::vector<uint8_t> bytes = std::move(g_arriving[pack]);
  g_arriving.erase(pack);
  engine::ContentPacks::Arrived(pack, std::move(bytes));
}

EMSCRIPTEN_KEEPALIVE void velmora_pack_failed(int pack, int status) {
  g_arriving.erase(pack);
  engine::ContentPacks::Failed(pack, status ? "the server answered " + std::to_string(status) : "the network failed");
}

}  // extern "C"
