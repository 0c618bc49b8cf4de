// A small reader and writer of settings files: "[SECTION]" headers and
// "KEY=value" lines. Sections and keys match without regard to case, as the
// settings files of the original desktop did; the file keeps the order and
// spelling it was read in. Saving writes a new file beside the old one and
// renames it over, so a failed save leaves the old settings intact; a file
// that may not be written is not saved over (platform/replace_file.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillion {

class IniFile {
 public:
  // Replaces the contents with the file's. False when it cannot be read (the
  // contents are then empty).
  bool Load(const std::string& path);
  void Parse(std::string_view text);
  std::string Serialize() const;
  // Atomic: true only when every byte reached the disk and the rename succeeded;
  // false, the file untouched, when it exists and may not be written.
  [[nodiscard]] bool Save(const std::string& path) const;

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::string GetText(std::string_view section, std::string_view key, std::string_view fallback) const;
  // The value's leading integer; fallback when the key is missing or holds no number.
  int32_t GetInt(std::string_view section, std::string_view key, int32_t fallback) const;

  void Set(std::string_view section, std::string_view key, std::string_view value);
  void SetInt(std::string_view section, std::string_view key, int32_t value);
  void Remove(std::string_view section, std::string_view key);

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> keyIndex;  // folded key -> its entry
  };
  const Section* FindSection(std::string_view name) const;
  // The section's index, added at the end when there is none yet.
  size_t SectionFor(std::string_view name);
  static void SetIn(Section& section, std::string_view key, std::string_view value);

  // Each name once: sections and keys are found through an index on their
  // folded names, so reading a file is linear in its lines.
  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> sectionIndex_;  // folded name -> its section
};

}  // namespace quillion
