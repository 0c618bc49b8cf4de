#include "shell/session.h"

#include <vector>

#include "platform/platform.h"

namespace quillion {

int32_t Session::SendPath(FunctionCode code, int32_t value, const std::string& path, size_t limit) {
  std::vector<char> buffer(std::max<size_t>(limit, path.size()) + 1, '\0');
  std::copy_n(path.begin(), std::min(path.size(), limit), buffer.begin());
  return Send(code, value, buffer.data());
}

std::string Session::PageDirectory() const {
  const std::string pages = host.StatusTextAt(ST_PAGES_DIRECTORY);
  return pages.empty() ? applicationDirectory : pages;
}

bool Session::SaveSettings() const { return EnsureParentDirectory(settingsPath) && settings.Save(settingsPath); }

}  // namespace quillion
