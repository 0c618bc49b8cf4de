/*
 * Hosts the attribute tabs in a dock and stands between them and the caller's command sink. AddTab
 * files each tab in a slot with a refresh function, which RefreshEntry calls for the status
 * entries routed to that tab. The other way, the tabs' commands pass through a wrapper placed in
 * the window's own context, which forwards them and reports back through onCommand.
 */
#include "shell/control_window.h"

#include <QCloseEvent>
#include <QTabWidget>

#include "core/char_cell.h"
#include "platform/assert.h"

namespace quillion {
namespace {

constexpr int kLeastWidth = 640;
constexpr int32_t kLastTextEntry = ATTR_EDGE1_BLUR;

// Which tab shows which status entries.
struct Route {
  int32_t first;
  int32_t last;
  ControlTab tab;
};
// Both ends of a range are included. An entry may stand in several routes, as the typeface slot
// does for Text and Colors, and then each of those tabs is refreshed.
constexpr Route kRoutes[] = {
    {ST_HEIGHT, kLastTextEntry, ControlTab::Text},
    {ATTR_EDGE2_TYPE, ATTR_SHADOW3_Y, ControlTab::EdgeShadows},
    {ST_HANDLES_SHOWN, ST_HANDLES_SHOWN, ControlTab::Text},
    {ST_TYPEFACE_SLOT, ST_TYPEFACE_SLOT, ControlTab::Text},  // the typeface list
    {ST_FIRST_COLOUR, ST_LAST_COLOUR, ControlTab::Colors},
    {ST_TYPEFACE_SLOT, ST_TYPEFACE_SLOT, ControlTab::Colors},
    {ST_BACKGROUND_FILE, ST_BACKGROUND_Y, ControlTab::BackgroundImage},
    {ST_PICTURE_SIZE_1, ST_PICTURE_NAME, ControlTab::Logos},
    {ST_DURATION, ST_DISPLAY_TYPE, ControlTab::PageTransitions},
};

}  // namespace

int32_t ControlWindow::NotifyingCommands::Command(FunctionCode code, int32_t value, void* data) {
  const int32_t answer = target_.Command(code, value, data);
  if (window_.onCommand) window_.onCommand();
  return answer;
}

// Passed on without telling onCommand, unlike Command.
int32_t ControlWindow::NotifyingCommands::InnerCommand(FunctionCode code, int32_t value, void* data) {
  return target_.InnerCommand(code, value, data);
}

ControlWindow::ControlWindow(const TabContext& context, QWidget* parent)
    : QDockWidget("Control Window", parent), commands_(*context.commands, *this), context_(context) {
  // The wrapper already holds the caller's sink, so the copied context can now point to the
  // wrapper. This must come before a tab is built from context_, or its commands would bypass
  // onCommand.
  context_.commands = &commands_;
  setObjectName("ControlWindow");
  setAllowedAreas(Qt::BottomDockWidgetArea);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  setMinimumWidth(kLeastWidth);
  tabWidget_ = new QTabWidget(this);
  tabWidget_->setObjectName("ControlTabs");
  setWidget(tabWidget_);
}

// The tabs go first: they work through the context this window holds.
ControlWindow::~ControlWindow() { delete tabWidget_; }

void ControlWindow::AddTab(ControlTab which, QWidget* tab, const QString& title, std::function<void(int32_t)> refresh) {
  TabSlot& slot = tabs_[Index(which)];
  QUILLION_ASSERT(slot.widget == nullptr);
  int position = 0;
  // Counts the tabs already present that belong before this one, so tabs may be added in any
  // order: with Text and Logos in place, EdgeShadows goes to position 1.
  for (size_t i = 0; i < Index(which); ++i) position += tabs_[i].widget != nullptr;
  slot.widget = tab;
  slot.refresh = std::move(refresh);
  tabWidget_->insertTab(position, tab, title);
}

bool ControlWindow::ShowTab(ControlTab which) {
  QWidget* tab = Tab(which);
  if (tab == nullptr) return false;
  tabWidget_->setCurrentWidget(tab);
  return true;
}

void ControlWindow::RefreshEntry(int32_t entry) {
  for (const Route& route : kRoutes) {
    const TabSlot& slot = tabs_[Index(route.tab)];
    if (entry >= route.first && entry <= route.last && slot.refresh) slot.refresh(entry);
  }
}

void ControlWindow::closeEvent(QCloseEvent* event) {
  QDockWidget::closeEvent(event);
  // The base class decides first; a refused close is not reported.
  if (event->isAccepted() && onClosed) onClosed();
}

}  // namespace quillion
