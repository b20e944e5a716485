// Where the game's own files are, so that it runs from any working directory: the content and the
// packaged font in the data folder that `cmake --install` lays out beside the executable.
#pragma once
#include <string>
#include <vector>

/// One data folder holding "resources/" (the content root) and "fonts/" (the packaged font).
struct InstallLayout {
  std::string dataFolder;  ///< "" when no candidate holds the content
  std::string resources() const { return dataFolder + "/resources"; }
  /// The packaged font file, "" when the folder has none.
  std::string font() const;

  /// The first candidate folder that has a "resources" folder.
  static InstallLayout Find(const std::vector<std::string>& candidates);
  /// The data folder relative to the executable's folder (as installed under any prefix, and as the
  /// build tree mirrors it), then the install data folder of the prefix the build was made for.
  static std::vector<std::string> Candidates();
};
