#include "picture/PngFile.h"

#include "picture/CPngTarget.h"
#include "view/QuotedText.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace {

#ifndef O_BINARY
constexpr int O_BINARY = 0;
#endif

// Where libpng's bytes go, and the system's reason when they could not.
struct CSink {
    std::FILE* file = nullptr;
    int error = 0;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<CSink*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, sink->file) != length) {
        sink->error = errno;
        png_error(png, "the file could not be written");
    }
}

void FlushBytes(png_structp png)
{
    auto* sink = static_cast<CSink*>(png_get_io_ptr(png));
    if (std::fflush(sink->file) != 0) {
        sink->error = errno;
        png_error(png, "the file could not be written");
    }
}

// libpng reports an error by jumping back to png_write's setjmp; its message is kept here.
void KeepError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Writes the PNG stream into sink; false with libpng's message when it fails. Nothing here has a
// destructor, as libpng's errors jump out of its calls.
bool WriteStream(CSink& sink, const CImage& image, const std::vector<png_bytep>& rows,
                 const std::string& viewText, std::string& error)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, KeepError,
                                              IgnoreWarning);
    if (png == nullptr) {
        error = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // libpng has no other way to report an error than a jump back here.
    // NOLINTNEXTLINE(cert-err52-cpp)
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        if (error.empty()) {
            error = "libpng could not start";
        }
        return false;
    }
    png_set_write_fn(png, &sink, WriteBytes, FlushBytes);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()),
                 static_cast<png_uint_32>(image.Height()), 8,
                 image.Channels() == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<png_charp>(kViewKeyword);
    text.text = const_cast<png_charp>(viewText.c_str());
    text.text_length = viewText.size();
    png_set_text(png, info, &text, 1);
    png_set_rows(png, info, const_cast<png_bytepp>(rows.data()));
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

int CreateNewFile(const std::string& path)
{
    // Windows' narrow file functions would read a UTF-8 path in the ANSI code page, so that a
    // name beyond ASCII named another file or none.
#ifdef _WIN32
    try {
        return _wopen(std::filesystem::u8path(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_BINARY,
                      _S_IREAD | _S_IWRITE);
    } catch (const std::filesystem::filesystem_error&) {
        errno = EILSEQ;
        return -1;
    }
#else
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_BINARY, 0666);
#endif
}

bool WritePngStream(std::FILE* file, const CImage& image, const std::string& viewText,
                    std::string& problem)
{
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.Height()));
    const std::size_t stride =
        static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Channels());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        rows[row] = const_cast<png_bytep>(image.Bytes().data() + row * stride);
    }
    CSink sink{file, 0};
    std::string message;
    if (!WriteStream(sink, image, rows, viewText, message)) {
        // The system's reason, such as a full disk, says more than libpng's own words for it.
        problem = sink.error != 0 ? std::strerror(sink.error) : message;
        return false;
    }
    if (std::fflush(file) != 0 || std::ferror(file) != 0) {
        problem = std::strerror(errno);
        return false;
    }
    return true;
}

bool WritePngFile(const std::string& path, const CImage& image, const std::string& viewText,
                  std::string& error)
{
    CPngTarget target;
    return target.Open(path, error) && target.Write(image, viewText, error);
}

EReserved ReserveNewFile(const std::string& path, std::string& error)
{
    const int descriptor = CreateNewFile(path);
    if (descriptor < 0) {
        if (errno == EEXIST) {
            return EReserved::Exists;
        }
        error = "cannot write " + QuotedText(path) + ": " + std::strerror(errno);
        return EReserved::Failed;
    }
    // The empty file holds the name until the picture is renamed over it; closing a file that
    // nothing was written to loses nothing, whatever close says.
    close(descriptor);
    return EReserved::Created;
}
