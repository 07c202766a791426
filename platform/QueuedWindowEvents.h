#pragma once

namespace vorovi::platform
{
// Hands over window-system events that already sit in this process's own queue.
//
// On X11 any call that waits for the server's answer (asking where the pointer is, whether a window
// is minimised) also reads whatever input has arrived meanwhile into the client-side queue. The
// message loop only wakes when the connection itself has data, so a key press read that way waits,
// unseen, until some later event arrives. Called once per display frame, this bounds that wait to a
// frame. It never dispatches from inside the caller: delivery is posted to the message loop.
// Message thread only; does nothing where there is no such queue.
void deliverQueuedWindowEvents();
} // namespace vorovi::platform
