/* Key-to-pixel latency as the writer feels it, timed from outside the programs: a real key sent
 * through the X server (XTest), then a small region at the caret read from the screen until its
 * pixels change. Each case is a program already running on its own X display, its text area at a
 * given rectangle of the screen.
 *
 *   key_to_pixel --chars N [--keys K] [--settle-ms S] [--shots DIR] [--trace]
 *                NAME=DISPLAY@X,Y,W,H ...
 *
 * For every case: click into the text area, give it the keyboard focus, paste N characters of
 * Japanese prose (lines of 40 to 80 characters, made the same way every run) through the
 * clipboard, then find the caret by typing one key and seeing where the screen changed, and
 * undo it. Then K rounds, the cases interleaved, of one ASCII key and one Japanese character
 * (a spare key code remapped to its Unicode key symbol), each followed by BackSpace, so the caret
 * stays where it was. One JSON line per case goes to standard output with every sample in ms;
 * with --shots, a picture of each screen with the polled region framed in red (PPM); with --trace,
 * a line "trace SENT SEEN NAME" per key on standard error (CLOCK_MONOTONIC, ms), to lay beside a
 * scheduler trace of the processes. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kMaxCases = 16, kMaxKeys = 200, kKinds = 2 };
static const char* const kKindNames[kKinds] = {"ascii", "japanese"};
/* The Japanese character typed: HIRAGANA LETTER NO, as a Unicode key symbol. */
static const KeySym kJapaneseKeySym = 0x1000000 + 0x306E;

typedef struct {
  int x, y, w, h;
} Rect;

typedef struct {
  char name[64];
  Display* display;
  Window clipboard_owner;
  Atom clipboard, targets, utf8, text_plain;
  Rect search, region;
  KeyCode keys[kKinds], backspace, control, v;
  double samples[kKinds][kMaxKeys];
  int missed[kKinds];
} Case;

static char* g_text;
static size_t g_text_bytes;
static int g_settle_ms = 300;
static int g_trace = 0;

