#include "shell/clip_receiver_x11.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace quillion {
namespace {

constexpr std::string_view kReceiverClass = "VM_STUDIO";
constexpr const char* kNoticeType = "VM_STUDIO_CLIP";
constexpr uint32_t kNoticeNumber = 0x0801;
constexpr uint32_t kLongestClassWords = 64;       // WM_CLASS read up to 256 bytes
constexpr uint32_t kLongestClientList = 1 << 16;  // windows in _NET_CLIENT_LIST

// xcb hands its replies over to be freed with free().
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* c, std::string_view name, bool onlyIfExists) {
  const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, onlyIfExists, static_cast<uint16_t>(name.size()), name.data()), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// WM_CLASS holds the instance and the class name, each ending in a NUL.
bool IsReceiver(xcb_connection_t* c, xcb_window_t window) {
  const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, kLongestClassWords), nullptr));
  if (!reply || reply->format != 8) return false;
  std::string_view names(static_cast<const char*>(xcb_get_property_value(reply.get())),
                         static_cast<size_t>(xcb_get_property_value_length(reply.get())));
  while (!names.empty()) {
    const size_t end = std::min(names.find('\0'), names.size());
    if (names.substr(0, end) == kReceiverClass) return true;
    names.remove_prefix(std::min(end + 1, names.size()));
  }
  return false;
}

// The top-level windows of a screen: the window manager's client list, which
// names the application windows it has framed, then the root's children for
// a desktop without one.
std::vector<xcb_window_t> TopLevelWindows(xcb_connection_t* c, xcb_window_t root, xcb_atom_t clientList) {
  std::vector<xcb_window_t> windows;
  if (clientList != XCB_ATOM_NONE) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, clientList, XCB_ATOM_WINDOW, 0, kLongestClientList), nullptr));
    if (reply && reply->format == 32) {
      const auto* list = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
      windows.assign(list, list + xcb_get_property_value_length(reply.get()) / 4);
    }
  }
  const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
  if (tree) {
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    windows.insert(windows.end(), children, children + xcb_query_tree_children_length(tree.get()));
  }
  return windows;
}

xcb_window_t FindReceiver(xcb_connection_t* c) {
  const xcb_atom_t clientList = Atom(c, "_NET_CLIENT_LIST", true);
  for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(c)); screen.rem;
       xcb_screen_next(&screen)) {
    for (xcb_window_t window : TopLevelWindows(c, screen.data->root, clientList)) {
      if (IsReceiver(c, window)) return window;
    }
  }
  return XCB_WINDOW_NONE;
}

void NotifyOverX11() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 && x11->connection()) (void)SendClipNoticeX11(x11->connection());
}

}  // namespace

bool SendClipNoticeX11(xcb_connection_t* connection) {
  if (!connection || xcb_connection_has_error(connection)) return false;
  const xcb_window_t receiver = FindReceiver(connection);
  if (receiver == XCB_WINDOW_NONE) return false;
  xcb_client_message_event_t event;
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = receiver;
  event.type = Atom(connection, kNoticeType, false);
  event.data.data32[0] = kNoticeNumber;  // the two parameters after it stay 0
  // No event mask: the message goes to the client that made the window.
  xcb_send_event(connection, 0, receiver, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  return xcb_flush(connection) > 0;
}

void InstallClipReceiverNotice() {
  const bool onX11 = qGuiApp && qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  SetClipReceiverNotifier(onX11 ? &NotifyOverX11 : nullptr);
}

}  // namespace quillion
