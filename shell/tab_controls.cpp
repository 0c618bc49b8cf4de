/*
 * Ties edits, sliders and stepping buttons to entries of the status table, which is the one place
 * their values live. A control reads its entry, tests or clamps a new value against the entry's
 * limits and passes it to ApplyEntry, which sends it through an attribute bridge set to the
 * toolbar's scope. Edits and sliders show a change made elsewhere once their Refresh runs, while a
 * stepping button reads the entry again at each step. The controls hold the TabContext by
 * reference, so it must outlive them, and its status pointer must be set before they are built.
 */
#include "shell/tab_controls.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "core/char_cell.h"
#include "host/attribute_bridges.h"

namespace quillion {
namespace {

constexpr int kTickMilliseconds = 33;
constexpr int kRepeatButtonWidth = 20;
constexpr int kRepeatButtonHeight = 13;
constexpr int kEditWidth = 48;  // room for the widest value, "-360"
constexpr int kSliderWidth = 60;

// The index goes straight into the table, so callers must pass a valid entry.
const StatusEntry& Entry(const TabContext& context, int32_t entry) { return context.status[entry]; }

}  // namespace

// Both limits are allowed values. The scope is asked for at each call, so a change in the toolbar
// counts from the next value on. True also needs an answer of 0 from the bridge.
bool ApplyEntry(TabContext& context, int32_t entry, int32_t v) {
  const StatusEntry& e = Entry(context, entry);
  if (v < e.minimum || v > e.maximum) return false;
  AttributeBridge bridge(context.status, *context.commands);
  bridge.SetScope(context.scope());
  return bridge.SetAttribute(entry, v) == 0;
}

// Checking the whole list comes first: if the second value is out of range, the first has not been
// stored yet. When an entry is listed twice, the later value stands and its mask bit is simply set
// again.
bool ApplyEntries(TabContext& context, std::initializer_list<EntryValue> values) {
  for (const EntryValue& v : values) {
    if (v.entry < 0 || v.entry >= kScalarAttributeCount) return false;
    const StatusEntry& e = Entry(context, v.entry);
    if (v.value < e.minimum || v.value > e.maximum) return false;
  }
  uint32_t mask = 0;
  for (const EntryValue& v : values) {
    StatusEntry& e = context.status[v.entry];
    e.value = static_cast<int16_t>(v.value);
    e.changed = 1;
    mask |= kAttributeMaskBits[v.entry];
  }
  AttributeBridge bridge(context.status, *context.commands);
  bridge.SetScope(context.scope());
  // One call with the gathered mask covers the whole list; calling ApplyEntry per value would send
  // a change for each.
  bridge.Apply(mask, 0);
  return true;
}

// The button is also the receiver, so the connection ends with it; the context is captured by
// reference and must live as long.
void ReturnFocusAfterClick(TabContext& context, QAbstractButton* button) {
  QObject::connect(button, &QAbstractButton::clicked, button, [&context] { context.returnFocus(); });
}

TimerTickSource::TimerTickSource() {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kTickMilliseconds);
  // Connected once for the timer's life; Start only swaps the callback, and a timeout that finds
  // none does nothing.
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (onTick_) onTick_();
  });
}

void TimerTickSource::Start(std::function<void()> onTick) {
  onTick_ = std::move(onTick);
  timer_.start();
}

void TimerTickSource::Stop() {
  timer_.stop();
  onTick_ = nullptr;
}

// After Reset the first tick steps at once, the countdown going from 1 to 0; it reloads with 10
// and the delay drops to 9. A held button so steps at ticks 1, 11, 20, 28 and on, until the delay
// rests at 1 and each tick steps.
bool RepeatCountdown::Tick() {
  if (--countdown_ > 0) return false;
  countdown_ = delay_;
  delay_ = std::max(delay_ - 1, 1);
  return true;
}

RepeatButton::RepeatButton(int32_t step, std::function<SteppedValue()> read, std::function<void(int32_t)> apply,
                           std::function<void()> returnFocus, QWidget* parent)
    : QToolButton(parent),
      step_(step),
      read_(std::move(read)),
      apply_(std::move(apply)),
      returnFocus_(std::move(returnFocus)) {
  setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
  setAccessibleName(step > 0 ? "Up" : "Down");
  // Pressing leaves the focus where it is; Release hands it on through returnFocus_.
  setFocusPolicy(Qt::NoFocus);
  // Small, a pair of them as tall as the edit beside them.
  setFixedSize(kRepeatButtonWidth, kRepeatButtonHeight);
  // The button holds the mouse from press to release, as every button does.
  connect(this, &QAbstractButton::pressed, this, &RepeatButton::Press);
  connect(this, &QAbstractButton::released, this, &RepeatButton::Release);
}

RepeatButton::RepeatButton(TabContext& context, int32_t entry, int32_t step, QWidget* parent)
    : RepeatButton(
          step,
          [&context, entry] {
            const StatusEntry& e = Entry(context, entry);
            return SteppedValue{e.value, e.minimum, e.maximum};
          },
          [&context, entry](int32_t v) { ApplyEntry(context, entry, v); }, [&context] { context.returnFocus(); },
          parent) {}

