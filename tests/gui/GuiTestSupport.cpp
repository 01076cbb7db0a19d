/*
 * Holds the stb image writer's implementation and uses it to write the plain PNG sheets that the
 * GUI tests load.
 */
#include "GuiTest.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

void GuiTest::writePng(const std::string& rel, int w, int h) {
    // Four bytes per pixel, each 255: opaque white.
    std::vector<unsigned char> px(size_t(w) * size_t(h) * 4, 255);
    ASSERT_NE(stbi_write_png((dir_ + rel).c_str(), w, h, 4, px.data(), w * 4), 0) << rel;
}
