// The pieces the colour panels are built from: the gradient swatches, the
// hue bar and the picker area, the palette grid, the legal-colour indicator,
// a group of labelled sliders, and a number box that a drag changes.
//
// The hue bar and the picker area draw each pixel with the colour model's
// HueAtLine and PickerPixel and answer a press with the same functions, so
// that a pick takes exactly the colour shown under the pointer.
#pragma once

#include <QImage>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/colour_record.h"
#include "host/input_bridges.h"
#include "render/colour_model.h"

class QScrollBar;
class QSlider;

namespace quillion {

QColor ToQColor(Rgb rgb);

// A top and a bottom colour as a vertical gradient, one colour per row.
class ColourSwatch final : public QWidget {
 public:
  explicit ColourSwatch(QWidget* parent = nullptr);
  void SetColours(const ColourRecord& top, const ColourRecord& bottom);
  std::function<void()> onClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  ColourRecord top_{};
  ColourRecord bottom_{};
};

// The hue bar: one hue a line, from 0 at the top to 360 at the bottom.
class HueBar final : public QWidget {
 public:
  explicit HueBar(QWidget* parent = nullptr);
  void SetHue(int32_t hue);
  std::function<void(int32_t hue)> onHue;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void PickAt(int32_t y);
  QImage image_;
  int32_t hue_ = 0;
};

// The picker area: every brightness and saturation of the current hue.
class PickerArea final : public QWidget {
 public:
  explicit PickerArea(QWidget* parent = nullptr);
  void SetHue(int32_t hue);
  std::function<void(Rgb)> onPick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void PickAt(QPoint p);
  QImage image_;
  int32_t hue_ = -1;
};

// Connects a picker area and a hue bar to the colour a panel shows: each
// pick starts from shown and hands the colour it makes to change.
void ConnectPickers(PickerArea& picker, HueBar& hueBar, const PanelColour& shown,
                    std::function<void(const PanelColour&)> change);

// The 64 palette colours, 8 a row, 4 rows in view; the selected cell has a
// white surround. Arrow keys move through the cells.
// The colour of the composed page at a page point (SYS_PICK_COLOR), as the
// colour panels take it: opaque, full key, no texture.
[[nodiscard]] ColourRecord PickPageColour(CommandSink& commands, QPoint page);

class PaletteGrid final : public QWidget {
 public:
  static constexpr int32_t kColumns = 8;
  static constexpr int32_t kVisibleRows = 4;
  static constexpr int32_t kCellSize = 20;

  explicit PaletteGrid(QWidget* parent = nullptr);
  // -1: no cell selected.
  void SetSelected(int32_t entry);
  int32_t Selected() const { return selected_; }
  // The first row in view.
  int32_t TopRow() const;
  // Where a palette entry's cell lies in the widget (when it is in view).
  QRect CellRect(int32_t entry) const;
  std::function<void(int32_t entry)> onChoose;  // a click or an arrow key
  std::function<void(int32_t entry)> onEdit;    // a double click

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  int32_t EntryAt(QPoint p) const;
  void Choose(int32_t entry);
  QScrollBar* scroll_;
  int32_t selected_ = -1;
};

// "Legal Color" on green or "Illegal Color" on red.
class LegalIndicatorLabel final : public QLabel {
 public:
  explicit LegalIndicatorLabel(QWidget* parent = nullptr);
  void ShowColour(Rgb rgb);
};

// A number box that also follows the mouse: with the left button held, one
// unit for every 4 pixels, right or up more, left or down less. It has no
// arrows of its own: where a panel steps a value while a button is held, it
// puts the tabs' repeat buttons beside it.
class DragSpinBox final : public QSpinBox {
 public:
  explicit DragSpinBox(QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPoint dragStart_;
  int dragValue_ = 0;
  bool dragging_ = false;
};

// Labelled sliders, each with its number box (which a drag changes too);
// values set from outside send nothing.
class SliderGroup final : public QWidget {
 public:
  struct Row {
    QString label;
    int32_t maximum;
  };
  explicit SliderGroup(const std::vector<Row>& rows, QWidget* parent = nullptr);
  void Relabel(const std::vector<Row>& rows);
  void SetValues(const std::vector<int32_t>& values);
  int32_t Value(int32_t row) const;
  QSlider* Slider(int32_t row) const { return sliders_[static_cast<size_t>(row)]; }
  QSpinBox* Box(int32_t row) const { return boxes_[static_cast<size_t>(row)]; }
  std::function<void(int32_t row, int32_t value)> onChange;

 private:
  std::vector<QLabel*> labels_;
  std::vector<QSlider*> sliders_;
  std::vector<QSpinBox*> boxes_;
};

}  // namespace quillion
