// Build-time tool: decodes a PNG into a C++ source holding its RGBA pixels as constant data, so
// the program carries the default window icon without an image decoder.
//   icon_to_cpp <input.png> <output.cpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <input.png> <output.cpp>\n", argv[0]);
        return 2;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "%s: %s\n", argv[1], image.message);
        return 1;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    // Positive row stride: rows stay in the order they are stored in the file.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], image.message);
        return 1;
    }

    std::string out = "// Generated from " + std::filesystem::path(argv[1]).filename().string() +
                      " at build time; do not edit.\n"
                      "#include <cstddef>\n#include <cstdint>\n\n"
                      "namespace corvanta::config::generated {\n\n";
    out += "extern const std::uint32_t default_icon_width = " + std::to_string(image.width) + ";\n";
    out += "extern const std::uint32_t default_icon_height = " + std::to_string(image.height) + ";\n";
    out += "extern const std::size_t default_icon_size = " + std::to_string(pixels.size()) + ";\n";
    out += "extern const std::uint8_t default_icon_rgba[" + std::to_string(pixels.size()) + "] = {";
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        out += (i % 16 == 0) ? "\n    " : " ";
        out += std::to_string(pixels[i]) + ",";
    }
    out += "\n};\n\n} // namespace corvanta::config::generated\n";

    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out;
    if (!file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
