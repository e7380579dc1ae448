/*
 * Gets each material's image into memory as RGBA and later writes it out as a PNG.
 * loadSceneTextures tries the images embedded in the scene first, then the disk, and records a
 * failure in the material's textureFault instead of stopping. A texture width of 0 is what the
 * writing functions take to mean that no image was had, so they report the fault and write
 * nothing. Writing passes through powerOfTwoImage, which works on a copy, so the loaded materials
 * keep their original sizes.
 */
#include "scene_textures.h"

#include <assimp/scene.h>
#include <stb_image.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "assets/file_bytes.h"
#include "assets/png_write.h"

namespace fs = std::filesystem;

namespace {

// Any format the image library reads, as RGBA; false with the reason.
bool decodeAnyImage(const uint8_t* bytes, size_t size, RgbaImage& image, std::string& fault)
{
    // The image library takes the size as an int, hence the INT_MAX limit. stbi_info reads only
    // the dimensions, so an oversized image is refused before memory for its pixels is allocated.
    int width = 0, height = 0, channels = 0;
    if (size == 0 || size > INT_MAX ||
        !stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels)) {
        fault = "is no image the tool can read";
        return false;
    }
    if (width <= 0 || height <= 0 || width > TEXTURE_SIDE_MAX || height > TEXTURE_SIDE_MAX) {
        fault = "is " + std::to_string(width) + " x " + std::to_string(height) + ", over 8192 pixels a side";
        return false;
    }
    // The last argument asks for 4 channels whatever the file holds, so the buffer is width *
    // height * 4 bytes; `channels` still gets the file's own count and is not used.
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        fault = "cannot be decoded";
        return false;
    }
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels, pixels + size_t{4} * static_cast<size_t>(width) * static_cast<size_t>(height));
    stbi_image_free(pixels);
    return true;
}

bool embeddedImage(const aiTexture& texture, RgbaImage& image, std::string& fault)
{
    if (texture.pcData == nullptr) {
        fault = "is embedded without pixels";
        return false;
    }
    // A height of 0: the file's bytes of a compressed image, mWidth of them.
    if (texture.mHeight == 0)
        return decodeAnyImage(reinterpret_cast<const uint8_t*>(texture.pcData), texture.mWidth, image, fault);
    if (texture.mWidth > static_cast<unsigned>(TEXTURE_SIDE_MAX) ||
        texture.mHeight > static_cast<unsigned>(TEXTURE_SIDE_MAX)) {
        fault = "is embedded over 8192 pixels a side";
        return false;
    }
    // With a height above 0, pcData holds plain texels, mWidth * mHeight of them. They are copied
    // member by member because aiTexel does not keep its bytes in RGBA order.
    image.width = static_cast<int32_t>(texture.mWidth);
    image.height = static_cast<int32_t>(texture.mHeight);
    image.pixels.clear();
    for (size_t i = 0; i < size_t{texture.mWidth} * texture.mHeight; ++i) {
        const aiTexel& texel = texture.pcData[i];
        image.pixels.insert(image.pixels.end(), {texel.r, texel.g, texel.b, texel.a});
    }
    return true;
}

// A texture reference as a file beside the model: glTF's are URIs, with
// %XX escapes.
std::string unescaped(const std::string& uri)
{
    // "maps%20a\wood.png" becomes "maps a/wood.png". A % without two hex digits after it is kept
    // as it is, so std::stoi is only given digits it can convert. Turning backslashes into slashes
    // lets filename() find the last part of a Windows path on other systems too.
    std::string out;
    for (size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(uri[i + 2]))) {
            out += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += uri[i] == '\\' ? '/' : uri[i];
        }
    }
    return out;
}

} // namespace

void loadSceneTextures(const aiScene& scene, const std::string& path, std::vector<SceneMaterial>& materials)
{
    for (SceneMaterial& material : materials) {
        if (material.textureFile.empty())
            continue;
        std::string fault;
        // Looked up by the reference as the file gives it, before any unescaping. Once an embedded
        // image is found the disk is not tried, even if that image cannot be decoded.
        const aiTexture* embedded = scene.GetEmbeddedTexture(material.textureFile.c_str());
        if (embedded != nullptr) {
            if (!embeddedImage(*embedded, material.texture, fault))
                material.textureFault = "the embedded image " + fault;
            continue;
        }
        fs::path file = unescaped(material.textureFile);
        // Relative names count from the model's folder, not from the folder the tool runs in; an
        // absolute path is tried as it stands first.
        if (file.is_relative())
            file = fs::path(path).parent_path() / file;
        std::error_code status;
        if (!fs::is_regular_file(file, status)) {
            // Many files name an image by a folder of the machine they came
            // from: the name alone, beside the model, is tried too.
            file = fs::path(path).parent_path() / fs::path(unescaped(material.textureFile)).filename();
            if (!fs::is_regular_file(file, status)) {
                material.textureFault = material.textureFile + " is not beside the file";
                continue;
            }
        }
        std::vector<uint8_t> bytes;
        std::string error;
        // Files over 256 MiB are refused before they are read. If file_size fails it returns the
        // largest value of its type, so that case ends here as well.
        if (fs::file_size(file, status) > (size_t(256) << 20) || !readFileBytes(file.string(), bytes, error)) {
            material.textureFault = material.textureFile + " cannot be read";
            continue;
        }
        if (!decodeAnyImage(bytes.data(), bytes.size(), material.texture, fault))
            material.textureFault = material.textureFile + " " + fault;
    }
}

