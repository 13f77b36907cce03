// Reading, checking and writing sound files, and the file names made from sound names.
#include "engine/sounds/uSoundFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Version line, an empty name line and 2048 one-character values, the last newline left out.
constexpr std::size_t SOUND_FILE_MIN_BYTES = sizeof(SOUND_FILE_VERSION) + 1 + 2 * NUM_PARAMETERS - 1;
// This bounds the read for a listing. The version line and the name line must both end within
// these bytes.
constexpr std::size_t HEADER_READ_BYTES = 4096;

// Splits text into lines at '\n', dropping one '\r' before it.
class TLineReader {
  public:
    // The reader keeps only a view, so the text must outlive it and the lines it returns.
    explicit TLineReader(std::string_view text) : rest(text) {}
    bool next(std::string_view& line) {
        if (done) return false;
        const std::size_t end = rest.find('\n');
        line = rest.substr(0, end);
        // The part after the last '\n' counts as a line too, even when it is empty: "a\n" gives
        // "a" with atEnd() false, then "" with atEnd() true. parseSound relies on this to tell a
        // finished line from one that was cut off.
        if (end == std::string_view::npos) {
            done = true;
        } else {
            rest.remove_prefix(end + 1);
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number;
        return true;
    }
    int lineNumber() const { return number; }
    bool atEnd() const { return done; }

  private:
    std::string_view rest;
    bool done = false;
    int number = 0;
};

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Makes file text fit for a message. At most 24 bytes are used, fewer than SOUND_NAME_LENGTH, so
// soundDisplayName only replaces characters here and the "..." marks each cut.
std::string shown(std::string_view text) {
    constexpr std::size_t LIMIT = 24;
    std::string out = soundDisplayName(text.substr(0, LIMIT));
    if (text.size() > LIMIT) out += "...";
    return out;
}

// Reads errno, so it has to run before any other call that may change it; readFile and
// writeSoundFile therefore build the message before they close the descriptor.
std::string systemError(const std::string& what, const std::string& path) {
    return what + " '" + path + "': " + std::strerror(errno);
}

// Reads at most `limit` bytes of a regular file; false with a message.
bool readFile(const std::string& path, std::size_t limit, bool wholeFile, std::string& out, std::size_t& size,
              std::string& error) {
    // O_NONBLOCK keeps the open from waiting when the path is a FIFO without a writer; the fstat
    // check below then refuses everything but a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = systemError("cannot open", path);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "'" + path + "' is not a file";
        return false;
    }
    // This is the size of the whole file even when only its start is read, because readSoundHeader
    // judges the file by it.
    size = std::size_t(info.st_size);
    if (wholeFile && size > limit) {
        ::close(fd);
        error = "'" + path + "' is too large for a sound file";
        return false;
    }
    out.resize(size < limit ? size : limit);
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = systemError("cannot read", path);
            ::close(fd);
            return false;
        }
        // The file became shorter after fstat. What was read is kept and `out` is cut to it below.
        if (n == 0) break;
        got += std::size_t(n);
    }
    ::close(fd);
    out.resize(got);
    return true;
}

} // namespace

// The limit counts characters written, not bytes read, so "Für" in UTF-8 (four bytes) becomes
// "F?r". A continuation byte without a first byte gets a '?' of its own. Cleaning a cleaned name
// again changes nothing.
std::string soundDisplayName(std::string_view raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size() && out.size() < SOUND_NAME_LENGTH; ++i) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        if (c >= 32 && c <= 126) {
            out += char(c);
            continue;
        }
        out += '?';
        // The continuation bytes of a UTF-8 character go with its first byte.
        if (c >= 0xC0)
            while (i + 1 < raw.size() && (static_cast<unsigned char>(raw[i + 1]) & 0xC0) == 0x80)
                ++i;
    }
    return out;
}

std::string soundFileNameFor(std::string_view name) {
    std::string base = soundDisplayName(name);
    // Separators go first, so the result is a single name within a folder: "../Bass" becomes
    // "..-Bass", then "-Bass" once the leading dots are dropped, and finally "-Bass.mvp".
    for (char& c : base)
        if (c == '/' || c == '\\') c = '-';
    std::size_t start = 0;
    while (start < base.size() && (base[start] == '.' || base[start] == ' '))
        ++start;
    base.erase(0, start);
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    if (base.empty()) base = "Sound";
    return base + SOUND_FILE_EXTENSION;
}

std::string formatSound(const TSound& sound) {
    std::string text;
    text.reserve(16 * NUM_PARAMETERS);
    text += SOUND_FILE_VERSION;
    text += '\n';
    // Cleaning the name also removes line ends, which would otherwise add a line and shift every
    // value by one tag.
    text += soundDisplayName(sound.name);
    text += '\n';
    for (float v : sound.values) {
        // The shortest form of a float fits easily in 32 characters, so the result's error code
        // needs no check. The range is not checked here: parseSound refuses a value outside 0 to
        // 1.
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
        text.append(buffer, result.ptr);
        text += '\n';
    }
    return text;
}

