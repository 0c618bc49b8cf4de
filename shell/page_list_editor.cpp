/*
 * Edits a page list in a list widget whose last row is the end marker, and exchanges it with the
 * engine through the host's sequence table. ShowList has the engine load the file into the table
 * and copies the names out; Save copies the rows back and has the engine write them to path_.
 * Inserting, deleting and checking touch only the widget and set modified_, which accept reads to
 * decide whether anything must be saved. An empty listName_ means the list is still untitled, and
 * sends a save through SaveAs.
 */
#include "shell/page_list_editor.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "files/page_list.h"
#include "platform/path.h"
#include "shell/engine_text.h"
#include "shell/prompter.h"

namespace quillion {
namespace {

namespace fs = std::filesystem;

// Only shown in the label; listName_ itself stays empty, because SavePageList tests it to tell an
// untitled list.
constexpr const char* kUntitled = "Untitled List";

void Error(const QString& text) { Prompts().Ask(MessageIcon::Error, "Error", text, Buttons::Ok); }

// Files brought from another desktop name their type in any case.
bool IsPageFile(const fs::path& path) { return QString::fromStdString(path.extension().string()).toUpper() == ".PAG"; }

}  // namespace

PageListEditor::PageListEditor(Session& session, const std::string& listPath, QWidget* parent)
    : QDialog(parent), session_(session), path_(listPath) {
  setObjectName("PageListEditor");
  setWindowTitle("Page List Editor");
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  newPage_ = new QLineEdit(this);
  auto* newLabel = new QLabel("&New Page:", this);
  newLabel->setBuddy(newPage_);
  pages_ = new QListWidget(this);
  pages_->setAccessibleName("Pages");
  left->addWidget(newLabel);
  left->addWidget(newPage_);
  left->addWidget(pages_);
  auto* right = new QVBoxLayout;
  name_ = new QLabel(this);
  list_ = new QListWidget(this);
  auto* listLabel = new QLabel("Page &List:", this);
  listLabel->setBuddy(list_);
  right->addWidget(listLabel);
  right->addWidget(name_);
  right->addWidget(list_);
  auto* buttons = new QVBoxLayout;
  for (const char* text :
       {"OK", "Cancel", "&Check List", "&Insert Page", "&Delete Page", "&Save Page List", "Save &As"}) {
    auto* button = new QPushButton(text, this);
    // Buttons in a QDialog are auto-default otherwise, and Return in the New Page edit would then
    // click one of them.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  layout->addLayout(left);
  layout->addLayout(right);
  layout->addLayout(buttons);
  // Button finds these by their full text, ampersand included, so each string must match its entry
  // in the loop above exactly; otherwise it returns null and the button stays unconnected.
  connect(Button("OK"), &QPushButton::clicked, this, &PageListEditor::accept);
  connect(Button("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
  connect(Button("&Check List"), &QPushButton::clicked, this, &PageListEditor::CheckList);
  connect(Button("&Insert Page"), &QPushButton::clicked, this, &PageListEditor::InsertPage);
  connect(Button("&Delete Page"), &QPushButton::clicked, this, &PageListEditor::DeletePage);
  connect(Button("&Save Page List"), &QPushButton::clicked, this, &PageListEditor::SavePageList);
  connect(Button("Save &As"), &QPushButton::clicked, this, &PageListEditor::SaveAs);
  // SelectTyped moves the current row while the operator types, which fires this signal. Without
  // the focus test, typing NE would be replaced at once by the full name of the first match.
  connect(pages_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
    if (!text.isEmpty() && !newPage_->hasFocus()) newPage_->setText(text);
  });
  connect(pages_, &QListWidget::itemDoubleClicked, this, [this] { InsertPage(); });
  // textEdited fires for typing but not for setText, so picking a page from the list does not
  // start a search.
  connect(newPage_, &QLineEdit::textEdited, this, &PageListEditor::SelectTyped);
  FillPages();
  ShowList();
}

QPushButton* PageListEditor::Button(const QString& text) const {
  for (QPushButton* button : findChildren<QPushButton*>()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

std::string PageListEditor::PageDirectory() const {
  return AdaptStoredPath(session_.PageDirectory(), session_.applicationDirectory);
}

// Every directory call takes an error code, so a missing or unreadable directory gives a short or
// empty list rather than an exception.
void PageListEditor::FillPages() {
  QStringList names;
  std::error_code ec;
  for (fs::directory_iterator it(SystemPath(PageDirectory()), ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from ec so that one entry whose type cannot be read is skipped without ending the
    // loop.
    std::error_code kind;
    if (it->is_regular_file(kind) && IsPageFile(it->path())) names << Latin1(it->path().filename().string());
  }
  // Directory iteration has no defined order, and SelectTyped takes the first match, so the sort
  // also decides which page typing selects.
  names.sort(Qt::CaseInsensitive);
  pages_->addItems(names);
}

void PageListEditor::ShowList() {
  HostTables& tables = session_.host.tables();
  QStringList lines;
  if (!path_.empty()) {
    listName_ = fs::path(path_).stem().string();
    // A negative answer from the engine counts as zero names, so a list that fails to load shows
    // just the end marker.
    tables.sequenceCount = std::max(session_.SendPath(SYS_LOAD_SEQUENCE_LIST, 0, path_), 0);
    for (int32_t i = 0; i < tables.sequenceCount && i < kSequenceNames; ++i) {
      const std::string name = SequenceName(tables, i);
      // An empty name, or one starting with a blank or control character, ends the list early. The
      // cast keeps Latin-1 letters above 127 from comparing as negative and ending it too.
      if (name.empty() || static_cast<unsigned char>(name[0]) <= ' ') break;
      lines << Latin1(name);
    }
  }
  name_->setText(listName_.empty() ? QString(kUntitled) : Latin1(listName_));
  lines << kPageListEndMarker;
  list_->addItems(lines);
  // A current row from the start gives InsertPage a position, even in a new list where the marker
  // is the only row.
  list_->setCurrentRow(0);
  modified_ = false;
}

// The bound i + 1 leaves out the last row, the end marker; with one row or none the result is
// empty.
QStringList PageListEditor::Names() const {
  QStringList names;
  for (int i = 0; i + 1 < list_->count(); ++i) names << list_->item(i)->text();
  return names;
}

// Selects the first page that starts with the typed text, ignoring case. When none does, the
// selection stays where it was.
void PageListEditor::SelectTyped(const QString& text) {
  if (text.isEmpty()) return;
  for (int i = 0; i < pages_->count(); ++i) {
    if (pages_->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
      pages_->setCurrentRow(i);
      pages_->scrollToItem(pages_->item(i));
      return;
    }
  }
}

void PageListEditor::InsertPage() {
  const int row = list_->currentRow();
  if (row < 0) {
    Error("No position in the page list\nis selected to load the\nnew Page into");
    return;
  }
  // The text up to the first dot is kept, so NEWS.PAG picked from the pages becomes NEWS.
  // CheckList adds the extension back when it looks for the file.
  const QString text = newPage_->text().section('.', 0, 0).trimmed();
  if (text.isEmpty()) {
    Error("No Page Specified\n");
    return;
  }
  // The name goes in before the current row, so it can never land after the end marker. Its length
  // leaves one byte of the table's slot for the closing zero.
  list_->insertItem(row, text.left(kSequenceNameSize - 1));
  // The row that was current stays current, so names inserted one after another keep their order.
  list_->setCurrentRow(row + 1);
  modified_ = true;
}

void PageListEditor::DeletePage() {
  const int row = list_->currentRow();
  if (row < 0) {
    Error("No position in the page list\nis selected to Delete the Page from.");
    return;
  }
  // Names, CheckList and accept all count on the last row being the marker, so it must not be
  // removed.
  if (row == list_->count() - 1) {
    Error("Can't Delete the End Marker\n");
    return;
  }
  // takeItem hands the item over to the caller, who has to delete it. The same row number then
  // means the following line, which exists because the marker comes after every page.
  delete list_->takeItem(row);
  list_->setCurrentRow(row);
  modified_ = true;
}

// The table has fixed slots of kSequenceNameSize bytes. Clearing it first ends each shorter name
// with a zero and removes names left from a longer list. Two pages fill slots 0 and 1 and the
// marker slot 2, while sequenceCount is 2, as the marker is not counted.
void PageListEditor::CopyToSequenceList() {
  HostTables& tables = session_.host.tables();
  tables.sequenceList.fill('\0');
  const int count = std::min(list_->count(), kSequenceNames);
  for (int i = 0; i < count; ++i) {
    const std::string line = Bytes(list_->item(i)->text()).substr(0, kSequenceNameSize - 1);
    std::memcpy(tables.sequenceList.data() + static_cast<size_t>(i) * kSequenceNameSize, line.data(), line.size());
  }
  tables.sequenceCount = static_cast<int32_t>(Names().size());
}

void PageListEditor::CheckList() {
  CopyToSequenceList();
  const std::string directory = PageDirectory();
  // The row advances only when a page stays. If B is deleted from A, B, C at row 1, C moves up to
  // row 1 and must be checked there.
  for (int row = 0; row + 1 < list_->count();) {
    const std::string path = directory + "/" + Bytes(list_->item(row)->text()) + ".PAG";
    std::error_code ec;
    if (fs::exists(SystemPath(path), ec)) {
      ++row;
      continue;
    }
    const Answer answer = Prompts().Ask(MessageIcon::Question, "Check Error",
                                        Latin1("Can't Find the Page:\n" + path + "\nDelete it from the Page List?"),
                                        Buttons::YesNoCancel);
    // Cancel ends the check without the closing message; pages already deleted stay deleted.
    if (answer == Answer::Cancel) return;
    if (answer == Answer::Yes) {
      delete list_->takeItem(row);
      modified_ = true;
    } else {
      ++row;
    }
  }
  Prompts().Ask(MessageIcon::Information, "Page List Checked",
                "No other errors were detected\nother than those that were\nreported.\n", Buttons::Ok);
}

void PageListEditor::Save() {
  // The save command is given only the path, so the names have to be in the table before it is
  // sent.
  CopyToSequenceList();
  // A negative answer leaves modified_ set, so the list still counts as unsaved.
  if (session_.SendPath(SET_SAVE_PAGE_LIST, 0, path_) >= 0) modified_ = false;
}

void PageListEditor::SavePageList() {
  if (listName_.empty()) {
    SaveAs();
    return;
  }
  Save();
}

void PageListEditor::SaveAs() {
  for (;;) {
    int filter = 0;
    QString chosen = Prompts().SaveFileName("Save Page List As", Latin1(PageDirectory() + "/" + listName_),
                                            {"Page Lists (*.PGL)"}, filter);
    if (chosen.isEmpty()) return;
    // The extension is added before the test for an existing file, so that the test looks at the
    // name really written: NEWS becomes NEWS.PGL, while a name with another suffix is kept.
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += ".PGL";
    const std::string path = Bytes(chosen);
    if (session_.RefusePath(path)) return;
    std::error_code ec;
    if (fs::exists(path, ec)) {
      const Answer answer = Prompts().Ask(MessageIcon::Question, "Warning", "Page List already Exists\nOverwrite it?",
                                          Buttons::YesNoCancel);
      if (answer == Answer::Cancel) return;
      // No goes round the loop and asks for another name; Cancel gives up the save.
      if (answer == Answer::No) continue;
    }
    // The path and name change only once nothing can refuse them, so a cancelled Save As leaves
    // the list under its old name.
    path_ = path;
    listName_ = fs::path(path).stem().string();
    session_.host.SetStatusText(ST_PAGE_LIST_NAME, listName_);
    name_->setText(Latin1(listName_));
    Save();
    return;
  }
}

void PageListEditor::accept() {
  if (modified_) {
    // More than one row means at least one page besides the marker. An emptied list that has a
    // file is either deleted or saved empty; an emptied untitled one needs neither.
    if (list_->count() > 1) {
      SavePageList();
    } else if (!listName_.empty()) {
      if (Prompts().Ask(MessageIcon::Question, "Page List Is Empty",
                        "Page List is empty.\nDo you Want to Delete\nit from the disk?",
                        Buttons::YesNo) == Answer::Yes) {
        std::error_code ec;
        fs::remove(SystemPath(path_), ec);
      } else {
        Save();
      }
    }
  }
  QDialog::accept();
}

}  // namespace quillion
