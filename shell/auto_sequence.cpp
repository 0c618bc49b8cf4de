#include "shell/auto_sequence.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>

#include "engine/entry.h"
#include "shell/engine_text.h"
#include "shell/picture_dialog.h"
#include "shell/prompter.h"

namespace quillion {
namespace {

// The edited page's unsaved state waits here while the sequence plays.
constexpr const char* kKeptPageName = "ON_AIR_EDIT.PAG";
// The sequencing window stands this far inside the main window.
constexpr int kWindowInset = 40;
constexpr qsizetype kStatusLines = 8;

// The names of the list as the window shows them: up to the first entry
// that does not start with a printable character.
QStringList ListNames(const HostTables& tables) {
  QStringList names;
  for (int32_t i = 0; i < std::min(tables.sequenceCount, kSequenceNames); ++i) {
    const std::string name = SequenceName(tables, i);
    if (name.empty() || static_cast<unsigned char>(name[0]) <= ' ') break;
    names << Latin1(name);
  }
  return names;
}

}  // namespace

AutoSequenceWindow::AutoSequenceWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("AutoSequenceWindow");
  setWindowTitle("Auto Sequence");
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setAccessibleName("Pages");
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(list_);
  status_ = new QLabel(this);
  status_->setAccessibleName("Status");
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(status_);
  stop_ = new QPushButton("Stop Auto Sequence", this);
  stop_->setDefault(true);
  stop_->setAutoDefault(true);
  layout->addWidget(stop_);
  // Enter (the default button) and Esc both end the dialog as Cancel.
  connect(stop_, &QPushButton::clicked, this, &QDialog::reject);
  resize(320, 240);
}

// The latest messages, one a line; a long sequence does not grow it for ever.
void AutoSequenceWindow::AddMessage(const QString& text) {
  QStringList lines = status_->text().split('\n', Qt::SkipEmptyParts);
  lines << QString(text).replace('\n', ' ');
  while (lines.size() > kStatusLines) lines.removeFirst();
  status_->setText(lines.join('\n'));
}

AutoSequence::AutoSequence(Session& session, QWidget& mainWindow, std::function<bool()> autoSave)
    : session_(session), mainWindow_(mainWindow), autoSave_(std::move(autoSave)) {}

AutoSequence::~AutoSequence() {
  onEnded = nullptr;
  if (window_ && !finished_) Stop();
  delete window_;
}

bool AutoSequence::Start() {
  if (!ChooseList()) return false;
  KeepEditedPage();
  Enter();
  return true;
}

bool AutoSequence::ChooseList() {
  std::string list = session_.settings.GetText("PROJECTS", "AUTO_SEQUENCING", "");
  if (list.empty()) {
    QString chosen = Prompts().OpenFileName("Select Page List to Sequence", Latin1(session_.PageDirectory()),
                                            {"PageLists (" + AnyCasePattern("PGL") + ")"});
    if (chosen.isEmpty()) return false;
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += ".PGL";
    list = Bytes(chosen);
  }
  listName_ = session_.host.StatusTextAt(ST_PAGE_LIST_NAME);
  pagesDirectory_ = session_.host.StatusTextAt(ST_PAGES_DIRECTORY);
  // The list's folder is the pages directory while it plays: names without
  // a folder of their own are read from beside the list.
  const std::filesystem::path path(list);
  session_.host.SetStatusText(ST_PAGES_DIRECTORY, path.parent_path().string());
  session_.host.SetStatusText(ST_PAGE_LIST_NAME, path.stem().string());
  WriteResumeKey(list);
  return true;
}

// Playing reads every page of the list into the page model: the page being
// edited is saved as the operator's preference says, and whatever of it
// stays unsaved is kept aside to be put back afterwards.
void AutoSequence::KeepEditedPage() {
  pageName_ = session_.PageName();
  pagePath_ = session_.lastPagePath;
  for (int32_t i = 0; i < kAttributeCount; ++i)
    attributes_[static_cast<size_t>(i)] = session_.host.tables().status[static_cast<size_t>(i)].value;
  if (autoSave_) autoSave_();
  if (!session_.PageHasUnsavedChanges()) return;
  const std::string folder =
      session_.temporaryDirectory.empty() ? session_.applicationDirectory : session_.temporaryDirectory;
  const std::string copy = (std::filesystem::path(folder) / kKeptPageName).string();
  std::error_code ec;
  std::filesystem::remove(copy, ec);
  if (session_.SendPath(PAGE_SAVE, 0, copy) >= 0 && std::filesystem::exists(copy, ec)) keptCopy_ = copy;
}

void AutoSequence::Enter() {
  HostTables& tables = session_.host.tables();
  session_.host.BeginSequence();
  session_.host.sequenceRunning = [this] { return onAir_; };
  session_.host.onAirMessage = [this](const MessageBox& box, bool stopped) { ShowMessage(box, stopped); };
  // The engine tells of every take, as it begins, and of every change of
  // speed: the entry current at the notice goes on air once the take count
  // has moved on (a change of speed after the next page was prepared must
  // not select that page early).
  session_.host.onSequenceNotice = [this, &tables] {
    noticedIndex_ = tables.sequenceIndex;
    noticedTakes_ = ReadOnAirSequence().takes;
  };
  onAir_ = true;
  onAirIndex_ = noticedIndex_ = 0;
  noticedTakes_ = ReadOnAirSequence().takes;
  mainWasMaximized_ = mainWindow_.isMaximized();

  window_ = new AutoSequenceWindow(&mainWindow_);
  window_->setWindowModality(Qt::ApplicationModal);
  connect(window_, &QDialog::finished, this, &AutoSequence::Stop);
  session_.Send(AIR_ENTER);
  tables.sequenceCount = std::max(session_.Send(SYS_LOAD_SEQUENCE_LIST), 0);
  window_->List()->addItems(ListNames(tables));
  tables.sequenceIndex = 0;
  window_->List()->setCurrentRow(0);
  // A small window on the editing screen: the output has a screen of its own,
  // or, on one screen, stands in front of it.
  window_->move(mainWindow_.geometry().topLeft() + QPoint(kWindowInset, kWindowInset));
  window_->show();
  OpenOutputs();
  session_.Send(AIR_TAKE_NEXT);
  Refresh();
}

