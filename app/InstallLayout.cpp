// The installed data folder: found from the executable's folder first, so a package unpacked anywhere
// (or the build tree) uses its own files.
#include "app/InstallLayout.h"

#include <filesystem>
#include <system_error>

#include "engine/Application.h"

std::string InstallLayout::fontFile(const char* name) const {
  std::error_code ec;
  std::string file = dataFolder + "/fonts/" + name;
  return !dataFolder.empty() && std::filesystem::is_regular_file(file, ec) ? file : "";
}

InstallLayout InstallLayout::Find(const std::vector<std::string>& candidates) {
  for (const std::string& folder : candidates) {
    std::error_code ec;
    if (!folder.empty() && std::filesystem::is_directory(folder + "/resources", ec)) {
      return InstallLayout{std::filesystem::path(folder).lexically_normal().string()};
    }
  }
  return {};
}

std::vector<std::string> InstallLayout::Candidates() {
  std::vector<std::string> candidates;
  std::string exe = engine::Application::executableFolder();
  if (!exe.empty()) candidates.push_back(exe + VELMORA_DATA_FROM_BIN);
  candidates.push_back(VELMORA_INSTALL_DATA);
  return candidates;
}
