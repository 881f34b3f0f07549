#include "picture/PngFile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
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

// Creates a file that must not exist yet, for writing; -1 with errno set when it cannot. Paths
// are UTF-8, as the command line and the window give them; Windows' narrow file functions would
// read them in the ANSI code page, so that a name beyond ASCII named another file or none.
int CreateNew(const std::string& path)
{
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

// Removes a file this code created, whose name CreateNew has already taken.
void RemoveCreated(const std::string& path)
{
    std::error_code ignored;
    static_cast<void>(std::filesystem::remove(std::filesystem::u8path(path), ignored));
}

// A new file beside the target, created so that it cannot be another process's file: the first
// free name of path.part0, path.part1 and so on. Returns null with errno set when none can be
// made.
std::FILE* CreateBeside(const std::string& path, std::string& created)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = path + ".part" + std::to_string(attempt);
        const int descriptor = CreateNew(created);
        if (descriptor >= 0) {
            std::FILE* file = fdopen(descriptor, "wb");
            if (file == nullptr) {
                static_cast<void>(close(descriptor));
                RemoveCreated(created);
            }
            return file;
        }
        if (errno != EEXIST) {
            return nullptr;
        }
    }
    return nullptr;
}

// libpng reports an error by jumping back to png_write's setjmp; its message is kept here.
void KeepError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Writes the PNG stream to file; false with a message when libpng fails. Nothing here has a
// destructor, as libpng's errors jump out of its calls.
bool WriteStream(std::FILE* file, const CImage& image, const std::vector<png_bytep>& rows,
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
    png_init_io(png, file);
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

EReserved ReserveNewFile(const std::string& path, std::string& error)
{
    const int descriptor = CreateNew(path);
    if (descriptor < 0) {
        if (errno == EEXIST) {
            return EReserved::Exists;
        }
        error = "cannot write " + path + ": " + std::strerror(errno);
        return EReserved::Failed;
    }
    // The empty file holds the name until the picture is renamed over it; closing a file that
    // nothing was written to loses nothing, whatever close says.
    close(descriptor);
    return EReserved::Created;
}

bool WritePngFile(const std::string& path, const CImage& image, const std::string& viewText,
                  std::string& error)
{
    std::string partial;
    std::FILE* file = CreateBeside(path, partial);
    if (file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.Height()));
    const std::size_t stride =
        static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Channels());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        rows[row] = const_cast<png_bytep>(image.Bytes().data() + row * stride);
    }
    std::string problem;
    const bool written = WriteStream(file, image, rows, viewText, problem);
    const bool flushed = written && std::fflush(file) == 0 && std::ferror(file) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(file) == 0;
    std::error_code renamed;
    if (written && flushed && closed) {
        std::filesystem::rename(std::filesystem::u8path(partial), std::filesystem::u8path(path),
                                renamed);
        if (!renamed) {
            return true;
        }
    }
    RemoveCreated(partial);
    if (!written) {
        error = "cannot write " + path + ": " + problem;
    } else if (!flushed || !closed) {
        error = "cannot write " + path + ": " + std::strerror(flushed ? errno : flushError);
    } else {
        error = "cannot write " + path + ": " + renamed.message();
    }
    return false;
}
