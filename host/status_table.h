// The tables the shell owns and lends to the engine at start-up: the status
// table with its initial values and ranges, the sequence list, the cue name
// and the count of names. Both hosts (the desktop shell and quillion-cli)
// keep one HostTables for the life of the engine.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/entry.h"

namespace quillion {

struct HostTables {
  std::array<StatusEntry, kStatusEntryCount> status{};
  std::array<std::array<char, kStatusTextSize>, kStatusEntryCount> texts{};
  std::array<char, kSequenceNames * kSequenceNameSize> sequenceList{};
  std::array<char, kCueNameSize> cueName{};
  int32_t sequenceCount = 0;
  int32_t sequenceIndex = 0;  // the shell's current position in the list
  std::string startDirectory;
  StartupParams params;
};

// The shell's initial status values, ranges and kinds; the text entries get
// their buffers. Empties the sequence list and the cue name.
void InitHostTables(HostTables& tables);
// The start-up record pointing at the tables (startDirectory must be set).
StartupParams& MakeStartupParams(HostTables& tables);

// The sequence list's name at index, as a string (at most 100 characters).
std::string SequenceName(const HostTables& tables, int32_t index);

}  // namespace quillion
