#pragma once

namespace zelo::win32 {

// Whether the foreground window covers the whole of its monitor, as a full-screen program's does.
// The desktop itself (the shell's wallpaper windows) never counts, nor does a maximized window,
// whose visible frame leaves the taskbar's place free.
bool foreground_covers_its_monitor();

}  // namespace zelo::win32