bool parseSound(std::string_view text, TSound& result, std::string& error) {
    // Everything is collected in a local sound and copied to `result` only after the last check,
    // which leaves the caller's sound untouched on failure.
    TSound out;
    TLineReader lines(text);
    std::string_view line;
    if (!lines.next(line) || line != SOUND_FILE_VERSION) {
        error = std::string("not a sound file (the first line is not \"") + SOUND_FILE_VERSION + "\")";
        return false;
    }
    if (!lines.next(line)) {
        error = "the file ends before its name";
        return false;
    }
    out.name = soundDisplayName(line);
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        if (!lines.next(line) || (lines.atEnd() && trimBlanks(line).empty())) {
            error = "the file ends after " + std::to_string(tag) + " of " + std::to_string(NUM_PARAMETERS) +
                    " values";
            return false;
        }
        // A file cut from "0.25" to "0.2" would still hold a valid number, so only the line end
        // proves that the value is complete.
        if (lines.atEnd()) {
            // Every value line ends with a line end: without it the file may be cut inside a number.
            error = "the file ends inside the value of tag " + std::to_string(tag);
            return false;
        }
        const std::string_view number = trimBlanks(line);
        float v = 0.0f;
        const auto result = std::from_chars(number.data(), number.data() + number.size(), v);
        // The number must fill the whole line apart from blanks: "0.5x" stops at the 'x' and is
        // refused. from_chars also accepts "nan", which passes both range comparisons, hence the
        // isfinite test.
        if (number.empty() || result.ec != std::errc() || result.ptr != number.data() + number.size() ||
            !std::isfinite(v) || v < 0.0f || v > 1.0f) {
            error = "line " + std::to_string(lines.lineNumber()) + ": '" + shown(line) +
                    "' is not a value from 0 to 1";
            return false;
        }
        // "-0" passes the range check; it is stored as plain 0 so that the sign bit does not
        // survive.
        out.values[tag] = v == 0.0f ? 0.0f : v;
    }
    // The line end of the last value leaves one empty line to read here. Further blank lines are
    // accepted as well.
    while (lines.next(line))
        if (!trimBlanks(line).empty()) {
            error = "line " + std::to_string(lines.lineNumber()) + ": text after the last value";
            return false;
        }
    result = out;
    return true;
}

bool readSoundFile(const std::string& path, TSound& out, std::string& error) {
    std::string text;
    std::size_t size = 0;
    if (!readFile(path, SOUND_FILE_MAX_BYTES, true, text, size, error)) return false;
    std::string reason;
    if (!parseSound(text, out, reason)) {
        error = "'" + path + "' is damaged: " + reason;
        return false;
    }
    return true;
}

// The values are not looked at, so a file that passes here can still be refused by readSoundFile.
bool readSoundHeader(const std::string& path, std::string& name, std::string& error) {
    std::string text;
    std::size_t size = 0;
    if (!readFile(path, HEADER_READ_BYTES, false, text, size, error)) return false;
    if (size < SOUND_FILE_MIN_BYTES || size > SOUND_FILE_MAX_BYTES) {
        error = "'" + path + "' has not the size of a sound file";
        return false;
    }
    TLineReader lines(text);
    std::string_view line;
    if (!lines.next(line) || line != SOUND_FILE_VERSION) {
        error = "'" + path + "' is not a sound file";
        return false;
    }
    // next() also returns a line without its end, so the '\n' is searched for separately. The
    // sizeof counts the terminating zero, which stands for the version line's '\n': 18 + 1 = 19,
    // the offset where the name starts.
    if (!lines.next(line) || text.find('\n', sizeof(SOUND_FILE_VERSION)) == std::string::npos) {
        error = "'" + path + "' has no name line";
        return false;
    }
    name = soundDisplayName(line);
    return true;
}

bool writeSoundFile(const std::string& path, const TSound& sound, std::string& error) {
    const std::string text = formatSound(sound);
    // A hidden name of its own in the target's folder, short enough for any name the file system
    // takes for the target; made exclusively, so it never follows a link or reuses a file.
    const std::size_t slash = path.find_last_of('/');
    // "a.mvp" gives ".", "/a.mvp" gives "/" and "x/a.mvp" gives "x". The temporary file has to
    // share the target's folder because rename does not work across file systems.
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.size() > 200) base.resize(200);
    std::string temp = folder + "/." + base + ".XXXXXX";
    // mkostemp replaces the X's inside `temp`, which from then on holds the real name for rename
    // and unlink. It creates the file for its owner alone, so the mode is widened afterwards.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = systemError("cannot write", path);
        return false;
    }
    ::fchmod(fd, 0644);
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += std::size_t(n);
    }
    if (!ok) error = systemError("cannot write", path);
    // The close runs even after a failed write, but its error is reported only when there is no
    // earlier one. It comes before the rename because a delayed write error can show up here, and
    // the old file must then stay.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = systemError("cannot write", path);
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = systemError("cannot write", path);
    }
    // After a successful rename the temporary name no longer exists, so only a failure has
    // something to remove.
    if (!ok) ::unlink(temp.c_str());
    return ok;
}