static double now_ms(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

static void sleep_ms(int ms) {
  usleep((useconds_t)ms * 1000);
}

static void fail(const Case* c, const char* why) {
  fprintf(stderr, "key_to_pixel: %s: %s\n", c ? c->name : "", why);
  exit(1);
}

/* Sentences of a novel's prose; lines are built from them by a fixed pseudo-random sequence. */
static const char* const kSentences[] = {
    "雨はまだ止まなかった。",
    "窓の向こうで、街灯の光が濡れた石畳ににじんでいる。",
    "「本当に、ここで待っていればいいの？」と彼女は言った。",
    "僕は答えなかった。",
    "答えるかわりに、古い腕時計のねじを巻いた。",
    "駅前の喫茶店は、十年前と同じ場所に、同じ看板を掲げて建っていた。",
    "「約束の時間は、とうに過ぎているわ」",
    "遠くで電車の音がした。",
    "それは最終列車の、長く尾を引く汽笛だった。",
    "机の上には、書きかけの手紙が一通残されていた。",
    "母はいつも、台所の小さな窓から海を眺めていた。",
    "夏の終わりの風が、カーテンを静かに揺らした。",
    "誰もいない教室で、時計の針だけが進んでいく。",
    "「明日になれば、きっと何もかも変わるさ」",
    "彼は煙草に火をつけ、しばらく黙って空を見上げた。",
    "坂道の途中に、小さな古本屋があった。",
};
enum { kSentenceCount = sizeof kSentences / sizeof kSentences[0] };

static size_t utf8_chars(const char* text) {
  size_t count = 0;
  for (; *text; ++text) {
    count += ((unsigned char)*text & 0xC0) != 0x80;
  }
  return count;
}

/* Appends at most `room` characters of `piece`; returns how many it appended. */
static size_t append_chars(char** out, const char* piece, size_t room) {
  size_t chars = 0;
  const char* end = piece;
  while (*end && chars < room) {
    ++end;
    while (((unsigned char)*end & 0xC0) == 0x80) {
      ++end;
    }
    ++chars;
  }
  memcpy(*out, piece, (size_t)(end - piece));
  *out += end - piece;
  return chars;
}

/* `chars` characters (UTF-16 units: all of them are in the Basic Multilingual Plane) in lines of
 * 40 to 80, the last one short and not ended, so the caret ends after prose on a line that
 * already holds text, as where a writer goes on writing. A key typed on an empty last line, or in
 * a text area that a deletion has emptied, makes this WebKit redraw the whole view, which is not
 * what a key costs while writing: the keys are never timed there. */
static void make_text(size_t chars) {
  g_text = malloc(chars * 3 + 1);
  char* out = g_text;
  size_t left = chars;
  uint32_t seed = 12345;
  while (left > 0) {
    seed = seed * 1103515245u + 12345u;
    size_t target = 40 + (seed >> 16) % 41;
    /* The last line holds at most 20 characters, so that a key typed at its end never wraps it
     * (a wrap scrolls the whole text area). */
    const size_t last_line = 20;
    size_t room = left;
    if (left <= last_line) {
      target = room = left;
    } else if (left <= target + last_line + 1) {
      target = room = left - last_line - 1;
    }
    /* A paragraph opens with an ideographic space, as manuscripts do. */
    size_t line = append_chars(&out, "　", room);
    while (line < target) {
      seed = seed * 1103515245u + 12345u;
      const char* sentence = kSentences[(seed >> 16) % kSentenceCount];
      const size_t length = utf8_chars(sentence);
      if (line >= 40 && line + length > 80) {
        break;
      }
      line += append_chars(&out, sentence, room - line);
    }
    left -= line;
    if (left > 1) {
      *out++ = '\n';
      --left;
    }
  }
  *out = '\0';
  g_text_bytes = (size_t)(out - g_text);
}

static XImage* grab(Case* c, Rect r) {
  XImage* image = XGetImage(c->display, DefaultRootWindow(c->display), r.x, r.y, (unsigned)r.w,
                            (unsigned)r.h, AllPlanes, ZPixmap);
  if (image == NULL) {
    fail(c, "cannot read the screen");
  }
  return image;
}

static int same_image(const XImage* a, const XImage* b) {
  return a->bytes_per_line * a->height == b->bytes_per_line * b->height &&
         memcmp(a->data, b->data, (size_t)(a->bytes_per_line * a->height)) == 0;
}

static void serve_clipboard(Case* c) {
  while (XPending(c->display)) {
    XEvent event;
    XNextEvent(c->display, &event);
    if (event.type != SelectionRequest) {
      continue;
    }
    XSelectionRequestEvent* request = &event.xselectionrequest;
    XSelectionEvent answer = {.type = SelectionNotify,
                              .display = request->display,
                              .requestor = request->requestor,
                              .selection = request->selection,
                              .target = request->target,
                              .property = request->property,
                              .time = request->time};
    if (request->target == c->targets) {
      Atom offered[] = {c->targets, c->utf8, c->text_plain};
      XChangeProperty(c->display, request->requestor, request->property, XA_ATOM, 32,
                      PropModeReplace, (unsigned char*)offered, 3);
    } else if (request->target == c->utf8 || request->target == c->text_plain) {
      XChangeProperty(c->display, request->requestor, request->property, request->target, 8,
                      PropModeReplace, (unsigned char*)g_text, (int)g_text_bytes);
    } else {
      answer.property = None;
    }
    XSendEvent(c->display, request->requestor, False, 0, (XEvent*)&answer);
    XFlush(c->display);
  }
}

/* Waits until the rectangle has not changed for `quiet_ms`; false after `timeout_ms`. */
static int wait_stable(Case* c, Rect r, int quiet_ms, int timeout_ms) {
  XImage* last = grab(c, r);
  double since = now_ms();
  const double deadline = since + timeout_ms;
  while (now_ms() - since < quiet_ms) {
    if (now_ms() > deadline) {
      XDestroyImage(last);
      return 0;
    }
    sleep_ms(15);
    serve_clipboard(c);
    XImage* next = grab(c, r);
    if (!same_image(last, next)) {
      since = now_ms();
    }
    XDestroyImage(last);
    last = next;
  }
  XDestroyImage(last);
  return 1;
}

static void tap(Case* c, KeyCode key) {
  XTestFakeKeyEvent(c->display, key, True, 0);
  XTestFakeKeyEvent(c->display, key, False, 0);
  XFlush(c->display);
}

static KeyCode spare_key_code(Case* c) {
  int low = 0, high = 0, per_code = 0;
  XDisplayKeycodes(c->display, &low, &high);
  KeySym* map = XGetKeyboardMapping(c->display, (KeyCode)low, high - low + 1, &per_code);
  KeyCode spare = 0;
  for (int code = high; code >= low && spare == 0; --code) {
    int empty = 1;
    for (int i = 0; i < per_code; ++i) {
      empty = empty && map[(code - low) * per_code + i] == NoSymbol;
    }
    if (empty) {
      spare = (KeyCode)code;
    }
  }
  XFree(map);
  if (spare == 0) {
    fail(c, "no spare key code to map the Japanese character on");
  }
  KeySym symbols[] = {kJapaneseKeySym, kJapaneseKeySym};
  XChangeKeyboardMapping(c->display, spare, 2, symbols, 1);
  XSync(c->display, False);
  return spare;
}

static void open_case(Case* c, const char* argument) {
  const char* equals = strchr(argument, '=');
  const char* at = strchr(argument, '@');
  if (equals == NULL || at == NULL || at < equals ||
      (size_t)(equals - argument) >= sizeof c->name) {
    fail(NULL, "a case is NAME=DISPLAY@X,Y,W,H");
  }
  memcpy(c->name, argument, (size_t)(equals - argument));
  char display_name[64];
  snprintf(display_name, sizeof display_name, "%.*s", (int)(at - equals - 1), equals + 1);
  if (sscanf(at + 1, "%d,%d,%d,%d", &c->search.x, &c->search.y, &c->search.w, &c->search.h) != 4) {
    fail(c, "the text area is X,Y,W,H");
  }
  c->display = XOpenDisplay(display_name);
  if (c->display == NULL) {
    fail(c, "cannot open its display");
  }
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(c->display, &event_base, &error_base, &major, &minor)) {
    fail(c, "the X server has no XTest");
  }
  c->keys[0] = XKeysymToKeycode(c->display, XK_a);
  c->keys[1] = spare_key_code(c);
  c->backspace = XKeysymToKeycode(c->display, XK_BackSpace);
  c->control = XKeysymToKeycode(c->display, XK_Control_L);
  c->v = XKeysymToKeycode(c->display, XK_v);
  c->clipboard = XInternAtom(c->display, "CLIPBOARD", False);
  c->targets = XInternAtom(c->display, "TARGETS", False);
  c->utf8 = XInternAtom(c->display, "UTF8_STRING", False);
  c->text_plain = XInternAtom(c->display, "text/plain;charset=utf-8", False);
}

