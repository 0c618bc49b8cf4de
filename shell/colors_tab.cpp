/*
 * Edits from the panels, the texture list and the transparency controls come together in Change,
 * which stores the new colour in shown_, sends it through the colour bridge and ends in ShowAll.
 * ShowAll copies shown_ and the element's edit state into the controls with their signals blocked,
 * so showing a colour does not count as an edit. Changes made in the engine arrive through
 * Refresh, which reloads shown_ from the engine state. EnsureStates has to run before the edit
 * states are relied on, because they depend on colours that can be read only once the engine has
 * started.
 */
#include "shell/colors_tab.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "engine/entry.h"
#include "host/texture_loading.h"
#include "shell/colour_widgets.h"
#include "shell/engine_text.h"
#include "shell/palette_editor.h"
#include "shell/picture_dialog.h"
#include "shell/prompter.h"
#include "shell/session.h"
#include "shell/tab_controls.h"

namespace quillion {
namespace {

// The elements in the order the radio buttons list them, each with the
// colour component it edits.
struct Element {
  // This value, not the row's place in kElements, indexes kColourComponents and goes to the
  // bridge. element_ holds the place in kElements, and Component() turns one into the other.
  int32_t component;
  const char* label;
  // The object name of the radio button; the swatch beside it gets the same name with "Swatch"
  // added.
  const char* name;
};
constexpr std::array<Element, kColourComponentCount> kElements{{
    {kCharacterComponent, "Character", "character"},
    {kEdge1Component, "Edge 1", "edge1"},
    {kEdge2Component, "Edge 2", "edge2"},
    {kShadow1Component, "Shadow 1", "shadow1"},
    {kShadow2Component, "Shadow 2", "shadow2"},
    {kShadow3Component, "Shadow 3", "shadow3"},
}};
// The texture list. A texture nothing uses can be let go behind the tab's
// back (adding a logo or reading a page releases the unused pictures), so
// the list reads the slots again each time it opens or takes the focus.
class TextureList final : public QComboBox {
 public:
  TextureList(std::function<void()> refill, QWidget* parent) : QComboBox(parent), refill_(std::move(refill)) {}
  void showPopup() override {
    // The refill comes before the base class opens the list, so the popup is laid out from the
    // current slots.
    refill_();
    QComboBox::showPopup();
  }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    refill_();
    QComboBox::focusInEvent(event);
  }

 private:
  std::function<void()> refill_;
};

constexpr const char* kTextureDialogTitle = "Select Graphic Image to use as a Texture";
// BuildElementGroup divides by this to place an element, and the texture controls start at the row
// after it.
constexpr int kElementRows = 3;  // two columns: the edges beside the shadows
constexpr QSize kSmallSwatch(32, 22);
// A row's position is the number passed to SetRgbChannel or SetHlsValue, and ShowAll lists its
// values in the same order. Both tables need the same number of rows, since Relabel renames the
// existing sliders and adds none.
const std::vector<SliderGroup::Row> kRgbRows{{"Red", 255}, {"Green", 255}, {"Blue", 255}};
const std::vector<SliderGroup::Row> kHlsRows{{"Hue", 360}, {"Luma.", 255}, {"Sat.", 255}};

// Row 0 is Trans. and row 1 is Video, matching the bool video used as an index into
// kTransparencyNames and transparencyEdits_. Swapping the rows would make each slider change the
// other value.
const std::vector<SliderGroup::Row> kTransparencyRows{{"Trans.", kChannelMax}, {"Video", kChannelMax}};
constexpr const char* kTransparencyNames[] = {"trans", "video"};

}  // namespace

