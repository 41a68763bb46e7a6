// Pictures of the main window for people to look at (scripts/screenshot.sh).
//
// SWIFT_SCREENSHOT=file.png writes a picture of the main window once it has
// been up for SWIFT_SCREENSHOT_DELAY_MS milliseconds (default 1500) and ends
// the program. With SWIFT_SCREENSHOT_DESIGN=1 a small design is made first,
// through the same operator door the window uses: Set/Reset with its defaults,
// a notch of 500 to 4000 kHz, a gap of 1500 to 1700 kHz, smoothing over 101
// bins, and the cursors on the gap. With SWIFT_SCREENSHOT_PROFILE=1 that design
// is synthesized and the picture is of its "Excitation Profile" dialog. With
// SWIFT_SCREENSHOT_HISTORY=1 the smoothing is taken back with Undo and the
// picture is of the "Design History" window.
#pragma once

namespace qtview {
class QtView;
}

// Does nothing without SWIFT_SCREENSHOT.
void ScheduleScreenshot(const qtview::QtView& view);
