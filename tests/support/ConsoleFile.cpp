// The debug console written to a file for a test.
#include "tests/support/ConsoleFile.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "engine/Application.h"

namespace velmora::test {

// Routes the debug console into a file for the object's lifetime and opens that file anew for each
// query, so an answer covers what has been written by then.
ConsoleFile::ConsoleFile(std::string path) : path_(std::move(path)) { engine::Debug::SetFile(path_); }

ConsoleFile::~ConsoleFile() { engine::Debug::SetFile(""); }

std::vector<std::string> ConsoleFile::ErrorLines() const {
  std::ifstream in(path_);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("error: ", 0) == 0) out.push_back(line);
  return out;
}

std::string ConsoleFile::Text() const {
  std::ifstream in(path_);
  std::ostringstream os;
  // An empty file inserts nothing and sets failbit on os, but str() still returns an empty string.
  os << in.rdbuf();
  return os.str();
}

}  // namespace velmora::test
