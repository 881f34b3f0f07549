#include "picture/CPngTarget.h"

#include "picture/PngFile.h"
#include "view/QuotedText.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// The longest name a file may have on the usual file systems, in bytes, and the longest suffix a
// temporary name adds: ".part" and two digits.
constexpr std::size_t kMostNameBytes = 255;
constexpr std::size_t kSuffixBytes = 7;
constexpr int kTemporaryNames = 100;

// What a file that is not a regular one is, in a message.
std::string KindOf(fs::file_type type)
{
    switch (type) {
    case fs::file_type::directory:
        return "a directory";
    case fs::file_type::character:
        return "a character device";
    case fs::file_type::block:
        return "a block device";
    case fs::file_type::fifo:
        return "a FIFO";
    case fs::file_type::socket:
        return "a socket";
    default:
        return "not a regular file";
    }
}

// The target's name cut so that a temporary name made of it stays within the longest name, at
// the start of a UTF-8 character.
std::string TemporaryStem(const std::string& name)
{
    std::size_t keep = std::min(name.size(), kMostNameBytes - kSuffixBytes);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0u) == 0x80u) {
        --keep;
    }
    return name.substr(0, keep);
}

}  // namespace

CPngTarget::~CPngTarget()
{
    Discard();
}

std::string CPngTarget::Refusal(const std::string& reason) const
{
    return "cannot write " + QuotedText(path_) + ": " + reason;
}

bool CPngTarget::Open(const std::string& path, std::string& error)
{
    Discard();
    path_ = path;
    if (path.empty()) {
        error = Refusal("a file's path is never empty");
        return false;
    }
    std::error_code failed;
    const fs::path given = fs::u8path(path);
    const fs::file_status link = fs::symlink_status(given, failed);
    target_ = given;
    permissions_.reset();
    if (fs::is_symlink(link)) {
        // A link is written through, and a link to nothing is refused rather than followed to
        // create a file where the user may not have meant one.
        target_ = fs::canonical(given, failed);
        if (failed) {
            std::error_code unread;
            const fs::path named = fs::read_symlink(given, unread);
            error = failed == std::errc::no_such_file_or_directory && !unread
                        ? Refusal("it is a symbolic link to " + QuotedText(named.u8string()) +
                                  ", which does not exist")
                        : Refusal(failed.message());
            return false;
        }
    }
    if (fs::exists(link)) {
        const fs::file_status status = fs::status(target_, failed);
        if (failed) {
            error = Refusal(failed.message());
            return false;
        }
        if (!fs::is_regular_file(status)) {
            error = Refusal(std::string(fs::is_symlink(link) ? "it is a symbolic link to " : "it is ") +
                            KindOf(status.type()) + ", not a regular file");
            return false;
        }
        permissions_ = status.permissions();
    }

    // The temporary file beside the target, so that the rename replaces it in one step, under
    // the first free name of NAME.part0, NAME.part1 and so on.
    const std::string stem = (target_.parent_path() / TemporaryStem(target_.filename().u8string())).u8string();
    for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
        const std::string name = stem + ".part" + std::to_string(attempt);
        const int descriptor = CreateNewFile(name);
        if (descriptor < 0 && errno == EEXIST) {
            continue;
        }
        if (descriptor < 0) {
            error = Refusal(std::strerror(errno));
            return false;
        }
        file_ = fdopen(descriptor, "wb");
        temporary_ = name;
        if (file_ == nullptr) {
            error = Refusal(std::strerror(errno));
            static_cast<void>(close(descriptor));
            Discard();
            return false;
        }
        return true;
    }
    error = Refusal("the temporary names beside it, " + PrintableText(stem) + ".part0 to .part" +
                    std::to_string(kTemporaryNames - 1) + ", are all taken");
    return false;
}

bool CPngTarget::Write(const CImage& image, const std::string& viewText, std::string& error)
{
    if (file_ == nullptr) {
        error = Refusal("it was not opened");
        return false;
    }
    std::string problem;
    bool written = WritePngStream(file_, image, viewText, problem);
    const bool closed = std::fclose(file_) == 0;
    const int closeError = errno;
    file_ = nullptr;
    if (written && !closed) {
        written = false;
        problem = std::strerror(closeError);
    }
    std::error_code failed;
    if (written && permissions_) {
        fs::permissions(fs::u8path(temporary_), *permissions_, failed);
    }
    if (written && !failed) {
        fs::rename(fs::u8path(temporary_), target_, failed);
    }
    if (written && !failed) {
        temporary_.clear();
        return true;
    }
    error = Refusal(written ? failed.message() : problem);
    Discard();
    return false;
}

void CPngTarget::Discard()
{
    if (file_ != nullptr) {
        static_cast<void>(std::fclose(file_));
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        std::error_code ignored;
        static_cast<void>(fs::remove(fs::u8path(temporary_), ignored));
        temporary_.clear();
    }
}
