// The debug console written to a file for a test, as the game writes it with --console.
#pragma once
#include <string>
#include <vector>

namespace velmora::test {

/// Sends the console to `path` from construction to destruction. Unlike LogCapture's lines, the file
/// keeps the "error: " and "warning: " prefixes, so a test can count error lines as a run shows them.
class ConsoleFile {
 public:
  explicit ConsoleFile(std::string path);
  ~ConsoleFile();
  ConsoleFile(const ConsoleFile&) = delete;
  ConsoleFile& operator=(const ConsoleFile&) = delete;

  /// The lines starting "error: ", in order.
  std::vector<std::string> ErrorLines() const;
  /// The whole file, for failure messages.
  std::string Text() const;

 private:
  std::string path_;
};

}  // namespace velmora::test
