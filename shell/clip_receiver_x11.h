// The clip notice on the X11 desktop.
//
// When Quillion has written a VmClip, the VM video system's window is told
// with a client message. The receiver's top-level window is the first one,
// on any screen, whose WM_CLASS (instance or class name) is "VM_STUDIO".
// The message has format 32 and the type atom "VM_STUDIO_CLIP"; its first
// word carries the notice number 0x0801 and the next two words its two
// parameters, both 0. Without such a window nothing is sent.
#pragma once

struct xcb_connection_t;

namespace quillion {

// Installs the X11 sender when the application runs on X11; elsewhere
// removes any sender, so that a notice does nothing.
void InstallClipReceiverNotice();

// Sends the notice over connection. True when a receiver was found and the
// message went out.
[[nodiscard]] bool SendClipNoticeX11(xcb_connection_t* connection);

}  // namespace quillion
