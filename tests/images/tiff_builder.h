// Builds TIFF files byte by byte for the reader tests: directories of the
// fields given, in either byte order, with the strips stored before the
// directory that lists them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace quillion::testing {

enum TiffFieldType : uint16_t { kTiffByte = 1, kTiffAscii = 2, kTiffShort = 3, kTiffLong = 4, kTiffRational = 5 };

struct TiffField {
  uint16_t type = kTiffShort;
  std::vector<uint32_t> values;
};

struct TiffIfd {
  std::map<uint16_t, TiffField> fields;
  // Stored before the directory; StripOffsets (of offsetType) and
  // StripByteCounts are added to list them unless the list is empty.
  std::vector<std::vector<uint8_t>> strips;
  uint16_t offsetType = kTiffLong;
};

// The directory of a grey picture with the given rows as one strip.
inline TiffIfd GreyIfd(uint32_t width, uint32_t height, std::vector<uint8_t> samples, uint32_t bits = 8) {
  TiffIfd ifd;
  ifd.fields[256] = {kTiffShort, {width}};
  ifd.fields[257] = {kTiffShort, {height}};
  ifd.fields[258] = {kTiffShort, {bits}};
  ifd.fields[262] = {kTiffShort, {1}};
  ifd.fields[278] = {kTiffShort, {height}};
  ifd.strips.push_back(std::move(samples));
  return ifd;
}

class TiffWriter {
 public:
  explicit TiffWriter(bool bigEndian) : big_(bigEndian) {}

  // The file of the directories in order; loopTo >= 0 makes the last one
  // name directory loopTo as its next.
  std::vector<uint8_t> Build(std::vector<TiffIfd> ifds, int loopTo = -1) {
    out_ = big_ ? std::vector<uint8_t>{'M', 'M', 0, 42} : std::vector<uint8_t>{'I', 'I', 42, 0};
    Put(0, 4);
    size_t link = 4;
    std::vector<uint32_t> at;
    for (TiffIfd& ifd : ifds) {
      if (!ifd.strips.empty()) {
        TiffField offsets{ifd.offsetType, {}}, counts{kTiffLong, {}};
        for (const auto& s : ifd.strips) {
          offsets.values.push_back(static_cast<uint32_t>(out_.size()));
          counts.values.push_back(static_cast<uint32_t>(s.size()));
          out_.insert(out_.end(), s.begin(), s.end());
        }
        ifd.fields[273] = offsets;
        ifd.fields[279] = counts;
      }
      std::vector<uint8_t> entries;
      for (const auto& [tag, field] : ifd.fields) {
        const std::vector<uint8_t> raw = Values(field);
        std::vector<uint8_t> entry = Bytes(tag, 2);
        Append(entry, Bytes(field.type, 2));
        Append(entry, Bytes(Count(field), 4));
        if (raw.size() <= 4) {
          Append(entry, raw);
          entry.resize(12, 0);
        } else {
          Align();
          Append(entry, Bytes(static_cast<uint32_t>(out_.size()), 4));
          Append(out_, raw);
        }
        Append(entries, entry);
      }
      Align();
      at.push_back(static_cast<uint32_t>(out_.size()));
      Patch(link, at.back());
      Put(static_cast<uint32_t>(ifd.fields.size()), 2);
      Append(out_, entries);
      link = out_.size();
      Put(0, 4);
    }
    if (loopTo >= 0) Patch(link, at[static_cast<size_t>(loopTo)]);
    return out_;
  }

 private:
  std::vector<uint8_t> Bytes(uint32_t v, int size) const {
    std::vector<uint8_t> b;
    for (int i = 0; i < size; ++i) {
      const int shift = big_ ? 8 * (size - 1 - i) : 8 * i;
      b.push_back(static_cast<uint8_t>(v >> shift));
    }
    return b;
  }
  static uint32_t Count(const TiffField& f) {
    return static_cast<uint32_t>(f.type == kTiffRational ? f.values.size() / 2 : f.values.size());
  }
  std::vector<uint8_t> Values(const TiffField& f) const {
    const int size = f.type == kTiffShort ? 2 : f.type == kTiffByte || f.type == kTiffAscii ? 1 : 4;
    std::vector<uint8_t> raw;
    for (const uint32_t v : f.values) Append(raw, Bytes(v, size));
    return raw;
  }
  static void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& from) {
    to.insert(to.end(), from.begin(), from.end());
  }
  void Put(uint32_t v, int size) { Append(out_, Bytes(v, size)); }
  void Patch(size_t at, uint32_t v) {
    const std::vector<uint8_t> b = Bytes(v, 4);
    std::copy(b.begin(), b.end(), out_.begin() + static_cast<std::ptrdiff_t>(at));
  }
  void Align() {
    if (out_.size() % 2 != 0) out_.push_back(0);
  }

  bool big_;
  std::vector<uint8_t> out_;
};

// A file of the one directory with its strips after it, at the end of the
// file, so that a strip's data runs into nothing but the end.
inline std::vector<uint8_t> StripsAtEnd(bool bigEndian, TiffIfd ifd) {
  std::vector<std::vector<uint8_t>> strips;
  strips.swap(ifd.strips);
  ifd.fields[273] = {kTiffLong, std::vector<uint32_t>(strips.size(), 0)};
  const auto size = static_cast<uint32_t>(TiffWriter(bigEndian).Build({ifd}).size());
  uint32_t at = size;
  for (size_t i = 0; i < strips.size(); ++i) {
    ifd.fields[273].values[i] = at;
    at += static_cast<uint32_t>(strips[i].size());
  }
  std::vector<uint8_t> file = TiffWriter(bigEndian).Build({ifd});
  for (const auto& s : strips) file.insert(file.end(), s.begin(), s.end());
  return file;
}

}  // namespace quillion::testing
