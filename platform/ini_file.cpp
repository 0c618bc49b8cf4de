/*
 * Reads settings text into sections of entries, looks them up and edits them by name, and writes
 * them back. The vectors hold the order that Serialize writes, while the maps hold positions in
 * those vectors under folded names, so an addition or removal must update both. Parse and Set both
 * go through SectionFor and SetIn, so a key repeated in the text behaves like a later edit: the
 * last value wins. Comment lines are skipped by Parse and so do not reach Serialize.
 */
#include "platform/ini_file.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/replace_file.h"

namespace quillion {
namespace {

// Sections and keys are looked up by their name with ASCII letters in lower
// case, so that names that differ only in case meet.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A write may take only part of the text, so the loop goes on from what was accepted. An
// interrupted call is tried again; a return of zero counts as failure, which keeps the loop from
// spinning.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool IniFile::Load(const std::string& path) {
  Parse({});
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  Parse(text.str());
  return true;
}

void IniFile::Parse(std::string_view text) {
  sections_.clear();
  sectionIndex_.clear();
  std::optional<size_t> current;  // lines before the first header are ignored
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      // Without a closing bracket the rest of the line is the name; text after the bracket is
      // dropped. In "[ Page ]x" the bracket is at 7, so the six characters from 1 are taken and
      // trimmed to "Page".
      current = SectionFor(Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1)));
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || !current) continue;
    // Split at the first equals sign: "a=b=c" gives the key "a" and the value "b=c".
    SetIn(sections_[*current], Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
  }
}

std::string IniFile::Serialize() const {
  std::string out;
  for (const Section& s : sections_) {
    if (!out.empty()) out += '\n';
    out += '[' + s.name + "]\n";
    for (const Entry& e : s.entries) out += e.key + '=' + e.value + '\n';
  }
  return out;
}

bool IniFile::Save(const std::string& path) const {
  const std::string temp = path + ".new";
  int fd = -1;
  if (OpenReplacement(path, temp, fd) != 0) return false;
  if (!WriteAll(fd, Serialize())) {
    AbandonReplacement(fd, temp);
    return false;
  }
  return CommitReplacement(fd, temp, path) == 0;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  const auto found = sectionIndex_.find(Folded(name));
  return found == sectionIndex_.end() ? nullptr : &sections_[found->second];
}

size_t IniFile::SectionFor(std::string_view name) {
  // The size before the push is the index the new section will have. The push may move the
  // sections in memory, so Parse keeps an index between lines, not a reference.
  const auto [found, added] = sectionIndex_.try_emplace(Folded(name), sections_.size());
  if (added) sections_.push_back(Section{std::string(name), {}, {}});
  return found->second;
}

// A key already in the section keeps its place and spelling and takes the
// new value.
void IniFile::SetIn(Section& section, std::string_view key, std::string_view value) {
  const auto [found, added] = section.keyIndex.try_emplace(Folded(key), section.entries.size());
  if (added) {
    section.entries.push_back(Entry{std::string(key), std::string(value)});
  } else {
    section.entries[found->second].value = std::string(value);
  }
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  if (const Section* s = FindSection(section)) {
    const auto found = s->keyIndex.find(Folded(key));
    if (found != s->keyIndex.end()) return s->entries[found->second].value;
  }
  return std::nullopt;
}

std::string IniFile::GetText(std::string_view section, std::string_view key, std::string_view fallback) const {
  std::optional<std::string> v = Get(section, key);
  return v ? *v : std::string(fallback);
}

int32_t IniFile::GetInt(std::string_view section, std::string_view key, int32_t fallback) const {
  std::optional<std::string> v = Get(section, key);
  if (!v) return fallback;
  std::string_view text = Trim(*v);
  // from_chars does not accept a leading plus, so it is removed here. Text after the digits is
  // ignored, so "+12px" gives 12; a number outside int32_t gives the fallback.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t result = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
  if (ec != std::errc{} || ptr == text.data()) return fallback;
  return result;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  SetIn(sections_[SectionFor(section)], key, value);
}

void IniFile::SetInt(std::string_view section, std::string_view key, int32_t value) {
  Set(section, key, std::to_string(value));
}

void IniFile::Remove(std::string_view section, std::string_view key) {
  const auto found = sectionIndex_.find(Folded(section));
  if (found == sectionIndex_.end()) return;
  Section& s = sections_[found->second];
  const auto entry = s.keyIndex.find(Folded(key));
  if (entry == s.keyIndex.end()) return;
  s.entries.erase(s.entries.begin() + static_cast<std::ptrdiff_t>(entry->second));
  // Erasing moves the later entries down by one: with entry 1 of three gone, entry 2 becomes 1 and
  // its old index would lie past the end. So the index is rebuilt whole. A section left without
  // entries stays, and its header is still written.
  s.keyIndex.clear();
  for (size_t i = 0; i < s.entries.size(); ++i) s.keyIndex.emplace(Folded(s.entries[i].key), i);
}

}  // namespace quillion