ColorsTab::ColorsTab(TabContext& context, QWidget* parent)
    : QWidget(parent), context_(context), bridge_(context.status, *context.commands) {
  // A placeholder until EnsureStates can compare the real colours of the two ends.
  states_.fill(EditState::Both);
  auto* layout = new QHBoxLayout(this);

  layout->addWidget(BuildElementGroup());

  auto* right = new QVBoxLayout;
  panels_ = new QStackedWidget(this);
  // The pages are added in the order of the Panel values, because ShowPanel uses the value
  // directly as the index in the stack.
  panels_->addWidget(BuildPanel(kPickerPanel));
  panels_->addWidget(BuildPanel(kSlidersPanel));
  panels_->addWidget(BuildPanel(kPalettePanel));
  right->addWidget(panels_);

  // What every panel shows besides its own controls.
  auto* common = new QHBoxLayout;
  topColour_ = new QCheckBox("Top Color", this);
  bottomColour_ = new QCheckBox("Bottom Color", this);
  topColour_->setObjectName("topColor");
  bottomColour_->setObjectName("bottomColor");
  legal_ = new LegalIndicatorLabel(this);
  legal_->setObjectName("legalColor");
  common->addWidget(topColour_);
  common->addWidget(bottomColour_);
  common->addWidget(legal_);
  common->addStretch();
  right->addLayout(common);
  layout->addLayout(right, 1);

  // The clicked signal comes from the operator's click and not from setChecked, so ShowAll can set
  // the ticks without bringing up the question in TicksChanged.
  connect(topColour_, &QCheckBox::clicked, this, [this] { TicksChanged(); });
  connect(bottomColour_, &QCheckBox::clicked, this, [this] { TicksChanged(); });
  ShowPanel(kPickerPanel);
  // The texture list can be filled here because it needs only the slot names. The colours wait for
  // the first showEvent.
  FillTextures();
}

QWidget* ColorsTab::BuildElementGroup() {
  auto* group = new QGroupBox("Element", this);
  auto* grid = new QGridLayout(group);
  for (size_t i = 0; i < kElements.size(); ++i) {
    const int32_t element = static_cast<int32_t>(i);
    elements_[i] = new QRadioButton(kElements[i].label, group);
    elements_[i]->setObjectName(kElements[i].name);
    swatches_[i] = new ColourSwatch(group);
    swatches_[i]->setObjectName(QString(kElements[i].name) + "Swatch");
    swatches_[i]->setFixedSize(kSmallSwatch);
    // The elements run down the first column pair and then the second. Element 4, Shadow 2, gets
    // row 4 % 3 = 1 and column 2 * (4 / 3) = 2, with its swatch in column 3.
    const int row = element % kElementRows;
    const int column = 2 * (element / kElementRows);
    grid->addWidget(elements_[i], row, column);
    grid->addWidget(swatches_[i], row, column + 1);
    connect(elements_[i], &QRadioButton::clicked, this, [this, element] { SetElement(element); });
  }
  // Agrees with element_, which starts at 0.
  elements_[0]->setChecked(true);
  elementSwatch_ = new ColourSwatch(group);
  elementSwatch_->setObjectName("elementSwatch");
  // The remainder wraps the last element back to the first: from 5, (5 + 1) % 6 is 0.
  elementSwatch_->onClick = [this] { SetElement((element_ + 1) % static_cast<int32_t>(kElementCount)); };
  grid->addWidget(elementSwatch_, 0, 4, kElementRows, 1);
  BuildTextureControls(grid, kElementRows);
  return group;
}

// Adds the texture list in the given row and, when there is a session, the load button in the row
// below it. Without a session loadTexture_ stays null, which FillTextures checks before it touches
// the menu.
void ColorsTab::BuildTextureControls(QGridLayout* grid, int row) {
  QWidget* group = grid->parentWidget();
  texture_ = new TextureList([this] { FillTextures(); }, group);
  texture_->setObjectName("texture");
  texture_->setAccessibleName("Texture");
  auto* label = new QLabel("Texture", group);
  label->setBuddy(texture_);
  grid->addWidget(label, row, 0);
  grid->addWidget(texture_, row, 1, 1, 4);
  // The signal activated is sent for the operator's choice only, not for setCurrentIndex. The
  // index is also the texture number, as "None" takes index 0 and slot 1 follows it.
  connect(texture_, &QComboBox::activated, this, [this](int index) {
    ChooseTexture(index);
    context_.returnFocus();
  });
  // Loading needs the program's session: its settings and the host that
  // reports the loader's failures.
  if (context_.session == nullptr) return;
  loadTexture_ = new QPushButton("Load Texture...", group);
  loadTexture_->setObjectName("loadTexture");
  // The menu asks which slot; the picture dialog follows.
  auto* slotMenu = new QMenu(loadTexture_);
  slotMenu->setObjectName("textureSlots");
  loadTexture_->setMenu(slotMenu);
  // The slots are read again just before the menu opens, so the names in it are those of that
  // moment.
  connect(slotMenu, &QMenu::aboutToShow, this, [this] { FillTextures(); });
  grid->addWidget(loadTexture_, row + 1, 0, 1, 5);
}

