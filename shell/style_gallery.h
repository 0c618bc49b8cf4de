// The preset style gallery: a narrow side window beside the editing view
// that lists the sixty preset styles one under the other, each shown by a
// sample character the engine draws with the preset's attributes.
//
// The samples are drawn by the engine (STYLE_DRAW_SAMPLE) into one 80 x 100,
// 24-bit device-independent picture and kept as pixmaps; a sample is drawn
// again only when the engine says that a typeface it uses changed (or all of
// them, for a project or page that brought new presets). The engine says so
// from inside a command, so the samples are marked stale and drawn once
// control is back in the event loop; while the gallery is hidden, the engine
// has not started or is busy with a long export, they wait.
#pragma once

#include <QListWidget>
#include <QPixmap>
#include <array>
#include <functional>

#include "host/input_bridges.h"

class QMenu;

namespace quillion {

class StyleGallery final : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int kPresetCount = 60;
  // An item's cell: the 80 x 100 sample with a one-pixel frame around it.
  static constexpr int kItemWidth = 82;
  static constexpr int kItemHeight = 102;
  static constexpr int kSampleWidth = 80;
  static constexpr int kSampleHeight = 100;

  explicit StyleGallery(CommandSink& commands, QWidget* parent = nullptr);

  // The 0-based preset of the selected item, -1 while none is selected.
  int32_t SelectedPreset() const { return currentRow(); }
  // The item under a point of the list's viewport, -1 below the last one.
  int32_t PresetAt(QPoint point) const;
  // The sample of preset k (0-based) as last drawn.
  const QPixmap& Sample(int32_t k) const { return samples_[static_cast<size_t>(k)]; }
  // Callback 19: typeface slot 1..10 redraws the presets that use it, any
  // other value all sixty.
  void Refresh(int32_t typeface);
  // Preset k (0-based) was stored from the current attributes: its sample
  // is drawn again.
  void Restyled(int32_t k);

  // A menu command of the gallery (its left click and its popup: Apply
  // Preset Style and Set Preset Style) to run.
  std::function<void(int32_t)> runCommand;
  // True while the engine may take no command (a long export runs).
  std::function<bool()> engineBusy;
  // Shows the "Style" popup at a global point; unset, the menu runs modal
  // there. Tests look at the menu instead.
  std::function<void(QMenu&, QPoint)> showPopup;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void ScheduleDraw(int delayMs = 0);
  void DrawStaleSamples();
  void DrawSample(int32_t k);
  void OpenStyleMenu(QPoint global);
  void Run(int32_t id);

  CommandSink& commands_;
  std::array<QPixmap, kPresetCount> samples_;
  std::array<bool, kPresetCount> stale_{};
  bool drawPending_ = false;
};

}  // namespace quillion
