/*
 * Asks for a project name and, when the dialog is accepted, prepares the project's place on disk.
 * The buttons' accepted signal reaches the overridden accept, which closes the dialog only if
 * Create succeeds. Create first looks for a settings file of that name, then makes or adopts the
 * folder, and only then writes the name, the directories and settingsPath_ into the session and
 * the dialog.
 */
#include "shell/new_project_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "platform/path.h"
#include "shell/engine_text.h"
#include "shell/prompter.h"

namespace quillion {
namespace {

namespace fs = std::filesystem;

// A project's name is a file title: not empty, and no folder of its own.
bool UsableName(const QString& name) { return !name.trimmed().isEmpty() && !name.contains('/'); }

}  // namespace

NewProjectDialog::NewProjectDialog(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  setObjectName("NewProjectDialog");
  setWindowTitle("Create a New Project");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  name_ = new QLineEdit(this);
  form->addRow("New Project Name:", name_);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  create_ = buttons->addButton("Create", QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  // textChanged has not fired for the empty edit yet, so the button has to be disabled by hand
  // here.
  create_->setEnabled(false);
  connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) { create_->setEnabled(UsableName(text)); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void NewProjectDialog::accept() {
  if (Create()) QDialog::accept();
}

bool NewProjectDialog::Create() {
  // accept is a public slot and can be called while the Create button is disabled, so the name is
  // tested again.
  if (!UsableName(name_->text())) return false;
  const std::string name = name_->text().toLatin1().toStdString();
  const fs::path application(session_.applicationDirectory);
  const std::string settings = (application / (name + ".SET")).string();
  std::error_code ec;
  if (fs::exists(SystemPath(settings), ec)) {
    Prompts().Ask(MessageIcon::Error, "Error", "Project already exists", Buttons::Ok);
    return false;
  }
  // Projects live under PROJECTS; without that folder, in the application directory itself.
  const fs::path projects = application / "PROJECTS";
  // is_directory answers false on an error too, so an unreadable PROJECTS also falls back to the
  // application directory.
  const fs::path parent = fs::is_directory(SystemPath(projects.string()), ec) ? projects : application;
  const std::string folder = SystemPath((parent / name).string());
  if (fs::is_directory(folder, ec)) {
    const QString text = Latin1("The Directory:\n" + parent.string() + "/" + name +
                                "\nAlready exists!\n\nThe pages in this directory\nwill be added to the new project.");
    if (Prompts().Ask(MessageIcon::Error, "Error", text, Buttons::OkCancel) != Answer::Ok) return false;
  } else if (!fs::create_directory(folder, ec) || ec) {
    // create_directory can return false without setting an error, which is why both results lead
    // here.
    Prompts().Ask(MessageIcon::Error, "Error", Latin1("Could not create the directory:\n" + folder), Buttons::Ok);
    return false;
  }
  // The session changes only after the last early return, so a refused or cancelled creation
  // leaves the current project's name and directories as they were.
  session_.host.SetStatusText(ST_PAGES_DIRECTORY, folder);
  session_.host.SetStatusText(ST_FIRST_DIRECTORY + 1, folder);
  session_.projectName = name;
  session_.host.SetStatusText(ST_PROJECT_NAME, name);
  settingsPath_ = settings;
  return true;
}

}  // namespace quillion