/* The program has started when the middle of its text area shows paper (each channel at least
 * 0xf7: not the black of the empty screen, nor the grey of a window whose page is not drawn yet)
 * and the text area stays the same for a second. */
static void wait_ready(Case* c) {
  const Rect middle = {c->search.x + c->search.w / 2, c->search.y + c->search.h / 2, 1, 1};
  const double deadline = now_ms() + 60000;
  for (;;) {
    XImage* pixel = grab(c, middle);
    const unsigned long value = XGetPixel(pixel, 0, 0) & 0xffffff;
    XDestroyImage(pixel);
    const int paper =
        ((value >> 16) & 0xff) >= 0xf7 && ((value >> 8) & 0xff) >= 0xf7 && (value & 0xff) >= 0xf7;
    if (paper && wait_stable(c, c->search, 1000, 10000)) {
      return;
    }
    if (now_ms() > deadline) {
      fail(c, "its text area did not show within 60 s");
    }
    sleep_ms(100);
  }
}

static void focus_and_paste(Case* c) {
  Display* d = c->display;
  wait_ready(c);
  const int x = c->search.x + c->search.w / 2, y = c->search.y + c->search.h / 2;
  XTestFakeMotionEvent(d, DefaultScreen(d), x, y, 0);
  XTestFakeButtonEvent(d, 1, True, 0);
  XTestFakeButtonEvent(d, 1, False, 0);
  XSync(d, False);
  sleep_ms(200);
  /* Without a window manager the keyboard follows the pointer unless a window has the focus. */
  Window root, child;
  int root_x, root_y, win_x, win_y;
  unsigned mask;
  XQueryPointer(d, DefaultRootWindow(d), &root, &child, &root_x, &root_y, &win_x, &win_y, &mask);
  if (child == None) {
    fail(c, "no window under the text area");
  }
  XSetInputFocus(d, child, RevertToParent, CurrentTime);
  /* The pointer leaves the window, so no hover look changes while keys are timed. */
  XTestFakeMotionEvent(d, DefaultScreen(d), DisplayWidth(d, DefaultScreen(d)) - 1,
                       DisplayHeight(d, DefaultScreen(d)) - 1, 0);
  XSync(d, False);
  sleep_ms(300);
  if (g_text_bytes == 0) {
    return;
  }
  c->clipboard_owner = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, c->clipboard, c->clipboard_owner, CurrentTime);
  XTestFakeKeyEvent(d, c->control, True, 0);
  tap(c, c->v);
  XTestFakeKeyEvent(d, c->control, False, 0);
  XFlush(d);
}

