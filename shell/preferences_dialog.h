// "Set User Preferences": picture size, typeface memory, automatic page
// saving and the screens of the on-air output. OK checks each value against its limits and writes the settings.
#pragma once

#include <QDialog>

#include "platform/ini_file.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace quillion {

class PreferencesDialog final : public QDialog {
  Q_OBJECT

 public:
  PreferencesDialog(IniFile& settings, QWidget* parent = nullptr);
  int32_t AutoPageSave() const;
  QLineEdit* HorizontalEdit() const { return horizontal_; }
  QLineEdit* VerticalEdit() const { return vertical_; }
  QLineEdit* MemoryEdit() const { return memory_; }
  QRadioButton* SaveButton(int32_t value) const { return save_[value]; }
  QComboBox* OutputScreenList() const { return outputScreen_; }
  QComboBox* KeyScreenList() const { return keyScreen_; }
  QCheckBox* ScaleToFitBox() const { return scaleToFit_; }
  // OK: false (and the dialog stays open) when a value is out of range.
  bool Apply();

 public Q_SLOTS:
  void accept() override;

 private:
  IniFile& settings_;
  QLineEdit* horizontal_;
  QLineEdit* vertical_;
  QLineEdit* memory_;
  QRadioButton* save_[3];
  QComboBox* outputScreen_;
  QComboBox* keyScreen_;
  QCheckBox* scaleToFit_;
};

}  // namespace quillion
