// PNG files of RGBA pictures (the window's screenshots), through stb_image_write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace app {

// `rgba` holds width × height pixels, top row first. False when the file cannot be written.
bool WritePngFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba,
                  int width, int height);

}  // namespace app
