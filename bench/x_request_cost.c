/* What one request of each kind the window canvases send costs the X server and this client:
 * CPU nanoseconds per request (server, from /proc/SERVER_PID/task/.../schedstat, and this
 * process), sending a kind in batches of 100 with a round trip after each, into a window of its
 * own. The round trip's own cost is measured too ("sync") and taken off the others.
 * Usage: x_request_cost SERVER_PID [BATCHES] */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Sums the first schedstat number, nanoseconds spent on a CPU, over the threads the process has
   now, so work off the server's main thread counts too. A task directory that cannot be opened
   gives 0. */
static long long schedstat_of(int pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", pid);
    DIR* tasks = opendir(path);
    if (!tasks) return 0;
    long long sum = 0;
    for (struct dirent* task; (task = readdir(tasks));) {
        if (task->d_name[0] == '.') continue;
        char file[320];
        /* A 255-byte entry name still fits: 6 + 11 + 6 + 255 + 10 and the final zero make 289 of
           the 320 bytes. */
        snprintf(file, sizeof file, "/proc/%d/task/%s/schedstat", pid, task->d_name);
        FILE* f = fopen(file, "r");
        long long ns = 0;
        if (f && fscanf(f, "%lld", &ns) == 1) sum += ns;
        if (f) fclose(f);
    }
    closedir(tasks);
    return sum;
}

static long long own_cpu(void) {
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

enum { per_batch = 1000 };
static Display* display;
static Window window;
static GC gc;
static XImage* image;
static unsigned pixels[64 * 64];
static unsigned step;

/* One request (or a pair, where said) of the kind. */
static void send_one(int kind) {
    /* x stays in 0 to 899 and y in 0 to 659, so the row of ten squares ends by 899 + 54 + 3 = 956,
       inside the 960-pixel width. */
    const int x = (int)(step * 37 % 900), y = (int)(step * 11 % 660);
    ++step;
    XRectangle rects[10];
    switch (kind) {
    case 0:
        XNoOp(display);
        break;
    case 1:
        XFillRectangle(display, window, gc, x, y, 3, 3);
        break;
    case 2:
        /* step differs on each call, so the GC really changes and Xlib has to send that change
           ahead of the fill: this kind is a pair. */
        XSetForeground(display, gc, step * 0x010203u);
        XFillRectangle(display, window, gc, x, y, 3, 3);
        break;
    case 3:
        for (int i = 0; i < 10; ++i)
            rects[i] = (XRectangle){(short)(x + 6 * i), (short)y, 3, 3};
        XFillRectangles(display, window, gc, rects, 10);
        break;
    case 4:
        XFillRectangle(display, window, gc, x, y, 30, 30);
        break;
    case 5:
        /* The put kinds reshape the one shared image over the same pixels. bytes_per_line must
           follow the width, here 17 * 4 = 68, or rows would be read from the wrong offsets. */
        image->width = 17;
        image->height = 1;
        image->bytes_per_line = 17 * 4;
        XPutImage(display, window, gc, image, 0, 0, x, y, 17, 1);
        break;
    case 6:
        image->width = 9;
        image->height = 5;
        image->bytes_per_line = 9 * 4;
        XPutImage(display, window, gc, image, 0, 0, x, y, 9, 5);
        break;
    case 7:
        image->width = 64;
        image->height = 16;
        image->bytes_per_line = 64 * 4;
        XPutImage(display, window, gc, image, 0, 0, x, y, 64, 16);
        break;
    }
}

/* In the order of the cases in send_one. The number of names also sets how many kinds main runs,
   so a new case needs its name at the same position. */
static const char* names[] = {
    "no-op",   "fill 3x3",  "set colour + fill 3x3", "fill 10 x 3x3", "fill 30x30", "put 17x1",
    "put 9x5", "put 64x16",
};

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int server = atoi(argv[1]);
    const int batches = argc > 2 ? atoi(argv[2]) : 2000;
    display = XOpenDisplay(NULL);
    if (!display) return 1;
    const int screen = DefaultScreen(display);
    window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 960, 720, 0, 0,
                                 BlackPixel(display, screen));
    XMapWindow(display, window);
    XGCValues values = {.graphics_exposures = False};
    gc = XCreateGC(display, window, GCGraphicsExposures, &values);
    image = XCreateImage(display, DefaultVisual(display, screen),
                         (unsigned)DefaultDepth(display, screen), ZPixmap, 0, (char*)pixels, 64, 64,
                         32, 64 * 4);
    for (int i = 0; i < 64 * 64; ++i)
        pixels[i] = (unsigned)i * 0x010101u;
    XSync(display, False);
    double sync_server = 0, sync_client = 0;
    /* Kind -1 sends round trips alone and must run first, because its averages are subtracted from
       those of the later kinds. */
    for (int kind = -1; kind < (int)(sizeof names / sizeof *names); ++kind) {
        const long long s0 = schedstat_of(server), c0 = own_cpu();
        for (int b = 0; b < batches; ++b) {
            if (kind >= 0)
                for (int i = 0; i < per_batch; ++i)
                    send_one(kind);
            /* Waits until the server has handled the whole batch, so its work falls between the
               two CPU readings. */
            XSync(display, False);
        }
        const double s = (double)(schedstat_of(server) - s0) / batches;
        const double c = (double)(own_cpu() - c0) / batches;
        if (kind < 0) {
            sync_server = s, sync_client = c;
            printf("%-24s server %7.0f ns client %7.0f ns per round trip\n", "round trip", s, c);
            continue;
        }
        /* With 1,020,000 ns for a batch and 20,000 ns for its round trip, 1000 requests cost 1000
           ns each. */
        printf("%-24s server %7.0f ns client %7.0f ns per request\n", names[kind],
               (s - sync_server) / per_batch, (c - sync_client) / per_batch);
    }
    /* XDestroyImage would free the data, but pixels is a static array, so the image must let go of
       it first. */
    image->data = NULL;
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
