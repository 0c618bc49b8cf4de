// The Color Palette Editor: a modal dialog over one entry of the engine's
// 64-entry palette (the project saves it). Its panel offers every way of
// choosing a colour at once, the RGB and HLS sliders side by side, and
// writes each change into the entry through the engine at once.
#pragma once

#include <QDialog>
#include <QPoint>
#include <cstdint>
#include <functional>

#include "host/input_bridges.h"
#include "render/colour_model.h"

namespace quillion {

class ColourSwatch;
class HueBar;
class LegalIndicatorLabel;
class PaletteGrid;
class PickerArea;
class SliderGroup;

class PaletteEditor final : public QDialog {
  Q_OBJECT

 public:
  PaletteEditor(CommandSink& commands, int32_t entry, QWidget* parent = nullptr);
  int32_t Entry() const { return entry_; }
  // The page point under a screen point, for "Pick Color\nfrom Screen".
  std::function<bool(QPoint global, QPoint& page)> locatePage;

 protected:
  // While picking, the editor holds the mouse: the next press anywhere ends
  // the pick, and takes the page's colour when it lies on the page picture.
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Edit(int32_t entry);
  // The operator changed the colour: it goes into the entry.
  void Change(const PanelColour& next);
  void ShowAll();

  CommandSink& commands_;
  int32_t entry_;
  bool picking_ = false;
  PanelColour shown_;
  ColourSwatch* swatch_;
  HueBar* hueBar_;
  PickerArea* picker_;
  PaletteGrid* grid_;
  SliderGroup* rgb_;
  SliderGroup* hls_;
  SliderGroup* transparency_;
  LegalIndicatorLabel* legal_;
};

}  // namespace quillion