// Rebuilds the texture list and the slot menu from the engine's slots, but only when a name has
// changed. It runs on each ShowAll and each time the list opens, so the usual case has to leave
// the list and its selection alone.
void ColorsTab::FillTextures() {
  std::vector<QString> names;
  for (int32_t n = 1; n <= TextureSlotCount(); ++n) names.push_back(Latin1(TextureSlotName(n)));
  // The count test covers the first fill. With no slots at all, names equals the still empty
  // textureNames_, yet the list has 0 items instead of 1 and "None" must be added. With four slots
  // a filled list has 5 items.
  if (names == textureNames_ && texture_->count() == static_cast<int>(names.size()) + 1) return;
  textureNames_ = names;
  // Clearing and filling move the current index, and the blocker keeps those moves from being
  // signalled.
  const QSignalBlocker block(texture_);
  texture_->clear();
  texture_->addItem("None");
  // A QComboBox uses a QStandardItemModel unless given another model, and single items can be
  // disabled through it.
  auto* items = qobject_cast<QStandardItemModel*>(texture_->model());
  for (size_t i = 0; i < names.size(); ++i) {
    const QString slot = QString("Texture %1").arg(i + 1);
    texture_->addItem(names[i].isEmpty() ? slot : names[i]);
    // An empty slot has nothing to fill with: it cannot be chosen.
    if (names[i].isEmpty()) items->item(static_cast<int>(i) + 1)->setEnabled(false);
  }
  if (loadTexture_ == nullptr) return;
  QMenu* slotMenu = loadTexture_->menu();
  // Clearing the menu drops the old actions together with their connections, so no slot ends up
  // listed twice.
  slotMenu->clear();
  for (size_t i = 0; i < names.size(); ++i) {
    // Slots are numbered from 1, while names is indexed from 0. The number is captured by value,
    // so each action keeps its own.
    const int32_t n = static_cast<int32_t>(i) + 1;
    const QString slot = QString("Texture %1").arg(n);
    QAction* action = slotMenu->addAction(names[i].isEmpty() ? slot : slot + " (" + names[i] + ")");
    connect(action, &QAction::triggered, this, [this, n] { LoadTexture(n); });
  }
}

// Takes 0 for "None" or a slot number from 1. Only the texture field changes, so the colour's
// other values are kept for when the texture is taken off again.
void ColorsTab::ChooseTexture(int32_t n) {
  ColourRecord c = shown_.colour;
  c.texture = static_cast<uint8_t>(n);
  ChangeColour(c);
}

