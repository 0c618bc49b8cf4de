// The Control Window's "Text" tab: the character's slant, typeface, height
// and width, the cursor handles, and the first edge's kind, depth, blur and
// direction.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "shell/tab_context.h"

class QAction;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace quillion {

class EntryField;

// The edge kinds the type buttons apply, in the buttons' order.
inline constexpr std::array<int32_t, 5> kEdgeButtonKinds = {0, 4, 8, 10, 9};
// The type button shown selected for an edge kind, or -1 for none.
[[nodiscard]] int32_t EdgeButtonForKind(int32_t kind);
// The slant "Italicize" applies to an entry of the given range.
[[nodiscard]] int32_t ItalicSlant(bool ticked, int32_t minimum, int32_t maximum);

class TextTab final : public QWidget {
  Q_OBJECT

 public:
  explicit TextTab(TabContext& context, QWidget* parent = nullptr);
  // Reads again the controls bound to the entry (59: the typeface list).
  void Refresh(int32_t entry);
  // "Add New Typefaces" runs this item, once the current event is over, and
  // is enabled while it is.
  void SetLoadTypefacesAction(QAction* action);

 private:
  QWidget* BuildCharacterGroup();
  QWidget* BuildEdgeGroup();
  QWidget* BuildDirectionGroup();
  void FillTypefaces();
  void ShowTypeface();
  void ShowHandles();
  void ShowEdgeKind();
  void ShowDirection();

  TabContext& context_;
  QCheckBox* italic_ = nullptr;
  QComboBox* typeface_ = nullptr;
  EntryField* height_ = nullptr;
  EntryField* width_ = nullptr;
  QPushButton* addTypefaces_ = nullptr;
  QCheckBox* handles_ = nullptr;
  std::array<QToolButton*, kEdgeButtonKinds.size()> edgeKinds_{};
  EntryField* depth_ = nullptr;
  EntryField* blur_ = nullptr;
  std::array<QRadioButton*, 8> directions_{};  // by direction number
  QToolButton* directionPicture_ = nullptr;
};

}  // namespace quillion
