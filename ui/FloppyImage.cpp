#include "ui/FloppyImage.h"

#include <array>

namespace {

// K black outline and shutter, O olive body, W white label, G light grey (the write-protect
// notch, the shutter's window and the edge along the bottom and right).
// clang-format off
constexpr std::array<const char*, 15> Pixels = {
    "KKKKKKKKKKKKKKK",
    "KOOWWWWWWWWOGKG",
    "KOOWWWWWWWWOGKG",
    "KOOWWWWWWWWOOKG",
    "KOOWWWWWWWWOOKG",
    "KOOWWWWWWWWOOKG",
    "KOOWWWWWWWWOOKG",
    "KOOOOOOOOOOOOKG",
    "KOOOOOOOOOOOOKG",
    "KOOOKKKKKKKOOKG",
    "KOOOKKKKGGKOOKG",
    "KOOOKKKKGGKOOKG",
    "KOOOKKKKGGKOOKG",
    "GKKKKKKKKKKKKKG",
    "GGGGGGGGGGGGGGG",
};
// clang-format on

QRgb ColourOf(char pixel)
{
    switch (pixel) {
    case 'O':
        return qRgb(128, 128, 0);
    case 'W':
        return qRgb(255, 255, 255);
    case 'G':
        return qRgb(192, 192, 192);
    default:
        return qRgb(0, 0, 0);
    }
}

} // namespace

QImage FloppyImage()
{
    QImage image(15, 15, QImage::Format_RGB888);
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 15; ++x)
            image.setPixel(x, y, ColourOf(Pixels[y][x]));
    }
    return image;
}
