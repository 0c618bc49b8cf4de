/*
 * Walks the command table by index to check that names and codes map one to one in both directions
 * and that each code lies in a valid group, then pins two codes and the answer for an unknown
 * name.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/commands.h"

namespace quillion {
namespace {

TEST(CommandNames, EveryNameMapsToOneCodeAndBack) {
  std::set<FunctionCode> codes;
  for (int32_t i = 0; i < CommandNameCount(); ++i) {
    const CommandName& entry = CommandNameAt(i);
    EXPECT_TRUE(codes.insert(entry.code).second) << entry.name << " repeats a code";
    EXPECT_EQ(CommandByName(entry.name), entry.code);
    EXPECT_EQ(NameOfCommand(entry.code), entry.name);
    EXPECT_GE(CommandGroup(entry.code), 0);
    EXPECT_LT(CommandGroup(entry.code), kGroupCount);
  }
  EXPECT_EQ(CommandByName("KEY_CHAR"), 0x100);
  EXPECT_EQ(CommandByName("SET_LOAD_TEXTURE"), 0xA1E);
  EXPECT_FALSE(CommandByName("NO_SUCH_COMMAND"));
}

}  // namespace
}  // namespace quillion
