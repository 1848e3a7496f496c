/* Sends X input through XTest and prints, for each event, the time it was
 * sent in milliseconds since 1970 (the clock of the Windows side's probe
 * under Wine). Built with the host compiler by the tests that need it.
 *   input_sender COMMAND...
 * where COMMAND is "key:KEYSYM" (press and release), "move:X:Y", "click"
 * (left button) or "pause:MS". Prints "sent key KEYSYM TIME" and
 * "sent move X Y TIME". */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

static unsigned long long now_ms(void)
{
    struct timeval tv;
    gettimeofday(&tv, NULL);
    return (unsigned long long) tv.tv_sec * 1000ULL + (unsigned long long) tv.tv_usec / 1000ULL;
}

static void pause_ms(long ms)
{
    struct timespec ts = { ms / 1000, (ms % 1000) * 1000000L };
    nanosleep(&ts, NULL);
}

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(NULL);
    int ignored;
    if (display == NULL || !XTestQueryExtension(display, &ignored, &ignored, &ignored, &ignored)) {
        fprintf(stderr, "no display with XTest\n");
        return 1;
    }

    for (int i = 1; i < argc; ++i) {
        const char* command = argv[i];
        if (strncmp(command, "key:", 4) == 0) {
            KeyCode code = XKeysymToKeycode(display, XStringToKeysym(command + 4));
            if (code == 0) {
                fprintf(stderr, "unknown key %s\n", command + 4);
                return 1;
            }
            unsigned long long sent = now_ms();
            XTestFakeKeyEvent(display, code, True, CurrentTime);
            XSync(display, False);
            printf("sent key %s %llu\n", command + 4, sent);
            pause_ms(30);
            XTestFakeKeyEvent(display, code, False, CurrentTime);
            XSync(display, False);
        } else if (strncmp(command, "move:", 5) == 0) {
            int x = 0, y = 0;
            if (sscanf(command + 5, "%d:%d", &x, &y) != 2) {
                fprintf(stderr, "bad move %s\n", command);
                return 1;
            }
            unsigned long long sent = now_ms();
            XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
            XSync(display, False);
            printf("sent move %d %d %llu\n", x, y, sent);
        } else if (strcmp(command, "click") == 0) {
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            XSync(display, False);
            pause_ms(30);
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            XSync(display, False);
        } else if (strncmp(command, "pause:", 6) == 0) {
            pause_ms(atol(command + 6));
        } else {
            fprintf(stderr, "unknown command %s\n", command);
            return 1;
        }
        fflush(stdout);
    }

    XCloseDisplay(display);
    return 0;
}
