// The Control Window's "Logos" tab: adds a picture file to the page as a
// logo character at the cursor, shows the name and the largest size of the
// logo under the cursor, and sets the current height and width to that size.
#pragma once

#include <QWidget>
#include <cstdint>

#include "shell/tab_context.h"

class QLineEdit;
class QPushButton;

namespace quillion {

// What the engine writes in the picture name entry when the cursor is on no logo.
inline constexpr const char* kNoLogoText = "Cursor is not on a logo";

class LogosTab final : public QWidget {
  Q_OBJECT

 public:
  explicit LogosTab(TabContext& context, QWidget* parent = nullptr);
  // Entries 61..63: the logo under the cursor.
  void Refresh(int32_t entry);

 private:
  [[nodiscard]] bool CursorOnLogo() const;
  void AddLogo();
  void SetToMaximumSize();
  void ShowLogo();

  TabContext& context_;
  QLineEdit* name_ = nullptr;
  QLineEdit* height_ = nullptr;
  QLineEdit* width_ = nullptr;
  QPushButton* maximumSize_ = nullptr;
};

}  // namespace quillion
