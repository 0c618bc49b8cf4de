// quillion-cli render, run as a program on pages the engine wrote itself:
// its arguments, where each page's picture goes, and how every page's
// process is reported, in the order the pages were given, whatever ends it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "support/png_file.h"

namespace quillion::testing {
namespace {

namespace fs = std::filesystem;

// Two pages of text, NEWS.PAG and WEATHER.PAG, in pages/, and the project
// SHOW.SET that names the typeface.
class RenderTest : public SmallRasterTest {
 protected:
  void SetUp() override {
    SmallRasterTest::SetUp();
    if (HasFatalFailure()) return;
    fs::create_directories(scratch.path() / "pages");
    SetStatusText(ST_PAGES_DIRECTORY, Page("").c_str());
    // Margins within the small raster, so that the text is in the picture.
    (void)UI_Command(SET_DEFAULT_MARGINS, 0, nullptr);
    SetStatus(ST_TYPEFACE, 1);  // the test typeface, drawn
    for (const char* name : {"NEWS", "WEATHER"}) {
      for (char c : std::string(name)) (void)UI_Command(KEY_CHAR, static_cast<uint8_t>(c), nullptr);
      std::string path = Page(std::string(name) + ".PAG");
      ASSERT_EQ(SignedResult(UI_Command(PAGE_SAVE_AS, 1, path.data())), 0);
      (void)UI_Command(EDIT_NEW_PAGE, 0, nullptr);
    }
    project = (scratch.path() / "SHOW").string();
    ASSERT_EQ(SignedResult(UI_Command(SET_SAVE_PROJECT, 0, project.data())), 0);
    project += ".SET";
    ASSERT_TRUE(host.boxes.empty()) << host.boxes.front().text;
    ResetEngine();
  }

  std::string Page(const std::string& name) const { return (scratch.path() / "pages" / name).string(); }
  std::string Out(const std::string& name) const { return (scratch.path() / name).string(); }

  CliRun Render(std::vector<std::string> args) {
    args.insert(args.begin(), {"render", "--project", project, "--settings", settingsFile});
    return RunCli(scratch.path(), args);
  }

  std::string project;
};

TEST_F(RenderTest, EachPageGetsALineInTheOrderGivenAndAMissingPageFails) {
  const std::string missing = Page("GONE.PAG");
  const std::vector<std::string> pages = {Page("NEWS.PAG"), missing, Page("WEATHER.PAG")};
  const std::string out = Out("out");
  const std::string want = "ok " + pages[0] + " -> " + out + "/NEWS.png\n" + "failed " + missing + ": cannot read " +
                           missing + ": No such file or directory\n" + "ok " + pages[2] + " -> " + out +
                           "/WEATHER.png\n";
  // One process at a time and several at once give the same lines.
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    std::vector<std::string> args = pages;
    args.insert(args.end(), {"--jobs", jobs, "-o", out});
    const CliRun run = Render(args);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, want);
    EXPECT_EQ(run.err.find("no typefaces"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_directory(out));
  }
  // Every page read: status 0.
  const CliRun run = Render({pages[0], pages[2], "-o", out});
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(RenderTest, APageTheEngineReportsAnErrorForFailsWithTheMessage) {
  // A page whose background picture's name runs to the end of the file: the
  // desktop shows the File Access Error box while opening it.
  const std::string page = std::string(QUILLION_TEST_DATA) + "/files/truncated_string.PAG";
  const std::string news = Page("NEWS.PAG");
  const CliRun run = Render({page, news, "-o", Out("out")});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, "failed " + page + ": [File Access Error] Can not read background image BACKGROUND-WITHOUT-LF\n" +
                         "ok " + news + " -> " + Out("out/NEWS.png") + "\n");
}

TEST_F(RenderTest, AProcessEndedByASignalIsReportedFailedAndTheOthersGoOn) {
  const std::string news = Page("NEWS.PAG"), weather = Page("WEATHER.PAG");
  ASSERT_EQ(::setenv("QUILLION_RENDER_TEST_KILL", news.c_str(), 1), 0);
  const CliRun run = Render({news, weather, "-o", Out("out/")});
  ::unsetenv("QUILLION_RENDER_TEST_KILL");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, "failed " + news + ": the process was ended by signal 9 (Killed)\nok " + weather + " -> " +
                         Out("out/") + "WEATHER.png\n");
}

