// The clip notice on X11: against a virtual X server of the test's own, a
// window of class VM_STUDIO receives the client message, other windows do
// not, and off X11 the application installs no sender.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QTest>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/clip_receiver_x11.h"

using namespace quillion;

namespace {

// An Xvfb server on a display number it picks itself; stopped at the end.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "64x64x24",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  // Empty when the server did not start.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// A window on the first screen with the given WM_CLASS (instance and class,
// each ending in a NUL).
xcb_window_t MakeWindow(xcb_connection_t* c, const std::string& wmClass) {
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t window = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 16, 16, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      static_cast<uint32_t>(wmClass.size()), wmClass.data());
  xcb_flush(c);
  return window;
}

// A request answered: every event sent to this client before it is queued.
void RoundTrip(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

std::vector<xcb_client_message_event_t> ClientMessages(xcb_connection_t* c) {
  RoundTrip(c);
  std::vector<xcb_client_message_event_t> messages;
  while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
    if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
      messages.push_back(*reinterpret_cast<xcb_client_message_event_t*>(event));
    }
    std::free(event);
  }
  return messages;
}

// A connection that is closed however the test ends.
struct Disconnect {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

Connection Connect(const std::string& display) { return Connection(xcb_connect(display.c_str(), nullptr)); }

int g_notices = 0;
void CountNotice() { ++g_notices; }

}  // namespace

class ClipReceiverX11Test : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theReceiverGetsTheNotice() {
    VirtualDisplay display;
    if (display.name().empty()) QSKIP("Xvfb is not installed (scripts/bootstrap --screen installs it)");
    const Connection receiver = Connect(display.name());
    const Connection other = Connect(display.name());
    const Connection sender = Connect(display.name());
    QVERIFY(!xcb_connection_has_error(receiver.get()) && !xcb_connection_has_error(other.get()) &&
            !xcb_connection_has_error(sender.get()));

    QVERIFY(!SendClipNoticeX11(sender.get()));  // no receiver yet
    MakeWindow(other.get(), std::string("editor\0Editor\0", 14));
    MakeWindow(other.get(), std::string("VM_STUDIOX\0VM\0", 14));  // a longer name is not the class
    const xcb_window_t studio = MakeWindow(receiver.get(), std::string("vm\0VM_STUDIO\0", 13));
    QVERIFY(SendClipNoticeX11(sender.get()));
    RoundTrip(sender.get());

    const std::vector<xcb_client_message_event_t> got = ClientMessages(receiver.get());
    QCOMPARE(got.size(), size_t{1});
    QCOMPARE(got[0].window, studio);
    QCOMPARE(got[0].format, uint8_t{32});
    QCOMPARE(got[0].type, Atom(sender.get(), "VM_STUDIO_CLIP"));
    QCOMPARE(got[0].data.data32[0], uint32_t{0x0801});
    QCOMPARE(got[0].data.data32[1], uint32_t{0});
    QCOMPARE(got[0].data.data32[2], uint32_t{0});
    QVERIFY(ClientMessages(other.get()).empty());
  }

  void offX11NoSenderIsInstalled() {
    // The tests run on Qt's offscreen platform.
    g_notices = 0;
    SetClipReceiverNotifier(&CountNotice);
    InstallClipReceiverNotice();
    NotifyClipReceiver();
    QCOMPARE(g_notices, 0);
    SetClipReceiverNotifier(nullptr);
  }
};

QTEST_MAIN(ClipReceiverX11Test)
#include "clip_receiver_x11_test.moc"
