// The Control Window's "Background - Image" tab: the picture shown behind
// the page's text, chosen from a file or taken away so that the background
// video shows through.
#pragma once

#include <QWidget>
#include <cstdint>

#include "shell/tab_context.h"

class QLineEdit;
class QRadioButton;

namespace quillion {

class BackgroundTab final : public QWidget {
  Q_OBJECT

 public:
  explicit BackgroundTab(TabContext& context, QWidget* parent = nullptr);
  // Entries 48..51: the background picture's settings.
  void Refresh(int32_t entry);

 private:
  [[nodiscard]] std::string CurrentName() const;
  void RemovePicture();
  void SelectPicture();
  void ShowPicture();

  TabContext& context_;
  QLineEdit* name_ = nullptr;
  QRadioButton* none_ = nullptr;
  QRadioButton* select_ = nullptr;
};

}  // namespace quillion
