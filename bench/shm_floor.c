/* The floor under a window that presents 60 times a second: a window of the given size into
 * which a 64 x 64 area is sent from shared memory at each presentation, sleeping between, and
 * nothing else. Given PIXELS, each presentation also fills one square of about that many pixels
 * with a new colour: the cheapest way for the server to change as many pixels as a picture
 * does. Runs until killed. Usage: shm_floor WIDTH HEIGHT [PIXELS] */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <math.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

int main(int argc, char** argv) {
    const unsigned width = argc > 2 ? (unsigned)atoi(argv[1]) : 960;
    const unsigned height = argc > 2 ? (unsigned)atoi(argv[2]) : 720;
    const unsigned side = argc > 3 ? (unsigned)sqrt(atof(argv[3])) : 0;
    Display* display = XOpenDisplay(NULL);
    if (!display || !XShmQueryExtension(display)) return 1;
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height,
                                        0, 0, BlackPixel(display, screen));
    XMapWindow(display, window);
    XGCValues values = {.graphics_exposures = False};
    GC gc = XCreateGC(display, window, GCGraphicsExposures, &values);
    XShmSegmentInfo segment = {0};
    XImage* image =
        XShmCreateImage(display, DefaultVisual(display, screen),
                        (unsigned)DefaultDepth(display, screen), ZPixmap, NULL, &segment, 64, 64);
    segment.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * 64, IPC_CREAT | 0600);
    segment.shmaddr = image->data = shmat(segment.shmid, NULL, 0);
    XShmAttach(display, &segment);
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, NULL);
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (unsigned step = 0;; ++step) {
        for (int i = 0; i < 64 * 64; ++i)
            ((unsigned*)image->data)[i] = step * 0x010203u + (unsigned)i;
        const int x = (int)(step * 7 % (width - 64)), y = (int)(step * 5 % (height - 64));
        XShmPutImage(display, window, gc, image, 0, 0, x, y, 64, 64, False);
        if (side > 0 && side < width && side < height) {
            XSetForeground(display, gc, step * 0x030201u);
            XFillRectangle(display, window, gc, (int)(step * 3 % (width - side)),
                           (int)(step * 11 % (height - side)), side, side);
        }
        XFlush(display);
        next.tv_nsec += 1000000000L / 60;
        if (next.tv_nsec >= 1000000000L) next.tv_sec += 1, next.tv_nsec -= 1000000000L;
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    }
}