// Asks for a picture, loads it into slot n and, if that worked, fills the edited element with it.
void ColorsTab::LoadTexture(int32_t n) {
  const std::string path = ChoosePicture(context_, kTextureDialogTitle, LastImageFolder(context_));
  if (path.empty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The session is used without a test because this method is reached from the slot menu, which is
  // built only when there is one.
  const bool loaded = LoadTexturePicture(context_.session->host, n, path);
  // Override cursors form a stack in Qt, so this call must pair with the one above, whether or not
  // the load succeeded.
  QApplication::restoreOverrideCursor();
  if (loaded) KeepPictureFolder(context_, path);
  // Runs after a failed load too, so that the list and the controls match whatever the slots hold
  // now.
  ShowAll();
  // The texture loaded is what the element is to be filled with; a slot the
  // engine could not fill (memory full) is left unchosen.
  if (loaded && !TextureSlotName(n).empty()) {
    FillTextures();
    ChooseTexture(n);
    ShowAll();
  }
  context_.returnFocus();
}

// Each page carries its own row of switch buttons above its body, so the row appears to stay in
// place while the stack changes pages.
QWidget* ColorsTab::BuildPanel(Panel panel) {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* switches = new QHBoxLayout;
  const char* names[] = {"Picker", "Sliders", "Palette"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QPushButton(names[i], page);
    button->setObjectName(QString(names[i]).toLower());
    // The button for the page it stands on is disabled: on the Sliders page that is i = 1. The
    // names must keep the order of the Panel values, as i is cast to Panel when a button is
    // clicked.
    button->setEnabled(i != panel);
    connect(button, &QPushButton::clicked, this, [this, i] { ShowPanel(static_cast<Panel>(i)); });
    switches->addWidget(button);
  }
  // The gradient and texture lists belong to other components' panels.
  for (const char* hidden : {"Gradient", "Textures"}) {
    auto* button = new QPushButton(hidden, page);
    // Explicitly hidden, the button stays hidden when its page is shown, and the layout gives it
    // no room.
    button->hide();
    switches->addWidget(button);
  }
  switches->addStretch();
  layout->addLayout(switches);
  layout->addWidget(panel == kPickerPanel    ? BuildPickerPanel()
                    : panel == kSlidersPanel ? BuildSlidersPanel()
                                             : BuildPalettePanel());
  return page;
}

QWidget* ColorsTab::BuildPickerPanel() {
  auto* body = new QWidget(this);
  auto* layout = new QHBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  picker_ = new PickerArea(body);
  hueBar_ = new HueBar(body);
  picker_->setObjectName("pickerArea");
  hueBar_->setObjectName("hueBar");
  auto* pick = new QPushButton("Pick Color\nfrom Screen", body);
  pick->setObjectName("pickFromScreen");
  auto* transparency = new QGridLayout;
  AddTransparencyEdit(transparency, 0, false, "Trans:", true);
  AddTransparencyEdit(transparency, 1, true, "Video:", true);
  transparency->addWidget(pick, 2, 0, 1, 3);
  layout->addWidget(picker_);
  layout->addWidget(hueBar_);
  layout->addLayout(transparency);
  layout->addStretch();
  // ConnectPickers keeps a reference to shown_, so each pick starts from the colour shown at that
  // moment and not from the one at building time.
  ConnectPickers(*picker_, *hueBar_, shown_, [this](const PanelColour& next) { Change(next); });
  connect(pick, &QPushButton::clicked, this, [this] {
    // The point arrives later, through the function handed over here. That function holds this, so
    // the tab must still exist when it is called. If requestPick is not set, the button only
    // returns the focus.
    if (requestPick) requestPick([this](QPoint page) { PickFromPage(page); });
    context_.returnFocus();
  });
  return body;
}

QWidget* ColorsTab::BuildSlidersPanel() {
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* modes = new QHBoxLayout;
  rgbMode_ = new QRadioButton("RGB", body);
  hlsMode_ = new QRadioButton("HLS", body);
  rgbMode_->setObjectName("rgbMode");
  hlsMode_->setObjectName("hlsMode");
  // Agrees with hlsSliders_, which starts false, and with the rows the slider group is built from.
  rgbMode_->setChecked(true);
  modes->addWidget(rgbMode_);
  modes->addWidget(hlsMode_);
  modes->addStretch();
  layout->addLayout(modes);
  sliders_ = new SliderGroup(kRgbRows, body);
  sliders_->setObjectName("colourSliders");
  layout->addWidget(sliders_);
  transparencySliders_ = new SliderGroup(kTransparencyRows, body);
  transparencySliders_->setObjectName("transparencySliders");
  for (int32_t row = 0; row < 2; ++row) transparencySliders_->Box(row)->setObjectName(kTransparencyNames[row]);
  transparencySliders_->onChange = [this](int32_t row, int32_t value) { ChangeTransparency(row == 1, value); };
  layout->addWidget(transparencySliders_);
  // The order matters: ShowAll picks RGB or HLS values by the flag, and the ranges must be changed
  // before those values are set. A hue of 300 put on a slider that still ended at 255 would be cut
  // to 255.
  const auto setMode = [this](bool hls) {
    hlsSliders_ = hls;
    sliders_->Relabel(hls ? kHlsRows : kRgbRows);
    ShowAll();
  };
  connect(rgbMode_, &QRadioButton::clicked, this, [setMode] { setMode(false); });
  connect(hlsMode_, &QRadioButton::clicked, this, [setMode] { setMode(true); });
  sliders_->onChange = [this](int32_t row, int32_t value) {
    // Works on a copy of the whole colour, so the channels not moved keep their values.
    PanelColour next = shown_;
    if (hlsSliders_) {
      next.SetHlsValue(row, value);
    } else {
      next.SetRgbChannel(row, value);
    }
    Change(next);
  };
  return body;
}

QWidget* ColorsTab::BuildPalettePanel() {
  auto* body = new QWidget(this);
  auto* layout = new QHBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  palette_ = new PaletteGrid(body);
  palette_->setObjectName("paletteGrid");
  auto* backgroundVideo = new QPushButton("Background Video", body);
  backgroundVideo->setObjectName("backgroundVideo");
  auto* side = new QGridLayout;
  AddTransparencyEdit(side, 0, false, "Trans.", false);
  AddTransparencyEdit(side, 1, true, "Video", false);
  side->addWidget(backgroundVideo, 2, 0, 1, 2);
  layout->addWidget(palette_);
  layout->addLayout(side);
  layout->addStretch();
  // The palette is read at the time of the click, and the whole entry replaces the colour shown,
  // its keyLevel and texture included. PaletteGrid has already checked that the entry is in range.
  palette_->onChoose = [this](int32_t entry) { ChangeColour(ReadColourPalette()[entry]); };
  palette_->onEdit = [this](int32_t entry) { EditPaletteEntry(entry); };
  connect(backgroundVideo, &QPushButton::clicked, this, [this] {
    ColourRecord c = shown_.colour;
    c.keyLevel = 0;  // the element shows the background video
    ChangeColour(c);
    context_.returnFocus();
  });
  return body;
}

void ColorsTab::AddTransparencyEdit(QGridLayout* grid, int row, bool video, const QString& label, bool repeat) {
  auto* edit = new DragSpinBox(this);
  edit->setObjectName(kTransparencyNames[video]);
  edit->setAccessibleName(label);
  edit->setRange(0, kChannelMax);
  auto* caption = new QLabel(label, this);
  caption->setBuddy(edit);
  grid->addWidget(caption, row, 0);
  grid->addWidget(edit, row, 1);
  // The Picker and Palette panels each add an edit here, so both lists end up with two, and
  // ShowAll keeps them equal.
  transparencyEdits_[video].push_back(edit);
  // valueChanged is sent for setValue as well as for typing. ShowAll therefore blocks the edit
  // while it sets the value; otherwise showing a colour would apply it again.
  connect(edit, &QSpinBox::valueChanged, this, [this, video](int v) { ChangeTransparency(video, v); });
  if (!repeat) return;
  // The up and down buttons step the byte as the Text tab's buttons step an
  // entry: each step applied through the colour bridge.
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(0);
  for (const int32_t step : {1, -1}) {
    auto* button = new RepeatButton(
        step,
        [this, video] {
          // Reads the value when called, so a step starts from the colour shown then, even if it
          // was changed by another control.
          return SteppedValue{Transparency(video), 0, kChannelMax};
        },
        [this, video](int32_t v) { ChangeTransparency(video, v); }, [this] { context_.returnFocus(); }, this);
    button->setObjectName(QString(kTransparencyNames[video]) + (step > 0 ? "Up" : "Down"));
    button->setAccessibleName(label + (step > 0 ? " Up" : " Down"));
    buttons->addWidget(button);
  }
  grid->addLayout(buttons, row, 2);
}

void ColorsTab::ShowPanel(Panel panel) { panels_->setCurrentIndex(panel); }

int32_t ColorsTab::Component() const { return kElements[static_cast<size_t>(element_)].component; }
EditState ColorsTab::State() const { return states_[static_cast<size_t>(element_)]; }

// Reads one end of a component from the engine: 0 is the top and 1 the bottom. The table gives a
// status entry number, and the colours start at ST_FIRST_COLOUR, so with a first entry of 24,
// entry 26 is element 2 of currentColours.
ColourRecord ColorsTab::CurrentColour(int32_t component, size_t end) const {
  const int32_t entry = kColourComponents[static_cast<size_t>(component)].entries[end];
  return ReadEngineState().currentColours[static_cast<size_t>(entry - ST_FIRST_COLOUR)];
}

// The comparison serves as the end: true is 1, the bottom. When the state is top or both, the top
// colour is shown.
ColourRecord ColorsTab::ElementColour() const { return CurrentColour(Component(), State() == EditState::BottomOnly); }

// Each element starts at both ends when they are the same colour, else at
// the top: decided once, when the tab is first shown.
void ColorsTab::EnsureStates() {
  // Cheap to call from every handler: it returns at once when the work is done, and leaves
  // statesKnown_ false while the engine is not running, so a later call tries again.
  if (statesKnown_ || !EngineStarted()) return;
  statesKnown_ = true;
  for (size_t i = 0; i < states_.size(); ++i) {
    const int32_t component = kElements[i].component;
    states_[i] = InitialEditState(CurrentColour(component, 0), CurrentColour(component, 1));
  }
  shown_.Show(ElementColour());
}

void ColorsTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first successful call loads shown_. On later showings it is already current, because
  // Refresh keeps following the engine while the tab is hidden once the states are known.
  EnsureStates();
  ShowAll();
}

