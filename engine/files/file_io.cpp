#include "engine/files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "engine/core/log.h"

namespace engine {
namespace {

std::string errnoText(int code) {
    return std::generic_category().message(code);
}

Status failWrite(const std::filesystem::path& path, const std::string& why) {
    Log::error("files: could not write " + path.string() + " (" + why +
               "); check that the folder exists, is writable and the disk has space");
    return Status::failure(why);
}

// Writes every byte to fd, retrying short writes and interruptions; returns 0 or the errno.
int writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// A name in the target's folder no other writer in this or another process will pick at the same time.
std::filesystem::path temporaryFor(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path tmp = path;
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return tmp;
}

// Reads the whole file; a missing file is a failure without a log line.
template <class Container>
Result<Container> readWhole(const std::filesystem::path& path) {
    auto fail = [&](int code) {
        std::string why = errnoText(code);
        Log::error("files: could not read " + path.string() + " (" + why +
                   "); check that it is a readable file");
        return Result<Container>::failure(std::move(why));
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Result<Container>::failure("file not found");
        return fail(errno);
    }
    // Read until end of file rather than trusting the size: the file may change while we read.
    constexpr std::size_t kChunk = 64 * 1024;  // bytes per read call
    Container data;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        data.reserve(static_cast<std::size_t>(info.st_size) + kChunk);

    int code = 0;
    for (;;) {
        std::size_t used = data.size();
        data.resize(used + kChunk);
        ssize_t n = ::read(fd, data.data() + used, kChunk);
        int readErrno = errno;
        data.resize(used + static_cast<std::size_t>(n > 0 ? n : 0));
        if (n > 0) continue;
        if (n == 0) break;
        if (readErrno == EINTR) continue;
        code = readErrno;
        break;
    }
    ::close(fd);
    if (code != 0) return fail(code);
    return Result<Container>::success(std::move(data));
}

}  // namespace

bool fileExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool removeFile(const std::filesystem::path& path) {
    std::error_code ec;
    bool removed = std::filesystem::remove(path, ec);
    if (ec) {
        Log::error("files: could not delete " + path.string() + " (" + ec.message() +
                   "); check its folder's permissions");
        return false;
    }
    return removed;
}

namespace {

// What a non-regular file at path is, for the refusal; empty for a regular file or nothing there.
std::string notRegularKind(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    if (S_ISDIR(info.st_mode)) return "a folder";
    if (S_ISFIFO(info.st_mode)) return "a FIFO";
    if (S_ISLNK(info.st_mode)) return "a symbolic link";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
    if (S_ISSOCK(info.st_mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

Status writeFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // The rename would replace whatever is there; only a regular file is ours to replace.
    if (const std::string kind = notRegularKind(path); !kind.empty()) {
        return failWrite(path, path.string() + " exists and is " + kind + ", not a regular file");
    }
    std::filesystem::path tmp = temporaryFor(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return failWrite(path, errnoText(errno));

    // fsync before rename: otherwise after a power cut the rename may survive while the data does not.
    int code = writeAll(fd, bytes);
    if (code == 0 && ::fsync(fd) != 0) code = errno;
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) code = errno;
    if (code != 0) {
        ::unlink(tmp.c_str());
        return failWrite(path, errnoText(code));
    }

    // Make the rename itself durable; a failure here leaves a complete file, so it is not an error.
    std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return Status::success();
}

Status writeFileText(const std::filesystem::path& path, std::string_view text) {
    return writeFileBytes(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path) {
    return readWhole<std::vector<std::uint8_t>>(path);
}

Result<std::string> readFileText(const std::filesystem::path& path) {
    return readWhole<std::string>(path);
}

Result<std::filesystem::file_time_type> fileWriteTime(const std::filesystem::path& path) {
    std::error_code ec;
    auto time = std::filesystem::last_write_time(path, ec);
    if (ec) {
        if (ec != std::errc::no_such_file_or_directory) {
            Log::error("files: could not read the write time of " + path.string() + " (" + ec.message() +
                       "); check its folder's permissions");
        }
        return Result<std::filesystem::file_time_type>::failure(ec.message());
    }
    return Result<std::filesystem::file_time_type>::success(time);
}

Status setFileWriteTime(const std::filesystem::path& path, std::filesystem::file_time_type time) {
    std::error_code ec;
    std::filesystem::last_write_time(path, time, ec);
    if (ec) {
        Log::error("files: could not set the write time of " + path.string() + " (" + ec.message() +
                   "); check that the file exists and is writable");
        return Status::failure(ec.message());
    }
    return Status::success();
}

void setFileWriteTimeOrThrow(const std::filesystem::path& path, std::filesystem::file_time_type time) {
    std::filesystem::last_write_time(path, time);
}

}  // namespace engine
