/*
 * Converts between 0xAARRGGBB pictures in memory and 8-bit PNG files through libpng. Both
 * directions open the file under an owning pointer, create libpng's two structures, set the return
 * point for its errors and pass the whole image through a table of row pointers into one byte
 * buffer. Failures of the file or of libpng leave as std::runtime_error with the path. Alpha is
 * dropped on writing and set to 0xFF on reading, so only opaque pictures survive a round trip
 * unchanged.
 */
#include "PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Closes the file on the way out of a failed write, which is already being reported; the file
// that was written completely is closed, and checked, by WritePngFile itself.
struct FileCloser {
    void operator()(std::FILE* file) const { (void)std::fclose(file); }
};

}  // namespace

void WritePngFile(const std::string& path, const Picture& picture)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        throw std::runtime_error("cannot open " + path + " for writing");
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // One test covers both structures: without png no info is created, and the destroy call
    // accepts a null png.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng could not start writing " + path);
    }

    // The rows are built before libpng may jump back here, so that no object with a destructor
    // is skipped by the longjmp.
    std::vector<png_byte> rgb(static_cast<std::size_t>(picture.width) * picture.height * 3);
    // The buffer is sized from width and height but filled by the pixel count, so the picture must
    // hold exactly width * height pixels.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint32_t pixel = picture.pixels[i];
        // The cast keeps the low 8 bits: 0xFF102030 is stored as 0x10, 0x20, 0x30.
        rgb[i * 3 + 0] = static_cast<png_byte>(pixel >> 16);
        rgb[i * 3 + 1] = static_cast<png_byte>(pixel >> 8);
        rgb[i * 3 + 2] = static_cast<png_byte>(pixel);
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        rows[static_cast<std::size_t>(y)] = &rgb[static_cast<std::size_t>(y) * picture.width * 3];
    }

    // libpng reports an error only by a longjmp back to here.
    if (setjmp(png_jmpbuf(png))) {  // NOLINT(cert-err52-cpp)
        // The throw closes the file through its owner, but libpng's structures have none and are
        // destroyed by hand.
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed while writing " + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);

    // Closing writes what is still buffered and can report an error of its own, so the file is
    // only known to be complete once fclose succeeds.
    if (std::fclose(file.release()) != 0) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Sets text to the content of the text chunk with this keyword, the last one if several match, or
// leaves it empty if none does.
Picture ReadPngFile(const std::string& path, const std::string& keyword, std::string& text)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        throw std::runtime_error("cannot open " + path);
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw std::runtime_error("libpng could not start reading " + path);
    }
    Picture picture;
    std::vector<png_byte> bytes;
    std::vector<png_bytep> rows;
    text.clear();
    if (setjmp(png_jmpbuf(png))) {  // NOLINT(cert-err52-cpp)
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error("libpng failed while reading " + path);
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    const int type = png_get_color_type(png, info);
    // 0 marks the colour types that are refused rather than converted: palette images and those
    // with an alpha channel.
    const int channels = type == PNG_COLOR_TYPE_GRAY ? 1 : type == PNG_COLOR_TYPE_RGB ? 3 : 0;
    if (channels == 0 || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error(path + " is not an 8-bit grey or RGB PNG");
    }
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    bytes.resize(static_cast<std::size_t>(picture.width) * picture.height * channels);
    rows.resize(static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        rows[static_cast<std::size_t>(y)] =
            &bytes[static_cast<std::size_t>(y) * picture.width * channels];
    }
    png_read_image(png, rows.data());
    // Passing info lets libpng also collect text chunks that follow the image data, so the text is
    // looked up only afterwards.
    png_read_end(png, info);
    png_textp chunks = nullptr;
    const int count = png_get_text(png, info, &chunks, nullptr);
    for (int i = 0; i < count; ++i) {
        if (keyword == chunks[i].key) {
            text.assign(chunks[i].text, chunks[i].text_length);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);

    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        // A grey pixel's one byte serves as red, green and blue: 0x80 becomes 0xFF808080.
        const png_byte* pixel = &bytes[i * channels];
        const std::uint32_t red = pixel[0];
        const std::uint32_t green = pixel[channels == 1 ? 0 : 1];
        const std::uint32_t blue = pixel[channels == 1 ? 0 : 2];
        picture.pixels[i] = 0xFF000000u | red << 16 | green << 8 | blue;
    }
    return picture;
}