void ColorsTab::SetElement(int32_t element) {
  EnsureStates();
  // Must be set before ElementColour, which looks up both the component and its edit state by
  // element_.
  element_ = element;
  shown_.Show(ElementColour());
  ShowAll();
}

// Turns the operator's new ticks into an edit state. ChangeEditState gets the question as a
// function, so the prompt appears only if it decides to ask.
void ColorsTab::TicksChanged() {
  EnsureStates();
  const ColourRecord top = CurrentColour(Component(), 0);
  const ColourRecord bottom = CurrentColour(Component(), 1);
  const EditStateChange change =
      ChangeEditState(State(), topColour_->isChecked(), bottomColour_->isChecked(), top == bottom, [] {
        return Prompts().Ask(MessageIcon::Information, "Warning",
                             "The top and bottom colors are not the same.\n\nDo you want to make them the same?",
                             Buttons::YesNo) == Answer::Yes;
      });
  states_[static_cast<size_t>(element_)] = change.state;
  // shown_ still holds the colour from before the click. Coming from bottom only, it is therefore
  // the bottom colour that goes to both ends.
  if (change.makeSame) {
    bridge_.SetScope(context_.scope());
    bridge_.ApplyColour(Component(), shown_.colour, true, true);
  }
  // The end that is shown may have changed with the state, so the colour is read again. ShowAll
  // then sets the boxes from the stored state, which replaces the operator's ticks where the two
  // differ.
  shown_.Show(ElementColour());
  ShowAll();
}

