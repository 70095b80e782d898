/*
 * Stores a saved game as a magic line, a header line with three numbers (played milliseconds, save
 * number, data length) and then the raw bytes. Read checks these in order and fills the result at
 * the end; Write produces the same layout in a temporary file and renames it over the target.
 */
#include "platform/services/SavedGameFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
constexpr const char* kMagic = "ISSG1";

// write may take fewer bytes than asked, so the loop moves on by what was taken; a call
// interrupted by a signal is simply repeated.
bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}
}  // namespace

bool SavedGameFile::Read(const std::string& path, SavedGameFile& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::string magic, header;
    if (!std::getline(in, magic) || magic != kMagic || !std::getline(in, header)) {
        error = "not a saved game: " + path;
        return false;
    }
    std::istringstream fields(header);
    long long playedMs = -1;
    unsigned long long number = 0, length = 0;
    if (!(fields >> playedMs >> number >> length) || playedMs < 0) {
        error = "damaged header: " + path;
        return false;
    }
    // Checked before the buffer is allocated, so a damaged length cannot ask for a huge block of
    // memory.
    if (length > kMaxDataBytes) {
        error = "saved game over the size limit: " + path;
        return false;
    }
    std::vector<uint8_t> data(length);
    if (length > 0 && !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(length))) {
        error = "truncated saved game: " + path;
        return false;
    }
    // Nothing in `out` changes before this point, so a failed read leaves the caller's value as it
    // was.
    out.data = std::move(data);
    out.playedTimeSeconds = static_cast<double>(playedMs) / 1000.0;
    out.saveNumber = number;
    return true;
}

bool SavedGameFile::Write(const std::string& path, const SavedGameFile& file, std::string& error) {
    if (file.data.size() > kMaxDataBytes) {
        error = "data over the size limit";
        return false;
    }
    std::error_code ec;
    std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // In the same directory as the target, because rename replaces a file atomically only within
    // one file system.
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
    // Time is kept in whole milliseconds: 12.3456 s is written as 12346 and read back as 12.346.
    // Negative times become 0, which Read needs, since it rejects a negative number.
    const long long playedMs = std::llround(std::max(0.0, file.playedTimeSeconds) * 1000.0);
    std::string header = std::string(kMagic) + "\n" + std::to_string(playedMs) + " " +
                         std::to_string(file.saveNumber) + " " + std::to_string(file.data.size()) + "\n";
    bool ok = WriteAll(fd, header.data(), header.size()) &&
              WriteAll(fd, reinterpret_cast<const char*>(file.data.data()), file.data.size()) && ::fsync(fd) == 0;
    // Saved before close, which may change errno, so a failed write or fsync keeps its own reason.
    const int writeErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        error = "cannot write " + temp + ": " + std::strerror(writeErrno);
        std::filesystem::remove(temp, ec);
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}