static void write_shot(Case* c, const char* folder, int chars) {
  Display* d = c->display;
  Rect screen = {0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
  XImage* image = grab(c, screen);
  char path[512];
  snprintf(path, sizeof path, "%s/%s-%d.ppm", folder, c->name, chars);
  FILE* file = fopen(path, "wb");
  if (file == NULL) {
    fail(c, "cannot write its picture");
  }
  fprintf(file, "P6\n%d %d\n255\n", screen.w, screen.h);
  const Rect r = c->region;
  for (int y = 0; y < screen.h; ++y) {
    for (int x = 0; x < screen.w; ++x) {
      unsigned long pixel = XGetPixel(image, x, y);
      const int inside_x = x >= r.x - 1 && x <= r.x + r.w,
                inside_y = y >= r.y - 1 && y <= r.y + r.h;
      const int frame = (inside_x && (y == r.y - 1 || y == r.y + r.h)) ||
                        (inside_y && (x == r.x - 1 || x == r.x + r.w));
      if (frame) {
        pixel = 0xff0000;
      }
      const unsigned char rgb[3] = {(pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff};
      fwrite(rgb, 1, 3, file);
    }
  }
  fclose(file);
  XDestroyImage(image);
}

/* Types one key and finds where the text area changed: that box, a little widened, is the
 * caret's region. False when the area, once settled, shows no difference. */
static int try_caret_once(Case* c) {
  XImage* before = grab(c, c->search);
  tap(c, c->keys[0]);
  for (const double deadline = now_ms() + 10000;;) {
    XImage* now = grab(c, c->search);
    const int changed = !same_image(before, now);
    XDestroyImage(now);
    if (changed) {
      break;
    }
    if (now_ms() > deadline) {
      fail(c, "a key changed nothing in the text area within 10 s (is it focused?)");
    }
    sleep_ms(10);
  }
  if (!wait_stable(c, c->search, 500, 30000)) {
    fail(c, "the text area did not settle after a key");
  }
  XImage* after = grab(c, c->search);
  int x0 = c->search.w, y0 = c->search.h, x1 = -1, y1 = -1;
  for (int y = 0; y < c->search.h; ++y) {
    for (int x = 0; x < c->search.w; ++x) {
      if (XGetPixel(before, x, y) != XGetPixel(after, x, y)) {
        x0 = x < x0 ? x : x0, x1 = x > x1 ? x : x1;
        y0 = y < y0 ? y : y0, y1 = y > y1 ? y : y1;
      }
    }
  }
  XDestroyImage(before);
  XDestroyImage(after);
  if (x1 < 0) {
    return 0;
  }
  const int pad = 2;
  c->region.x = c->search.x + (x0 > pad ? x0 - pad : 0);
  c->region.y = c->search.y + (y0 > pad ? y0 - pad : 0);
  c->region.w = x1 - x0 + 1 + 2 * pad;
  c->region.h = y1 - y0 + 1 + 2 * pad;
  return 1;
}

/* A change that leaves no difference once the area has settled was not the key's (a scroll bar
 * fading after the paste, say): then the key is typed again. The key is deleted by the caller. */
static void try_caret(Case* c) {
  for (int tries = 0; !try_caret_once(c); ++tries) {
    if (tries == 2) {
      fail(c, "a key changed nothing in the text area (is it focused?)");
    }
  }
}

/* The first key after the paste may scroll the text area to the caret, which changes all of it:
 * then the next try finds the caret's own line. */
static void find_caret(Case* c, const char* shots, int chars) {
  for (int tries = 0;; ++tries) {
    try_caret(c);
    if (c->region.h <= 60 || tries == 3) {
      break;
    }
    tap(c, c->backspace);
    wait_stable(c, c->search, 500, 30000);
  }
  if (c->region.h > 60) {
    /* Still timed: the first change anywhere in that box is the answer to the key. */
    fprintf(stderr, "key_to_pixel: %s: every key changed more than the caret's line\n", c->name);
  }
  if (shots != NULL) {
    write_shot(c, shots, chars);
  }
  tap(c, c->backspace);
  wait_stable(c, c->search, 500, 30000);
}

/* One key: the time from sending it to the first change of the caret's region, or -1. */
static double time_key(Case* c, int kind) {
  XImage* base = grab(c, c->region);
  const double start = now_ms();
  tap(c, c->keys[kind]);
  double seen = -1;
  while (now_ms() - start < 5000) {
    XImage* image = grab(c, c->region);
    const int changed = !same_image(base, image);
    XDestroyImage(image);
    if (changed) {
      seen = now_ms() - start;
      break;
    }
    usleep(200);
  }
  XDestroyImage(base);
  wait_stable(c, c->search, g_settle_ms, 30000);
  if (g_trace && seen >= 0) {
    fprintf(stderr, "trace %.3f %.3f %s %s %.3f\n", start, start + seen, c->name, kKindNames[kind],
            now_ms());
  }
  tap(c, c->backspace);
  wait_stable(c, c->search, g_settle_ms, 30000);
  return seen;
}

static void print_samples(const double* samples, int count) {
  printf("[");
  for (int i = 0; i < count; ++i) {
    printf("%s%.2f", i ? "," : "", samples[i]);
  }
  printf("]");
}

int main(int argc, char** argv) {
  int chars = -1, keys = 11;
  const char* shots = NULL;
  static Case cases[kMaxCases];
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--chars") == 0 && i + 1 < argc) {
      chars = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--keys") == 0 && i + 1 < argc) {
      keys = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--settle-ms") == 0 && i + 1 < argc) {
      g_settle_ms = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--trace") == 0) {
      g_trace = 1;
    } else if (strcmp(argv[i], "--shots") == 0 && i + 1 < argc) {
      shots = argv[++i];
    } else if (argv[i][0] != '-' && count < kMaxCases) {
      open_case(&cases[count++], argv[i]);
    } else {
      fprintf(stderr,
              "usage: key_to_pixel --chars N [--keys K] [--settle-ms S] [--shots DIR] [--trace] "
              "NAME=DISPLAY@X,Y,W,H ...\n");
      return 2;
    }
  }
  if (chars < 0 || count == 0 || keys < 1 || keys > kMaxKeys) {
    fprintf(stderr, "key_to_pixel: --chars, 1 to %d keys and at least one case are needed\n",
            kMaxKeys);
    return 2;
  }
  make_text((size_t)chars);
  for (int i = 0; i < count; ++i) {
    focus_and_paste(&cases[i]);
  }
  for (int i = 0; i < count; ++i) {
    if (!wait_stable(&cases[i], cases[i].search, 1000, 120000)) {
      fail(&cases[i], "the text area did not settle after the paste");
    }
    find_caret(&cases[i], shots, chars);
  }
  for (int round = 0; round < keys; ++round) {
    for (int kind = 0; kind < kKinds; ++kind) {
      for (int i = 0; i < count; ++i) {
        Case* c = &cases[(i + round) % count]; /* each case in every place of the round */
        const double ms = time_key(c, kind);
        if (ms < 0) {
          ++c->missed[kind];
        }
        c->samples[kind][round] = ms;
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    const Case* c = &cases[i];
    printf("{\"case\":\"%s\",\"chars\":%d,\"region\":[%d,%d,%d,%d]", c->name, chars, c->region.x,
           c->region.y, c->region.w, c->region.h);
    for (int kind = 0; kind < kKinds; ++kind) {
      printf(",\"%s\":", kKindNames[kind]);
      print_samples(c->samples[kind], keys);
    }
    printf("}\n");
    XCloseDisplay(c->display);
  }
  return 0;
}
