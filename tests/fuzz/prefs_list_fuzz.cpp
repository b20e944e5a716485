// Fuzz target: the preference list decoder (DataManager::DecodeList) and its encoder.
// Any text decodes (a part that is not an int32 reads 0); one number per "|"-part; what is encoded
// decodes to the same list.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/DataManager.h"

namespace {

// A part made only of digits, with an optional sign, and in range reads as that number; everything
// else but blanks is checked by the round trip alone.
bool plainNumber(const std::string& part, int32_t& out) {
  size_t i = (!part.empty() && (part[0] == '-' || part[0] == '+')) ? 1 : 0;
  if (i == part.size() || part.size() - i > 10) return false;
  for (size_t j = i; j < part.size(); ++j)
    if (part[j] < '0' || part[j] > '9') return false;
  long long v = std::stoll(part);
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = int32_t(v);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::vector<int32_t> list = {7, -7};
  Velmora::DataManager::DecodeList(text, list);
  if (list.size() < 3 || list[0] != 7 || list[1] != -7) __builtin_trap();  // decoding appends
  size_t parts = text.empty() ? 1 : 1 + size_t(std::count(text.begin(), text.end(), '|'));
  if (list.size() != 2 + parts) __builtin_trap();

  size_t start = 0;
  for (size_t k = 0; k < parts && !text.empty(); ++k) {
    size_t bar = text.find('|', start);
    std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    int32_t expected = 0;
    if (plainNumber(part, expected) && list[2 + k] != expected) __builtin_trap();
    start = bar + 1;
  }

  std::vector<int32_t> decoded(list.begin() + 2, list.end());
  std::vector<int32_t> again;
  Velmora::DataManager::DecodeList(Velmora::DataManager::EncodeList(decoded), again);
  if (again != decoded) __builtin_trap();

  // The bytes as a list of numbers, for the encoder's side: every int32 survives the trip.
  std::vector<int32_t> numbers(size / 4);
  if (!numbers.empty()) std::memcpy(numbers.data(), data, numbers.size() * 4);
  std::vector<int32_t> back;
  std::string encoded = Velmora::DataManager::EncodeList(numbers);
  Velmora::DataManager::DecodeList(encoded, back);
  // An empty list encodes as the empty text, which reads back as one 0 (the stored form's rule).
  if (numbers.empty() ? back != std::vector<int32_t>{0} : back != numbers) __builtin_trap();
  return 0;
}
