/* Every rectangle drawn on an X screen, as the X server reports it (DAMAGE extension, raw
 * rectangles on the root window), one line each on standard output until it is ended:
 *
 *   <CLOCK_MONOTONIC ms> <x>,<y> <width>x<height>
 *
 * Laid beside key_to_pixel's --trace lines it shows how much of the window a program redraws
 * for one key. */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <stdio.h>
#include <time.h>

static double now_ms(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "damage_log: cannot open the display named by DISPLAY\n");
    return 1;
  }
  int event_base = 0, error_base = 0;
  if (!XDamageQueryExtension(display, &event_base, &error_base)) {
    fprintf(stderr, "damage_log: the X server has no DAMAGE extension\n");
    return 1;
  }
  XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
  XSync(display, False);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == event_base + XDamageNotify) {
      const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
      printf("%.3f %d,%d %dx%d\n", now_ms(), damage->area.x, damage->area.y, damage->area.width,
             damage->area.height);
      fflush(stdout);
    }
  }
}