// The way an edited colour reaches the engine. The edit state decides which ends receive it, and
// the scope is asked for anew with each change.
void ColorsTab::Change(const PanelColour& next) {
  EnsureStates();
  // Stored before it is sent, so that a Refresh for the same colour finds no difference and leaves
  // the HLS values of next alone.
  shown_ = next;
  bridge_.SetScope(context_.scope());
  bridge_.ApplyColour(Component(), shown_.colour, TopTicked(State()), BottomTicked(State()));
  ShowAll();
}

// For sources that deliver a plain record, such as the palette, a texture choice or a page pick.
// It works on a copy, since Change is what replaces shown_.
void ColorsTab::ChangeColour(const ColourRecord& c) {
  PanelColour next = shown_;
  next.Show(c);
  Change(next);
}

int32_t ColorsTab::Transparency(bool video) const { return video ? VideoOf(shown_.colour) : TransOf(shown_.colour); }

void ColorsTab::ChangeTransparency(bool video, int32_t value) {
  ChangeColour(video ? WithVideo(shown_.colour, value) : WithTrans(shown_.colour, value));
}

void ColorsTab::PickFromPage(QPoint page) { ChangeColour(PickPageColour(*context_.commands, page)); }

// The editor is modal: exec returns only when it is closed. It gets locatePage because the
// operator cannot click in the editing view in the usual way meanwhile.
void ColorsTab::EditPaletteEntry(int32_t entry) {
  PaletteEditor editor(*context_.commands, entry, this);
  editor.locatePage = locatePage;
  editor.exec();
  // The edited entry may now be, or no longer be, the colour shown.
  ShowAll();
}

