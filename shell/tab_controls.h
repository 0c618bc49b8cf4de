// The controls the Control Window's tabs are built from, and the ways they
// share of changing an attribute.
//
// Every control bound to a status entry changes it the same way: a value
// inside the entry's range is stored, marked changed and applied to the
// text of the toolbar's scope through the attribute bridge; a value outside
// it changes nothing. A numeric edit clamps what was typed to the range when
// it loses the focus and says so in the status bar. The small up and down
// buttons repeat while held, faster and faster: one step at the press, then
// one each time a countdown of 33 ms ticks runs out, the countdown reloaded
// with 10 ticks, then 9, and so on down to one step a tick. The colour
// panels' buttons step bytes of a colour record the same way.
#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "shell/tab_context.h"

namespace quillion {

// A button or choice that sends one command: its text, object name and code.
struct CommandSpec {
  const char* text;
  const char* name;
  FunctionCode code;
};

// Stores v in the entry and applies it to the text in scope; false, with
// nothing changed or sent, when v lies outside the entry's range.
bool ApplyEntry(TabContext& context, int32_t entry, int32_t v);

// An entry and the value it takes.
struct EntryValue {
  int32_t entry;
  int32_t value;
};
// Stores every value and applies them to the text in scope as one change,
// so that a run of them undoes in one step; false, with nothing changed or
// sent, when any lies outside its entry's range.
bool ApplyEntries(TabContext& context, std::initializer_list<EntryValue> values);

// Clicking the button gives the keyboard focus back to the editing view.
void ReturnFocusAfterClick(TabContext& context, QAbstractButton* button);

// Where the repeat buttons get their ticks: a 33 ms timer in the program, a
// hand-driven source in tests.
class TickSource {
 public:
  virtual ~TickSource() = default;
  virtual void Start(std::function<void()> onTick) = 0;
  virtual void Stop() = 0;
};

class TimerTickSource final : public TickSource {
 public:
  TimerTickSource();
  void Start(std::function<void()> onTick) override;
  void Stop() override;

 private:
  QTimer timer_;
  std::function<void()> onTick_;
};

// The countdown of a held repeat button, apart from any timer: Tick answers
// whether this tick applies a step.
class RepeatCountdown {
 public:
  static constexpr int32_t kFirstDelay = 10;
  void Reset() {
    countdown_ = 1;
    delay_ = kFirstDelay;
  }
  [[nodiscard]] bool Tick();

 private:
  int32_t countdown_ = 1;
  int32_t delay_ = kFirstDelay;
};

// What a repeat button steps: the value now with its limits, and how a new
// value is applied.
struct SteppedValue {
  int32_t value;
  int32_t minimum;
  int32_t maximum;
};

// An up or down button beside a numeric edit: adds its signed step to a
// value while held, each step applied only while it stays within the
// value's limits. Letting go gives the keyboard focus back.
class RepeatButton final : public QToolButton {
  Q_OBJECT

 public:
  RepeatButton(int32_t step, std::function<SteppedValue()> read, std::function<void(int32_t)> apply,
               std::function<void()> returnFocus, QWidget* parent = nullptr);
  // Steps a status entry, applied to the text in scope.
  RepeatButton(TabContext& context, int32_t entry, int32_t step, QWidget* parent = nullptr);
  // Ticks from elsewhere than the 33 ms timer (tests); the source outlives the button.
  void UseTickSource(TickSource& source) { ticks_ = &source; }

 private:
  void Press();
  void Release();
  void Step();

  int32_t step_;
  std::function<SteppedValue()> read_;
  std::function<void(int32_t)> apply_;
  std::function<void()> returnFocus_;
  TimerTickSource timer_;
  TickSource* ticks_ = &timer_;
  RepeatCountdown countdown_;
};

// The up button over the down button, stepping the entry by one: named
// name + "Up" and name + "Down", read out as label + " Up" and " Down".
[[nodiscard]] QLayout* EntryRepeatButtons(TabContext& context, int32_t entry, const QString& name, const QString& label,
                                          QWidget* parent);

// A numeric edit bound to an entry: what was typed is clamped to the
// entry's range and applied when the edit loses the focus (or on Return).
class EntryEdit final : public QLineEdit {
  Q_OBJECT

 public:
  EntryEdit(TabContext& context, int32_t entry, QWidget* parent = nullptr);
  // Shows the entry's value.
  void Refresh();

 private:
  void Commit();

  TabContext& context_;
  int32_t entry_;
};

// A slider over an entry's range; the value is applied when the handle is
// let go (or moved by key), and shown in the edit while it is dragged.
class EntrySlider final : public QSlider {
  Q_OBJECT

 public:
  EntrySlider(TabContext& context, int32_t entry, EntryEdit* edit, QWidget* parent = nullptr);
  void Refresh();

 private:
  TabContext& context_;
  int32_t entry_;
  EntryEdit* edit_;
  bool refreshing_ = false;
};

// A labelled value of the Text tab: slider, edit, unit and up/down buttons,
// all bound to one entry. name gives the controls their object names
// ("Height" makes "HeightEdit", "HeightSlider", "HeightUp", "HeightDown").
class EntryField final : public QWidget {
  Q_OBJECT

 public:
  EntryField(TabContext& context, int32_t entry, const QString& name, const QString& label, const QString& unit,
             QWidget* parent = nullptr);
  void Refresh();
  EntryEdit* Edit() const { return edit_; }

 private:
  EntryEdit* edit_;
  EntrySlider* slider_;
};

}  // namespace quillion
