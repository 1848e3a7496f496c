#pragma once

#include <windows.h>

#include <string>

// A 2x2 bottom-up DIB with 32 bits per pixel, as the clipboard carries
// CF_DIB: the header followed by the pixels. Shared by the window probe and
// the clipboard tests.
inline std::string smallDib()
{
    BITMAPINFOHEADER header {};
    header.biSize = sizeof (header);
    header.biWidth = 2;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    const unsigned char pixels[16] = { 0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0xFF,
                                       0x70, 0x80, 0x90, 0xFF, 0xA0, 0xB0, 0xC0, 0xFF };
    return std::string (reinterpret_cast<const char*> (&header), sizeof (header))
         + std::string (reinterpret_cast<const char*> (pixels), sizeof (pixels));
}
