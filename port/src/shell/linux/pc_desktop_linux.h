// What the Linux desktop back end offers beyond pc_desktop_sys.h: where it looks for the
// USB devices, so that tests can lay out devices of their own.
#pragma once

// Where the USB devices are listed and their device nodes live (null: the system's).
void pc_adapter_set_roots(const char* sysfs_devices, const char* dev_usb);