void RepeatButton::Press() {
  Step();
  // Without the reset, a new hold would go on at the speed the last one had reached.
  countdown_.Reset();
  ticks_->Start([this] {
    if (countdown_.Tick()) Step();
  });
}

void RepeatButton::Release() {
  ticks_->Stop();
  returnFocus_();
}

// A step past a limit is dropped, not clamped: from 98 with step 5 and maximum 100, the result 103
// is not applied and the value stays 98.
void RepeatButton::Step() {
  const SteppedValue now = read_();
  const int32_t next = now.value + step_;
  if (next >= now.minimum && next <= now.maximum) apply_(next);
}

// The buttons belong to parent, but the layout has no owner until the caller adds it to another
// layout or a widget.
QLayout* EntryRepeatButtons(TabContext& context, int32_t entry, const QString& name, const QString& label,
                            QWidget* parent) {
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(0);
  for (const int32_t step : {1, -1}) {
    auto* button = new RepeatButton(context, entry, step, parent);
    button->setObjectName(name + (step > 0 ? "Up" : "Down"));
    button->setAccessibleName(label + (step > 0 ? " Up" : " Down"));
    buttons->addWidget(button);
  }
  return buttons;
}

EntryEdit::EntryEdit(TabContext& context, int32_t entry, QWidget* parent)
    : QLineEdit(parent), context_(context), entry_(entry) {
  // An empty text and a lone minus sign match too, so editingFinished still fires for them and
  // Commit can put the old value back. Five digits at most keep the number well inside an int32_t.
  setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]{0,5}"), this));
  setMaximumWidth(kEditWidth);
  connect(this, &QLineEdit::editingFinished, this, &EntryEdit::Commit);
  Refresh();
}

void EntryEdit::Refresh() { setText(QString::number(Entry(context_, entry_).value)); }

// Only typing sets the modified flag, and setText clears it. So text put in by the slider is not
// committed, and the Refresh after Return keeps the later loss of focus from applying the value
// twice. With limits 0 and 100, a typed 250 is applied as 100.
void EntryEdit::Commit() {
  if (!isModified()) return;
  const StatusEntry& e = Entry(context_, entry_);
  bool ok = false;
  const int32_t typed = text().toInt(&ok);
  if (!ok) {
    Refresh();
    return;
  }
  const int32_t v = std::clamp<int32_t>(typed, e.minimum, e.maximum);
  if (v != typed) {
    context_.showMessage(QString("Please enter an integer between %1 and %2.").arg(e.minimum).arg(e.maximum));
  }
  ApplyEntry(context_, entry_, v);
  Refresh();
}

EntrySlider::EntrySlider(TabContext& context, int32_t entry, EntryEdit* edit, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), context_(context), entry_(entry), edit_(edit) {
  const StatusEntry& e = Entry(context_, entry_);
  // Set before valueChanged is connected, since fitting the initial 0 into the range may change
  // the value and would otherwise be applied to the text.
  setRange(e.minimum, e.maximum);
  // A tenth of the range, but at least 1: a range of 0 to 5 would give 0.
  setPageStep(std::max((e.maximum - e.minimum) / 10, 1));
  // While dragged the edit follows; the value is applied once, when let go.
  setTracking(false);
  setMinimumWidth(kSliderWidth);
  connect(this, &QSlider::sliderMoved, this, [this](int v) { edit_->setText(QString::number(v)); });
  connect(this, &QSlider::valueChanged, this, [this](int v) {
    if (!refreshing_) ApplyEntry(context_, entry_, v);
    edit_->Refresh();
  });
  connect(this, &QSlider::sliderReleased, this, [this] { context_.returnFocus(); });
  Refresh();
}

// The flag is needed because setValue emits valueChanged, which would send the entry's own value
// back as a new change.
void EntrySlider::Refresh() {
  refreshing_ = true;
  setValue(Entry(context_, entry_).value);
  refreshing_ = false;
}

EntryField::EntryField(TabContext& context, int32_t entry, const QString& name, const QString& label,
                       const QString& unit, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* caption = new QLabel(label, this);
  caption->setMinimumWidth(50);
  edit_ = new EntryEdit(context, entry, this);
  edit_->setObjectName(name + "Edit");
  edit_->setAccessibleName(name);
  caption->setBuddy(edit_);
  // The edit must exist by now: the slider keeps the pointer and may refresh the edit from its own
  // constructor.
  slider_ = new EntrySlider(context, entry, edit_, this);
  slider_->setObjectName(name + "Slider");
  slider_->setAccessibleName(name);
  layout->addWidget(caption);
  layout->addWidget(slider_, 1);
  layout->addWidget(edit_);
  layout->addLayout(EntryRepeatButtons(context, entry, name, label, this));
  layout->addWidget(new QLabel(unit, this));
}

// Typed text not yet committed is replaced by the stored value.
void EntryField::Refresh() {
  edit_->Refresh();
  slider_->Refresh();
}

}  // namespace quillion