void ColorsTab::Refresh(int32_t entry) {
  const bool colour = entry >= ST_FIRST_COLOUR && entry <= ST_LAST_COLOUR;
  if (!colour && entry != ST_TYPEFACE_SLOT) return;
  // Until the tab is first shown there is nothing to show, and the edit
  // states wait for the colours of that moment.
  if (!statesKnown_ && !isVisible()) return;
  EnsureStates();
  // The panels keep their HLS values while the colour is the one they show.
  const ColourRecord c = ElementColour();
  // Different HLS values can stand for one RGB colour: with no saturation, each hue gives the same
  // grey. Calling Show only for a real difference keeps the hue the operator set.
  if (c != shown_.colour) shown_.Show(c);
  ShowAll();
}

// Brings the controls in line with shown_, element_ and the edit state. Each control that would
// report a change is blocked while it is set, or the handlers would call Change and come back
// here.
void ColorsTab::ShowAll() {
  const QSignalBlocker blocks[] = {QSignalBlocker(topColour_), QSignalBlocker(bottomColour_)};
  for (size_t i = 0; i < elements_.size(); ++i) {
    const QSignalBlocker block(elements_[i]);
    elements_[i]->setChecked(static_cast<int32_t>(i) == element_);
  }
  topColour_->setChecked(TopTicked(State()));
  bottomColour_->setChecked(BottomTicked(State()));
  for (const bool video : {false, true}) {
    for (QSpinBox* edit : transparencyEdits_[video]) {
      const QSignalBlocker block(edit);
      edit->setValue(Transparency(video));
    }
  }
  transparencySliders_->SetValues({Transparency(false), Transparency(true)});
  // Comes before the index is set, because a refill clears the list and loses its selection.
  FillTextures();
  {
    const QSignalBlocker block(texture_);
    const int texture = shown_.colour.texture;
    // A texture number beyond the list selects nothing: with 5 items, texture 4 is the last that
    // can be shown and 7 gives -1.
    texture_->setCurrentIndex(texture < texture_->count() ? texture : -1);
  }
  legal_->ShowColour(RgbOf(shown_.colour));
  hueBar_->SetHue(shown_.hls.hue);
  picker_->SetHue(shown_.hls.hue);
  const Rgb rgb = RgbOf(shown_.colour);
  // The order must match the rows of kHlsRows and kRgbRows.
  sliders_->SetValues(hlsSliders_ ? std::vector<int32_t>{shown_.hls.hue, shown_.hls.luma, shown_.hls.saturation}
                                  : std::vector<int32_t>{rgb.red, rgb.green, rgb.blue});
  // The cell chosen stays selected while it shows the colour; otherwise the
  // first entry that does.
  const int32_t selected = palette_->Selected();
  // The selected entry is tested as a palette of one, so a match gives index 0. If entries 5 and
  // 40 hold the same colour and the operator clicks 40, the selection stays on 40 instead of
  // jumping to 5.
  if (selected < 0 || MatchingPaletteEntry(ReadColourPalette() + selected, 1, shown_.colour) != 0) {
    palette_->SetSelected(MatchingPaletteEntry(ReadColourPalette(), ColourPaletteSize(), shown_.colour));
  }
  if (!EngineStarted()) return;
  // The swatches show the engine's own colours at both ends, not shown_, so they are filled only
  // once the engine has started.
  for (size_t i = 0; i < swatches_.size(); ++i) {
    const int32_t component = kElements[i].component;
    swatches_[i]->SetColours(CurrentColour(component, 0), CurrentColour(component, 1));
  }
  elementSwatch_->SetColours(CurrentColour(Component(), 0), CurrentColour(Component(), 1));
}

}  // namespace quillion