TEST_F(RenderTest, TheOutputIsOneFileOrADirectoryOfPageNames) {
  fs::create_directories(Out("made.png"));
  struct Case {
    std::vector<std::string> pages;
    std::vector<std::string> extra;  // before -o
    std::string out;
    std::vector<std::string> targets;  // one per page
  };
  const std::string news = Page("NEWS.PAG"), weather = Page("WEATHER.PAG");
  const std::vector<Case> cases = {
      // One page and a picture name, in any case: that file.
      {{news}, {}, Out("title.png"), {Out("title.png")}},
      {{news}, {}, Out("title.TGA"), {Out("title.TGA")}},
      {{news}, {"--format", "bmp"}, Out("clip.Vm"), {Out("clip.Vm")}},
      // A directory, made when missing: the pages' names, PNG unless told.
      {{news, weather}, {}, Out("new/dir/"), {Out("new/dir/") + "NEWS.png", Out("new/dir/") + "WEATHER.png"}},
      {{news}, {}, Out("pictures"), {Out("pictures/NEWS.png")}},
      {{news}, {"--format", "TGA"}, Out("pictures"), {Out("pictures/NEWS.tga")}},
      // An existing directory is one, whatever its name ends in.
      {{news}, {}, Out("made.png"), {Out("made.png/NEWS.png")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    std::vector<std::string> args = c.pages;
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    args.insert(args.end(), {"-o", c.out});
    const CliRun run = Render(args);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string want;
    for (size_t i = 0; i < c.pages.size(); ++i) want += "ok " + c.pages[i] + " -> " + c.targets[i] + "\n";
    EXPECT_EQ(run.out, want);
  }
}

// What render writes is the page's picture in the format asked for: the
// PNG at the raster's size with the title's pixels in it, each other format
// by its signature, the VM clip entered in the VM.INI beside the settings
// file in use, and the same bytes however many processes share the work.
TEST_F(RenderTest, TheFilesHoldThePagesPictureInTheirFormat) {
  const std::string news = Page("NEWS.PAG"), weather = Page("WEATHER.PAG");
  const struct {
    std::string name;
    std::string signature;
  } formats[] = {{"one.png", "\x89PNG"}, {"one.bmp", "BM"}, {"one.vm", "VM"}};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.name);
    ASSERT_EQ(Render({news, "-o", Out(f.name)}).status, 0);
    EXPECT_EQ(scratch.File(f.name).substr(0, f.signature.size()), f.signature);
  }
  ASSERT_EQ(Render({news, "-o", Out("one.tga")}).status, 0);
  const std::string tga = scratch.File("one.tga");
  ASSERT_GT(tga.size(), 18u);
  EXPECT_EQ(tga[2], 2);  // true colour
  EXPECT_EQ(tga.substr(tga.size() - 18, 17), "TRUEVISION-XFILE.");
  RgbaImage image;
  ASSERT_TRUE(ReadPng(Out("one.png"), image));
  EXPECT_EQ(image.width, 320u);
  EXPECT_EQ(image.height, 240u);
  size_t opaque = 0;
  for (size_t i = 3; i < image.rgba.size(); i += 4) opaque += image.rgba[i] == 255;
  EXPECT_GT(opaque, 20u) << "the title's pixels";
  EXPECT_NE(scratch.File("VM.INI").find("IMAGE0000=" + Out("one.vm")), std::string::npos) << scratch.File("VM.INI");

  for (const char* jobs : {"1", "4"}) {
    ASSERT_EQ(Render({news, weather, "--jobs", jobs, "-o", Out(std::string("jobs") + jobs)}).status, 0);
  }
  for (const char* name : {"NEWS.png", "WEATHER.png"}) {
    EXPECT_EQ(scratch.File(std::string("jobs1/") + name), scratch.File(std::string("jobs4/") + name)) << name;
  }
}

TEST_F(RenderTest, WithoutAProjectItSaysThatNoTypefacesAreLoaded) {
  const std::string news = Page("NEWS.PAG");
  const CliRun run = RunCli(scratch.path(), {"render", news, "--settings", settingsFile, "-o", Out("out")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "ok " + news + " -> " + Out("out/NEWS.png") + "\n");
  EXPECT_NE(run.err.find("no typefaces are loaded"), std::string::npos) << run.err;

  // A project that cannot be read fails every page with the reason.
  const CliRun lost = RunCli(
      scratch.path(), {"render", news, "--project", Out("NOWHERE.SET"), "--settings", settingsFile, "-o", Out("out")});
  EXPECT_EQ(lost.status, 1);
  EXPECT_EQ(lost.out, "failed " + news + ": cannot read the project " + Out("NOWHERE.SET") + "\n");
}

TEST(RenderArguments, BadArgumentsGiveAMessageAndStatusTwo) {
  ScratchDirectory scratch;
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"render"}, "no page given"},
      {{"render", "A.PAG"}, "no -o OUT given"},
      {{"render", "A.PAG", "-o"}, "incomplete option -o"},
      {{"render", "A.PAG", "-o", ""}, "incomplete option -o"},
      {{"render", "A.PAG", "--loop", "-o", "out"}, "unknown or incomplete option --loop"},
      {{"render", "A.PAG", "--jobs", "0", "-o", "out"}, "--jobs takes a number of at least 1"},
      {{"render", "A.PAG", "--jobs", "two", "-o", "out"}, "--jobs takes a number of at least 1"},
      {{"render", "A.PAG", "--format", "gif", "-o", "out"}, "--format takes png, bmp, tga or vm"},
      {{"render", "A.PAG", "B.PAG", "-o", "one.png"}, "one.png names one picture file, but 2 pages are given"},
      {{"render", "a/NEWS.PAG", "b/NEWS.TXT", "-o", "out"}, "two pages would be written to out/NEWS.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const CliRun run = RunCli(scratch.path(), c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
}

}  // namespace
}  // namespace quillion::testing
