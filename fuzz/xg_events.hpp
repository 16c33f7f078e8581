// A stand-in for the X11 glue in the fuzz target of the menu window: it draws nothing and
// delivers window events decoded from the fuzz input, so that the command line is fed every
// key code, button, position and window size an X server could send, with no server.
#pragma once

#include <cstdint>
#include <span>

namespace fuzz {

// The events of the next run, decoded from BYTES, three or five bytes an event:
//   k c        key press of character code c;
//   b n x y    release of button n (1 to 5) at the pixel (x, y) of the 600 x 450 window, each
//              of x and y one byte scaled to the window and a little beyond it;
//   B n x1 x2 y1 y2   the same at any 16-bit position;
//   c h1 h2    the window resized to height h (16 bits, from 0);
//   e          an exposure.
// The first byte of each event chooses its kind (modulo 5). After the last event comes a
// Return key, then the window "closes": the next wait ends the run (rt::RunStop).
void set_events(std::span<const std::uint8_t> bytes);

}  // namespace fuzz
