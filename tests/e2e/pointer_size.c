/* Prints the size of the mouse pointer's image as the X server shows it,
 * "WIDTHxHEIGHT". The end-to-end tests build it with the host compiler: the
 * busy pointer of the hook library is the only 44x27 image there is. */
#include <stdio.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

int main (void)
{
    Display* display = XOpenDisplay (NULL);
    if (display == NULL)
        return 1;

    XFixesCursorImage* image = XFixesGetCursorImage (display);
    if (image == NULL)
        return 1;

    printf ("%ux%u\n", (unsigned) image->width, (unsigned) image->height);
    XFree (image);
    XCloseDisplay (display);
    return 0;
}
