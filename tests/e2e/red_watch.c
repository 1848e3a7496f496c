/* Watches a rectangle of the X screen for red pixels, for colour changes
 * that last too short for a screenshot taken now and then on a busy machine.
 *
 *   red_watch X Y WIDTH HEIGHT SECONDS MIN_PIXELS SCREEN.ppm
 *
 * Prints "ready" once it has read the rectangle a first time, then reads it
 * again and again. As soon as at least MIN_PIXELS of it are red (red above
 * green and above blue by more than 30 % of full scale) it writes the whole
 * screen of that moment to SCREEN.ppm, prints "seen N" and exits with 0.
 * After SECONDS without that it prints "never" and exits with 1. The
 * end-to-end tests build it with the host compiler. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

static double now (void)
{
    struct timespec t;
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (double) t.tv_sec + (double) t.tv_nsec / 1e9;
}

static void channels (XImage* image, unsigned long pixel, int* r, int* g, int* b)
{
    *r = (int) ((pixel & image->red_mask) >> __builtin_ctzl (image->red_mask));
    *g = (int) ((pixel & image->green_mask) >> __builtin_ctzl (image->green_mask));
    *b = (int) ((pixel & image->blue_mask) >> __builtin_ctzl (image->blue_mask));
}

static int redPixels (XImage* image)
{
    int count = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
        {
            int r, g, b;
            channels (image, XGetPixel (image, x, y), &r, &g, &b);
            if (r - g > 76 && r - b > 76)
                ++count;
        }
    return count;
}

static int writeScreen (Display* display, const char* path)
{
    Window root = DefaultRootWindow (display);
    XWindowAttributes attributes;
    XGetWindowAttributes (display, root, &attributes);
    XImage* image = XGetImage (display, root, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height,
                               AllPlanes, ZPixmap);
    FILE* file = fopen (path, "wb");
    if (image == NULL || file == NULL)
        return 1;
    fprintf (file, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
        {
            int r, g, b;
            channels (image, XGetPixel (image, x, y), &r, &g, &b);
            fputc (r, file);
            fputc (g, file);
            fputc (b, file);
        }
    fclose (file);
    XDestroyImage (image);
    return 0;
}

int main (int argc, char** argv)
{
    if (argc != 8)
    {
        fprintf (stderr, "usage: red_watch X Y WIDTH HEIGHT SECONDS MIN_PIXELS SCREEN.ppm\n");
        return 2;
    }
    const int x = atoi (argv[1]), y = atoi (argv[2]);
    const unsigned width = (unsigned) atoi (argv[3]), height = (unsigned) atoi (argv[4]);
    const double seconds = atof (argv[5]);
    const int minimum = atoi (argv[6]);

    Display* display = XOpenDisplay (NULL);
    if (display == NULL)
        return 2;
    Window root = DefaultRootWindow (display);

    const double end = now() + seconds;
    int first = 1;
    do
    {
        XImage* image = XGetImage (display, root, x, y, width, height, AllPlanes, ZPixmap);
        if (image == NULL)
            return 2;
        const int red = redPixels (image);
        XDestroyImage (image);
        if (first)
        {
            printf ("ready\n");
            fflush (stdout);
            first = 0;
        }
        if (red >= minimum)
        {
            const int status = writeScreen (display, argv[7]);
            printf ("seen %d\n", red);
            return status;
        }
        const struct timespec pause = { 0, 2000000 };
        nanosleep (&pause, NULL);
    } while (now() < end);

    printf ("never\n");
    return 1;
}
