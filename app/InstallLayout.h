// Where the game's own files are, so that it runs from any working directory: the content and the
// packaged font in the data folder that `cmake --install` lays out beside the executable.
#pragma once
#include <string>
#include <vector>

/// One data folder holding "resources/" (the content root) and "fonts/" (the packaged font).
struct InstallLayout {
  std::string dataFolder;  ///< "" when no candidate holds the content
  std::string resources() const { return dataFolder + "/resources"; }
  /// The packaged CJK font file and the Latin one, "" for each the folder does not have.
  std::string font() const { return fontFile(VELMORA_FONT_NAME); }
  std::string latinFont() const { return fontFile(VELMORA_LATIN_FONT_NAME); }

  /// The first candidate folder that has a "resources" folder.
  static InstallLayout Find(const std::vector<std::string>& candidates);
  /// The data folder relative to the executable's folder (as installed under any prefix, and as the
  /// build tree mirrors it), then the install data folder of the prefix the build was made for.
  static std::vector<std::string> Candidates();

 private:
  std::string fontFile(const char* name) const;
};
