// The Control Window: a dock at the bottom of the main window, full width,
// that can also float, holding the attribute tabs in their fixed order
// (Text, Colors, Edge 2 & Shadows, Positioning, Row Spacing, Logos,
// Background - Image, Page Transitions). It owns the context the tabs work through and routes every
// status entry the engine marks changed to the tabs that show it.
#pragma once

#include <QDockWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "shell/tab_context.h"

class QTabWidget;

namespace quillion {

// The tabs in the order the window shows them.
enum class ControlTab : int32_t {
  Text,
  Colors,
  EdgeShadows,
  Positioning,
  RowSpacing,
  Logos,
  BackgroundImage,
  PageTransitions
};
inline constexpr size_t kControlTabCount = 8;

class ControlWindow final : public QDockWidget {
  Q_OBJECT

 public:
  // context.commands: where the tabs' commands go; onCommand is told after each.
  explicit ControlWindow(const TabContext& context, QWidget* parent = nullptr);
  ~ControlWindow() override;

  // Builds a tab over the window's context and puts it in its place among
  // the others.
  template <typename Tab>
  Tab* AddTab(ControlTab which, const QString& title) {
    auto* tab = new Tab(context_);
    AddTab(which, tab, title, [tab](int32_t entry) { tab->Refresh(entry); });
    return tab;
  }
  void AddTab(ControlTab which, QWidget* tab, const QString& title, std::function<void(int32_t)> refresh);
  // The tab, or null while it has not been added.
  QWidget* Tab(ControlTab which) const { return tabs_[Index(which)].widget; }
  // Brings the tab to the front; false when there is no such tab.
  bool ShowTab(ControlTab which);
  // An entry the engine marked changed: every tab that shows it reads it again.
  void RefreshEntry(int32_t entry);

  // Told when the dock's own close button hides it.
  std::function<void()> onClosed;
  // Told after every command a tab sent, so that idle processing runs.
  std::function<void()> onCommand;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Passes the tabs' commands on, then tells onCommand.
  class NotifyingCommands final : public CommandSink {
   public:
    NotifyingCommands(CommandSink& target, ControlWindow& window) : target_(target), window_(window) {}
    int32_t Command(FunctionCode code, int32_t value, void* data) override;
    int32_t InnerCommand(FunctionCode code, int32_t value, void* data) override;
    void SelectionEnded() override { target_.SelectionEnded(); }

   private:
    CommandSink& target_;
    ControlWindow& window_;
  };
  struct TabSlot {
    QWidget* widget = nullptr;
    std::function<void(int32_t)> refresh;
  };
  static size_t Index(ControlTab which) { return static_cast<size_t>(which); }

  NotifyingCommands commands_;
  TabContext context_;
  QTabWidget* tabWidget_ = nullptr;
  std::array<TabSlot, kControlTabCount> tabs_{};
};

}  // namespace quillion