void AutoSequence::OpenOutputs() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  std::vector<QRect> rects;
  for (QScreen* screen : screens) rects.push_back(screen->geometry());
  if (rects.empty()) rects.push_back(QRect(0, 0, EngineOnAirPicture().Width(), EngineOnAirPicture().Height()));
  const IniFile& s = session_.settings;
  const OutputScreens chosen = ChooseOutputScreens(rects, static_cast<int>(screens.indexOf(mainWindow_.screen())),
                                                   s.GetInt("PREFERENCES", kOutputScreenKey, 0),
                                                   s.GetInt("PREFERENCES", kKeyOutputScreenKey, 0));
  const bool scale = s.GetInt("PREFERENCES", kOutputScaleToFitKey, 0) != 0;
  output_ = new FullScreenWindow(EngineOnAirPicture(), OutputKind::Fill, scale, window_);
  output_->onStop = [this] { Stop(); };
  output_->onKey = [this](uint16_t key, bool shift) { session_.host.QueueAirKey(key, shift); };
  output_->ShowOn(rects[static_cast<size_t>(chosen.fill)]);
  if (chosen.key >= 0) {
    key_ = new FullScreenWindow(EngineOnAirPicture(), OutputKind::Key, scale, window_);
    key_->ShowOn(rects[static_cast<size_t>(chosen.key)]);
    output_->activateWindow();
  }
}

void AutoSequence::Refresh() {
  if (!onAir_) return;
  int32_t first = 0, last = -1;
  if (EngineOnAirPicture().TakeChanged(first, last)) {
    if (output_) output_->ShowLines(first, last);
    if (key_) key_->ShowLines(first, last);
  }
  if (const uint32_t takes = ReadOnAirSequence().takes; takes != noticedTakes_) {
    noticedTakes_ = takes;
    onAirIndex_ = noticedIndex_;
  }
  if (window_ && window_->List()->currentRow() != onAirIndex_) window_->List()->setCurrentRow(onAirIndex_);
}

void AutoSequence::Stop() {
  if (finished_) return;
  LeaveAir();
  Finish();
}

void AutoSequence::LeaveAir() {
  if (!onAir_) return;
  onAir_ = false;
  session_.Send(AIR_LEAVE);
  session_.host.BeginSequence();
  // The windows may be closing from their own key press: they go once it
  // has returned.
  for (FullScreenWindow* w : {output_, key_}) {
    if (w == nullptr) continue;
    w->hide();
    w->deleteLater();
  }
  output_ = key_ = nullptr;
  if (mainWasMaximized_) {
    mainWindow_.showNormal();
    mainWindow_.showMaximized();
  }
  if (window_) {
    // The output may have stood in front of the sequencing window: it comes
    // to the front again, for what it has to say.
    window_->raise();
    window_->activateWindow();
  }
}

void AutoSequence::Finish() {
  finished_ = true;
  session_.host.sequenceRunning = nullptr;
  session_.host.onAirMessage = nullptr;
  session_.host.onSequenceNotice = nullptr;
  if (window_) {
    window_->hide();
    window_->deleteLater();
    window_ = nullptr;
  }
  mainWindow_.activateWindow();
  PutEditedPageBack();
  session_.host.SetStatusText(ST_PAGE_LIST_NAME, listName_);
  session_.host.SetStatusText(ST_PAGES_DIRECTORY, pagesDirectory_);
  WriteResumeKey("");
  if (onEnded) onEnded();
}

void AutoSequence::PutEditedPageBack() {
  if (!keptCopy_.empty()) {
    session_.SendPath(PAGE_OPEN, 0, keptCopy_);
    std::error_code ec;
    std::filesystem::remove(keptCopy_, ec);
    keptCopy_.clear();
  } else if (!pagePath_.empty()) {
    session_.SendPath(PAGE_OPEN, 0, pagePath_);
  } else {
    session_.Send(EDIT_NEW_PAGE);
    session_.host.tables().status[ST_DISPLAY_TYPE].value = 0;
    session_.Send(PAGE_TAKE_DISPLAY_TYPE);
  }
  session_.host.SetStatusText(ST_PAGE_NAME, pageName_);
  session_.lastPagePath = pagePath_;
  for (int32_t i = 0; i < kAttributeCount; ++i) {
    StatusEntry& e = session_.host.tables().status[static_cast<size_t>(i)];
    e.value = attributes_[static_cast<size_t>(i)];
    e.changed = -1;
  }
}

void AutoSequence::WriteResumeKey(const std::string& list) {
  session_.settings.Set("PROJECTS", "AUTO_SEQUENCING", list);
  session_.autoSequencing = list;
  if (!session_.SaveSettings()) {
    Prompts().Ask(MessageIcon::Error, "File Access Error",
                  Latin1("The settings could not be written to\n" + session_.settingsPath), Buttons::Ok);
  }
}

// Called from inside the engine's poll: what the engine gave up on is left
// once the poll has returned.
void AutoSequence::ShowMessage(const MessageBox& box, bool stopped) {
  if (window_) window_->AddMessage(Latin1(box.title + ": " + box.text));
  if (stopped)
    QMetaObject::invokeMethod(
        this, [this] { LeaveAir(); }, Qt::QueuedConnection);
}

}  // namespace quillion