bool writeMaterialTexture(const SceneMaterial& material, const std::string& png, std::string& line,
                          std::string& error)
{
    const std::string name = material.name.empty() ? "(no name)" : "\"" + material.name + "\"";
    if (material.textureFile.empty()) {
        line = "material " + name + ": no texture";
        return true;
    }
    if (material.texture.width == 0) {
        line = "material " + name + ": texture " + material.textureFault + ", so none is written";
        return true;
    }
    // Resizing changes the image in place, so it is done on a copy; the old sides are kept for the
    // summary line.
    RgbaImage image = material.texture;
    const int32_t width = image.width, height = image.height;
    const bool resized = powerOfTwoImage(image);
    if (!writePngFile(png, image.pixels.data(), image.pixels.size(), image.width, image.height, 4, error))
        return false;
    line = "material " + name + ": texture " + material.textureFile + " -> " + png;
    if (resized)
        line += " (resized from " + std::to_string(width) + " x " + std::to_string(height) + " to " +
                std::to_string(image.width) + " x " + std::to_string(image.height) + ", a power of two each side)";
    return true;
}

bool writeModelTexture(const std::vector<SceneMaterial>& materials, const std::string& model, std::string& png,
                       std::string& error)
{
    // "a/tree.tmf" gives "a/tree.png".
    const std::string target = fs::path(model).replace_extension(".png").string();
    png.clear();
    for (const SceneMaterial& material : materials) {
        std::string line;
        // The first material with a decoded image takes the one PNG; `png` is set only after the
        // write succeeds, so it stays empty on failure.
        if (png.empty() && material.texture.width > 0) {
            if (!writeMaterialTexture(material, target, line, error))
                return false;
            png = target;
        } else if (!png.empty() && !material.textureFile.empty()) {
            line = "warning: material \"" + material.name + "\": texture " + material.textureFile +
                   " is left out; a model shows one texture";
        } else if (!writeMaterialTexture(material, target, line, error)) {
            return false;
        }
        std::printf("%s\n", line.c_str());
    }
    return true;
}

namespace {

int nearestPowerOfTwo(int side)
{
    // 100 lies between 64 and 128 and goes to 128 (28 away against 36); 90 goes to 64. A tie such
    // as 96 goes up. A side of 1 stays 1.
    int power = 1;
    while (power < side && power < TEXTURE_SIDE_MAX)
        power *= 2;
    // The nearer of the two around it.
    return power > side && power / 2 >= 1 && side - power / 2 < power - side ? power / 2 : power;
}

} // namespace

bool powerOfTwoImage(RgbaImage& image)
{
    const int width = nearestPowerOfTwo(image.width);
    const int height = nearestPowerOfTwo(image.height);
    if (width == image.width && height == image.height)
        return false;
    std::vector<uint8_t> pixels(size_t{4} * static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Maps the centre of an output row to the source. From 3 rows to 4, row 1 gives 1.5 * 3 /
        // 4 - 0.5 = 0.625, a blend of rows 0 and 1. Row 0 would give -0.125, so it is held at 0.
        const double sy = std::max(0.0, (y + 0.5) * image.height / height - 0.5);
        const int y0 = std::min(static_cast<int>(sy), image.height - 1);
        // At the last source row both samples are the same row, so the blend has no effect and
        // nothing past the end is read.
        const int y1 = std::min(y0 + 1, image.height - 1);
        const double fy = sy - y0;
        for (int x = 0; x < width; ++x) {
            const double sx = std::max(0.0, (x + 0.5) * image.width / width - 0.5);
            const int x0 = std::min(static_cast<int>(sx), image.width - 1);
            const int x1 = std::min(x0 + 1, image.width - 1);
            const double fx = sx - x0;
            for (int c = 0; c < 4; ++c) {
                const auto at = [&](int px, int py) {
                    return static_cast<double>(
                        image.pixels[(static_cast<size_t>(py) * static_cast<size_t>(image.width) + static_cast<size_t>(px)) * 4 +
                                     static_cast<size_t>(c)]);
                };
                const double top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
                const double bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
                pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 +
                       static_cast<size_t>(c)] = static_cast<uint8_t>(std::lround(top + (bottom - top) * fy));
            }
        }
    }
    // The sides change only now, because the sampling above reads the old pixels through the old
    // width.
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    return true;
}
