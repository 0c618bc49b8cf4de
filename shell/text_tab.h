// The Control Window's "Text" tab: the character's slant, typeface, height
// and width, the cursor handles, and the first edge (shell/edge_panel.h).
#pragma once

#include <QWidget>
#include <cstdint>

#include "shell/tab_context.h"

class QAction;
class QCheckBox;
class QComboBox;
class QPushButton;

namespace quillion {

class EdgePanel;
class EntryField;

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
  void FillTypefaces();
  void ShowTypeface();
  void ShowHandles();

  TabContext& context_;
  QCheckBox* italic_ = nullptr;
  QComboBox* typeface_ = nullptr;
  EntryField* height_ = nullptr;
  EntryField* width_ = nullptr;
  QPushButton* addTypefaces_ = nullptr;
  QCheckBox* handles_ = nullptr;
  EdgePanel* edge_ = nullptr;
};

}  // namespace quillion
