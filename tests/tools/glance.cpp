// Screenshots of one region of a window at given gaps, each taken in well under a millisecond
// (ImageMagick's import takes a tenth of a second or more to start, longer than the moments a
// test wants to tell apart). For each gap, after sleeping it, prints the wall-clock time (seconds
// since the epoch, as bash's EPOCHREALTIME) just before and just after the shot, and the
// brightest value of any channel in the region.
//   kelvora_glance WINDOW-ID X Y WIDTH HEIGHT GAP-SECONDS...
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <thread>

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The brightest channel of any pixel in the image.
unsigned long brightest(XImage* image) {
  unsigned long most = 0;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      for (const unsigned long mask : {image->red_mask, image->green_mask, image->blue_mask}) {
        unsigned long value = pixel & mask;
        unsigned long top = mask;
        while (top != 0 && (top & 1) == 0) {
          value >>= 1;
          top >>= 1;
        }
        if (top != 0) value = value * 255 / top;
        if (value > most) most = value;
      }
    }
  }
  return most;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fputs("usage: kelvora_glance WINDOW-ID X Y WIDTH HEIGHT GAP-SECONDS...\n", stderr);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("kelvora_glance: no display\n", stderr);
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  const unsigned int width = static_cast<unsigned int>(std::atoi(argv[4]));
  const unsigned int height = static_cast<unsigned int>(std::atoi(argv[5]));
  for (int i = 6; i < argc; ++i) {
    std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[i])));
    const double before = now();
    XImage* image = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
    const double after = now();
    if (image == nullptr) {
      std::fputs("kelvora_glance: the window cannot be read\n", stderr);
      return 1;
    }
    std::printf("%.6f %.6f %lu\n", before, after, brightest(image));
    std::fflush(stdout);
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return 0;
}
