// The Control Window's "Colors" tab: the colours of the character face, its
// two edges and its three shadows.
//
// Six radio buttons choose the element edited, each beside a swatch of the
// element's top and bottom colours as a gradient; a larger swatch shows the
// edited element's, and a click on it moves to the next element. Under
// them the "Texture" choice fills the element with one of the four loaded
// texture pictures instead of its colour, and "Load Texture..." turns a
// picture file into one of them. The panels Picker, Sliders and Palette take turns
// beside them and always show one colour, the element's top colour or, when only "Bottom Color" is ticked, its bottom
// one. Each element remembers which of its ends the panels edit (top, bottom or both); the two check boxes show and
// change it. Every change the operator makes goes at once through the colour bridge; a colour shown from the engine is
// never written back.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/attribute_bridges.h"
#include "render/colour_model.h"
#include "shell/tab_context.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace quillion {

class ColourSwatch;
class DragSpinBox;
class HueBar;
class LegalIndicatorLabel;
class PaletteGrid;
class PickerArea;
class SliderGroup;

class ColorsTab final : public QWidget {
  Q_OBJECT

 public:
  enum Panel { kPickerPanel = 0, kSlidersPanel = 1, kPalettePanel = 2 };

  explicit ColorsTab(TabContext& context, QWidget* parent = nullptr);

  // Shows the colours again after the engine changed status entry entry
  // (24..35, or 59).
  void Refresh(int32_t entry);

  // "Pick Color\nfrom Screen" hands this a function for the point the
  // operator clicks next in the editing view, in page pixels. Whoever hosts
  // the tab connects it to EditingView::PickOnce.
  std::function<void(std::function<void(QPoint page)>)> requestPick;
  // Where the Color Palette Editor, which keeps the keyboard and mouse to
  // itself while it is open, finds the page point under a screen point
  // (EditingView::PagePointAt); without it the editor cannot pick.
  std::function<bool(QPoint global, QPoint& page)> locatePage;

  // The component edited now (0..5, render/colour_model.h) and its state.
  int32_t Component() const;
  EditState State() const;
  const PanelColour& Shown() const { return shown_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildPanel(Panel panel);
  QWidget* BuildPickerPanel();
  QWidget* BuildSlidersPanel();
  QWidget* BuildPalettePanel();
  // A panel's "Trans." or "Video" edit (with up and down buttons when
  // repeat says so), laid out in row of grid.
  void AddTransparencyEdit(QGridLayout* grid, int row, bool video, const QString& label, bool repeat);
  void ShowPanel(Panel panel);

  void EnsureStates();
  ColourRecord CurrentColour(int32_t component, size_t end) const;
  ColourRecord ElementColour() const;
  void SetElement(int32_t element);
  void TicksChanged();
  // The operator changed the colour shown: apply it.
  void Change(const PanelColour& next);
  void ChangeColour(const ColourRecord& c);
  // Trans. (video false) or Video of the colour shown, and changing it.
  int32_t Transparency(bool video) const;
  void ChangeTransparency(bool video, int32_t value);
  void PickFromPage(QPoint page);
  void EditPaletteEntry(int32_t entry);
  // Shows shown_ in every panel without sending anything.
  void ShowAll();

  static constexpr size_t kElementCount = kColourComponentCount;

  QWidget* BuildElementGroup();
  void BuildTextureControls(QGridLayout* grid, int row);
  // Lists the texture slots again when one was loaded or emptied.
  void FillTextures();
  void ChooseTexture(int32_t n);
  void LoadTexture(int32_t n);

  TabContext& context_;
  AttributeBridge bridge_;
  int32_t element_ = 0;  // the radio buttons' order: character, edges 1 and 2, shadows 1 to 3
  std::array<EditState, kElementCount> states_{};
  bool statesKnown_ = false;
  bool hlsSliders_ = false;
  PanelColour shown_;

  std::array<QRadioButton*, kElementCount> elements_{};
  std::array<ColourSwatch*, kElementCount> swatches_{};
  ColourSwatch* elementSwatch_;
  QComboBox* texture_ = nullptr;  // "None", then the texture slots
  QPushButton* loadTexture_ = nullptr;
  std::vector<QString> textureNames_;  // as listed; empty for an empty slot
  QStackedWidget* panels_;
  QCheckBox* topColour_;
  QCheckBox* bottomColour_;
  LegalIndicatorLabel* legal_;
  // Every panel shows Trans. and Video: the Picker and Palette panels in
  // edits, the Sliders panel on sliders.
  std::array<std::vector<QSpinBox*>, 2> transparencyEdits_;
  SliderGroup* transparencySliders_ = nullptr;
  HueBar* hueBar_ = nullptr;
  PickerArea* picker_ = nullptr;
  SliderGroup* sliders_ = nullptr;
  QRadioButton* rgbMode_ = nullptr;
  QRadioButton* hlsMode_ = nullptr;
  PaletteGrid* palette_ = nullptr;
};

}  // namespace quillion
