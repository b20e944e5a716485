// A test audio device that remembers which clips start.
#include "tests/support/SoundRecorder.h"

#include <algorithm>

namespace velmora::test {

int SoundRecorder::Count(const std::string& name) const {
  return int(std::count(started.begin(), started.end(), name));
}

}  // namespace velmora::test
