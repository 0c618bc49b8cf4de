// The controls of one edge of the character, as the Text tab shows them for
// the first edge and the "Edge 2 & Shadows" tab for the second: five kind
// buttons, the depth and blur values, and the direction pad, all bound to
// the edge's four status entries.
//
// The kind buttons apply the kinds 0, 4, 8, 10 and 9; the one shown
// selected stands for a whole family of kinds (0..3 none, 4..7 outline, 8
// extrusion, 10 outlined extrusion, 9 drop). The direction pad has eight
// radio buttons round a picture of the current direction; a click on the
// picture turns the edge one direction further, round in eight clicks.
#pragma once

#include <QGroupBox>
#include <array>
#include <cstdint>

#include "shell/tab_context.h"

class QRadioButton;
class QToolButton;

namespace quillion {

class EntryField;

// The edge kinds the type buttons apply, in the buttons' order.
inline constexpr std::array<int32_t, 5> kEdgeButtonKinds = {0, 4, 8, 10, 9};
// The type button shown selected for an edge kind, or -1 for none.
[[nodiscard]] int32_t EdgeButtonForKind(int32_t kind);

// The status entries of one edge.
struct EdgeEntries {
  int32_t kind;
  int32_t direction;
  int32_t depth;
  int32_t blur;
};

class EdgePanel final : public QGroupBox {
  Q_OBJECT

 public:
  EdgePanel(TabContext& context, const EdgeEntries& entries, const QString& title, QWidget* parent = nullptr);
  // Reads again the controls bound to the entry; other entries change nothing.
  void Refresh(int32_t entry);

 private:
  QWidget* BuildDirectionGroup();
  void ShowKind();
  void ShowDirection();

  TabContext& context_;
  EdgeEntries entries_;
  std::array<QToolButton*, kEdgeButtonKinds.size()> kinds_{};
  EntryField* depth_ = nullptr;
  EntryField* blur_ = nullptr;
  std::array<QRadioButton*, 8> directions_{};  // by direction number
  QToolButton* directionPicture_ = nullptr;
};

}  // namespace quillion
