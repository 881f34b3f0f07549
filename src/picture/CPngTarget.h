#pragma once

#include "picture/CImage.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

// Where a PNG picture goes, made ready before the picture is computed, so that a target that
// cannot take it is told at once and not after a long render. The picture is written into a
// temporary file beside the file that the path names, and renamed over it once complete: an
// existing file is never left half-written, and a failed or interrupted write leaves it as it
// was. A path that names a symbolic link writes the regular file the link names, and the link
// stays; an existing file keeps its permissions. Anything else that exists there, a directory,
// a device, a FIFO, a socket or a link to one of them or to nothing, is refused.
class CPngTarget {
public:
    CPngTarget() = default;
    // Removes the temporary file unless the picture was written.
    ~CPngTarget();
    CPngTarget(const CPngTarget&) = delete;
    CPngTarget& operator=(const CPngTarget&) = delete;

    // Checks the target and creates the temporary file beside it. Returns false, with a one-line
    // message in error, when the picture cannot go there; nothing is left behind then.
    bool Open(const std::string& path, std::string& error);
    // The temporary file's path while it exists, empty before Open and after Write.
    const std::string& TemporaryPath() const { return temporary_; }
    // Writes the picture with the view's text into the temporary file and renames it over the
    // target. Returns false, with a one-line message in error, when that fails; the temporary
    // file is removed then and the target is as it was.
    bool Write(const CImage& image, const std::string& viewText, std::string& error);

private:
    // The path as given, for messages.
    std::string path_;
    // The file the picture replaces or creates: the path, or the file its link names.
    std::filesystem::path target_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    // An existing target's permissions, which the picture takes over.
    std::optional<std::filesystem::perms> permissions_;

    // The message for a target that cannot take the picture, because of reason.
    std::string Refusal(const std::string& reason) const;
    // Closes and removes the temporary file.
    void Discard();
};
